#pragma once
// What the units of the stock module share.

#include "data/valori_campo.h"
#include "base/tdatetime.h"

#include <QString>

class TDataSet;
struct TDatiLotti;
struct TInternalGetProgressivi;
class TField;
class TXSQLDataSet;
class TXDatabase;

namespace MagComune
{
// A company setting; the default without a configuration store or when the key is unset.
int Config(const QString &modulo, const QString &numero, const QString &chiave, int predefinito);
QString ConfigTesto(const QString &modulo, const QString &numero, const QString &chiave);
// The local work database: the company context's, else the session's.
TXDatabase *DatabaseLocale();
// The date as dd/mm/yyyy.
QString Gma(TDateTime data);
// The field's value on the current row; empty or 0 when the dataset lacks the field or it is null.
// One line of a shortage message, "<label> <value>", only for a value given; the rules indent them
// differently, so the indent comes with the call.
inline void RigaMessaggio(QString &m, const char *rientro, const char *etichetta, const QString &valore)
{
    if (!valore.isEmpty())
        m += QLatin1String(rientro) + QLatin1String(etichetta) + QStringLiteral(" <") + valore + QStringLiteral(">\n");
}
// A date of 0 is no date: the column is emptied.
void ScriviData(TField *f, TDateTime d);
// The keys of a detail's balance in the year, on a request already initialised: product, variant,
// location and lot, the dimension only with "MBAS" and never for the phase balances (TipoCalcolo
// 2, which take the phase instead), the warehouse only when the reading is per warehouse.
void ChiaviDettaglio(TInternalGetProgressivi &r, const TDatiLotti &d, int tipoCalcolo, int esercizio,
                     bool perMagazzino);
inline QString Testo(TDataSet *ds, const QString &campo) { return TestoCampo(ds, campo); }
inline int Intero(TDataSet *ds, const QString &campo) { return InteroCampo(ds, campo); }
inline double Numero(TDataSet *ds, const QString &campo) { return NumeroCampo(ds, campo); }
inline TDateTime Data(TDataSet *ds, const QString &campo) { return DataCampo(ds, campo); }

// --- stock checks and availability
int DecimaliQuantita();
// With the display format of quantities.
QString TestoQuantita(double valore);
// SBAS01 FlCalcolaScorta: 0 none, 1 in the stock checks, 2 and more in the availability checks.
int CalcolaScorta();
// Load kinds that hold no stock (10 to 13, 20): never short.
bool TipoCaricoSenzaGiacenza(int tipo);
// Whether the row type carries a product; TipoDocSenzaDocumento (a movement without document)
// always does.
bool TipoRigoConProdotto(int TipoDoc, int TipoDocSenzaDocumento, int TipoRigo);
// Equal at 6 decimals.
bool Vale(double v, double w);

// The minimum levels of a product in a warehouse (and of a variant, when one is asked).
struct TLivelliScorta {
    bool Trovato = false;
    int FlTipoCarico = 0;
    double ScortaMinimaArt = 0;
    double DispMinimaArt = 0;
    double ScortaMinimaMag = -1;
    double DispMinimaMag = 0;
    double ScortaMinimaVar = -1;
    double ScortaMinimaVarMag = -1;
};
// XSQLArticoliScorte, or XSQLArticoliScorteV with the variant.
TLivelliScorta LeggiLivelliScorta(TXSQLDataSet &q, const QString &IdProdotto, int IdMagazzino,
                                  const QString *IdVariante);

// The company database's stock and commitment procedures on the embedded company.
void RegistraProcedureMagSQLite();
// What spAggiornaMovImpegni* inserts for a family (0-3) and a document type after "INSERT INTO
// MovImpegno ", its one value the header key; empty when the family writes nothing for the type.
QString SQLRigheImpegno(int famiglia, int tipoDoc);
} // namespace MagComune

// The company's price procedure on the embedded companies (dmib_mag_prezzi.cpp).
void RegistraPrezziMagazzinoSQLite();
