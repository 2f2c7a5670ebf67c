/* Arxivar connector contract: the client loads one of "libArxivarSDKConnector.so",
 * "libArxivarWSConnector.so" or "libArxNextConnector.so" (from its own folder, else the system's
 * library path, never the working folder) and looks for the C entries below. Texts are
 * zero-terminated UTF-16; answers are nonzero for true. This header is plain C so that a connector
 * needs nothing of the client to be built. */
#ifndef KP7_ARXIVAR_CONNETTORE_H
#define KP7_ARXIVAR_CONNETTORE_H

#include <stdint.h>
#ifdef __cplusplus
#define KP7_CHAR16 char16_t
#else
#include <uchar.h>
#define KP7_CHAR16 char16_t
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The size of the buffer "ARX_GetLastError" receives, terminator included. */
#define KP7_ARX_MAX_ERRORE 2001

/* "ARX_ArchiviaDocumento": the document's index lines separated by CR LF, and how it reaches the
 * archive (0 a PDF file, 1 the archive's own scan, 2 a barcode label matched later). */
typedef int32_t (*TArxArchiviaDocumento)(const KP7_CHAR16 *AValori, int32_t ATipoImportazione);
/* "ARX_CheckDocumento": the state (0 error .. 5 preserved) of the external id, the matches in Trovati. */
typedef int32_t (*TArxCheckDocumento)(const KP7_CHAR16 *AIdDoc, int32_t *Trovati);
/* "ARX_VisualizzaDocumento" */
typedef int32_t (*TArxVisualizzaDocumento)(const KP7_CHAR16 *AIdDoc);
/* "ARX_GetLastError": the last error text into AMessage, at most AMaxLength units with the terminator. */
typedef void (*TArxGetLastError)(KP7_CHAR16 *AMessage, int32_t AMaxLength);
/* "ARX_ImpostaCredenziali" of the web-service connector. */
typedef int32_t (*TArxImpostaCredenziali)(const KP7_CHAR16 *AUserName, const KP7_CHAR16 *APassword,
                                          const KP7_CHAR16 *AServerWS, int32_t AKeepConnection);
/* "ARX_ImpostaCredenziali" of the REST connector. */
typedef int32_t (*TArxNextImpostaCredenziali)(const KP7_CHAR16 *AUserName, const KP7_CHAR16 *APassword,
                                              const KP7_CHAR16 *AClientID, const KP7_CHAR16 *AClientSecret,
                                              const KP7_CHAR16 *ABaseURL);

#ifdef __cplusplus
}
#endif

#endif
