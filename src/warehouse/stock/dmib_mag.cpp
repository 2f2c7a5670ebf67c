// The stock module: its frame (the datasets of its table, creation and destruction, the
// connection, the services it installs) and the two date rules every movement goes through. Each
// family of rules has a unit of its own: dmib_mag_protocolli.cpp (protocols and open years),
// dmib_mag_um.cpp (units of measure), dmib_mag_progetti.cpp (projects and base detail values).
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dataset_modulo.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/routine_date.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/xdataset.h"

#include <QPointer>

namespace
{
// A QPointer turns null by itself when the module is destroyed, so DMIBMag() gives null and not a
// dangling address; callers have to test for it.
QPointer<TDMIBMag> FDMIBMag;
}

// --------------------------------------------------------------------------- shared by the units

namespace MagComune
{

// Before the company's configuration exists each setting reads as the caller's default, so callers
// need no check of their own.
int Config(const QString &modulo, const QString &numero, const QString &chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(modulo, numero, chiave, predefinito) : predefinito;
}

QString ConfigTesto(const QString &modulo, const QString &numero, const QString &chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(modulo, numero, chiave, QString()) : QString();
}

TXDatabase *DatabaseLocale()
{
    // The temporary database is preferred when there is one; otherwise the session's local
    // database is used.
    if (DMIDataBases && DMIDataBases->KDBTemp)
        return DMIDataBases->KDBTemp;
    return ZEVSession().GetDatabase(QStringLiteral("LocalDatabase"));
}

QString Gma(TDateTime data)
{
    QString t;
    DataInTesto(8, t, data);
    return t;
}

// Fills only the keys that apply and leaves the others as the caller had them, so r should arrive
// freshly made if old keys must not take part in the search.
void ChiaviDettaglio(TInternalGetProgressivi &r, const TDatiLotti &d, int tipoCalcolo, int esercizio,
                     bool perMagazzino)
{
    r.TipoCalcolo = tipoCalcolo;
    r.IdProdotto = d.Prodotto;
    r.IdVariante = d.IdVariante;
    r.IdUbicazione = d.Gruppo;
    r.IdLotto = d.IdLotto;
    // Phase and dimension exclude each other: type 2 sets the phase, and the other types set the
    // dimension, but only with its module active.
    if (tipoCalcolo == 2)
        r.IdFase = d.IdFase;
    else if (ModuloAttivo(QStringLiteral("MBAS")))
        r.IdDimensioneD = d.IdDimensioneD;
    r.Esercizio = esercizio;
    if (perMagazzino)
        r.IdMagazzino = d.IdMagazzino;
}

void ScriviData(TField *f, TDateTime d)
{
    // A date of 0 stands for no date. Written as it is, it would be stored as a real day at the
    // end of 1899, so the field is cleared instead.
    if (d == 0)
        f->Clear();
    else
        f->SetAsDateTime(d);
}

} // namespace MagComune

using namespace MagComune;

// --------------------------------------------------------------------------- the frame

TDMIBMag::TDMIBMag(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBMag"));
    // The datasets receive a function and not a connection, so that they can ask for the current
    // one after SetDatabase has changed it.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetMag(), [this] { return Database(); });
    XDataModuleCreate();
}

TDMIBMag::~TDMIBMag()
{
    // The module is withdrawn from the global access points before its datasets go, so nobody can
    // reach it half destroyed. The datasets are then released while the rest of the object, which
    // their connection function uses, is still alive.
    XDataModuleDestroy();
    FDataSet.reset();
}

void TDMIBMag::XDataModuleCreate()
{
    FDMIBMag = this;
    InstallaServiziMagazzino(this);
    RegistraPrezziMagazzinoSQLite();
    RegistraProcedureMagSQLite();
}

void TDMIBMag::XDataModuleDestroy()
{
    // Only its own registration is removed. If a second module has been created since, it has
    // taken both places, and the end of the first must not leave the program without one.
    if (ServiziMagazzino() == this)
        InstallaServiziMagazzino(nullptr);
    if (FDMIBMag == this)
        FDMIBMag = nullptr;
}

TXDatabase *TDMIBMag::Database() const
{
    return DatabaseModulo(FDatabase);
}

void TDMIBMag::SetDatabase(TXDatabase *db)
{
    FDatabase = db;
    // The expander was built on the earlier connection. Dropping it makes the next EspandiDistinta
    // build one on the new connection; pointers obtained before this call are no longer valid.
    vEspandiDistinta.reset();
}

IEspandiDistintaBase *TDMIBMag::EspandiDistinta()
{
    // Made on first request and owned by the module: callers must not free it or keep it across
    // SetDatabase.
    if (!vEspandiDistinta)
        vEspandiDistinta = CreaEspandiDistintaBase(Database());
    return vEspandiDistinta.get();
}

QVariant TDMIBMag::Leggi(const QString &sql)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXSQLDataSet q;
    // The codes come as quoted literals: a colon inside them is text, never a parameter.
    q.ParamCheck = false;
    q.SetSQLConnection(db);
    q.SetCommandText(sql);
    q.Open();
    // Gives the first column of the first row, or an invalid QVariant when there is no row. The
    // value is taken before Close, while the row is still there.
    const QVariant v = q.Eof() ? QVariant() : q.Fields().at(0)->AsVariant();
    q.Close();
    return v;
}

QVariant TDMIBMag::Leggi(const QString &sql, const QVariantList &valori)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // One dataset is kept for each statement text, so repeated reads reuse it. Values belong in
    // the parameters P0, P1 and so on: a text that changed with each value would add an entry to
    // the map every time.
    std::unique_ptr<TXSQLDataSet> &lettura = FLetture[sql];
    if (!lettura) {
        lettura = std::make_unique<TXSQLDataSet>();
        lettura->SetCommandText(sql);
    }
    TXSQLDataSet &q = *lettura;
    // A kept dataset may still point to the connection in use before SetDatabase, so it is moved
    // over when the two differ.
    if (q.SQLConnection() != db)
        q.SetSQLConnection(db);
    for (int i = 0; i < valori.size(); ++i) {
        TParam &p = q.Params.ParamByName(QStringLiteral("P%1").arg(i));
        p.DataType = ftWideString;
        const QString testo = valori[i].toString();
        // Values of whatever type are bound as text, and a null text becomes an empty one, so that
        // missing and empty values search alike.
        p.SetAsString(testo.isNull() ? QStringLiteral("") : testo);
    }
    QVariant v;
    bool primo = true;
    TFieldDefs defs;
    q.Leggi(defs, [&](const QVariant *riga) {
        // The function is called for each row, but only the first one sets the result; without
        // rows it stays invalid.
        if (primo && defs.Count() > 0)
            v = riga[0];
        primo = false;
    });
    return v;
}

TDMIBMag *DMIBMag() { return FDMIBMag; }

// --------------------------------------------------------------------------- movement dates

namespace
{
// The first warehouse year covering the date, read into the fields the rules need.
struct TAnnoMagazzino {
    // Tells a year that was not found from one whose dates and flags are really 0.
    bool Trovato = false;
    int Esercizio = 0;
    bool Chiuso = false;
    TDateTime DataValutazione = 0;
    TDateTime DataStGiornale = 0;
};

// Both routes below must fill the same fields from the same columns, so a field added to one has
// to be added to the other. When several years cover the date, the order of the query decides
// which comes first.
TAnnoMagazzino LeggiAnno(TXSQLDataSet &q, TDateTime DataReg)
{
    TAnnoMagazzino a;
    q.Close();
    q.Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(DataReg);
    // Read for every movement row: on the embedded company the first row's values come straight
    // from the kept statement, without making the reader's fields.
    if (q.SQLConnection() && IsSQLite(q.SQLConnection()->TipoDataBase())) {
        TFieldDefs defs;
        q.Leggi(defs, [&](const QVariant *riga) {
            if (a.Trovato)
                return;
            a.Trovato = true;
            const auto valore = [&](const char *nome) {
                const int i = defs.IndexOf(QLatin1String(nome));
                // A column absent from the statement reads as 0 or false instead of failing.
                return i < 0 ? QVariant() : riga[i];
            };
            a.Esercizio = valore("Esercizio").toInt();
            a.Chiuso = valore("FlChiusura").toInt() == 1;
            a.DataValutazione = valore("DataValutazione").toDouble();
            a.DataStGiornale = valore("DataStGiornale").toDouble();
        });
        return a;
    }
    q.Open();
    if (!q.Eof()) {
        a.Trovato = true;
        a.Esercizio = Intero(&q, QStringLiteral("Esercizio"));
        a.Chiuso = Intero(&q, QStringLiteral("FlChiusura")) == 1;
        a.DataValutazione = Data(&q, QStringLiteral("DataValutazione"));
        a.DataStGiornale = Data(&q, QStringLiteral("DataStGiornale"));
    }
    q.Close();
    return a;
}
} // namespace

// The checks run from the widest to the narrowest: a year must exist, be open, and the date must
// come after the last printed journal. FlMessaggi changes only what is shown, not the answer.
bool TDMIBMag::ControllaDataMovimento(TDateTime DataReg, bool FlMessaggi, bool FlCheckDataVal)
{
    // Without the stock module there are no years to check against, so any date is accepted.
    if (!ModuloAttivo(QStringLiteral("BMAG")))
        return true;
    const TAnnoMagazzino a = LeggiAnno(*SQL(QStringLiteral("qProtMaga")), DataReg);
    // A refused date is said when messages are asked for: silence would leave the user without a
    // reason.
    if (!a.Trovato) {
        if (FlMessaggi)
            MostraAvviso(QStringLiteral("Protocolli di magazzino non trovati per la data specificata <%1>")
                             .arg(Gma(DataReg)));
        return false;
    }
    if (a.Chiuso) {
        if (FlMessaggi)
            MostraAvviso(QStringLiteral("Esercizio di magazzino chiuso <%1>").arg(a.Esercizio));
        return false;
    }
    // A date up to the last valuation is only pointed out, not refused. This comes before the
    // journal check, so a date that falls under both brings two messages.
    if (FlCheckDataVal && DataReg <= a.DataValutazione && FlMessaggi)
        MostraInformazione(QStringLiteral("Data documento <%1> inferiore a data ultima valorizzazione magazzino <%2>")
                               .arg(Gma(DataReg), Gma(a.DataValutazione)));
    // The day of the journal itself is refused too: with a journal printed to 31 March, a movement
    // dated 31 March is rejected and one dated 1 April passes.
    if (DataReg <= a.DataStGiornale) {
        if (FlMessaggi)
            MostraAvviso(
                QStringLiteral("Data documento <%1> inferiore a data ultima stampa libro giornale di magazzino <%2>")
                    .arg(Gma(DataReg), Gma(a.DataStGiornale)));
        return false;
    }
    return true;
}

bool TDMIBMag::TrovaEsercizioDallaData(TDateTime DataReg, int &Esercizio, bool FlCheck, bool FlMessaggi,
                                       bool FlCheckDataVal)
{
    // Set first, so every refusal leaves 0. With the stock module inactive the result is true with
    // a year of 0, which callers must expect.
    Esercizio = 0;
    if (!ModuloAttivo(QStringLiteral("BMAG")))
        return true;
    const TAnnoMagazzino a = LeggiAnno(*SQL(QStringLiteral("qProtMaga")), DataReg);
    if (!a.Trovato) {
        if (FlMessaggi)
            MostraAvviso(QStringLiteral("Protocolli di magazzino non trovati per la data specificata <%1>")
                             .arg(Gma(DataReg)));
        return false;
    }
    // Without FlCheck the year is only looked up, and a closed or already printed one is returned
    // as well.
    if (FlCheck) {
        if (a.Chiuso) {
            if (FlMessaggi)
                MostraAvviso(QStringLiteral("Esercizio di magazzino chiuso <%1>").arg(a.Esercizio));
            return false;
        }
        if (DataReg <= a.DataStGiornale) {
            if (FlMessaggi)
                MostraAvviso(QStringLiteral("Data <%1> inferiore a data ultima stampa libro giornale di magazzino <%2>")
                                 .arg(Gma(DataReg), Gma(a.DataStGiornale)));
            return false;
        }
        // Here the valuation notice follows the refusals, so a rejected date brings a single
        // message, unlike in ControllaDataMovimento.
        if (FlCheckDataVal && DataReg <= a.DataValutazione && FlMessaggi)
            MostraInformazione(QStringLiteral("Data <%1> inferiore ad ultima valorizzazione magazzino <%2>")
                                   .arg(Gma(DataReg), Gma(a.DataValutazione)));
    }
    Esercizio = a.Esercizio;
    return true;
}
