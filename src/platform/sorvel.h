/* ArchiviOK state plug-in contract: the client loads "libSorvel.so" (from its own folder, else the
 * system's library path, never the working folder) and looks for the two C entries below. Texts are
 * zero-terminated Windows-1252 of at most 255 bytes; flags come back through the pointers, nonzero
 * meaning set. ParametriConn is always the ArchiviOK server, "|" and the document type's database.
 * This header is plain C so that a plug-in needs nothing of the client to be built. */
#ifndef KP7_SORVEL_H
#define KP7_SORVEL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KP7_SORVEL_MAX_TESTO 255

/* The document's state; nonzero when the plug-in could answer. */
typedef int32_t (*TXAOKGetStatoDocumento)(const char *ParametriConn, const char *TipoDoc, const char *IdDoc,
                                          const char *IdSubDoc, int32_t *Archiviato, int32_t *Conservato,
                                          int32_t *Preparato, int32_t *Firmato);
/* Shows the document; nonzero when it was shown. */
typedef int32_t (*TXVisualizzaDocumentoAOK)(const char *ParametriConn, const char *TipoDoc, const char *IdDoc,
                                            const char *IdSubDoc);

#ifdef __cplusplus
}
#endif

#endif
