/* The Arxivar connector of the tests, built apart from the program once per library name.
 * KP7_ARX_RIFIUTA=n refuses the n-th document archived (from 1); KP7_ARX_STATO "stato,trovati" is
 * the check's answer; KP7_ARX_ERRORE the last error ("lungo": a text filling the whole buffer with
 * no terminator); KP7_ARX_CREDENZIALI "no" refuses the account. Every call is appended to the file
 * KP7_ARX_REGISTRO, each record ending with a line "--". */
#include "platform/arxivar_connettore.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Default visibility keeps these functions in the library's dynamic symbol table, where they can
   be looked up by name, even when the build hides symbols by default. */
#define ESPORTA __attribute__((visibility("default")))


/* Turns UTF-16 units into UTF-8 one at a time, so the register is plain bytes: U+00E0 becomes C3
   A0 and U+20AC becomes E2 82 AC. A null pointer writes nothing. */
static void Scrivi(FILE *f, const KP7_CHAR16 *s)
{
    for (; s && *s; ++s) {
        unsigned c = *s;
        if (c < 0x80) {
            fputc((int)c, f);
        } else if (c < 0x800) {
            fputc((int)(0xC0 | (c >> 6)), f);
            fputc((int)(0x80 | (c & 0x3F)), f);
        } else {
            fputc((int)(0xE0 | (c >> 12)), f);
            fputc((int)(0x80 | ((c >> 6) & 0x3F)), f);
            fputc((int)(0x80 | (c & 0x3F)), f);
        }
    }
}

/* Opens in append mode for one record, so the records of earlier calls and earlier runs stay.
   Returns NULL when the variable is unset or the file can't be opened; otherwise the caller must
   close the file. */
static FILE *Registro(void)
{
    const char *nome = getenv("KP7_ARX_REGISTRO");
    return nome ? fopen(nome, "ab") : NULL;
}

/* Writes one record: the entry name, then each non-null text after a "|", then n if it is not
   negative. A null text leaves no empty field behind, so a check of document 7 reads
   "ARX_CheckDocumento|7". */
static void Registra(const char *voce, const KP7_CHAR16 *a, const KP7_CHAR16 *b, const KP7_CHAR16 *c,
                     const KP7_CHAR16 *d, const KP7_CHAR16 *e, long n)
{
    FILE *f = Registro();
    if (!f)
        return;
    const KP7_CHAR16 *t[] = {a, b, c, d, e};
    fputs(voce, f);
    for (int i = 0; i < 5; ++i)
        if (t[i]) {
            fputc('|', f);
            Scrivi(f, t[i]);
        }
    if (n >= 0)
        fprintf(f, "|%ld", n);
    /* Texts go out unescaped, line breaks included, so the "--" line marks the end of a record and
       a lone newline does not. */
    fputs("\n--\n", f);
    fclose(f);
}

#ifndef KP7_ARX_SENZA_ARCHIVIA
/* Counts the calls since the library was loaded, refused ones included; nothing resets it. */
static int Archiviati = 0;

ESPORTA int32_t ARX_ArchiviaDocumento(const KP7_CHAR16 *AValori, int32_t ATipoImportazione)
{
    Registra("ARX_ArchiviaDocumento", AValori, NULL, NULL, NULL, NULL, ATipoImportazione);
    const char *r = getenv("KP7_ARX_RIFIUTA");
    ++Archiviati;
    /* With the variable at 2 the calls return 1, 0, 1. Unset, zero or non-numeric values refuse
       nothing, because the count is already 1 at the first comparison. */
    return r && atoi(r) == Archiviati ? 0 : 1;
}
#endif

/* Trovati is written on every call, so it must point to valid storage. "3,1" returns 3 with one
   found; an unset variable gives zero for both. */
ESPORTA int32_t ARX_CheckDocumento(const KP7_CHAR16 *AIdDoc, int32_t *Trovati)
{
    Registra("ARX_CheckDocumento", AIdDoc, NULL, NULL, NULL, NULL, -1);
    int stato = 0, trovati = 0;
    const char *s = getenv("KP7_ARX_STATO");
    if (s)
        sscanf(s, "%d,%d", &stato, &trovati);
    *Trovati = trovati;
    return stato;
}

ESPORTA int32_t ARX_VisualizzaDocumento(const KP7_CHAR16 *AIdDoc)
{
    Registra("ARX_VisualizzaDocumento", AIdDoc, NULL, NULL, NULL, NULL, -1);
    return 1;
}

ESPORTA void ARX_GetLastError(KP7_CHAR16 *AMessage, int32_t AMaxLength)
{
    const char *e = getenv("KP7_ARX_ERRORE");
    if (!e)
        e = "";
    /* AMaxLength counts 16-bit units, not bytes; this branch fills them all so that a caller
       relying on a terminator is put to the test. */
    if (strcmp(e, "lungo") == 0) {
        for (int32_t i = 0; i < AMaxLength; ++i)
            AMessage[i] = u'x';
        return;
    }
    int32_t i = 0;
    /* Stops one unit early to leave room for the terminator. Each byte becomes one unit, so the
       variable should hold ASCII. */
    for (; e[i] && i < AMaxLength - 1; ++i)
        AMessage[i] = (unsigned char)e[i];
    AMessage[i] = 0;
}

#if defined(KP7_ARX_CREDENZIALI_WS)
ESPORTA int32_t ARX_ImpostaCredenziali(const KP7_CHAR16 *AUserName, const KP7_CHAR16 *APassword,
                                       const KP7_CHAR16 *AServerWS, int32_t AKeepConnection)
{
    Registra("ARX_ImpostaCredenziali", AUserName, APassword, AServerWS, NULL, NULL, AKeepConnection);
    const char *c = getenv("KP7_ARX_CREDENZIALI");
    return c && strcmp(c, "no") == 0 ? 0 : 1;
}
#elif defined(KP7_ARX_CREDENZIALI_REST)
/* Same exported name as the other variant but a different parameter list, so a library is built
   with one of them, or with neither. The -1 leaves the number out of the record. */
ESPORTA int32_t ARX_ImpostaCredenziali(const KP7_CHAR16 *AUserName, const KP7_CHAR16 *APassword,
                                       const KP7_CHAR16 *AClientID, const KP7_CHAR16 *AClientSecret,
                                       const KP7_CHAR16 *ABaseURL)
{
    Registra("ARX_ImpostaCredenziali", AUserName, APassword, AClientID, AClientSecret, ABaseURL, -1);
    const char *c = getenv("KP7_ARX_CREDENZIALI");
    return c && strcmp(c, "no") == 0 ? 0 : 1;
}
#endif
