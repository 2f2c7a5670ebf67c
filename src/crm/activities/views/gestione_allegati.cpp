/*
 * Manages the attachments of one host record in two variants that share the helper functions at
 * the top. The folders' variant works on a client dataset: InitForm binds the host,
 * RicercaRecordAllegati loads the rows, and additions and deletions wait in the dataset until
 * SalvataggioRecordAllegati or EliminaRecordAllegati applies them. The file store's variant shows
 * a read-only list, derives its classes and keys again from the host's current record before using
 * them, and rereads the list after changing the store. Both keep the host as a plain pointer they
 * do not own, so it must stay alive as long as they use it.
 */
#include "crm/activities/views/gestione_allegati.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "base/ui_services.h"
#include "crm/activities/module/allegati_crm.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/file_store.h"

#include <QFileInfo>

namespace
{

// An EXError carries its text in Message(); for other exceptions what() is taken as UTF-8.
QString TestoErrore(const std::exception &e)
{
    const auto *x = dynamic_cast<const EXError *>(&e);
    return x ? x->Message() : QString::fromUtf8(e.what());
}

// A null dataset counts as not being edited, so callers need no check of their own.
bool InModifica(const TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

// A missing dataset or field reads as empty, and so does a value made of blanks, because the text
// is trimmed. The mandatory field checks further down rely on this.
QString TestoCampo(TDataSet *ds, const char *nome)
{
    TField *f = ds ? ds->FindField(QString::fromLatin1(nome)) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

// Missing dataset, missing field and null all give 0, the same as a stored zero; the callers that
// test for 0 treat it as no key.
int InteroCampo(TDataSet *ds, const char *nome)
{
    TField *f = ds ? ds->FindField(QString::fromLatin1(nome)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Gives 0, not an error, when the date is missing, null or zero.
int AnnoCampo(TDataSet *ds, const char *nome)
{
    TField *f = ds ? ds->FindField(QString::fromLatin1(nome)) : nullptr;
    if (!f || f->IsNull() || f->AsDateTime() == 0)
        return 0;
    return QDateTimeDaData(f->AsDateTime()).date().year();
}

// The rows are read on the host's own connection, so that they share its transaction.
TXDatabase *ConnessioneHost(TDataSet *host)
{
    // The cast gives null both for a null host and for a dataset of another kind; these cases,
    // like a host without a database, fall back to the CRM module's connection, which may itself
    // be null.
    if (auto *x = dynamic_cast<TXDataSet *>(host); x && x->Database())
        return x->Database();
    return DMIXCOM() ? DMIXCOM()->Database() : nullptr;
}

// Raises when the module or the lookup table is missing, so a null result is left to mean that the
// code was not found. The validators let that exception through, while the calculation of the
// descriptions swallows it.
QVariant CercaCodice(const char *lookup, const char *campo, const QString &codice, const char *risultato)
{
    TXlkTable *lk = DMIXCOM() ? DMIXCOM()->Lookup(QString::fromLatin1(lookup)) : nullptr;
    if (!lk)
        throw EXError(QStringLiteral("Modulo dati del CRM non disponibile"));
    DMIXCOM()->CollegaDataset();
    return lk->Lookup(QString::fromLatin1(campo), codice, QString::fromLatin1(risultato));
}

// The field is calculated: its text is filled in by OnCalcFields and is not a column to be written
// back.
TXStringField *CampoDescrizione(TXClientDataSet *ds, const char *nome)
{
    auto *f = new TXStringField(ds);
    f->SetFieldName(QString::fromLatin1(nome));
    f->SetSize(50);
    f->SetFieldKind(fkCalculated);
    f->SetDataSet(ds);
    return f;
}

} // namespace

// A movement with KMovimenti 120 and KInvioT 7 gives (xcom_movimenti, 120) and (xcom_massivo, 7).
TClassiAllegatiFS ClassiAllegatiFS(TDataSet *host, int origine)
{
    TClassiAllegatiFS c;
    // An empty dataset is still accepted while it is inserting, because the new record's fields
    // can already be read.
    if (!host || !host->Active() || (host->IsEmpty() && host->State() != dsInsert))
        return c;
    if (origine == OrigineAllegatoMovimento) {
        c.Classe = QString::fromLatin1(kClasseFSMovimenti);
        c.Chiave = QString::number(InteroCampo(host, "KMovimenti"));
        if (const int invio = InteroCampo(host, "KInvioT"); invio != 0) {
            c.Classe1 = QString::fromLatin1(kClasseFSMassivo);
            c.Chiave1 = QString::number(invio);
        }
    } else if (origine == OrigineAllegatoPratica) {
        c.Classe = QString::fromLatin1(kClasseFSPratiche);
        c.Chiave = QString::number(InteroCampo(host, "KPratica"));
    }
    return c;
}

QString SQLAllegatiFS(const TXDatabase &db, const QString &NomeDbFS, const QString &IdDitta,
                      const TClassiAllegatiFS &c)
{
    // The left join keeps documents that have no category, with a null DsCategoria. Keys are
    // compared as quoted text, in the form ClassiAllegatiFS builds them.
    QString s = QStringLiteral("SELECT E.*, C.DsCategoria FROM ") +
                TabellaFileStore(db, NomeDbFS, QString::fromLatin1(kTabellaFsElenco)) + QStringLiteral(" E ") +
                QStringLiteral(" LEFT JOIN ") + TabellaFileStore(db, NomeDbFS, QString::fromLatin1(kTabellaFsCategorie)) +
                QStringLiteral(" C ON C.IdCategoria = E.IdCategoria ") + QStringLiteral(" WHERE E.IdDitta = ") +
                QuotedStr(IdDitta) + QStringLiteral(" ") + QStringLiteral(" AND ((E.Classe = ") + QuotedStr(c.Classe) +
                QStringLiteral(" AND E.IdDocumento = ") + QuotedStr(c.Chiave) + QStringLiteral(") ");
    // The second pair goes inside the parenthesis opened before the first one. Without it, AND
    // would bind tighter than OR and the dispatch's documents would be listed for every company.
    if (!c.Classe1.isEmpty())
        s += QStringLiteral(" OR (E.Classe = ") + QuotedStr(c.Classe1) + QStringLiteral(" AND E.IdDocumento = ") +
             QuotedStr(c.Chiave1) + QStringLiteral(") ");
    s += QStringLiteral(" ) ") + QStringLiteral(" ORDER BY E.Classe, E.IdDocumento, E.Progressivo ");
    return s;
}

// " 12 " gives 12, while an empty text or "3a" gives -1. A negative number is returned as it is,
// so callers test for below zero and not for -1.
int ProgressivoAllegatoFS(const QString &testo)
{
    bool ok = false;
    const int v = testo.trimmed().toInt(&ok);
    return ok ? v : -1;
}

// ================================================================ folders

TGestioneAllegati::TGestioneAllegati()
    : FAllegati(new TXClientDataSet()), FDsAllegati(new TDataSource())
{
    FAllegati->setObjectName(QStringLiteral("cdsAllegati"));
    FAllegati->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM xcom_MovimentiAll"),
                        QStringLiteral("{WHERE XWHERE}"), QStringLiteral("ORDER BY Data, KAllegato")});
    FDsAllegati->SetDataSet(FAllegati);
    CampoDescrizione(FAllegati, "_DsCateg");
    CampoDescrizione(FAllegati, "_DsSottoCat");
    // One try covers both lookups: if the category's fails, the subcategory's is not attempted
    // either.
    FAllegati->OnCalcFields = [](TDataSet *ds) {
        const QString categoria = TestoCampo(ds, "IdCategoria");
        const QString sotto = TestoCampo(ds, "IdSottoCategoria");
        // A description that cannot be read leaves the box empty: the row itself is still shown.
        try {
            if (!categoria.isEmpty())
                ds->FieldByName(QStringLiteral("_DsCateg"))
                    ->SetAsString(CercaCodice("lkCategAllegati", "IdCategoria", categoria, "DsCategoria").toString());
            if (!sotto.isEmpty())
                ds->FieldByName(QStringLiteral("_DsSottoCat"))
                    ->SetAsString(
                        CercaCodice("lkSottoCatAllegati", "IdSottoCategoria", sotto, "DsSottoCategoria").toString());
        } catch (const std::exception &) {
        }
    };
    // KMovimenti holds the host's key for either origin, and FlOrigine tells them apart: a case
    // with KPratica 45 writes FlOrigine 2 and KMovimenti 45. RicercaRecordAllegati filters on the
    // same pair, so the two must change together.
    FAllegati->OnNewRecord = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("FlOrigine"))->SetAsInteger(FOrigine);
        ds->FieldByName(QStringLiteral("KMovimenti"))->SetAsInteger(ChiaveHost());
        ds->FieldByName(QStringLiteral("Data"))->SetAsDateTime(Date());
    };
    // An exception from the check stops the post, so an incomplete row never joins the changes to
    // apply.
    FAllegati->BeforePost = [this](TDataSet *) { ControllaRiga(); };
    // A code is checked as it is written, so that the user learns of it in the field.
    FAllegati->AfterOpen = [](TDataSet *ds) {
        // The lookup asks for the very code it searches by, so null means that no such category
        // exists. A blank code passes, which lets the user clear the field.
        ds->FieldByName(QStringLiteral("IdCategoria"))->OnValidate = [](TField *f) {
            const QString codice = f->AsString().trimmed();
            if (!codice.isEmpty() && CercaCodice("lkCategAllegati", "IdCategoria", codice, "IdCategoria").isNull())
                throw EXError(QStringLiteral("Codice categoria allegati non trovata !"));
        };
        ds->FieldByName(QStringLiteral("IdSottoCategoria"))->OnValidate = [](TField *f) {
            const QString codice = f->AsString().trimmed();
            if (!codice.isEmpty() &&
                CercaCodice("lkSottoCatAllegati", "IdSottoCategoria", codice, "IdSottoCategoria").isNull())
                throw EXError(QStringLiteral("Codice sottocategoria categoria allegati non trovata !"));
        };
    };
    // Starts locked; SettaStato unlocks the dataset when the host is being edited.
    FAllegati->SetReadOnly(true);
    FDsAllegati->AutoEdit = false;
}

TGestioneAllegati::~TGestioneAllegati()
{
    // The data source lets go of the dataset before either is deleted, so it never refers to a
    // destroyed one.
    FDsAllegati->SetDataSet(nullptr);
    delete FDsAllegati;
    delete FAllegati;
}

// Loads no rows: RicercaRecordAllegati must follow. The dataset is closed first because the
// connection is changed under it.
bool TGestioneAllegati::InitForm(TDataSet *host, int origine)
{
    FHost = host;
    FOrigine = origine;
    if (FAllegati->Active())
        FAllegati->Close();
    FAllegati->SetDBConnection(ConnessioneHost(host));
    SettaStato();
    return true;
}

// Any origin other than a case reads KMovimenti.
int TGestioneAllegati::ChiaveHost() const
{
    return InteroCampo(FHost, FOrigine == OrigineAllegatoPratica ? "KPratica" : "KMovimenti");
}

// A case has its year in a field of its own, while a movement's is taken from its date.
int TGestioneAllegati::AnnoHost() const
{
    return FOrigine == OrigineAllegatoPratica ? InteroCampo(FHost, "AnnoPra") : AnnoCampo(FHost, "Data");
}

bool TGestioneAllegati::RicercaRecordAllegati()
{
    try {
        // Another origin keeps the previous condition; none yet reads no row.
        if (FOrigine == OrigineAllegatoMovimento || FOrigine == OrigineAllegatoPratica)
            FCondizione = QStringLiteral("Florigine = ") + QString::number(FOrigine) + QStringLiteral(" AND KMovimenti = ") +
                          QString::number(ChiaveHost());
        else if (FCondizione.isEmpty())
            FCondizione = QStringLiteral("KMovimenti = -1");
        // Closing drops rows and deletions not yet applied, so a save must come before a reread if
        // they are to be kept.
        FAllegati->Close();
        FAllegati->ImpostaSQL(FCondizione, QString());
        FAllegati->Open();
        FAllegati->First();
        return true;
    } catch (const std::exception &e) {
        MostraInformazione(TestoErrore(e));
        return false;
    }
}

bool TGestioneAllegati::SalvataggioRecordAllegati()
{
    // SettaStato leaves the dataset read-only when the host is not editing, so the flag is lifted
    // for the posting and put back afterwards, on failure too.
    const bool sola = FAllegati->ReadOnly();
    FAllegati->SetReadOnly(false);
    bool ok = true;
    try {
        // A row opened but never changed is cancelled, so that an untouched insertion does not
        // fail the checks of ControllaRiga and block the host's save.
        if (InModifica(FAllegati)) {
            if (FAllegati->Modified())
                FAllegati->Post();
            else
                FAllegati->Cancel();
        }
        // ApplyUpdates returns the number of errors and, with 0 tolerated, stops at the first one.
        // Any error is turned into an exception so that it reaches the same message and false
        // result as a failed post.
        if (FAllegati->Active() && FAllegati->ChangeCount() > 0 && FAllegati->ApplyUpdates(0) > 0)
            throw EXError(QStringLiteral("Errore in salvataggio tabella allegati"));
    } catch (const std::exception &e) {
        MostraInformazione(TestoErrore(e));
        ok = false;
    }
    FAllegati->SetReadOnly(sola);
    SettaStato();
    return ok;
}

// Works on the rows already loaded, so they must have been read for the record being deleted. A
// closed dataset deletes nothing and answers true.
bool TGestioneAllegati::EliminaRecordAllegati()
{
    const bool sola = FAllegati->ReadOnly();
    FAllegati->SetReadOnly(false);
    bool ok = true;
    try {
        if (FAllegati->Active()) {
            // A pending row is dropped, not posted: it may be incomplete, and ControllaRiga would
            // then stop the whole deletion.
            if (InModifica(FAllegati))
                FAllegati->Cancel();
            FAllegati->First();
            // Each deletion moves the cursor to a neighbouring row, so the loop runs until the
            // dataset is empty and never calls Next, which would skip rows.
            while (!FAllegati->IsEmpty())
                FAllegati->Delete();
            if (FAllegati->ChangeCount() > 0 && FAllegati->ApplyUpdates(0) > 0)
                throw EXError(QStringLiteral("Errore in salvataggio tabella allegati"));
        }
    } catch (const std::exception &) {
        ok = false;
    }
    FAllegati->SetReadOnly(sola);
    return ok;
}

bool TGestioneAllegati::HostInModifica() const { return InModifica(FHost); }

// No handler is set on the host here, so this has to be called again whenever the host enters or
// leaves editing.
void TGestioneAllegati::SettaStato()
{
    const bool modifica = HostInModifica();
    FDsAllegati->AutoEdit = modifica;
    // A pending row keeps its dataset writable until the host saves or reloads.
    if (!InModifica(FAllegati))
        FAllegati->SetReadOnly(!modifica);
}

bool TGestioneAllegati::HaFile() const
{
    return FAllegati->Active() && !FAllegati->IsEmpty() && !TestoCampo(FAllegati, "DsAllegato").isEmpty();
}

// A category alone is accepted, but a subcategory without a category is refused.
void TGestioneAllegati::ControllaRiga()
{
    const QString categoria = TestoCampo(FAllegati, "IdCategoria");
    const QString sotto = TestoCampo(FAllegati, "IdSottoCategoria");
    if (TestoCampo(FAllegati, "DsAllegato").isEmpty())
        throw EXError(QStringLiteral("Non è stato specificato nessun allegato !"));
    if (!sotto.isEmpty() && categoria.isEmpty())
        throw EXError(QStringLiteral("Non è stato specificata la categoria allegato !"));
}

void TGestioneAllegati::AggiungiAllegato()
{
    if (!HostInModifica() || !FAllegati->Active())
        return;
    if (!DMIXCOM())
        throw EXError(QStringLiteral("Modulo dati del CRM non disponibile"));
    // The host may have entered editing since the last call, and the dataset must be writable
    // before the post and insert below.
    SettaStato();
    // A pending row that already names a file is posted, so the new file gets its own row. One
    // without a file is kept and filled in.
    if (InModifica(FAllegati) && !TestoCampo(FAllegati, "DsAllegato").isEmpty())
        FAllegati->Post();
    bool inserita = false;
    if (FAllegati->State() == dsBrowse) {
        FAllegati->Insert();
        inserita = true;
    }
    // A row made only for this choice goes again when nothing is attached to it.
    auto annulla = [&] {
        // When the user had already started the row, inserita is false and the row stays, with
        // whatever was typed in it.
        if (inserita && FAllegati->State() == dsInsert && TestoCampo(FAllegati, "DsAllegato").isEmpty())
            FAllegati->Cancel();
    };
    const QString file = Ui().ChiediFileApertura(QStringLiteral("Selezione File da collegare"),
                                                 QStringLiteral("Tutti i file (*)"), QString());
    if (file.isEmpty()) {
        annulla();
        return;
    }
    TXCOM_Allegati conf;
    conf.InizializzaDati();
    conf.TipoAllegato = FOrigine;
    conf.NomeFile = file;
    // A case is identified by year and number, a movement by its account and the year of its date.
    // ApriAllegato must fill in the same values to find the file again.
    if (FOrigine == OrigineAllegatoPratica) {
        conf.Anno = InteroCampo(FHost, "AnnoPra");
        conf.NumeroPra = InteroCampo(FHost, "NumeroPra");
    } else {
        conf.IdContoTp = TestoCampo(FHost, "IdContoTp");
        conf.IdConto = TestoCampo(FHost, "IdConto");
        conf.Anno = AnnoHost();
    }
    conf.AnnoAll = 0;
    QString nome;
    // The empty row is removed before the error travels on to the caller.
    try {
        nome = DMIXCOM()->All_PreparaFile(conf);
    } catch (...) {
        annulla();
        throw;
    }
    if (nome.isEmpty()) {
        annulla();
        return;
    }
    // The row stores the name returned by All_PreparaFile, not the path the user chose. It stays
    // pending until the host's save.
    FAllegati->FieldByName(QStringLiteral("DsAllegato"))->SetAsString(nome);
    // A description already typed is kept. Otherwise the file name is used, cut to 60 characters;
    // backslashes are turned first so that C:\docs\offer.pdf gives offer.pdf on any platform.
    if (TestoCampo(FAllegati, "Descrizione").isEmpty())
        FAllegati->FieldByName(QStringLiteral("Descrizione"))
            ->SetAsString(QFileInfo(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName().left(60));
}

void TGestioneAllegati::ApriAllegato()
{
    if (!HaFile())
        return;
    if (!DMIXCOM())
        throw EXError(QStringLiteral("Modulo dati del CRM non disponibile"));
    // Posting runs ControllaRiga, so a row that fails its checks raises here and the file is not
    // opened.
    if (InModifica(FAllegati))
        FAllegati->Post();
    TXCOM_Allegati conf;
    conf.InizializzaDati();
    conf.TipoAllegato = FOrigine;
    conf.NomeFile = TestoCampo(FAllegati, "DsAllegato");
    conf.SoloPath = 0;
    if (FOrigine == OrigineAllegatoPratica) {
        conf.Anno = InteroCampo(FHost, "AnnoPra");
        conf.NumeroPra = InteroCampo(FHost, "NumeroPra");
        conf.AnnoAll = 0;
    } else {
        // Two years are passed: a movement dated 2023 with an attachment row dated 2024 gives Anno
        // 2023 and AnnoAll 2024.
        conf.IdContoTp = TestoCampo(FHost, "IdContoTp");
        conf.IdConto = TestoCampo(FHost, "IdConto");
        conf.Anno = AnnoHost();
        conf.AnnoAll = AnnoCampo(FAllegati, "Data");
    }
    DMIXCOM()->All_EseguiFile(conf);
}

bool TGestioneAllegati::EliminaAllegato()
{
    // A row still being written, or one whose KAllegato is null or zero, is not deleted here.
    if (!HostInModifica() || !FAllegati->Active() || FAllegati->State() != dsBrowse || FAllegati->IsEmpty() ||
        InteroCampo(FAllegati, "KAllegato") == 0)
        return false;
    // No is the default answer, so a careless confirmation deletes nothing.
    if (Ui().Domanda(QStringLiteral("Elimino allegato (S/N) ? "), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::No) != TRispostaUi::Si)
        return false;
    SettaStato();
    FAllegati->Delete();
    return true;
}

// ================================================================ file store

TGestioneAllegatiFS::TGestioneAllegatiFS()
    : FAllegati(new TXClientDataSet()), FDsAllegati(new TDataSource())
{
    FAllegati->setObjectName(QStringLiteral("cdsAllegati"));
    FAllegati->UsaDizionario = false;
    // Nothing in this class lifts the flag: the list is display only, and changes go through the
    // file store.
    FAllegati->SetReadOnly(true);
    FDsAllegati->SetDataSet(FAllegati);
    FDsAllegati->AutoEdit = false;
}

TGestioneAllegatiFS::~TGestioneAllegatiFS()
{
    FDsAllegati->SetDataSet(nullptr);
    delete FDsAllegati;
    delete FAllegati;
}

bool TGestioneAllegatiFS::InitForm(TDataSet *host, int origine, TXDatabase *db)
{
    FHost = host;
    FOrigine = origine;
    // An explicit connection wins over the host's. The result may still be null, which
    // RicercaRecordAllegati reports when it runs.
    FDatabase = db ? db : ConnessioneHost(host);
    if (FAllegati->Active())
        FAllegati->Close();
    FAllegati->SetDBConnection(FDatabase);
    GestoreAllegatiFileStore()->CheckInitFSEngine();
    return true;
}

// The result is a snapshot of the host's current record, so it is taken again before use in case
// the host has moved to another one.
void TGestioneAllegatiFS::DerivaClassi() { FClassi = ClassiAllegatiFS(FHost, FOrigine); }

// Unlike the folders' variant, errors are not turned into a message here but reach the caller.
bool TGestioneAllegatiFS::RicercaRecordAllegati()
{
    DerivaClassi();
    if (!FDatabase)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile"));
    FAllegati->Close();
    FAllegati->SetCommandText(
        SQLAllegatiFS(*FDatabase, XCOM_Parametri().NomeDbFS, UtenteCorrente().DatiDitta.Id, FClassi));
    FAllegati->Open();
    return true;
}

void TGestioneAllegatiFS::AggiungiAllegato(QWidget *finestra)
{
    DerivaClassi();
    if (FClassi.Classe.isEmpty() || FClassi.Chiave.isEmpty())
        throw EXError(QStringLiteral("Attenzione riferimenti alla registrazione mancanti "));
    // The dialog works on the store directly, so the list does not know of its changes until it is
    // read again.
    GestoreAllegatiFileStore()->GestioneAllegati(finestra, FClassi.Classe, FClassi.Chiave, QString());
    RicercaRecordAllegati();
}

void TGestioneAllegatiFS::ApriAllegato()
{
    DerivaClassi();
    if (!FAllegati->Active() || FAllegati->IsEmpty())
        return;
    const int progressivo = ProgressivoAllegatoFS(TestoCampo(FAllegati, "Progressivo"));
    if (progressivo < 0)
        return;
    // Class and key come from the row, not from FClassi, because the row may belong to the
    // dispatch: there it reads xcom_massivo and the dispatch's key.
    const QString classe = TestoCampo(FAllegati, "Classe");
    const QString documento = TestoCampo(FAllegati, "IdDocumento");
    // The CRM module shows the document when it has a store manager; otherwise the archiving's
    // manager does.
    if (DMIXCOM() && DMIXCOM()->FStoreManager())
        DMIXCOM()->ALL_VisualizzaAllegato_FS(classe, documento, progressivo);
    else
        GestoreAllegatiFileStore()->VisualizzaAllegato(classe, documento, progressivo);
}

bool TGestioneAllegatiFS::EliminaTuttiAllegati()
{
    try {
        // The list is read again for the record being deleted: one loaded for another record
        // would remove that record's documents.
        RicercaRecordAllegati();
        // Without a class there are no documents to remove, which counts as success.
        if (FClassi.Classe.isEmpty() || FClassi.Chiave.isEmpty())
            return true;
        const QString ditta = UtenteCorrente().DatiDitta.Id;
        FAllegati->First();
        while (!FAllegati->Eof()) {
            const int progressivo = ProgressivoAllegatoFS(TestoCampo(FAllegati, "Progressivo"));
            // The list also holds the dispatch's documents, which must survive. With rows
            // (xcom_movimenti, 120) and (xcom_massivo, 7) for movement 120, the first is deleted
            // and the second skipped.
            if (progressivo >= 0 &&
                TestoCampo(FAllegati, "Classe").compare(FClassi.Classe, Qt::CaseInsensitive) == 0 &&
                TestoCampo(FAllegati, "IdDocumento") == FClassi.Chiave) {
                TXFileStoreEngine *motore = MotoreFileStore();
                motore->EliminaDocumento(ditta, FClassi.Classe, FClassi.Chiave, progressivo);
            }
            // Deleting from the store leaves the loaded row in place, so the loop has to move on
            // by itself; the reread after it clears the list.
            FAllegati->Next();
        }
        RicercaRecordAllegati();
        return true;
    } catch (const std::exception &e) {
        // Documents removed before the failure are not put back here, and the list is not read
        // again.
        MostraErrore(TestoErrore(e));
        return false;
    }
}

void TGestioneAllegatiFS::Ordina(const QString &campo)
{
    if (!FAllegati->Active() || !FAllegati->FindField(campo))
        return;
    // Classe becomes "Classe;Progressivo", which keeps equal values in a steady order. Progressivo
    // is passed alone so that it does not appear twice.
    FAllegati->SetIndexFieldNames(campo.compare(QLatin1String("Progressivo"), Qt::CaseInsensitive) == 0
                                      ? campo
                                      : campo + QStringLiteral(";Progressivo"));
}
