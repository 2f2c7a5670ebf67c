/* Barcode terminal driver contract: the barcode module loads the shared library named by the
 * workstation's terminal configuration and calls the C entry points below. Texts are
 * zero-terminated UTF-8. This header is plain C so that a driver needs nothing of the client to be
 * built. */
#ifndef KP7_TERMINALE_BARCODE_H
#define KP7_TERMINALE_BARCODE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Reads the docked terminal. On return *lista holds the readings, one per line, lines joined by
 * LF: the code, optionally a TAB and the quantity; *messaggio says why a reading failed ("ESC" when
 * the user abandoned it). Either may be left null. Returns 1 when the readings were taken, 0 when
 * not. Both texts are the driver's, handed back through LiberaTestoTerminale. Required. */
int LeggiTerminaleBarcode(const char *port, const char *parametri, char **lista, char **messaggio);
typedef int (*TLeggiTerminaleBarcode)(const char *port, const char *parametri, char **lista, char **messaggio);

/* Releases a text the driver returned; null is allowed. Required. */
void LiberaTestoTerminale(char *testo);
typedef void (*TLiberaTestoTerminale)(char *testo);

/* Receives the full name of the configuration file before each reading. Optional. */
void ImpostaConfigurazione(const char *fileCfg);
typedef void (*TImpostaConfigurazione)(const char *fileCfg);

#ifdef __cplusplus
}
#endif

#endif
