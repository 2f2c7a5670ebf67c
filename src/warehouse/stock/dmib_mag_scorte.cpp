// The negative-stock check of a movement or document row.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

using namespace MagComune;

namespace
{
// The sums of the three kinds of row: a phase's balance, a detail's (variant, location, lot,
// dimension) and the article's in the stock warehouses.
const char *const SommaFase =
    "SELECT SUM( E.Esistenza ) FROM CLVEsistenzeArtFase E INNER JOIN ProtMagazzino P ON ( P.Esercizio = "
    "E.Esercizio AND ( P.Esercizio = :Esercizio OR P.FlChiusura = 0 ) ) WHERE E.Esercizio <> 0 AND E.Esercizio <= "
    ":Esercizio AND E.IdProdotto = :IdProdotto AND E.IdFase = :IdFase AND ( :IdVariante = '' OR E.IdVariante = "
    ":IdVariante ) AND ( :IdUbicazione = '' OR E.Gruppo = :IdUbicazione ) AND ( :IdLotto = '' OR E.IdLotto = "
    ":IdLotto ) AND E.IdMagazzino = :IdMagazzino";
const char *const SommaDettaglio =
    "SELECT SUM( E.Esistenza ) FROM LottiSaldi E INNER JOIN ProtMagazzino P ON ( P.Esercizio = E.Esercizio AND ( "
    "P.Esercizio = :Esercizio OR P.FlChiusura = 0 ) ) INNER JOIN Magazzini M ON ( M.IdMagazzino = E.IdMagazzino "
    "AND M.FlTipoMagazzino = 0 ) WHERE E.Esercizio <= :Esercizio AND E.IdProdotto = :IdProdotto AND ( :IdVariante "
    "= '' OR E.Variante = :IdVariante ) AND ( :IdUbicazione = '' OR E.Gruppo = :IdUbicazione ) AND ( :IdLotto = '' "
    "OR E.IdLotto = :IdLotto ) AND ( :IdDimensioneD = '' OR E.IdDimensioneD = :IdDimensioneD ) AND E.IdMagazzino "
    "= :IdMagazzino";
const char *const SommaArticolo =
    "SELECT SUM( E.Esistenza ) FROM EsistenzeArt E INNER JOIN ProtMagazzino P ON ( P.Esercizio = E.Esercizio AND "
    "( P.Esercizio = :Esercizio OR P.FlChiusura = 0 ) ) INNER JOIN Magazzini M ON ( M.IdMagazzino = E.IdMagazzino "
    "AND M.FlTipoMagazzino = 0 ) WHERE E.Esercizio <= :Esercizio AND E.IdProdotto = :IdProdotto AND "
    "E.IdMagazzino = :IdMagazzino";
} // namespace

bool TDMIBMag::CheckEsistenzaNegativa(int ParCFG, TDataSet *dsDati)
{
    if (ParCFG == 0)
        return true;
    const QString prodotto = Testo(dsDati, QStringLiteral("IdProdotto"));
    const int magazzino = Intero(dsDati, QStringLiteral("IdMagazzino"));
    const QString variante = Testo(dsDati, QStringLiteral("IdVariante"));
    const QString gruppo = Testo(dsDati, QStringLiteral("Gruppo"));
    const QString lotto = Testo(dsDati, QStringLiteral("IdLotto"));
    const QString fase = Testo(dsDati, QStringLiteral("IdFase"));
    const QString dimensione =
        ModuloAttivo(QStringLiteral("MBAS")) ? Testo(dsDati, QStringLiteral("IdDimensioneD")) : QString();
    const bool dettaglio = !variante.isEmpty() || !gruppo.isEmpty() || !lotto.isEmpty() || !dimensione.isEmpty();

    // The year of the working date (of today without one); its own calendar year when no warehouse
    // year covers it.
    const TDateTime oggi = UtenteCorrente().Data != 0 ? UtenteCorrente().Data : Date();
    int esercizio = 0;
    {
        TXSQLDataSet *q = SQL(QStringLiteral("qProtMaga"));
        q->Close();
        q->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(oggi);
        q->Open();
        esercizio = q->Eof() ? QDateDaData(oggi).year() : Intero(q, QStringLiteral("Esercizio"));
        q->Close();
    }
    TXSQLDataSet somma;
    somma.SetSQLConnection(Database());
    somma.SetCommandText(QLatin1String(!fase.isEmpty() ? SommaFase : dettaglio ? SommaDettaglio : SommaArticolo));
    somma.Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(esercizio);
    somma.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto);
    somma.Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(magazzino);
    if (!fase.isEmpty() || dettaglio) {
        somma.Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(variante.isNull() ? QStringLiteral("") : variante);
        somma.Params.ParamByName(QStringLiteral("IdUbicazione")).SetAsString(gruppo.isNull() ? QStringLiteral("") : gruppo);
        somma.Params.ParamByName(QStringLiteral("IdLotto")).SetAsString(lotto.isNull() ? QStringLiteral("") : lotto);
    }
    if (!fase.isEmpty())
        somma.Params.ParamByName(QStringLiteral("IdFase")).SetAsString(fase);
    else if (dettaglio)
        somma.Params.ParamByName(QStringLiteral("IdDimensioneD"))
            .SetAsString(dimensione.isNull() ? QStringLiteral("") : dimensione);
    somma.Open();
    const double esistenza = somma.Eof() || somma.Fields().at(0)->IsNull() ? 0.0 : somma.Fields().at(0)->AsFloat();
    somma.Close();
    if (ConfrontaValori(Formati().GetDecimali(fnQuantita), esistenza, 0.0) >= 0)
        return true;

    QString m = QStringLiteral("Articolo <") + prodotto + QLatin1Char('>');
    if (!variante.isEmpty())
        m += QStringLiteral(" Variante <") + variante + QLatin1Char('>');
    if (!gruppo.isEmpty())
        m += QStringLiteral(" Ubicazione <") + gruppo + QStringLiteral(">\n");
    if (!lotto.isEmpty())
        m += QStringLiteral(" Lotto <") + lotto + QLatin1Char('>');
    if (!fase.isEmpty())
        m += QStringLiteral(" Fase <") + fase + QLatin1Char('>');
    m += QStringLiteral(" Magazzino <") + QString::number(magazzino) + QStringLiteral(">. Giacenza di magazzino insufficiente");
    MostraMessaggio(m, mtWarning, mbOK);
    return ParCFG == 1;
}
