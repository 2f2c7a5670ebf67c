#pragma once
// The rows of the suite's documents: the row-type configuration of each document type (cached on
// first use), the row types to use for descriptions, products, expenses, gifts and uncoded goods,
// the values of one row read from any document's datasets, and the row's value (gross, after row
// discounts, net, or in the accounting currency).

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>

class TDataSet;
class TXDatabase;
class TXQuery;

// What the rows take from the company context, which installs it when it is made.
class IContestoRigheDoc {
public:
    virtual ~IContestoRigheDoc() = default;
    // The row-type query (its statement is set here at each use).
    virtual TXQuery &QTipiRigoDoc() = 0;
    // The currencies (IdDivisa, DecValore, DecPrezzo); null when there are none.
    virtual TDataSet *LkDivise() = 0;
    virtual TXDatabase *DatabaseAzienda() = 0;
    // The local work database, where the quantity-detail work tables live.
    virtual TXDatabase *DatabaseLocale() = 0;
};
// Not owned; null removes it.
void InstallaContestoRigheDoc(IContestoRigheDoc *contesto);
IContestoRigheDoc *ContestoRigheDoc();

// One row-type configuration of a document type (an empty causal: valid for every causal).
struct TTipoRigoDoc {
    int FlTipoDocumento = 0;
    QString IdCausale;
    int TipoRigo = 0;
    int FlClasseRigo = 0;  // 0 goods or values, 1 gift, 2 description
    bool FlStampa = false;
    bool FlEsportaOrd = false;
    bool FlEsportaBol = false;
    bool FlEsportaFat = false;
    bool FlEsportaPak = false;
    bool FlProdotto = false;
    bool FlVociRecSpesa = false;
    bool FlTrattaQta = false;
    bool FlProvvigioni = false;
    bool FlDistinta = false;
    int TipoRigoD = 0;
    bool FlEsclusioneValore = false;
    int BandaStampa = 0;
    QStringList GestioneCampi;
};
using PTipoRigoDoc = const TTipoRigoDoc *;

// Empties the cache and makes it anew (the company initialisation); until then nothing is cached
// and the lookups answer none.
void InizializzaCacheTipiRigoDoc();
// Frees the cache; none is left.
void SvuotaCacheTipiRigoDoc();
// Loads a document type; one without configured rows is not kept (it is read again next time).
// A failed read is shown as an information and leaves the type out.
void CaricaTipiRigoDoc(int tipoDocumento);
// The causal's own entry, else the one for every causal; null when none.
PTipoRigoDoc LeggiTipoRigoDoc(int tipoDocumento, const QString &idCausale, int tipoRigo);

// The first row type of the kind configured for the causal (else for every causal), -1 when none;
// lista receives every such row type joined by ", ".
int TipoRigoDescrittivo(int tipoDocumento, const QString &idCausale, QString &lista);
int TipoRigoProdotto(int tipoDocumento, const QString &idCausale, QString &lista);
int TipoRigoVoceSpesa(int tipoDocumento, const QString &idCausale, QString &lista);
int TipoRigoOmaggio(int tipoDocumento, const QString &idCausale, QString &lista);
int TipoRigoNonCodificato(int tipoDocumento, const QString &idCausale, QString &lista);

// The values of one document row.
struct TKRigoDoc {
    double Quantita = 0;
    double Prezzo = 0;
    double Sconto1R = 0, Sconto2R = 0, Sconto3R = 0, Sconto4R = 0, Sconto5R = 0;
    double Sconto1T = 0, Sconto2T = 0, Sconto3T = 0, Sconto4T = 0, Sconto5T = 0;
    double ScontoPag = 0;
    QString IdDivisa;
    double Cambio = 0;
    TDateTime Data = 0;
    int FlTipoDocumento = 0;
    int KTesta = 0;
    int KRigo = 0;
    QString IdProdotto;
    int DecPrezzo = -1;  // -1: the currency's
    int DecValore = -1;
    TDataSet *lkDivise = nullptr;
};

// Reads a row of document type tipoDocumento from its header and row datasets; false when a value
// cannot be read.
bool CaricaRigoDoc(int tipoDocumento, TDataSet &testa, TDataSet &riga, TKRigoDoc &rigo);
// The unit price after the row discounts, and with any mode but 1 after the header and payment
// discounts too. Failures reach the caller.
double PrezzoNettoRigoDoc(const TKRigoDoc &rigo, int modo);
// The row's value: 1 gross, 2 after row discounts, 3 net, 4 to 6 the same in the accounting
// currency; any other mode 0. tabellaDettagli names a work table of quantity details on the local
// database (empty: the company's DettQtaDoc). Failures reach the caller.
double CalcolaValoreRigoDoc(const TKRigoDoc &rigo, int modo, bool prezzoValore, const QString &tabellaDettagli,
                            bool perRigo, bool residuo, bool arrotondaTesta, bool arrotondaRigo);
