/* A barcode terminal driver for the tests, built apart from the program. It answers as the
 * environment variable KP7_PROVA_TERMINALE says: "ESC" abandons the reading; "ERRORE:<text>" fails
 * with that text; anything else is the list of readings, "\n" in it standing for a line feed and
 * "\t" for a TAB (real line feeds and TABs are taken as they are). KP7_PROVA_TERMINALE_TRACCIA
 * names a file where the values it is given are appended. */
#include "platform/terminale_barcode.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define ESPORTA __attribute__((visibility("default")))
#ifndef KP7_PROVA_NOME_LETTURA
#define KP7_PROVA_NOME_LETTURA LeggiTerminaleBarcode
#endif

static void traccia(const char *nome, const char *valore)
{
    const char *file = getenv("KP7_PROVA_TERMINALE_TRACCIA");
    if (!file || !*file)
        return;
    FILE *f = fopen(file, "a");
    if (!f)
        return;
    fprintf(f, "%s=%s\n", nome, valore ? valore : "(null)");
    fclose(f);
}

static char *copia(const char *s)
{
    size_t n = strlen(s);
    char *r = malloc(n + 1);
    if (!strchr(s, '\\')) {
        memcpy(r, s, n + 1);
        return r;
    }
    size_t j = 0;
    for (size_t i = 0; i < n; ++i) {
        if (s[i] == '\\' && (s[i + 1] == 'n' || s[i + 1] == 't')) {
            r[j++] = s[i + 1] == 'n' ? '\n' : '\t';
            ++i;
        } else {
            r[j++] = s[i];
        }
    }
    r[j] = 0;
    return r;
}

ESPORTA int KP7_PROVA_NOME_LETTURA(const char *port, const char *parametri, char **lista, char **messaggio)
{
    traccia("Port", port);
    traccia("Parametri", parametri);
    const char *risposta = getenv("KP7_PROVA_TERMINALE");
    if (!risposta)
        risposta = "";
    if (strcmp(risposta, "ESC") == 0) {
        *messaggio = copia("ESC");
        return 0;
    }
    if (strncmp(risposta, "ERRORE:", 7) == 0) {
        *messaggio = copia(risposta + 7);
        return 0;
    }
    *lista = copia(risposta);
    return 1;
}

ESPORTA void LiberaTestoTerminale(char *testo) { free(testo); }

#ifndef KP7_PROVA_SENZA_CONFIGURAZIONE
ESPORTA void ImpostaConfigurazione(const char *fileCfg) { traccia("FileCfg", fileCfg); }
#endif
