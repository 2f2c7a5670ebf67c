/* Custom logon plug-in contract: the client loads "libPelvator.so" (from its own folder, else the
 * system's library path, never the working folder), calls its C entry "CreateCustomLogon" and
 * talks to the object it returns through the table below. Texts are zero-terminated Windows-1252;
 * dates are days since 30 December 1899. This header is plain C so that a plug-in needs nothing
 * of the client to be built. */
#ifndef KP7_PELVATOR_H
#define KP7_PELVATOR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ICustomLogon ICustomLogon;

typedef struct ICustomLogonVtbl {
    /* reference counting, as in the suite's original interface */
    int32_t (*QueryInterface)(ICustomLogon *self, const void *iid, void **oggetto);
    uint32_t (*AddRef)(ICustomLogon *self);
    uint32_t (*Release)(ICustomLogon *self);
    /* 1 */ void (*Riservato1)(ICustomLogon *self);
    /* 2 */ void (*SetServer)(ICustomLogon *self, const char *server);
    /* 3 */ void (*Riservato3)(ICustomLogon *self);
    /* 4 */ void (*SetUserName)(ICustomLogon *self, const char *utente);
    /* 5 */ void (*Riservato5)(ICustomLogon *self);
    /* 6 */ void (*SetPassword)(ICustomLogon *self, const char *password);
    /* 7 */ void (*Riservato7)(ICustomLogon *self);
    /* 8 */ void (*SetDatabaseName)(ICustomLogon *self, const char *database);
    /* 9 */ int32_t (*GetApplicazioneID)(ICustomLogon *self);
    /* 10 */ void (*SetApplicazioneID)(ICustomLogon *self, int32_t id);
    /* 11 */ int32_t (*GetUtenteID)(ICustomLogon *self);
    /* 12 */ void (*SetUtenteID)(ICustomLogon *self, int32_t id);
    /* 13: the company code into `buffer` of `dimensione` bytes, zero-terminated */
    void (*GetDittaID)(ICustomLogon *self, char *buffer, int32_t dimensione);
    /* 14 */ void (*SetDittaID)(ICustomLogon *self, const char *ditta);
    /* 15 */ double (*GetDataCorrente)(ICustomLogon *self);
    /* 16 */ void (*SetDataCorrente)(ICustomLogon *self, double data);
    /* 17: nonzero = accepted */
    int32_t (*DoLogon)(ICustomLogon *self);
} ICustomLogonVtbl;

struct ICustomLogon {
    const ICustomLogonVtbl *lpVtbl;
};

/* The plug-in's entry: fills *interfaccia with an object holding one reference; nonzero = failure. */
typedef int32_t (*TCreateCustomLogon)(ICustomLogon **interfaccia);

#ifdef __cplusplus
}
#endif

#endif
