/* The ArchiviOK state plug-in of the tests, built apart from the program. KP7_SORVEL_STATO gives the
 * flags "archiviato,conservato,preparato,firmato" or "no" (cannot answer); KP7_SORVEL_VISUALIZZA "no"
 * refuses to show. Every call is appended to the file KP7_SORVEL_REGISTRO, one line each. */
#include "platform/sorvel.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define ESPORTA __attribute__((visibility("default")))

static void Registra(const char *voce, const char *a, const char *b, const char *c, const char *d)
{
    const char *nome = getenv("KP7_SORVEL_REGISTRO");
    if (!nome)
        return;
    FILE *f = fopen(nome, "ab");
    if (!f)
        return;
    fprintf(f, "%s|%s|%s|%s|%s|%u\n", voce, a, b, c, d, (unsigned)(strlen(a) + strlen(b) + strlen(c) + strlen(d)));
    fclose(f);
}

ESPORTA int32_t GetStatoDocumentoAOK(const char *ParametriConn, const char *TipoDoc, const char *IdDoc,
                                     const char *IdSubDoc, int32_t *Archiviato, int32_t *Conservato,
                                     int32_t *Preparato, int32_t *Firmato)
{
    Registra("GetStatoDocumentoAOK", ParametriConn, TipoDoc, IdDoc, IdSubDoc);
    const char *stato = getenv("KP7_SORVEL_STATO");
    if (!stato || strcmp(stato, "no") == 0)
        return 0;
    int a = 0, c = 0, p = 0, f = 0;
    if (sscanf(stato, "%d,%d,%d,%d", &a, &c, &p, &f) != 4)
        return 0;
    *Archiviato = a;
    *Conservato = c;
    *Preparato = p;
    *Firmato = f;
    return 1;
}

#ifndef KP7_SORVEL_SOLO_STATO
ESPORTA int32_t VisualizzaDocumentoAOK(const char *ParametriConn, const char *TipoDoc, const char *IdDoc,
                                       const char *IdSubDoc)
{
    Registra("VisualizzaDocumentoAOK", ParametriConn, TipoDoc, IdDoc, IdSubDoc);
    const char *v = getenv("KP7_SORVEL_VISUALIZZA");
    return v && strcmp(v, "no") == 0 ? 0 : 1;
}
#endif
