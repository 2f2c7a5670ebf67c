// Exchange rates and conversions between currencies, lire and euro; the price-list rates; the
// withholding-tax parameters and ceiling, the row kinds without head discounts, special offers.
// The fixed euro parities, the lira/euro parity and the factors of the accounting currency are the
// company context's (routine_numeriche.h, ApplConfig).
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "context/config/config_bbas00.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas01.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/sql_testo.h"

#include <QSqlQuery>
#include <cmath>

using namespace BbasComune;

namespace
{

// 1999-01-01: from this day on amounts pass through the accounting currency's factors.
constexpr TDateTime InizioEuroDivise = 36161.0;

// Codes differing only in case count as the same currency, so "eur" matches "EUR"; spaces are not
// trimmed.
bool StessaDivisa(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The company database's spCercaCambio on SQLite: the Cambi row of the currency with the latest
// Data on or before the date (one row), none when there is none.
void BbasComune::RegistraCercaCambioSQLite()
{
    RegistraProceduraSQLite(QStringLiteral("spCercaCambio"), [](TChiamataProcedura &c) {
        const QString divisa = c.Valore(QStringLiteral("IdDivisa")).toString();
        const QVariant v = c.Valore(QStringLiteral("Data"));
        // The date parameter may arrive as a Qt date or as a plain number; both are brought to a
        // TDateTime day count before the query is built.
        TDateTime data = 0;
        if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate)
            data = DataDaQDateTime(v.toDateTime());
        else
            data = v.toDouble();
        c.AggiungiColonna(QStringLiteral("Data"), ftDateTime);
        c.AggiungiColonna(QStringLiteral("Cambio"), ftFloat);
        // Flooring drops the time of day, so 36161.75 searches as 36161. The descending order with
        // LIMIT 1 is what makes the row the most recent rate not later than that day.
        QSqlQuery q = c.Database.Esegui(QStringLiteral("SELECT Data, Cambio FROM Cambi WHERE IdDivisa = ") +
                                        QuotedStrN(divisa) + QStringLiteral(" AND Data <= ") +
                                        c.Database.FormatDataSQL(std::floor(data)) +
                                        QStringLiteral(" ORDER BY Data DESC LIMIT 1"));
        // Without a match no row is added, and the IsEmpty test in LeggiCambio then leaves its
        // zeros in place.
        if (q.next()) {
            // The embedded database keeps dates as ISO text.
            QDateTime giorno =
                QDateTime::fromString(q.value(0).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Text without a time part, such as "1999-01-04", fails the first format; the ISO
            // parse accepts it and gives midnight.
            if (!giorno.isValid())
                giorno = QDateTime::fromString(q.value(0).toString(), Qt::ISODate);
            // The values must follow the order in which the columns were added above: Data, then
            // Cambio.
            c.AggiungiRiga({giorno, q.value(1).toDouble()});
        }
    });
}

// --------------------------------------------------------------------------- currencies

void TDMIBbas::LeggiCambio(const QString &IdDivisa, TDateTime DataTest, int TipoRic, TDateTime &DataCambio,
                           double &Cambio)
{
    // A currency with a fixed parity on that date never reaches the rate tables: the parity is
    // returned whatever TipoRic is, and the requested date is handed back as the date of the rate.
    const int ue = IndiceDivisaUE(IdDivisa, DataTest);
    if (ue >= 0) {
        Cambio = ApplConfig.DiviseUE[std::size_t(ue)].Cambio;
        DataCambio = DataTest;
        return;
    }
    // Zero in both outputs is the "no rate found" result, so they are cleared before any search.
    // PariAEuro relies on this zero to avoid dividing.
    DataCambio = 0;
    Cambio = 0;
    // TipoRic 0 accepts only a rate of exactly that day, with the time removed so that the key can
    // match. Other values take the stored procedure, which falls back to the latest earlier rate.
    if (TipoRic == 0) {
        TXlkTable &cambi = LookupDitta(QStringLiteral("lkCambi"));
        if (cambi.Locate(QStringLiteral("Data;IdDivisa"),
                         QVariantList{QDateTimeDaData(DateOf(DataTest)), IdDivisa}, {})) {
            Cambio = Numero(&cambi, QStringLiteral("Cambio"));
            DataCambio = Data(&cambi, QStringLiteral("Data"));
        }
        return;
    }
    try {
        // The pointer is null when the data module is absent or the dataset is not a stored
        // procedure; the method then returns with the zeros set above.
        auto *sp = DMIBase ? dynamic_cast<TXStoredProc *>(DMIBase->DataSet(QStringLiteral("spCercaCambio")))
                           : nullptr;
        if (!sp)
            return;
        sp->Close();
        sp->ParamByName(QStringLiteral("IdDivisa"))->SetAsString(IdDivisa);
        sp->ParamByName(QStringLiteral("Data"))->SetAsDateTime(DataTest);
        sp->Open();
        if (!sp->IsEmpty()) {
            DataCambio = Data(sp, QStringLiteral("Data"));
            Cambio = Numero(sp, QStringLiteral("Cambio"));
        }
        sp->Close();
    } catch (const std::exception &) {
        // Reading the rate can fail after the date has already been assigned, so both are cleared
        // again and the caller never gets a date without its rate.
        DataCambio = 0;
        Cambio = 0;
    }
}

namespace
{
// The rate given, or the day's when it is negative.
double CambioDaUsare(TDMIBbas &m, const QString &divisa, TDateTime data, double cambio)
{
    // Zero counts as a given rate and is not looked up. The lookup below uses search type 0, so a
    // day without its own rate yields 0 rather than an earlier one.
    if (cambio >= 0)
        return cambio;
    TDateTime d = 0;
    double c = 0;
    m.LeggiCambio(divisa, data, 0, d, c);
    return c;
}
} // namespace

// The rate is read as units of the currency per euro, hence the division: 100 at 1.25 gives 80. A
// negative NumDec takes the currency's amount decimals from lkDivise, or 2 if they cannot be read.
// A missing rate and an exception both come back as 0, which callers cannot tell from a true zero
// amount.
double TDMIBbas::PariAEuro(double Importo, const QString &IdDivisa, TDateTime DataTest, double CambioTest,
                           int NumDec)
{
    try {
        const double cambio = CambioDaUsare(*this, IdDivisa, DataTest, CambioTest);
        if (NumDec < 0) {
            int valore = 2, prezzo = 2;
            TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
            NumDec = divise && LeggiDecimaliDivisa(*divise, IdDivisa, valore, prezzo) ? valore : 2;
        }
        if (cambio == 0)
            return 0;
        return Arrotonda(NumDec, Importo / cambio);
    } catch (const std::exception &) {
        return 0;
    }
}

double TDMIBbas::PariALire(double Importo, const QString &IdDivisa, TDateTime DataTest, double CambioTest)
{
    try {
        return Arrotonda(0, Importo * CambioDaUsare(*this, IdDivisa, DataTest, CambioTest));
    } catch (const std::exception &) {
        return 0;
    }
}

double TDMIBbas::PariAImporto(double Importo, const QString &Divisa, TDateTime vvData, double Cambio)
{
    // With this setting an amount already in euro returns 0, not the amount itself, so the result
    // must not be read as "the value in euro" for every currency.
    if (ApplConfig.FlMonetaConto)
        return IsDivisaEuro(Divisa) ? 0.0 : PariAEuro(Importo, Divisa, vvData, Cambio, 2);
    // Euro amounts go to lire at the context's parity and the Cambio argument is ignored; the
    // other currencies go to euro with two decimals.
    if (IsDivisaEuro(Divisa))
        return PariALire(Importo, Divisa, vvData, ApplConfig.CambioEURO);
    return PariAEuro(Importo, Divisa, vvData, Cambio, 2);
}

double TDMIBbas::PariADivisa(TDateTime DataDa, TDateTime DataA, const QString &DivisaDa,
                             const QString &DivisaA, double Importo, double CambioDa, double CambioA,
                             int Decimali)
{
    // Equal currencies return the amount as it came, without rounding to Decimali. This comparison
    // is case-sensitive, unlike StessaDivisa.
    if (Importo == 0 || DivisaDa == DivisaA)
        return Importo;
    try {
        // The destination date alone picks the method, even when DataDa falls on the other side of
        // the threshold. Multiplying by f1 brings the amount to the accounting currency and
        // dividing by f2 takes it to the destination: 100 with factors 2 and 4 gives 50.
        if (DataA >= InizioEuroDivise) {
            const double f1 = FattoreCambioMonetaConto(DivisaDa, CambioDa, DataDa);
            const double f2 = FattoreCambioMonetaConto(DivisaA, CambioA, DataA);
            if (f1 == 0 || f2 == 0)
                return 0;
            return Arrotonda(Decimali, Importo * f1 / f2);
        }
        // Before the threshold the two rates are used directly, each as the value of one unit: 100
        // at 1000 into a currency at 2000 gives 50. Only CambioA is tested because only it
        // divides; a zero CambioDa simply yields 0.
        if (CambioA == 0)
            return 0;
        return Arrotonda(Decimali, CambioDa * Importo / CambioA);
    } catch (const std::exception &) {
        return 0;
    }
}

// The fiscal year tells which currency Importo is in: euro from EsercizioEURO onwards, lire before
// it, and lire for every year when EsercizioEURO is 0. FlEuro chooses the currency of the result,
// so the amount is converted only when the two differ. At a parity of 1936.27, 1000000 lire become
// 516.46 euro.
double TDMIBbas::ValLireEuro(double Importo, int Esercizio, TDateTime DataMovimento, bool FlEuro)
{
    try {
        // Year 0 means "not known", and it is derived from the movement date before the comparison
        // below.
        if (Esercizio == 0)
            Esercizio = LeggiEsercizio(DataMovimento, false, true);
        const double parita = ApplConfig.CambioEURO;
        if (ApplConfig.EsercizioEURO != 0 && Esercizio >= ApplConfig.EsercizioEURO)
            return FlEuro ? Importo : Arrotonda(0, Importo * parita);
        if (!FlEuro)
            return Importo;
        return parita == 0 ? 0.0 : Arrotonda(2, Importo / parita);
    } catch (const std::exception &) {
        return 0;
    }
}

// --------------------------------------------------------------------------- price-list rates

void TDMIBbas::LeggiCambioListini(const QString &IdDivisa, TDateTime DataTest, int TipoRic,
                                  TDateTime &DataCambio, double &Cambio)
{
    // Fixed parities take precedence here as in LeggiCambio, but database errors are not caught in
    // this method and reach the caller.
    const int ue = IndiceDivisaUE(IdDivisa, DataTest);
    if (ue >= 0) {
        DataCambio = DataTest;
        Cambio = ApplConfig.DiviseUE[std::size_t(ue)].Cambio;
        return;
    }
    DataCambio = 0;
    Cambio = 0;
    TXQuery *q = Query(QStringLiteral("QListiniCambi"));
    // The connection is needed before the query runs, because it formats the date literal placed
    // in the SQL text.
    if (!q->Database())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    const QString data = q->Database()->FormatDataSQL(DataTest);
    q->Close();
    // A non-zero TipoRic accepts earlier rates. The result may hold many rows, but only the first
    // is read, so the descending order is essential; TipoRic 0 wants the exact date.
    if (TipoRic != 0)
        q->SetSQL({QStringLiteral("SELECT Data, Cambio FROM ListiniCambi"),
                   QStringLiteral("WHERE IdDivisa = ") + QuotedStrN(IdDivisa) +
                       QStringLiteral(" AND Data <= ") + data,
                   QStringLiteral("ORDER BY Data DESC")});
    else
        q->SetSQL({QStringLiteral("SELECT Data, Cambio FROM ListiniCambi"),
                   QStringLiteral("WHERE IdDivisa = ") + QuotedStrN(IdDivisa) +
                       QStringLiteral(" AND Data = ") + data});
    q->Open();
    if (!q->IsEmpty()) {
        DataCambio = Data(q, QStringLiteral("Data"));
        Cambio = Numero(q, QStringLiteral("Cambio"));
    }
    q->Close();
}

// The price passes through the accounting currency: divided by the source rate, then multiplied by
// the destination rate. With rates 1.25 and 0.5, 100 becomes 80 and then 40. Either step is
// skipped when that side is already the accounting currency.
double TDMIBbas::CalcolaPrezzoCambioListini(const QString &IdDivisaOri, const QString &IdDivisaDest,
                                            TDateTime DataCambio, double ValoreOri)
{
    if (StessaDivisa(IdDivisaOri, IdDivisaDest))
        return ValoreOri;
    const QString moneta = IdMonetaConto(0);
    int decimali = Formati().GetDecimali(fnPrezzoIT);
    double valore = ValoreOri;
    TDateTime d = 0;
    double cambio = 0;
    if (!StessaDivisa(IdDivisaOri, moneta)) {
        LeggiCambioListini(IdDivisaOri, DataCambio, 1, d, cambio);
        // A missing rate leaves the price unconverted, only rounded, as if the rate were 1. The
        // intermediate value is rounded too, so the second step starts from a rounded price.
        valore = Arrotonda(decimali, cambio != 0 ? valore / cambio : valore);
    }
    if (!StessaDivisa(IdDivisaDest, moneta)) {
        int decValore = 0, decPrezzo = 0;
        TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
        // The destination currency's own price decimals replace the general ones for the final
        // rounding; if they cannot be read, the general ones stay.
        if (divise && LeggiDecimaliDivisa(*divise, IdDivisaDest, decValore, decPrezzo))
            decimali = decPrezzo;
        LeggiCambioListini(IdDivisaDest, DataCambio, 1, d, cambio);
        valore = Arrotonda(decimali, cambio != 0 ? valore * cambio : valore);
    }
    return valore;
}

// --------------------------------------------------------------------------- withholdings

void TDMIBbas::RDAAttivaLeggiParametri(TDateTime DataRicerca, int TipoRicerca, double &PercAss,
                                       double &PercRit, double &Massimale, int &TipoCalcoloMassimale,
                                       TDateTime &ADataMassimale)
{
    // The configured percentages are only defaults for types 1 and 2; a row found by the query
    // below overwrites them.
    if (ConfigDitta && TipoRicerca == 1) {
        PercAss = ConfigDitta->SBAS01().PercSoggettoRdA();
        PercRit = ConfigDitta->SBAS01().AliquotaRdA();
    } else if (ConfigDitta && TipoRicerca == 2) {
        PercAss = ConfigDitta->SBAS01().PercSoggettoRdAAgg();
        PercRit = ConfigDitta->SBAS01().AliquotaRdAAgg();
    }
    TXQuery *q = Query(QStringLiteral("QAliquoteRDA"));
    q->Close();
    q->ParamByName(QStringLiteral("DataRicerca"))->SetAsDateTime(DataRicerca);
    q->ParamByName(QStringLiteral("Tipo"))->SetAsInteger(TipoRicerca);
    q->Open();
    // Without a row the ceiling, its calculation type and its date keep whatever the caller passed
    // in, so the caller must initialise them.
    if (!q->IsEmpty()) {
        PercAss = Numero(q, QStringLiteral("PercSoggettoRdA"));
        PercRit = Numero(q, QStringLiteral("AliquotaRdA"));
        Massimale = Numero(q, QStringLiteral("MassimaleRda"));
        TipoCalcoloMassimale = Intero(q, QStringLiteral("flTipoCalcoloMassimale"));
        ADataMassimale = Data(q, QStringLiteral("DataValidita"));
    }
    q->Close();
}

// Limits TotaleImponibileRDA, which is both input and output, to what is left of the ceiling. With
// a ceiling of 1000 and 700 already used, 500 is cut to 300 while 200 stays as it is. A ceiling of
// 0 leaves nothing available and zeroes the amount, so the method suits only cases where a ceiling
// applies.
void TDMIBbas::RDACalcolaImponibile(int ATipoRDA, double AMassimale, int ANumDec, int AFlTipoCalcMassimale,
                                    TDataSet *ADsTestaDoc, double &TotaleImponibileRDA,
                                    int /*AFlSoggettoRda*/, int AFlTipoRda, TDateTime ADataMassimale)
{
    const TDateTime dataDoc = Data(ADsTestaDoc, QStringLiteral("DataDocumento"));
    int anno = Intero(ADsTestaDoc, QStringLiteral("Anno"));
    // A document without a year takes it from its own date.
    if (anno == 0)
        anno = AnnoData(dataDoc);
    TXQuery *q = Query(QStringLiteral("QImponibileRDA"));
    q->Close();
    // An empty text, not a null: "( :IdCliente = '' OR ...)" must hold for a ceiling over all customers.
    QString cliente = AFlTipoCalcMassimale == 1 ? Testo(ADsTestaDoc, QStringLiteral("IdCliente")) : QString();
    if (cliente.isNull())
        cliente = QStringLiteral("");
    q->ParamByName(QStringLiteral("IdCliente"))->SetAsString(cliente);
    q->ParamByName(QStringLiteral("Anno"))->SetAsInteger(anno);
    q->ParamByName(QStringLiteral("DataDoc"))->SetAsDateTime(dataDoc);
    q->ParamByName(QStringLiteral("DataMassimale"))->SetAsDateTime(ADataMassimale);
    q->ParamByName(QStringLiteral("KTesta"))->SetAsInteger(Intero(ADsTestaDoc, QStringLiteral("KFattCliT")));
    q->ParamByName(QStringLiteral("FlTipoRda"))->SetAsInteger(AFlTipoRda);
    q->Open();
    // Each withholding type has its own used total in the query; for other types nothing counts as
    // used and the full ceiling is available.
    const double usato = ATipoRDA == 1   ? Numero(q, QStringLiteral("ImponibileT1"))
                         : ATipoRDA == 2 ? Numero(q, QStringLiteral("ImponibileT2"))
                                         : 0.0;
    q->Close();
    // The comparison is made at ANumDec decimals, so a remainder too small to show at that
    // precision counts as a ceiling already reached.
    if (ConfrontaValori(ANumDec, usato, AMassimale) < 0) {
        const double resto = Arrotonda(ANumDec, AMassimale - usato);
        if (TotaleImponibileRDA > resto)
            TotaleImponibileRDA = resto;
    } else {
        TotaleImponibileRDA = 0;
    }
}

// The row kinds are read from the database on the first call and then answered from the map. An
// unlisted kind counts as 0, so head discounts are not excluded for it.
bool TDMIBbas::RitDocsTRScontiTesta(int ATipoRigo)
{
    if (!ConfigDitta || !ConfigDitta->BBAS00().FlRitenuteDocs() || !FListaTRRitDocs)
        return false;
    // An empty map means "not loaded yet"; if the query returns no rows, it is run again at every
    // call.
    if (FListaTRRitDocs->isEmpty()) {
        TXQuery *q = Query(QStringLiteral("QAliquoteDocs"));
        q->Close();
        q->Open();
        for (; !q->Eof(); q->Next())
            FListaTRRitDocs->insert(Intero(q, QStringLiteral("TipoRigoAliqDocs")),
                                    Intero(q, QStringLiteral("FlNoScontiTesta")));
        q->Close();
    }
    return FListaTRRitDocs->value(ATipoRigo, 0) == 1;
}

// After clearing, the next RitDocsTRScontiTesta call reloads the map; this is needed for changed
// rates to be seen within the same session.
void TDMIBbas::SvuotaListaTRRitDocs()
{
    if (FListaTRRitDocs)
        FListaTRRitDocs->clear();
}

// --------------------------------------------------------------------------- special offers

bool TDMIBbas::CheckOfferteSpeciali(const QString &IdProdotto, TDateTime DataTest)
{
    TXQuery *q = Query(QStringLiteral("QOfferteSpeciali"));
    if (!q->Database())
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    q->Close();
    // BETWEEN includes both ends, so an offer is valid on its first and last dates; a null start
    // or end date never matches.
    q->SetSQL({QStringLiteral("SELECT COUNT( * ) FROM OfferteSpeciali"),
               QStringLiteral("WHERE IdProdotto = ") + QuotedStrN(IdProdotto) + QStringLiteral(" AND ") +
                   q->Database()->FormatDataSQL(DataTest) +
                   QStringLiteral(" BETWEEN DataInizio AND DataFine")});
    q->Open();
    const int n = q->Eof() ? 0 : q->Fields().at(0)->AsInteger();
    q->Close();
    return n > 0;
}
