/* A logon plug-in for the tests, built apart from the program. It answers as the environment
 * variable KP7_PROVA_LOGON says: "rifiuta" refuses; "user;company" accepts that user and company.
 * KP7_PROVA_LOGON_TRACCIA names a file where the values it is given are appended. */
#include "platform/pelvator.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct {
    ICustomLogon base;
    uint32_t riferimenti;
    int32_t applicazione;
    int32_t utente;
    char ditta[4096];
    double data;
} Logon;

static void traccia(const char *nome, const char *valore)
{
    const char *file = getenv("KP7_PROVA_LOGON_TRACCIA");
    if (!file || !*file)
        return;
    FILE *f = fopen(file, "a");
    if (!f)
        return;
    fprintf(f, "%s=%s\n", nome, valore);
    fclose(f);
}

static int32_t QueryInterface(ICustomLogon *self, const void *iid, void **o)
{
    (void)iid;
    *o = self;
    self->lpVtbl->AddRef(self);
    return 0;
}
static uint32_t AddRef(ICustomLogon *self) { return ++((Logon *)self)->riferimenti; }
static uint32_t Release(ICustomLogon *self)
{
    Logon *l = (Logon *)self;
    uint32_t r = --l->riferimenti;
    if (r == 0) {
        traccia("Release", "0");
        free(l);
    }
    return r;
}
static void Riservato(ICustomLogon *self) { (void)self; }
static void SetServer(ICustomLogon *self, const char *s) { (void)self; traccia("Server", s); }
static void SetUserName(ICustomLogon *self, const char *s) { (void)self; traccia("UserName", s); }
static void SetPassword(ICustomLogon *self, const char *s) { (void)self; traccia("Password", s); }
static void SetDatabaseName(ICustomLogon *self, const char *s) { (void)self; traccia("Database", s); }
static int32_t GetApplicazioneID(ICustomLogon *self) { return ((Logon *)self)->applicazione; }
static void SetApplicazioneID(ICustomLogon *self, int32_t id) { ((Logon *)self)->applicazione = id; }
static int32_t GetUtenteID(ICustomLogon *self) { return ((Logon *)self)->utente; }
static void SetUtenteID(ICustomLogon *self, int32_t id) { ((Logon *)self)->utente = id; }
/* Fills the whole buffer when the code is as long as it: no room is left for a terminator. */
static void GetDittaID(ICustomLogon *self, char *buffer, int32_t dimensione)
{
    const char *d = ((Logon *)self)->ditta;
    size_t n = strlen(d);
    if (n > (size_t)dimensione)
        n = (size_t)dimensione;
    memcpy(buffer, d, n);
    if (n < (size_t)dimensione)
        buffer[n] = 0;
}
static void SetDittaID(ICustomLogon *self, const char *d)
{
    strncpy(((Logon *)self)->ditta, d, sizeof ((Logon *)self)->ditta - 1);
    traccia("Ditta", d);
}
static double GetDataCorrente(ICustomLogon *self) { return ((Logon *)self)->data; }
static void SetDataCorrente(ICustomLogon *self, double d) { ((Logon *)self)->data = d; }
static int32_t DoLogon(ICustomLogon *self)
{
    Logon *l = (Logon *)self;
    const char *risposta = getenv("KP7_PROVA_LOGON");
    if (!risposta || strcmp(risposta, "rifiuta") == 0)
        return 0;
    const char *pv = strchr(risposta, ';');
    if (!pv)
        return 0;
    l->utente = atoi(risposta);
    strncpy(l->ditta, pv + 1, sizeof l->ditta - 1);
    l->data += 1;
    return 1;
}

static const ICustomLogonVtbl tabella = {
    QueryInterface, AddRef, Release, Riservato, SetServer, Riservato, SetUserName, Riservato, SetPassword,
    Riservato, SetDatabaseName, GetApplicazioneID, SetApplicazioneID, GetUtenteID, SetUtenteID, GetDittaID,
    SetDittaID, GetDataCorrente, SetDataCorrente, DoLogon,
};

#ifdef KP7_PROVA_NOME_ENTRATA
#define NOME_ENTRATA KP7_PROVA_NOME_ENTRATA
#else
#define NOME_ENTRATA CreateCustomLogon
#endif

__attribute__((visibility("default"))) int32_t NOME_ENTRATA(ICustomLogon **interfaccia)
{
    Logon *l = (Logon *)calloc(1, sizeof(Logon));
    if (!l)
        return 1;
    l->base.lpVtbl = &tabella;
    l->riferimenti = 1;
    *interfaccia = &l->base;
    return 0;
}
