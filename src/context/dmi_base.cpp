/*
 * Builds and holds the working context of the open company: datasets made from a definition table,
 * settings, fixed accounts, currencies, accounting years and cached read statements. The
 * constructor publishes the module in DMIBase and creates the datasets; InitDatiDitta then empties
 * the shared state and refills it in a fixed order, because later steps use what earlier ones
 * stored. The results sit in globals such as ApplConfig, ContiFissi and DatiProtCont, which the
 * free routines at the end read. Several methods share the query QTmp, so a caller must not be
 * walking through it when it calls them.
 */
#include "context/dmi_base.h"
#include "context/distinta_base.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ini_file.h"
#include "base/nome_minuscolo.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "context/config/allinea_config.h"
#include "context/config/config_conversioni.h"
#include "context/config/config_correzioni.h"
#include "context/config/config_ditta.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/parametri_config_auto.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "platform/cartelle_speciali.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/parametri_salvati.h"
#include "ui/forms/parametri_salvati_dlg.h"
#include "ui/forms/posizioni_finestre.h"
#include "ui/lookup/ricerca.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QRegularExpression>
#include <cmath>

// The current module. The constructor sets it and the destructor clears it only if it still points
// to the object being destroyed, so the free routines below test it for null before use.
TDMIBase *DMIBase = nullptr;
// Name and value pairs in two parallel arrays. Entries from 0 to MaxConti - 1 are valid; what lies
// beyond may be left over from an earlier reading.
TContiFissi ContiFissi;
TParsIvaEditoria ParsIvaEditoria;
TBARCConfig BARCConfig;
// Worked out in step 19 of InitDatiDitta, and only when the BMAG module is enabled.
bool FlCausaleRimInizCarico = false;

// A local static is built at the first call, so the list exists whatever the order in which
// globals of other units are initialised. Its lines have the form "movement type=payment type".
TStringList &TipiMovScadenza()
{
    static TStringList lista;
    return lista;
}

namespace
{

// Not owned and possibly null: each use below tests it first, so the context also works without an
// application that supplies these services.
IServiziDitta *Servizi = nullptr;

// The alias given to the datasets created below, and the name under which DatabaseAzienda searches
// the session when DMIDataBases offers no connection.
const QString AliasAzienda = QStringLiteral("GlobalDatabase");

// What the document rows take from the company context.
class TContestoRighe : public IContestoRigheDoc {
public:
    // Keeps a reference to the module, not a copy of its datasets: the object must be uninstalled
    // and destroyed before the module is gone, which the destructor takes care of.
    explicit TContestoRighe(TDMIBase &m) : FModulo(m) {}
    // Dereferences the result at once, so a query named QTipiRigoDoc must be among the dataset
    // definitions.
    TXQuery &QTipiRigoDoc() override { return *FModulo.Query(QStringLiteral("QTipiRigoDoc")); }
    TDataSet *LkDivise() override { return FModulo.DataSet(QStringLiteral("lkDivise")); }
    TXDatabase *DatabaseAzienda() override { return FModulo.DatabaseAzienda(); }
    TXDatabase *DatabaseLocale() override { return DMIDataBases ? DMIDataBases->KDBTemp : nullptr; }

private:
    TDMIBase &FModulo;
};
std::unique_ptr<TContestoRighe> ContestoRighe;

// One letter of the declaration texts gives the field type. An unknown letter counts as text, the
// same as 'S'.
TFieldType TipoDaCodice(QChar c)
{
    switch (c.unicode()) {
    case 'S': return ftString;
    case 'I': return ftInteger;
    case 'F': return ftFloat;
    case 'D': return ftDateTime;
    case 'M': return ftMemo;
    default: return ftString;
    }
}

// "Name:S10;Other:I" into (name, type, size).
struct TCampoDichiarato {
    QString Nome;
    TFieldType Tipo;
    int Size;
};
// Splits on ';' and then on the first ':'. "Name:S10;Other:I" gives (Name, ftString, 10) and
// (Other, ftInteger, 0), since the empty size text converts to 0. Empty entries are dropped, but
// an entry that is present needs at least one character after the colon, because tipo.at(0) reads
// it unchecked.
QList<TCampoDichiarato> Dichiarazioni(const char *testo)
{
    QList<TCampoDichiarato> r;
    for (const QString &voce : QString::fromLatin1(testo).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int p = voce.indexOf(QLatin1Char(':'));
        const QString tipo = voce.mid(p + 1);
        r.append({voce.left(p), TipoDaCodice(tipo.at(0)), tipo.mid(1).toInt()});
    }
    return r;
}

// Name, type and size are set before the field is attached to its dataset, so the dataset receives
// a field already described. A size of 0 means none was declared, and the field keeps its own
// default.
void DichiaraCampi(TDataSet *ds, const char *testo)
{
    for (const TCampoDichiarato &c : Dichiarazioni(testo)) {
        TField *f = CreaCampoPerTipo(c.Tipo, ds);
        f->SetFieldName(c.Nome);
        f->SetFieldType(c.Tipo);
        if (c.Size > 0)
            f->SetSize(c.Size);
        f->SetDataSet(ds);
    }
}

// Adds only the names that are absent. It can therefore run after SetSQL without doubling a
// parameter that the statement text has already produced.
void DichiaraParametri(TParams &params, const char *testo)
{
    for (const TCampoDichiarato &c : Dichiarazioni(testo))
        if (!params.FindParam(c.Nome))
            params.CreateParam(c.Tipo, c.Nome);
}

void Messaggio(const QString &testo, TTipoMessaggio tipo = TTipoMessaggio::Avviso) { Ui().Messaggio(testo, tipo); }

// The working date chosen by the user, or today's date when none is set, which is stored as 0.
TDateTime DataLavoro()
{
    // A whole day: a time of day would move 31 December into the next year's comparisons.
    const TDateTime d = UtenteCorrente().Data;
    return d != 0 ? std::floor(d) : Date();
}

// The readers of a field found once before a loop over the rows; a missing field reads empty.
QString Testo(TField *f) { return f ? f->AsString() : QString(); }

// A missing field, a NULL and a value that does not convert all give 0, so callers cannot tell
// them from a stored zero. Flags compared with 1 therefore read as off when the column is absent.
int Intero(TField *f)
{
    if (!f || f->IsNull())
        return 0;
    bool ok = false;
    const int v = f->AsVariant().toInt(&ok);
    return ok ? v : 0;
}

double Numero(TField *f)
{
    if (!f || f->IsNull())
        return 0;
    bool ok = false;
    const double v = f->AsVariant().toDouble(&ok);
    return ok ? v : 0;
}

// Returns 0 for a missing or NULL date. Callers test for 0 to know that there is no date, as
// ControllaProtocolli does.
TDateTime Data(TField *f) { return f && !f->IsNull() ? f->AsDateTime() : TDateTime(0); }

// Uses FindField, which gives null for an unknown column, where FieldByName would raise an error.
// The readers below depend on that null to return their empty values.
TField *Campo(TDataSet *ds, const char *campo) { return ds->FindField(QLatin1String(campo)); }
QString Testo(TDataSet *ds, const char *campo) { return Testo(Campo(ds, campo)); }
int Intero(TDataSet *ds, const char *campo) { return Intero(Campo(ds, campo)); }
double Numero(TDataSet *ds, const char *campo) { return Numero(Campo(ds, campo)); }
TDateTime Data(TDataSet *ds, const char *campo) { return Data(Campo(ds, campo)); }

// The readers of a row read straight from a statement, as the fields above read: a missing column
// or a NULL reads empty.
QString TestoLetto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Finds the column by name, ignoring case, and reads the cell at the same index: the row must have
// as many cells as there are definitions. An unknown column, a NULL and text that is no number all
// give 0.
double NumeroLetto(const TFieldDefs &colonne, const QVariant *riga, const char *nome)
{
    for (int i = 0; i < colonne.Count(); ++i)
        if (colonne[i].Name.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) {
            if (riga[i].isNull())
                return 0;
            bool ok = false;
            const double v = riga[i].toDouble(&ok);
            return ok ? v : 0;
        }
    return 0;
}

// Without ConfigDitta the list stays empty, and the ConfigIntero, ConfigFlag and ConfigNumero
// calls made on it fall back to the defaults they are given.
TStringList RigaConfig(const char *modulo, const char *numero)
{
    TStringList l;
    if (ConfigDitta)
        ConfigDitta->LeggiConfig(QLatin1String(modulo), QLatin1String(numero), l);
    return l;
}

// Closes the query before replacing its text, because the shared QTmp may still be open from a
// previous use.
void RiempiQuery(TXQuery *q, const QStringList &righe)
{
    q->Close();
    q->SetSQL(righe);
}

} // namespace

// Has to be called before the module is constructed if the services are to receive the lkDitta
// table, since only the constructor hands it over.
void InstallaServiziDitta(IServiziDitta *servizi) { Servizi = servizi; }
IServiziDitta *ServiziDitta() { return Servizi; }

// --------------------------------------------------------------------------- creation

TDMIBase::TDMIBase(QObject *owner) : TXDataModule(owner)
{
    setObjectName(QStringLiteral("DMIBase"));
    // Set before the rest of the construction, so that code called from here on already finds the
    // current module.
    DMIBase = this;
    fnVMProtoRegDettMulti = nullptr;
    // Comes before the lines below because they look datasets up by name: lkDitta must exist when
    // it is handed to the services.
    CreaDataSet();
    ContestoRighe = std::make_unique<TContestoRighe>(*this);
    InstallaContestoRigheDoc(ContestoRighe.get());
    if (Servizi)
        Servizi->ImpostaTabellaDitta(DataSet(QStringLiteral("lkDitta")));
    // These lists belong to the process, not to the module, so they may still hold the values of a
    // company opened earlier.
    ValoriConfigForzati().Clear();
    DefaultUtente().Clear();
    TipiMovScadenza().Clear();
    TXDatabase *db = DatabaseAzienda();
    // A configuration object that already exists is kept and only emptied. A new one also needs
    // its classes registered before anything is read through it.
    if (ConfigDitta) {
        ConfigDitta->Clear();
    } else {
        ConfigDitta = new TXKP7Config(db);
        RegistraClassiConfigDitta(*ConfigDitta);
    }
    // FCalendari records that the calendars were really created, so the destructor releases them
    // only in that case, even if the services were installed later.
    if (IServiziCalendari *c = ServiziCalendari()) {
        c->CreaCalendariProduzione(db);
        FCalendari = true;
    }
    // The saved parameters work on widgets and are created only under a QApplication. In a console
    // program ParametriSalvati stays null, and the three methods that use it do nothing.
    if (QCoreApplication::instance() && QCoreApplication::instance()->inherits("QApplication")) {
        ParametriSalvati = std::make_unique<TXComandiParametriSalvati>();
        // The commands work on the form the user is on: the main window's active child.
        ParametriSalvati->FormAttiva = []() -> QWidget * {
            // Looked up at each call, because the active window changes. The result is null when
            // there is no main window, no MDI area or no active child.
            IFinestraPrincipale *f = FinestraPrincipale();
            QMdiSubWindow *s = f && f->AreaMDI() ? f->AreaMDI()->activeSubWindow() : nullptr;
            return s ? s->widget() : nullptr;
        };
    }
}

TDMIBase::~TDMIBase()
{
    ValoriConfigForzati().Clear();
    DefaultUtente().Clear();
    TipiMovScadenza().Clear();
    if (FCalendari)
        if (IServiziCalendari *c = ServiziCalendari())
            c->LiberaCalendariProduzione();
    // Deletes the object even if it existed before this module. The pointer is then set to null,
    // so RigaConfig returns empty lists and the next constructor creates a new one.
    delete ConfigDitta;
    ConfigDitta = nullptr;
    XElencoTipiDocContab.reset();
    XElencoTipiDocFatture.reset();
    ParametriConfigAuto.reset();
    ParametriSalvati.reset();
    // The row context is uninstalled only if it is still the one installed, so that a newer module
    // keeps its own. This happens before the datasets are deleted, because the context looks them
    // up through the module.
    if (ContestoRigheDoc() == ContestoRighe.get())
        InstallaContestoRigheDoc(nullptr);
    // The row types were read from this company: whatever context comes next reads its own.
    SvuotaCacheTipiRigoDoc();
    ContestoRighe.reset();
    for (TDataSet *ds : FDataSet)
        delete ds;
    FDataSet.clear();
    FDataSetPerNome.clear();
    // The read statements are created without an owner, so nothing else would delete them.
    qDeleteAll(FLetture);
    FLetture.clear();
    // If another module has been created in the meantime, the global already points to that one
    // and must be left alone.
    if (DMIBase == this)
        DMIBase = nullptr;
}

// Turns each row of the definition table into a dataset of the required class. The meaning of
// d.Testo depends on that class: it is the SQL statement for Query and SQL, and a list of field
// declarations for the others. Both kinds are tested through their first character, so the
// definition must hold an empty text, not a null pointer, when there is nothing to say.
void TDMIBase::CreaDataSet()
{
    for (const TDefDataset &d : DefinizioniDatasetDitta()) {
        TDataSet *ds = nullptr;
        switch (d.Classe) {
        case TClasseDataset::Lookup: {
            auto *lk = new TXlkTable(this);
            lk->SetDatabaseName(AliasAzienda);
            lk->SetTableName(QLatin1String(d.Tabella));
            lk->SetOttimizza(d.Ottimizza);
            lk->SetNoLock(d.NoLock);
            ds = lk;
            break;
        }
        case TClasseDataset::Query: {
            auto *q = new TXQuery(this);
            q->SetDatabaseName(AliasAzienda);
            q->UsaDizionario = d.Dizionario;
            if (*d.Testo)
                q->SetSQL(QString::fromLatin1(d.Testo));
            // Comes after SetSQL, so a parameter the text has already introduced is kept and only
            // missing ones are added.
            DichiaraParametri(q->Params(), d.Parametri);
            ds = q;
            break;
        }
        case TClasseDataset::Procedura: {
            auto *sp = new TXStoredProc(this);
            sp->SetDatabaseName(AliasAzienda);
            // For a procedure, the dataset name in the definition is also the name of the stored
            // procedure, so renaming one means renaming the other.
            sp->SetStoredProcName(QLatin1String(d.Nome));
            DichiaraParametri(sp->Params(), d.Parametri);
            ds = sp;
            break;
        }
        case TClasseDataset::Tabella: {
            auto *t = new TXTable(this);
            t->SetDatabaseName(AliasAzienda);
            t->SetTableName(QLatin1String(d.Tabella));
            t->UsaDizionario = d.Dizionario;
            ds = t;
            break;
        }
        case TClasseDataset::TabellaClient: {
            auto *t = new TXClientTable(this);
            t->SetDatabaseName(AliasAzienda);
            t->SetXTableName(QLatin1String(d.Tabella));
            t->SetIndexFieldNames(QStringLiteral("Anno;Serie"));
            t->SetXWhereVuoto(QStringLiteral("Anno = -1"));
            t->UsaDizionario = d.Dizionario;
            ds = t;
            break;
        }
        case TClasseDataset::SQL: {
            // No connection is assigned at creation. ControllaUnitaProduttive sets one just before
            // opening its statement, and ControllaProtocolli borrows only the text for a statement
            // of its own.
            auto *s = new TXSQLDataSet(this);
            s->SetCommandText(QString::fromLatin1(d.Testo));
            DichiaraParametri(s->Params, d.Parametri);
            ds = s;
            break;
        }
        }
        ds->setObjectName(QLatin1String(d.Nome));
        // Elsewhere the text is the declared fields (a procedure's: its result columns).
        if (d.Classe != TClasseDataset::Query && d.Classe != TClasseDataset::SQL && *d.Testo)
            DichiaraCampi(ds, d.Testo);
        // Two containers hold the same pointers: the list is used to delete the datasets and to
        // search by present name, the map for quick access by the lower-case name they had at
        // creation.
        FDataSet.push_back(ds);
        FDataSetPerNome.insert(ds->objectName().toLower(), ds);
    }
    // A payment term's rows are read for every document calculated, mostly of the same few terms:
    // each text stays prepared between readings.
    if (TXQuery *rateD = Query(QStringLiteral("QRateD")))
        rateD->InternalDataSet()->MantieniPreparazione = true;
}

// The search ignores case. The map answers first, but its hit counts only if the dataset still
// bears that name; otherwise the whole list is scanned. An unknown name gives null.
TDataSet *TDMIBase::DataSet(const QString &nome) const
{
    const TNomeMinuscolo minuscolo(nome);
    const QString &chiave = minuscolo.Testo();
    if (TDataSet *ds = FDataSetPerNome.value(chiave); ds && ds->objectName().compare(nome, Qt::CaseInsensitive) == 0)
        return ds;
    // A dataset renamed since its creation is still found under its present name.
    for (TDataSet *ds : FDataSet)
        if (ds->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

// These three give null both for an unknown name and for a dataset of another class. Many callers
// below use the result without a test, so changing a definition's class breaks them.
TXlkTable *TDMIBase::Lookup(const QString &nome) const { return dynamic_cast<TXlkTable *>(DataSet(nome)); }
TXQuery *TDMIBase::Query(const QString &nome) const { return dynamic_cast<TXQuery *>(DataSet(nome)); }
TXTable *TDMIBase::Tabella(const QString &nome) const { return dynamic_cast<TXTable *>(DataSet(nome)); }

// Prefers the base connection of DMIDataBases and falls back to the session's alias. The result
// can change when the connections are set up again, so it is asked for at each use and not kept in
// the module.
TXDatabase *TDMIBase::DatabaseAzienda() const
{
    if (DMIDataBases && DMIDataBases->KDBBase)
        return DMIDataBases->KDBBase;
    return ZEVSession().GetDatabase(AliasAzienda);
}

// Keeps one prepared statement for each distinct text. Values that change from call to call belong
// in parameters: written into the text they would add a new statement every time. The module owns
// the result and gives the same object to whoever asks with the same text, so parameters must be
// set before each reading.
TXSQLDataSet *TDMIBase::IstruzioneLettura(const QString &testo)
{
    // A reference to the map's own slot: a new text inserts a null pointer, and the statement
    // created below is stored directly in its place.
    TXSQLDataSet *&s = FLetture[testo];
    if (!s) {
        s = new TXSQLDataSet;
        s->MantieniPreparazione = true;
        s->SetCommandText(testo);
    }
    // A company opened again, or another one, brings its own connection: the statement follows it.
    s->SetSQLConnection(DatabaseAzienda());
    return s;
}

// --------------------------------------------------------------------------- the operations

void TDMIBase::AllineaConfigurazioni()
{
    ::AllineaConfigurazioni(DatabaseAzienda(), DataSet(QStringLiteral("tConfigurazioni")),
                            DataSet(QStringLiteral("lkConfigurazioni")));
}

// Only the key is put in upper case; the value keeps its case after a leading V. Module BMAG,
// number 01, key FlGesMagazzino and value 1 give "BMAG.01.FLGESMAGAZZINO=V1". Since Add appends
// without searching, calling it twice for a key leaves two lines.
void TDMIBase::AggiungiValoreForzatoConfig(const QString &Modulo, const QString &Config, const QString &Chiave,
                                           const QString &Valore)
{
    ValoriConfigForzati().Add((Modulo + QLatin1Char('.') + Config + QLatin1Char('.') + Chiave).toUpper() +
                              QStringLiteral("=V") + Valore);
}

void TDMIBase::RegistraValoriConfigForzati()
{
    // Starts from an empty list, so that running it again for another company neither doubles
    // lines nor keeps values forced for the previous one.
    ValoriConfigForzati().Clear();
    const QString uno = QStringLiteral("1"), zero = QStringLiteral("0");
    AggiungiValoreForzatoConfig(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlArtEquivalenti"), zero);
    AggiungiValoreForzatoConfig(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlGesMagazzino"), uno);
    AggiungiValoreForzatoConfig(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("FlQta2InvGiac"), zero);
    for (const char *k : {"FlGesBollaCli", "FlGesOrdineCli", "FlGesFatturaCli", "FlGesRDA", "FlGesOffertaFor",
                          "FlGesOrdineFor", "FlGesBollaFor", "FlGesFatturaFor", "FlGesPacking", "FlGesOffertaCli",
                          "FlGesVenditaDet"})
        AggiungiValoreForzatoConfig(QStringLiteral("SBAS"), QStringLiteral("01"), QLatin1String(k), uno);
    AggiungiValoreForzatoConfig(QStringLiteral("SPRL"), QStringLiteral("01"), QStringLiteral("FlGesDisposizioni"), uno);
    AggiungiValoreForzatoConfig(QStringLiteral("SVVA"), QStringLiteral("01"), QStringLiteral("FlGesVarianti"), uno);
    if (CheckModulo(QStringLiteral("BPOS"))) {
        // These BPOS settings follow those of MBAS: the values are read now and fixed as forced
        // ones, with 0 for a key that is absent. The reading goes through ConfigDitta, one reason
        // why InitDatiDitta empties it again afterwards.
        const TStringList mbas = RigaConfig("MBAS", "01");
        for (const char *k : {"TipoBarcode", "FlEvaOrdini", "FlOrdRicOrdine1", "FlOrdRicOrdine2", "FlOrdRicOrdine3",
                              "FlRicOrdine1", "FlRicOrdine2", "FlRicOrdine3"})
            AggiungiValoreForzatoConfig(QStringLiteral("BPOS"), QStringLiteral("01"), QLatin1String(k),
                                        QString::number(ConfigIntero(mbas, k, 0)));
        AggiungiValoreForzatoConfig(QStringLiteral("BPOS"), QStringLiteral("01"), QStringLiteral("FlRicBarcode"), zero);
        AggiungiValoreForzatoConfig(QStringLiteral("BPOS"), QStringLiteral("01"), QStringLiteral("FlBarcodeUm"), zero);
    }
    AggiungiValoreForzatoConfig(QStringLiteral("SMAT"), QStringLiteral("01"), QStringLiteral("FlGesMatricole"), zero);
    AggiungiValoreForzatoConfig(QStringLiteral("SPRB"), QStringLiteral("02"), QStringLiteral("FlGesMisureArt"), zero);
}

// Finds the company row and fills the name fields of ApplConfig. If the row is missing it warns,
// adds a placeholder and goes on with that, so the result is still true; it is false only when the
// placeholder cannot be saved.
bool TDMIBase::LeggiNomeDitta(TDataSet *Dataset, const QString &Codice)
{
    if (!Dataset->Active())
        Dataset->Open();
    if (!Dataset->Locate(QStringLiteral("IdDitta"), Codice, {})) {
        Messaggio(QStringLiteral("Attenzione: ditta non esistente. Eseguire configurazione ditta"));
        try {
            Dataset->Append();
            Dataset->FieldByName(QStringLiteral("IdDitta"))->SetAsString(Codice);
            Dataset->FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(QStringLiteral("** Ditta non configurata **"));
            Dataset->Post();
        } catch (const std::exception &) {
            // The half-made row must not stay pending on the shared lookup.
            try {
                Dataset->Cancel();
            } catch (const std::exception &) {
            }
            return false;
        }
    }
    ApplConfig.RagioneDitta = Testo(Dataset, "RagioneSociale");
    ApplConfig.DatiAggDitta = Testo(Dataset, "DatiAggiuntivi");
    if (Servizi)
        Servizi->ImpostaRagioneSocialeDitta(ApplConfig.RagioneDitta + QLatin1Char(' ') + ApplConfig.DatiAggDitta);
    // The year containing the working date, with closed years accepted because of the false
    // argument. It becomes -1, after a warning, when no year contains the date.
    ApplConfig.EsercizioAttuale = EsercizioData(false, DataLavoro());
    return true;
}

// Adds the two texts for stamped registers. Each falls back on its ordinary counterpart
// separately, so a company may fill in just one of them.
bool TDMIBase::LeggiDatiDitta(TDataSet *Dataset, const QString &Codice)
{
    if (!LeggiNomeDitta(Dataset, Codice))
        return false;
    ApplConfig.RagioneDittaBollati = Testo(Dataset, "RagioneSocialeBollati");
    if (ApplConfig.RagioneDittaBollati.isEmpty())
        ApplConfig.RagioneDittaBollati = ApplConfig.RagioneDitta;
    ApplConfig.DatiAggDittaBollati = Testo(Dataset, "DatiAggiuntiviBollati");
    if (ApplConfig.DatiAggDittaBollati.isEmpty())
        ApplConfig.DatiAggDittaBollati = ApplConfig.DatiAggDitta;
    return true;
}

void TDMIBase::LeggiFormatiCampo(TDataSet *Dataset)
{
    // The defaults first: a kind the new company does not set must not keep the previous one's.
    Formati().Assegna(TKFormati());
    // Closed and reopened so that the rows come from the company now connected. The fields are
    // looked up after the opening, once for the whole loop.
    Dataset->Close();
    Dataset->Open();
    TField *id = Campo(Dataset, "IdFormato"), *decimali = Campo(Dataset, "NumDecimali"),
           *edit = Campo(Dataset, "FormatoEdit"), *display = Campo(Dataset, "FormatoDisplay");
    for (Dataset->First(); !Dataset->Eof(); Dataset->Next()) {
        TRigaFormatiCampo riga;
        bool ok = false;
        const int tipo = id && !id->IsNull() ? id->AsVariant().toInt(&ok) : 0;
        // Valid kinds run from 1 to NumeroFormatiNumero - 1. A NULL or unreadable id, or one
        // outside that range, is skipped and leaves the default format in force.
        if (!ok || tipo <= 0 || tipo >= NumeroFormatiNumero)
            continue;
        riga.IdFormato = tipo;
        if (decimali && !decimali->IsNull())
            riga.NumDecimali = decimali->AsVariant();
        riga.FormatoEdit = Testo(edit);
        riga.FormatoDisplay = Testo(display);
        if (!ApplicaRigaFormatiCampo(riga))
            continue;
        // The decimals are read back from the formats just updated, not from the row, so they are
        // the ones really in force. InizializzaGestioneEuro may raise these two limits later but
        // does not lower them.
        if (tipo == fnValoreIT)
            ApplConfig.MaxDecimaliValore = Formati().GetDecimali(fnValoreIT);
        else if (tipo == fnPrezzoIT)
            ApplConfig.MaxDecimaliPrezzo = Formati().GetDecimali(fnPrezzoIT);
    }
    Dataset->Close();
}

// Copies the general settings into ApplConfig, where a missing key takes the default written
// beside it. An exception is reported and turned into false, on which InitDatiDitta stops.
bool TDMIBase::LeggiConfigBase(TDataSet *)
{
    try {
        const TStringList b = RigaConfig("BBAS", "01");
        ApplConfig.FlMonetaConto = ConfigIntero(b, "FlMonetaConto", 0) == 1;
        ApplConfig.EsercizioEURO = ConfigIntero(b, "EsercizioEuro", 0);
        ApplConfig.FlLingue = ConfigFlag(b, "FlLingue", false);
        ApplConfig.FlTipoMagazzini = ConfigIntero(b, "FlTipoMagazzini", 0);
        ApplConfig.SegnoSconto = ConfigIntero(b, "FlTipoSconti", 0);
        ApplConfig.NumScontiT = ConfigIntero(b, "FlNumScontiT", 0);
        ApplConfig.NumScontiR = ConfigIntero(b, "FlNumScontiR", 0);
        ApplConfig.LivelliConto = ConfigIntero(b, "FlLivelliConto", 0);
        ApplConfig.FlScadVariabili = ConfigFlag(b, "FlScadVariabili", false);
        ApplConfig.FlGesSaldiCliFor = ConfigIntero(b, "FlGesSaldiCliFor", 0);
        ApplConfig.FlConferma = ConfigFlag(b, "FlConferma", false);
        ApplConfig.FlBaseSconti = ConfigIntero(b, "FlBaseSconti", 0);
        ApplConfig.FlBancheMultiple = ConfigFlag(b, "FlBancheMultiple", false);
        ApplConfig.FlGesUmAgg = ConfigFlag(b, "FlGesUmAgg", false);
        ApplConfig.FlGesUmPref = ConfigFlag(b, "FlGesUmPref", false);
        ApplConfig.FlGesFattConv = ConfigIntero(b, "FlGesFattConv", 0);
        ApplConfig.FlTipoCodificaCC = ConfigIntero(b, "FlTipoCodificaCC", 0);
        ApplConfig.FlTipoCodifica = ConfigFlag(b, "FlTipoCodifica", false);
        ApplConfig.PercBolloItalia = ConfigNumero(b, "PercBolloItalia", 0);
        ApplConfig.MinBolloItalia = ConfigNumero(b, "MinBolloItalia", 0);
        ApplConfig.PercBolloEstero = ConfigNumero(b, "PercBolloEstero", 0);
        ApplConfig.MinBolloEstero = ConfigNumero(b, "MinBolloEstero", 0);
        const TStringList b7 = RigaConfig("BBAS", "07");
        ApplConfig.MaxRecordApertura = ConfigIntero(b7, "MaxRecDoc", 0);
        // The default is the present value, so a company that does not set MaxRecZoom keeps the
        // limit already in force.
        MaxRecordRicerca = ConfigIntero(b7, "MaxRecZoom", MaxRecordRicerca);
        UsaRicercaEstesa = ConfigFlag(b7, "FlUsaRicercaEstesa", false);
        // The user's option N, S or B becomes 0, 1 or 2. Anything else, a missing option included,
        // becomes -1, which stays distinct from an explicit N.
        const QString op = UtenteCorrente().Opzioni.Values(QStringLiteral("FlOperatore"));
        ApplConfig.FlFiltroOperatore = op == QLatin1String("N") ? 0 : op == QLatin1String("S") ? 1
                                     : op == QLatin1String("B")   ? 2
                                                                  : -1;
        return true;
    } catch (const std::exception &e) {
        Messaggio(QStringLiteral("Errore in lettura configurazioni di base. Errore: ") + TestoEccezione(e));
        return false;
    }
}

// Builds the defaults in two layers: first the company's BBAS 02 settings, then the preferences of
// the current user, which replace a company value only when they hold something. With 5 from the
// company and 0 in the user's numeric column, the result stays 5.
bool TDMIBase::LeggiValoriDefault(TDataSet *, TDataSet *Preferenze)
{
    try {
        // Everything from empty: nothing of a previous company's defaults may survive.
        DefaultUtente().Clear();
        const TStringList b2 = RigaConfig("BBAS", "02");
        // Names are stored trimmed and in upper case, the same form used for the preference
        // columns below; otherwise a user's value would not replace the company's.
        for (int i = 0; i < b2.Count(); ++i)
            if (!b2.Names(i).isEmpty())
                DefaultUtente().SetValues(b2.Names(i).trimmed().toUpper(), b2.ValueFromIndex(i).trimmed());
        if (Preferenze->Locate(QStringLiteral("IdUtente"), UtenteCorrente().Codice, {})) {
            const QList<TField *> &campi = Preferenze->Fields();
            // Starts at 1, so the first column of the preferences never becomes a default. The row
            // version column is left out too.
            for (int i = 1; i < campi.size(); ++i) {
                TField *f = campi[i];
                if (f->FieldName().compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) == 0 || f->IsNull())
                    continue;
                QString valore;
                const TFieldType t = f->DataType();
                // Text held in a blob is not taken: it matches none of the branches and leaves the
                // value empty, as do types not listed here.
                if (IsTipoTesto(t) && !f->IsBlob())
                    valore = f->AsString();
                else if (t == ftSmallint || t == ftInteger || t == ftWord || t == ftLargeint || t == ftAutoInc) {
                    // Zero counts as not filled in, here and for decimal numbers and dates, so it
                    // does not cover the company's default.
                    if (f->AsLargeInt() != 0)
                        valore = f->AsString();
                } else if (t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd) {
                    if (f->AsFloat() != 0)
                        valore = FormatFloat(QStringLiteral("0"), f->AsFloat());
                } else if (t == ftDate || t == ftDateTime || t == ftTimeStamp) {
                    if (f->AsDateTime() > 0)
                        valore = FormatDateTime(QStringLiteral("dd/mm/yy"), f->AsDateTime());
                }
                if (!valore.isEmpty())
                    DefaultUtente().SetValues(f->FieldName().toUpper(), valore);
            }
        }
        return true;
    } catch (const std::exception &e) {
        Messaggio(QStringLiteral("Errore in lettura defaults. Errore: ") + TestoEccezione(e));
        return false;
    }
}

// Loads the BBAS 03 names and values into ContiFissi and picks out the lira, the euro and the
// default country on the way. It must run before InizializzaGestioneEuro and LeggiEsercizi, which
// use those two currency codes.
bool TDMIBase::LeggiContiFissi(TDataSet *)
{
    try {
        ContiFissi.MaxConti = 0;
        const TStringList b3 = RigaConfig("BBAS", "03");
        for (int i = 0; i < b3.Count(); ++i) {
            const QString nome = b3.Names(i);
            if (nome.isEmpty())
                continue;
            // Stored as read, with any surrounding blanks; LeggiContoFisso trims it when it
            // returns it.
            const QString valore = b3.ValueFromIndex(i);
            // Beyond the table's room the rest is ignored.
            if (ContiFissi.MaxConti < int(ContiFissi.IdConto.size())) {
                ContiFissi.IdConto[ContiFissi.MaxConti] = nome;
                ContiFissi.VFConto[ContiFissi.MaxConti] = valore;
                ++ContiFissi.MaxConti;
            }
            // Outside the capacity test on purpose of order: the two currencies and the country
            // are recognised even when their entries come after the table is full.
            if (nome.compare(QLatin1String("IdDivisaLire"), Qt::CaseInsensitive) == 0)
                ApplConfig.DivisaLire = valore.trimmed();
            else if (nome.compare(QLatin1String("IdDivisaEuro"), Qt::CaseInsensitive) == 0)
                ApplConfig.DivisaEuro = valore.trimmed();
            else if (nome.compare(QLatin1String("IdNazioneDef"), Qt::CaseInsensitive) == 0)
                ApplConfig.NazioneDef = valore.trimmed();
        }
        return true;
    } catch (const std::exception &e) {
        Messaggio(QStringLiteral("Errore in lettura configurazioni di base. Errore: ") + TestoEccezione(e));
        return false;
    }
}

// Archiving depends on the workstation: it is enabled only if a configuration file bearing this
// computer's name exists in the custom folder. The flags are switched off first, so that leaving
// early does not keep them on from a previous company.
void TDMIBase::LeggiConfigArchiviazione()
{
    BARCConfig.FlAbilita = false;
    BARCConfig.FlScanner = false;
    BARCConfig.PathExe.clear();
    const TStringList barc = RigaConfig("BARC", "01");
    BARCConfig.FlTipoBarcode = ConfigIntero(barc, "FlTipoBarcode", 0);
    // The parts are joined without adding a separator after the custom folder, so that path has to
    // end with one already.
    const QString file = UtenteCorrente().Cartelle.Custom + QStringLiteral("Archiviazione/") +
                         CartelleSpeciali().NomeComputer() + QStringLiteral("_ARCHDOC.cfg");
    BARCConfig.FlAbilita = QFileInfo::exists(file);
    if (!BARCConfig.FlAbilita)
        return;
    TIniFile ini(file);
    BARCConfig.FlScanner = ini.ReadBool(QStringLiteral("Config"), QStringLiteral("Scanner"), false);
    BARCConfig.FlTipoAcquisizione = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Scanner"), 0);
    BARCConfig.FlScanDifferita = ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Differita"), 0);
    BARCConfig.PathExe = ini.ReadString(QStringLiteral("Config"), QStringLiteral("Programma"), QString());
    BARCConfig.FlUsaSorvel = ini.ReadBool(QStringLiteral("Config"), QStringLiteral("UsaSorvel"), true);
    // Below application type 3 the external program is required: if its path is empty or is not a
    // file, the user is warned and archiving is switched off. From 3 upwards the path is not
    // checked.
    if (ConfigIntero(barc, "FlTipoApplicazione", 0) < 3 &&
        (BARCConfig.PathExe.isEmpty() || !QFileInfo(BARCConfig.PathExe).isFile())) {
        Messaggio(QStringLiteral("Procedura di archiviazione non esistente o configurata in maniera errata. (Percorso: ") +
                  BARCConfig.PathExe + QStringLiteral(")"));
        BARCConfig.FlAbilita = false;
    }
}

// Reads the currencies, collects those with FlMonetaUE equal to 1 together with their rates, and
// finds the lira rate. The formats and fixed accounts must be loaded already, because the number
// of rate decimals and the two currency codes come from there.
bool TDMIBase::InizializzaGestioneEuro(TDataSet *Dataset)
{
    auto *q = dynamic_cast<TXQuery *>(Dataset);
    if (q)
        RiempiQuery(q, {QStringLiteral("SELECT * FROM Divise")});
    Dataset->Close();
    Dataset->Open();
    ApplConfig.MaxDiviseUE = 0;
    // Every initialisation starts from no rate: a previous company's lira rate must not survive.
    ApplConfig.CambioEURO = 0;
    TField *monetaUE = Campo(Dataset, "FlMonetaUE"), *divisa = Campo(Dataset, "IdDivisa"),
           *cambio = Campo(Dataset, "CambioEuro"), *decValore = Campo(Dataset, "DecValore"),
           *decPrezzo = Campo(Dataset, "DecPrezzo");
    for (Dataset->First(); !Dataset->Eof(); Dataset->Next()) {
        // Currencies beyond the room of DiviseUE are left out, but the loop goes on because the
        // decimal limits below take every row into account.
        if (Intero(monetaUE) == 1 && ApplConfig.MaxDiviseUE < int(ApplConfig.DiviseUE.size())) {
            TDiviseUE &d = ApplConfig.DiviseUE[ApplConfig.MaxDiviseUE++];
            d.Divisa = Testo(divisa);
            d.Cambio = Numero(cambio);
            // The codes are compared only when they are set, or a currency with a blank code would
            // match an unset one. A euro row whose rate is zero, at the number of decimals used
            // for rates, gets 1, since one euro is worth one euro.
            if (!ApplConfig.DivisaLire.isEmpty() && d.Divisa.trimmed() == ApplConfig.DivisaLire)
                ApplConfig.CambioEURO = d.Cambio;
            else if (!ApplConfig.DivisaEuro.isEmpty() && d.Divisa.trimmed() == ApplConfig.DivisaEuro &&
                     ConfrontaValori(Formati().GetDecimali(fnCambio), d.Cambio, 0) == 0)
                d.Cambio = 1;
        }
        // The widest precision wins: with 2 decimals from the formats and 3 in one currency, the
        // limit becomes 3. Currencies outside the EU list count as well.
        ApplConfig.MaxDecimaliValore = std::max(ApplConfig.MaxDecimaliValore, Intero(decValore));
        ApplConfig.MaxDecimaliPrezzo = std::max(ApplConfig.MaxDecimaliPrezzo, Intero(decPrezzo));
    }
    // With no lira row, or one without a rate, the official fixed rate of lire for one euro is
    // used.
    if (ApplConfig.CambioEURO == 0)
        ApplConfig.CambioEURO = 1936.27;
    return true;
}

// Gives the accounting year that contains the date, both ends included. It returns -1, after
// telling the user why, when there is none or when ControllaChiusura is set and the year is
// closed. It uses QTmp, so the caller must not be reading from that query.
int TDMIBase::EsercizioData(bool ControllaChiusura, TDateTime Data)
{
    TXQuery *q = Query(QStringLiteral("QTmp"));
    TXDatabase *db = DatabaseAzienda();
    // The time of day is dropped: 31 December at 15:30 would otherwise be later than a DataFine
    // stored as midnight of that day, and would fall outside its own year.
    const QString data = db->FormatDataSQL(std::floor(Data));
    RiempiQuery(q, {QStringLiteral("SELECT Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, EsercizioPrec,"),
                    QStringLiteral("EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale"),
                    QStringLiteral("FROM ProtContabili WITH (NOLOCK)"),
                    QStringLiteral("WHERE DataInizio <= ") + data + QStringLiteral(" AND DataFine >= ") + data});
    q->Open();
    int risultato;
    if (q->Eof()) {
        Messaggio(QStringLiteral("Attenzione: la data inserita non appartiene ad alcun esercizio. \n\r Utilizzare "
                                 "l'apposita procedura 'Generazione esercizio' presente nel menù 'Servizi/Generali'"));
        risultato = -1;
    } else if (ControllaChiusura && Intero(q, "FlChiusura") != 0) {
        Messaggio(QStringLiteral("Esercizio già chiuso"));
        risultato = -1;
    } else {
        risultato = Intero(q, "Esercizio");
    }
    q->Close();
    return risultato;
}

// Loads the accounting years in order of starting date. The order matters because the currency is
// assigned afterwards by position in the table.
void TDMIBase::LeggiEsercizi()
{
    TXQuery *q = Query(QStringLiteral("QTmp"));
    RiempiQuery(q, {QStringLiteral("SELECT Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, EsercizioPrec,"),
                    QStringLiteral("EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale"),
                    QStringLiteral("FROM ProtContabili WITH (NOLOCK)"), QStringLiteral("ORDER BY DataInizio")});
    q->Open();
    NumDatiProtCont = 0;
    TField *esercizio = Campo(q, "Esercizio"), *dataStGiornale = Campo(q, "DataStGiornale"),
           *dataInizio = Campo(q, "DataInizio"), *dataFine = Campo(q, "DataFine"),
           *esercizioPrec = Campo(q, "EsercizioPrec"), *esercizioSucc = Campo(q, "EsercizioSucc"),
           *flChiusura = Campo(q, "FlChiusura"), *flApertura = Campo(q, "FlApertura"),
           *numeroMesi = Campo(q, "NumeroMesi"), *protStGiornale = Campo(q, "ProtStGiornale");
    for (; !q->Eof(); q->Next()) {
        if (NumDatiProtCont >= int(DatiProtCont.size()))
            break; // beyond the table's room the rest is ignored
        TDatiProtCont &e = DatiProtCont[NumDatiProtCont++];
        // The slot may still hold a year of the company opened before, so it is reset before being
        // filled.
        e = TDatiProtCont();
        e.Esercizio = Intero(esercizio);
        e.DataStGiornale = Data(dataStGiornale);
        e.DataInizio = Data(dataInizio);
        e.DataFine = Data(dataFine);
        e.EsercizioP = Intero(esercizioPrec);
        e.EsercizioS = Intero(esercizioSucc);
        e.FlChiusura = Intero(flChiusura) != 0;
        e.FlApertura = Intero(flApertura) == 1;
        e.NumeroMesi = Intero(numeroMesi);
        e.ProtStGiornale = Intero(protStGiornale);
        // Every year starts out in euro; the earlier ones are changed after the loop.
        e.IdDivisa = ApplConfig.DivisaEuro;
    }
    q->Close();
    if (ApplConfig.EsercizioEURO != 0) {
        const int p = GetPosizioneEsercizio(ApplConfig.EsercizioEURO);
        // The years that come before the first euro one are kept in lire. If p is 3, indexes 0 and
        // 1 change and index 2 stays in euro; with p at 1 or less nothing changes.
        for (int i = 0; i < p - 1 && i < NumDatiProtCont; ++i)
            DatiProtCont[i].IdDivisa = ApplConfig.DivisaLire;
    }
}

void TDMIBase::LeggiTipiMovScadenze()
{
    TDataSet *ds = DataSet(QStringLiteral("lkTipiMovScad"));
    // A lookup that is already open may stand on any row, so it is taken back to the first; one
    // just opened is there already.
    if (ds->Active())
        ds->First();
    else
        ds->Open();
    TipiMovScadenza().Clear();
    TField *scadenza = Campo(ds, "FlScadenza"), *tipo = Campo(ds, "IdTipoMovimento"),
           *pagamento = Campo(ds, "FlTipoPagamento");
    for (; !ds->Eof(); ds->Next())
        if (Intero(scadenza) == 1)
            TipiMovScadenza().Add(Testo(tipo) + QLatin1Char('=') + Testo(pagamento));
}

// Copies the publishing VAT rows into parallel arrays as far as there is room, and returns whether
// at least one was found. NumCfg is the number of valid entries.
bool TDMIBase::LeggiParsIvaEditoria()
{
    TXQuery *q = Query(QStringLiteral("QTmp"));
    RiempiQuery(q, {QStringLiteral("SELECT * FROM ParsIvaEditoria")});
    q->Open();
    TXlkTable *iva = Lookup(QStringLiteral("lkAliquoteIva"));
    int i = 0;
    for (; !q->Eof() && i < int(ParsIvaEditoria.IdIvaEditoriF.size()); q->Next(), ++i) {
        const QString codice = Testo(q, "IdIvaEditoriF");
        ParsIvaEditoria.IdIvaEditoriF[i] = codice;
        // Emptied before the search, so that a code missing from the VAT table leaves no gift
        // codes of an earlier company behind.
        ParsIvaEditoria.IdIvaEditoriFOIM[i].clear();
        ParsIvaEditoria.IdIvaEditoriFOII[i].clear();
        if (!codice.isEmpty() && iva->Locate(QStringLiteral("IdIva"), codice, {})) {
            ParsIvaEditoria.IdIvaEditoriFOIM[i] = Testo(iva, "IdIvaOmaggioImp");
            ParsIvaEditoria.IdIvaEditoriFOII[i] = Testo(iva, "IdIvaOmaggioImpIva");
        }
        ParsIvaEditoria.IdIvaEditoriL[i] = Testo(q, "IdIvaEditoriL");
        ParsIvaEditoria.IdScontiEditori[i] = Testo(q, "IdScontiEditori");
        ParsIvaEditoria.PercAbbEditoria[i] = Numero(q, "PercAbbEditoria");
    }
    q->Close();
    ParsIvaEditoria.NumCfg = i;
    return i > 0;
}

// The first call creates the object and binds it to the database. Later calls keep the object and
// only clear it and load it again.
void TDMIBase::InizializzaParametriConfigAuto()
{
    if (!ParametriConfigAuto) {
        ParametriConfigAuto = CreaParametriConfigAuto();
        ParametriConfigAuto->Initialize(DatabaseAzienda());
    }
    ParametriConfigAuto->Clear();
    ParametriConfigAuto->Init();
}

// Warns about years left open where the sequence expects closed ones. Tipo is 0 for accounting, 1
// for stock and 2 for fixed assets; other values do nothing.
void TDMIBase::ControllaProtocolli(int Tipo)
{
    static const char *const nomi[] = {"qCheckProtCont", "qCheckProtMaga", "qCheckProtCesp"};
    static const char *const prefissi[] = {"Protocolli contabili non corretti: ", "Protocolli magazzino non corretti: ",
                                           "Protocolli cespiti non corretti: "};
    if (Tipo < 0 || Tipo > 2)
        return;
    auto *modello = dynamic_cast<TXSQLDataSet *>(DataSet(QLatin1String(nomi[Tipo])));
    // A local statement takes just the text of the shared dataset, whose own state and connection
    // are not touched.
    TXSQLDataSet q;
    q.SetSQLConnection(DatabaseAzienda());
    q.SetCommandText(modello->CommandText());
    q.Open();
    int chiuso = 0;
    bool trovato = false;
    QString aperti;
    for (; !q.Eof(); q.Next()) {
        const int esercizio = Intero(&q, Tipo == 2 ? "Esercizio" : "Esercizio");
        // For fixed assets a year counts as closed once the book has a print date; for the other
        // two kinds the closing flag decides.
        const bool eChiuso = Tipo == 2 ? Data(&q, "DataStampaLibro") != 0 : Intero(&q, "FlChiusura") == 1;
        // The first closed year met becomes the reference, and only open years after it are
        // collected. Rows 2023 open, 2022 closed and 2021 open, in that order, report 2022 as
        // closed and 2021 as open. The order of the rows therefore decides the outcome.
        if (!trovato) {
            if (eChiuso) {
                trovato = true;
                chiuso = esercizio;
            }
        } else if (!eChiuso) {
            aperti += QLatin1Char('\n') + QString::number(esercizio);
        }
    }
    q.Close();
    if (!aperti.isEmpty())
        Messaggio(QLatin1String(prefissi[Tipo]) + QStringLiteral("\nEsercizio chiuso ") + QString::number(chiuso) +
                  QStringLiteral("\nEsercizi aperti: ") + aperti);
}

// The statement returns a row for each unit with undefined warehouses. The lines are gathered into
// a single message, and no rows means no message.
void TDMIBase::ControllaUnitaProduttive()
{
    auto *q = dynamic_cast<TXSQLDataSet *>(DataSet(QStringLiteral("qCheckPRDUnitaProd")));
    q->SetSQLConnection(DatabaseAzienda());
    q->Close();
    q->Open();
    QStringList righe;
    for (; !q->Eof(); q->Next())
        righe << QStringLiteral("Unità produttiva <") + Testo(q, "IdUnitaProd") +
                     QStringLiteral(">: presenza di magazzini non definiti");
    q->Close();
    if (!righe.isEmpty())
        Messaggio(righe.join(QLatin1Char('\n')));
}

void TDMIBase::ApplicaParametriSalvati(QObject *Sender)
{
    if (ParametriSalvati)
        ParametriSalvati->ApplicaParametriSalvati(Sender);
}

void TDMIBase::MostraMenuElencoParametri(QObject *Form, QObject *Pulsante)
{
    if (ParametriSalvati)
        ParametriSalvati->MostraMenuElencoParametri(qobject_cast<QWidget *>(Form), qobject_cast<QWidget *>(Pulsante));
}

void TDMIBase::SalvaParametri(QObject *Form)
{
    if (ParametriSalvati)
        ParametriSalvati->SalvaParametri(qobject_cast<QWidget *>(Form));
}

// Without a function installed the answer is true, so nothing is held back.
bool TDMIBase::VMProtoRegDettMulti(int TipoDoc, int TipoOp, TDataSet *tTesta)
{
    return fnVMProtoRegDettMulti ? fnVMProtoRegDettMulti(TipoDoc, TipoOp, tTesta) : true;
}

// Compares ignoring case and surrounding blanks. InitDatiDitta treats an empty module list as an
// error of its own before calling this for its optional steps.
bool TDMIBase::CheckModulo(const QString &IdModulo)
{
    const TStringList &moduli = UtenteCorrente().Moduli;
    for (int i = 0; i < moduli.Count(); ++i)
        if (moduli[i].trimmed().compare(IdModulo.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Reads the access rule for a program from the rows of the user and those of user 0, which apply
// to everybody. With no row at all the result is access type 3 and visibility 0.
void TDMIBase::LeggiAccessiProgramma(TXQuery *Query, int IdUtente, const QString &Programma, int &Visibilita,
                                     int &TipoAccesso)
{
    const QString utente = IdUtente == 0 ? QStringLiteral("( IdUtente = 0 )")
                                         : QStringLiteral("( IdUtente = %1 OR IdUtente = 0 )").arg(IdUtente);
    // Only the first row is used, so the descending order sets the priority: the user's own rows
    // precede those of user 0, and within each the longer name comes first. For program ABCD01
    // that means ABCD01, then its first four characters ABCD, then '*', then the empty name.
    RiempiQuery(Query, {QStringLiteral("SELECT * FROM Accessi"),
                        QStringLiteral("WHERE ") + utente +
                            QStringLiteral(" AND ( Programma = '' OR Programma = '*' OR Programma = ") +
                            QuotedStrN(Programma.left(4).toUpper()) + QStringLiteral(" OR Programma = ") +
                            QuotedStrN(Programma.toUpper()) + QStringLiteral(" )"),
                        QStringLiteral("ORDER BY IdUtente DESC, Programma DESC")});
    Query->Open();
    if (Query->Eof()) {
        TipoAccesso = 3;
        Visibilita = 0;
    } else {
        TipoAccesso = Intero(Query, "TipoAccesso");
        Visibilita = Intero(Query, "Visibilita");
    }
    Query->Close();
}

// --------------------------------------------------------------------------- the initialisation

void TDMIBase::Termina()
{
    // Marks the initialisation as interrupted before asking the application to close. In
    // InitDatiDitta the failing steps also return by themselves, so that later ones do not work on
    // incomplete data.
    FInterrotta = true;
    if (Servizi)
        Servizi->TerminaApplicazione();
}

// Succeeds when the row with IdVersione 0 is found and its VersionePGM can be read. Any exception
// on the way, the one raised here included, ends in the same message and in false.
bool TDMIBase::ControllaVersione()
{
    QString versioneDB = QStringLiteral("N/D");
    try {
        TXlkTable *v = Lookup(QStringLiteral("lkVersione"));
        if (!v->Active())
            v->Open();
        if (!v->Locate(QStringLiteral("IdVersione"), 0, {}))
            throw EXError(QStringLiteral("'Record versione' non trovato o non valido!"));
        // Kept outside the try block's scope so that the message can show it; if the failure comes
        // earlier, the text remains N/D.
        versioneDB = FormattaVersione(v->FieldByName(QStringLiteral("VersionePGM"))->AsInteger());
        v->Close();
        return true;
    } catch (const std::exception &) {
        Messaggio(QStringLiteral("La versione del database (") + versioneDB +
                  QStringLiteral(") non è allineata con quella richiesta dal programma (") +
                  FormattaVersione(VersioneProgramma) + QStringLiteral("). L'applicazione verrà terminata!"));
        return false;
    }
}

// Loads the company's data from start to end and can be run again for another company. The
// numbered steps depend on one another, so moving one means checking what it reads. A fatal
// failure sets FInterrotta and leaves at once; since nothing is returned, that flag is how the
// outcome is known.
void TDMIBase::InitDatiDitta(bool InizializzaDB)
{
    FInterrotta = false;
    auto fallita = [this](const char *testo) {
        Messaggio(QString::fromUtf8(testo));
        Termina();
    };
    // 1-2
    if (InizializzaDB && DMIDataBases)
        DMIDataBases->InizializzaConnessioniDB();
    // Taken after the connections have been initialised, because doing so may replace the one in
    // use.
    TXDatabase *db = DatabaseAzienda();
    if (ConfigDitta)
        ConfigDitta->Clear();
    if (IServiziCalendari *c = ServiziCalendari())
        c->SvuotaCalendariProduzione();
    if (IServiziRegistri *r = ServiziRegistri())
        r->SvuotaListaTRRitDocs();
    AzzeraConfigDistintaBase();
    DatamoduleCache().ClearCache();
    // Everything of the previous company goes first, so that nothing of it survives a failure.
    ApplConfig = TApplConfig();
    ContiFissi.MaxConti = 0;
    NumDatiProtCont = 0;
    TipiMovScadenza().Clear();
    DefaultUtente().Clear();
    // 3
    XElencoTipiDocContab.reset();
    // Both lists are released before either new one is built.
    XElencoTipiDocFatture.reset();
    XElencoTipiDocContab = std::make_unique<TXElencoTipiDocContab>(db);
    XElencoTipiDocFatture = std::make_unique<TXElencoTipiDocFatture>(db);
    // 4
    AllineaConfigurazioni();
    RegistraValoriConfigForzati();
    if (ConfigDitta)
        ConfigDitta->Clear(); // the forced values hold from the next read
    // 5
    if (ParametriSalvati) {
        // The old manager and the list of parameters go before the new manager is created, so it
        // starts without entries of the previous company.
        ParametriSalvati->LoadSaveParamsManager.reset();
        ParametriSalvati->LoadSaveParamList().clear();
        ParametriSalvati->LoadSaveParamsManager = CreaLoadSaveParamsManager();
        ParametriSalvati->LoadSaveParamsManager->Initialize(db);
    }
    // 6
    if (Servizi) {
        const TStringList b12 = RigaConfig("BBAS", "12");
        Servizi->ImpostaPaginaWeb(ConfigFlag(b12, "AbilitaPagina", false), ConfigTesto(b12, "UrlPagina"));
    }
    // 7
    TXFormGridsAndPosManager::Instance().Initialize(db);
    // 8
    if (!ControllaVersione()) {
        Termina();
        return;
    }
    // 9
    if (!LeggiDatiDitta(DataSet(QStringLiteral("lkDitta")), UtenteCorrente().DatiDitta.Id)) {
        Termina();
        return;
    }
    // 10-11
    LeggiFormatiCampo(DataSet(QStringLiteral("lkFormatiCampo")));
    // From here on a failure goes through fallita, which shows a message and ends the program. It
    // returns nothing, which lets it be written directly after return.
    if (!LeggiConfigBase(DataSet(QStringLiteral("lkConfigurazioni"))))
        return fallita("Errore in lettura configurazione base");
    // 12
    if (Servizi)
        Servizi->ImpostaEsercizio(QString::number(ApplConfig.EsercizioAttuale));
    // 13-15
    if (!LeggiValoriDefault(DataSet(QStringLiteral("lkConfigurazioni")), DataSet(QStringLiteral("lkPreferenzeUtenti"))))
        return fallita("Errore in lettura valori default");
    // Must stay ahead of the euro step, which recognises lira and euro by the codes read here.
    if (!LeggiContiFissi(DataSet(QStringLiteral("lkConfigurazioni"))))
        return fallita("Errore in lettura conti fissi");
    TDataSet *divise = DataSet(QStringLiteral("lkDivise"));
    if (!InizializzaGestioneEuro(divise))
        return fallita("Errore in inizializzazione gestione Euro");
    // 16
    divise->Close();
    divise->Open();
    ApplConfig.DsMonetaConto = divise->Locate(QStringLiteral("IdDivisa"), IdMonetaConto(0), {})
                                   ? Testo(divise, "SiglaDivisa")
                                   : QString();
    // 17
    if (UtenteCorrente().Moduli.IsEmpty())
        return fallita("Errore in lettura configurazione moduli");
    // 18
    LeggiEsercizi();
    // Leaves its result in TipiMovScadenza, which TipoPagamentoMovimento reads afterwards.
    LeggiTipiMovScadenze();
    // 19
    if (CheckModulo(QStringLiteral("BMAG"))) {
        // Tells whether the opening stock movement also counts as a purchase or a processing load.
        // The search is limited to the configured movement when there is one, and only the first
        // row returned is examined: a single flag equal to 1 among the four is enough.
        FlCausaleRimInizCarico = false;
        QStringList righe = {QStringLiteral("SELECT IdCausale, FlAcquistiQta, FlAcquistiVal, FlCaricoLavQta, FlCaricoLavVal"),
                             QStringLiteral("FROM CausaliMagaz"), QStringLiteral("WHERE FlRIQuantita <> 0")};
        const QString causale = ConfigTesto(RigaConfig("BMAG", "01"), "IdCausaleRimIniz");
        if (!causale.isEmpty())
            righe << QStringLiteral("AND IdCausale = ") + QuotedStrN(causale);
        TXQuery *q = Query(QStringLiteral("QTmp"));
        RiempiQuery(q, righe);
        q->Open();
        if (!q->Eof())
            for (const char *f : {"FlAcquistiQta", "FlAcquistiVal", "FlCaricoLavQta", "FlCaricoLavVal"})
                if (Intero(q, f) == 1)
                    FlCausaleRimInizCarico = true;
        q->Close();
    }
    // 20-21
    if (CheckModulo(QStringLiteral("BARC")))
        LeggiConfigArchiviazione();
    if (CheckModulo(QStringLiteral("BCGE")))
        LeggiParsIvaEditoria();
    // 22
    InizializzaParametriConfigAuto();
    // Comes after the connection and the settings are in place, since the row types are read
    // through the context the constructor installed.
    InizializzaCacheTipiRigoDoc();
    // 23
    if (CheckModulo(QStringLiteral("BCGE")))
        ControllaProtocolli(0);
    // These checks only warn the user; the initialisation continues whatever they find.
    if (CheckModulo(QStringLiteral("BMAG")))
        ControllaProtocolli(1);
    if (CheckModulo(QStringLiteral("BCES")))
        ControllaProtocolli(2);
    // 24
    if (ModuloProduzioneAttivo()) {
        // Undefined warehouses give just a warning, whereas an error while reading them ends the
        // program.
        try {
            ControllaUnitaProduttive();
        } catch (const std::exception &e) {
            Messaggio(TestoEccezione(e), TTipoMessaggio::Informazione);
            Termina();
        }
    }
}

// --------------------------------------------------------------------------- plain routines

QString FormattaVersione(int N)
{
    // Up to 999 the number is divided by 100: 725 becomes "7.25" and 5 becomes "0.05".
    if (N < 1000)
        return QString::number(N / 100.0, 'f', 2);
    // Pairs of digits are taken from the right, and what is left stands in front. 12345 gives
    // "45", then "23.45", then "1.23.45"; 1234 leaves nothing in front and gives "12.34".
    QString cifre = QString::number(N);
    QString r = cifre.right(2);
    cifre.chop(2);
    r = cifre.right(2) + QLatin1Char('.') + r;
    cifre.chop(2);
    return cifre.isEmpty() ? r : cifre + QLatin1Char('.') + r;
}

// Looks for the account first among those of the given movement, then in the company's table. A
// row found for the movement is final even if its value is empty. A name found in neither place
// gives an empty text.
QString LeggiContoFisso(const QString &NomeCampo, const QString &IdCausale)
{
    if (!IdCausale.isEmpty() && DMIBase) {
        TXlkTable *cf = DMIBase->Lookup(QStringLiteral("lkCausaliContCF"));
        if (cf->Locate(QStringLiteral("IdCausale;NomeCampo"), QVariantList{IdCausale, NomeCampo}, {}))
            return cf->FieldByName(QStringLiteral("ValoreCampo"))->AsString();
    }
    for (int i = 0; i < ContiFissi.MaxConti; ++i)
        if (ContiFissi.IdConto[i].compare(NomeCampo, Qt::CaseInsensitive) == 0)
            return ContiFissi.VFConto[i].trimmed();
    return QString();
}

QString LeggiContoFissoDoc(const QString &NomeCampo, const QString &IdCausale, int Area, int FlTipoDocumento)
{
    // Area 4 and document types from 10 to 22 first try the name with "For" added: for a field
    // Abc, AbcFor is read, and Abc only if that is empty. Other documents go straight to the plain
    // name.
    if (Area == 4 || (FlTipoDocumento >= 10 && FlTipoDocumento <= 22)) {
        const QString v = LeggiContoFisso(NomeCampo + QStringLiteral("For"), IdCausale);
        if (!v.isEmpty())
            return v;
    }
    return LeggiContoFisso(NomeCampo, IdCausale);
}

// Returns one value for each name, in the same order. The values come from the latest row valid on
// the date, and those still empty are taken from the fixed accounts.
QStringList LeggiCodiciIvaFissi(const QStringList &NomiCampi, TDateTime Data)
{
    // The names are columns of CodiciIvaFissi: only plain identifiers reach the SQL.
    static const QRegularExpression identificatore(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // Filled with empty texts first, so the result has the right length even when no row is found
    // or the query is skipped.
    QStringList v;
    for (int i = 0; i < NomiCampi.size(); ++i)
        v << QString();
    // Column names cannot be passed as parameters, so they are checked before being joined into
    // the text. One that fails the check rules out the query for the whole list, and all the
    // values then come from the fixed accounts.
    bool validi = DMIBase && !NomiCampi.isEmpty();
    for (const QString &n : NomiCampi)
        validi = validi && identificatore.match(n).hasMatch();
    if (validi) {
        TXSQLDataSet *q = DMIBase->IstruzioneLettura(QStringLiteral("SELECT TOP 1 ") + NomiCampi.join(QStringLiteral(", ")) +
                                                     QStringLiteral(" FROM CodiciIvaFissi WHERE DataValidita <= :Data "
                                                                    "ORDER BY DataValidita DESC "));
        // A whole day, so a code valid from a given date applies from the start of that day
        // whatever time the caller passes.
        q->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(std::floor(Data));
        TFieldDefs colonne;
        bool prima = true;
        // The function is called once per row and keeps only the first. It receives the cells in
        // the order of the names in the SELECT, so the index of the name is also that of the cell.
        q->Leggi(colonne, [&](const QVariant *riga) {
            if (!prima)
                return;
            prima = false;
            for (int i = 0; i < NomiCampi.size() && i < colonne.Count(); ++i)
                v[i] = TestoLetto(riga[i]);
        });
    }
    // Covers a missing row as well as a column that is empty in the row found. No movement is
    // given, so only the company's table is searched.
    for (int i = 0; i < NomiCampi.size(); ++i)
        if (v[i].isEmpty())
            v[i] = LeggiContoFisso(NomiCampi[i]);
    return v;
}

QString LeggiCodiceIvaFisso(const QString &NomeCampo, TDateTime Data)
{
    // One name always gives a list of one element, so constFirst has something to return.
    return LeggiCodiciIvaFissi({NomeCampo}, Data).constFirst();
}

// The amounts from the settings are set first and hold when there is no module or no row valid on
// the date. With rows starting on 1 January and 1 July, a date of 30 June takes the January one.
void LeggiSpeseBollo(double &Importo, double &Minimo, TDateTime Data)
{
    const TStringList s = RigaConfig("SVEN", "01");
    Importo = ConfigNumero(s, "ImpBolloEuro", 0);
    Minimo = ConfigNumero(s, "MinimoBolloEuro", 0);
    if (!DMIBase)
        return;
    TXSQLDataSet *q = DMIBase->IstruzioneLettura(
        QStringLiteral("SELECT TOP 1 * FROM SpeseBolli WHERE DataInizio <= :Data ORDER BY DataInizio DESC "));
    q->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(std::floor(Data));
    TFieldDefs colonne;
    bool prima = true;
    q->Leggi(colonne, [&](const QVariant *riga) {
        if (!prima)
            return;
        prima = false;
        // Once a row is found it replaces both amounts, even with 0 where a column is empty: the
        // settings do not fill in single gaps.
        Importo = NumeroLetto(colonne, riga, "ImpBollo");
        Minimo = NumeroLetto(colonne, riga, "MinimoBollo");
    });
}

QString TipoPagamentoMovimento(const QString &IdTipoMovimento)
{
    // LeggiTipiMovScadenze stores only movements with FlScadenza equal to 1, so any other type
    // gives an empty text.
    return TipiMovScadenza().Values(IdTipoMovimento);
}
