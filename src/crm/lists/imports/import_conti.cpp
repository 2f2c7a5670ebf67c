/*
 * Prepares new leads or provisional customers in a preview dataset, then writes the selected ones
 * to the database. ApriAnteprima opens the preview empty, with the columns of the account table
 * and of xcom_DatiAggCFP. The callbacks from Passi then reset the run's state and complete the
 * rows with codes, defaults and a mark telling new accounts from existing ones. ScriviDefinitivo
 * finally inserts the marked rows into both tables in one transaction. The import type chosen at
 * construction decides the table, the counter and the duplicate checks throughout.
 */
#include "crm/lists/imports/import_conti.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/routine_numeriche.h"
#include "context/contatori_conti.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/errori_db.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "ui/forms/messaggi.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A column the dataset lacks reads as empty text, so callers test absent and blank values alike
// with isEmpty().
QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

// A missing column is skipped silently, which lets Completa serve both account types with one list
// of assignments.
void Scrivi(TDataSet *ds, const char *campo, const QVariant &v)
{
    if (TField *f = ds->FindField(QLatin1String(campo)))
        f->SetAsVariant(v);
}

// The dictionary's columns of a table that the database holds too (a dictionary newer than the
// company must not break the preview's statement).
QStringList ColonneTabella(TXDatabase *db, const QString &tabella)
{
    QStringList nelDb;
    db->GetFieldNames(tabella, nelDb);
    QSet<QString> presenti;
    for (const QString &c : nelDb)
        presenti.insert(c.toUpper());
    QStringList colonne;
    const std::shared_ptr<TXTabellaDef> def = db->GetTabellaDef(tabella, QStringLiteral(".deft"));
    if (def)
        for (int i = 0; i < def->Count(); ++i) {
            const QString nome = def->Campo(i)->NomeCampo();
            // With no column names from the database there is nothing to filter against, so the
            // dictionary's list is taken whole.
            if (presenti.isEmpty() || presenti.contains(nome.toUpper()))
                colonne << nome;
        }
    // Without a dictionary definition, or when it shares no column with the database, the
    // database's own list is used.
    if (colonne.isEmpty())
        colonne = nelDb;
    return colonne;
}

} // namespace

// These values only fill cells the import left blank. Without a loaded company configuration,
// IdNazione keeps its initial value.
TDefaultImportConti DefaultImportDaDitta()
{
    TDefaultImportConti d;
    if (ConfigDitta)
        d.IdNazione = ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("03"),
                                                QStringLiteral("IdNazioneDef"), QString()).trimmed();
    d.IdDivisa = IdMonetaConto(0);
    d.IdPagamento = LeggiDefaultUtente(QStringLiteral("IdPagamento")).trimmed();
    return d;
}

TImportConti::TImportConti(TXDatabase *Db, int Tipo) : FDb(Db), FTipo(Tipo), FQTmp(std::make_unique<TXQuery>())
{
    // Rejecting other types here lets the later tests treat "not a lead" as "provisional
    // customer". The connection is held as a plain pointer and must outlive this object.
    if (Tipo != TipoImportLead && Tipo != TipoImportClientiProvv)
        throw EXError(QStringLiteral("Tipo importazione non valido: ") + QString::number(Tipo));
    FQTmp->SetDatabase(Db);
}

TImportConti::~TImportConti() = default;

QString TImportConti::Tabella() const
{
    return FTipo == TipoImportLead ? QStringLiteral("xcom_Lead") : QStringLiteral("ClientiProvv");
}

QString TImportConti::ChiaveContatore() const
{
    // The form of the leads keys its counter "xcom_Lead_LE": the key compares without case, so
    // both name one row.
    return FTipo == TipoImportLead ? QStringLiteral("xcom_lead_LE") : QStringLiteral("ClientiProvv_CP");
}

// Builds a statement that yields columns but no rows, since 1 = 0 never holds. A name present in
// both tables is taken from the account table only, so each field name stays unique: IdConto
// appears as L.IdConto and D.IdConto is left out. FlSelez exists only as a literal column, to
// carry the row's mark.
QString TImportConti::SQLAnteprima() const
{
    const QStringList conto = ColonneTabella(FDb, Tabella());
    QSet<QString> nomi;
    QStringList colonne;
    for (const QString &c : conto) {
        nomi.insert(c.toUpper());
        colonne << QStringLiteral("L.") + c;
    }
    for (const QString &c : ColonneTabella(FDb, QStringLiteral("xcom_DatiAggCFP")))
        if (!nomi.contains(c.toUpper()))
            colonne << QStringLiteral("D.") + c;
    return QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(", 0 AS FlSelez FROM ") +
           Tabella() +
           QStringLiteral(" L LEFT JOIN xcom_DatiAggCFP D ON (L.IdContoTp = D.IdContoTp AND L.IdConto = D.IdConto) "
                          "WHERE L.IdConto = '' AND 1 = 0");
}

void TImportConti::ApriAnteprima(TXClientDataSet *Anteprima) const
{
    Anteprima->Close();
    Anteprima->SetDBConnection(FDb);
    Anteprima->SetCommandText(SQLAnteprima());
    Anteprima->Open();
}

bool TImportConti::EsisteRiga(const QString &sql) { return FDb->ValoreSQL(sql).isValid(); }

// An account exists if its code, its VAT number or one of its mail addresses is already known. The
// VAT number is searched only in the table of the import type, while mail addresses are searched
// across leads, provisional customers and customers. Blank values are skipped, otherwise a row
// without a VAT number would match any account that also has none.
bool TImportConti::ContoEsistente(const QString &IdContoTp, const QString &IdConto, const QString &PartitaIVA,
                                  const QString &EMail, const QString &xcomEMail)
{
    if (FTipo == TipoImportLead) {
        if (EsisteRiga(QStringLiteral("SELECT IdConto FROM vXCOM_Anagrafiche WHERE IdContoTp = ") +
                       QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") + QuotedStrN(IdConto)))
            return true;
    } else if (EsisteRiga(QStringLiteral("SELECT IdConto FROM ClientiProvv WHERE IdContoTp = ") +
                          QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") + QuotedStrN(IdConto))) {
        return true;
    }
    if (!PartitaIVA.isEmpty() && EsisteRiga(QStringLiteral("SELECT IdContoTp, IdConto FROM ") + Tabella() +
                                            QStringLiteral(" WHERE PartitaIva = ") + QuotedStrN(PartitaIVA)))
        return true;
    // Each address is compared with both mail columns, so a row's EMail also matches an account
    // holding it as xcomemail.
    for (const QString &m : {EMail, xcomEMail})
        if (!m.isEmpty() &&
            EsisteRiga(QStringLiteral("SELECT IdContoTp, IdConto FROM vxcom_Anagrafiche WHERE (xcomemail = ") +
                       QuotedStrN(m) + QStringLiteral(" OR  email = ") + QuotedStrN(m) +
                       QStringLiteral(")  AND IdContoTp in ('LE', 'CP', 'CL') ")))
            return true;
    return false;
}

// Sets the lead counter to the highest numeric code in use, or 0 for an empty table. With codes
// 12, 40 and "AB7" the counter becomes 40, and the first lead completed gets 41.
void TImportConti::AllineaContatoreLead()
{
    // Codes typed by hand may hold letters: only the all-digit ones count.
    qint64 massimo = 0;
    QSqlQuery righe = FDb->Esegui(QStringLiteral("SELECT IdConto FROM xcom_Lead"));
    while (righe.next())
        massimo = qMax(massimo, NumeroCodiceConto(righe.value(0).toString().trimmed()));
    // Releases the result set before the counter is read and written on the same database.
    righe.finish();
    TXContatoreConti c(FQTmp.get(), ChiaveContatore(), true);
    c.GetContatoreCodice();  // creates a missing row at 0
    c.SetContatoreCodice(massimo);
}

QString TImportConti::MastroClienti()
{
    // A separate flag, not an empty FIdMastro, marks the value as read, so a company with no
    // matching row is not queried again for each imported row.
    if (!FMastroLetto) {
        const QVariant v = FDb->ValoreSQL(QStringLiteral(
            "SELECT MIN( IdMastro ), COUNT( IdMastro ) FROM Mastri WHERE FlTipoMastro >= 1 AND FlTipoMastro <= 4"));
        FIdMastro = v.isNull() ? QString() : v.toString().trimmed();
        FMastroLetto = true;
    }
    return FIdMastro;
}

// Preparazione must run before the first row and Completamento once per row, in preview order.
// Both capture this, so the object must outlive the returned steps; the defaults are copied into
// the callback.
TPassiImport TImportConti::Passi(const TDefaultImportConti &Default)
{
    TPassiImport p;
    p.Preparazione = [this]() {
        // Clearing the row count and the VAT numbers lets one object serve several runs without
        // taking rows of an earlier run for duplicates.
        FMastroLetto = false;
        FPartiteIva.clear();
        FRighe = 0;
        if (FTipo == TipoImportLead)
            AllineaContatoreLead();
    };
    p.Completamento = [this, Default](TDataSet *ds) { Completa(ds, Default); };
    return p;
}

void TImportConti::Completa(TDataSet *ds, const TDefaultImportConti &Default)
{
    TXContatoreConti contatore(FQTmp.get(), ChiaveContatore(), true);
    bool esiste = false;
    const QString piva = Testo(ds, "PartitaIVA");
    const QString email = Testo(ds, "EMail");
    const QString xemail = Testo(ds, "xcomEMail");
    ++FRighe;
    // A VAT number the file already gave is the same account: written once, from its first row.
    int primaRiga = 0;
    if (!piva.isEmpty()) {
        const QString chiave = piva.toUpper();
        // A missing key gives 0, which is never a real row because FRighe is incremented before
        // this point. If rows 2, 5 and 9 share a VAT number, 2 stays stored and both later rows
        // refer to it. Upper case makes "it123" and "IT123" the same key.
        primaRiga = FPartiteIva.value(chiave);
        if (!primaRiga)
            FPartiteIva.insert(chiave, FRighe);
    }
    if (primaRiga)
        MostraMessaggio(QStringLiteral("Riga ") + QString::number(FRighe) + QStringLiteral(" dell'anteprima: partita IVA ") +
                            piva + QStringLiteral(" già presente alla riga ") + QString::number(primaRiga) +
                            QStringLiteral(", segnata come esistente"),
                        mtInformation, mbOK);
    if (FTipo == TipoImportLead) {
        Scrivi(ds, "IdContoTp", QStringLiteral("LE"));
        // A lead always takes a new number, replacing any code from the file, even when it turns
        // out to exist. The counter is saved at once so that the next row gets a different code;
        // numbers of rows never written leave gaps until the next Preparazione realigns it.
        const qint64 n = contatore.GetContatoreCodice();
        const QString codice = FormattaCodiceConto(n);
        Scrivi(ds, "IdConto", codice);
        contatore.SetContatoreCodice(n);
        esiste = primaRiga || ContoEsistente(QStringLiteral("LE"), codice, piva, email, xemail);
    } else {
        Scrivi(ds, "IdContoTp", QStringLiteral("CP"));
        const QString dalFile = Testo(ds, "IdConto");
        // The check comes before any numbering, so an existing provisional customer keeps the
        // file's code and uses up no number.
        esiste = primaRiga || ContoEsistente(QStringLiteral("CP"), dalFile, piva, email, xemail);
        if (!esiste) {
            QString codice = dalFile.isEmpty() ? FormattaCodiceConto(contatore.GetContatoreCodice()) : dalFile;
            if (codice.size() > 8)
                throw EXError(QStringLiteral("Codice cliente provvisorio troppo lungo: ") + codice);
            // Codes typed into ClientiProvv by hand may sit above the counter: step over them.
            while (EsisteRiga(QStringLiteral("SELECT IdConto FROM ClientiProvv WHERE IdContoTp = 'CP' AND IdConto = ") +
                              QuotedStrN(codice))) {
                // Storing the occupied number makes the next read move on: with the counter at 10
                // and codes 11 and 12 taken, the loop tries 11, then 12, and ends on 13.
                contatore.SetContatoreCodice(NumeroCodiceConto(codice));
                codice = FormattaCodiceConto(contatore.GetContatoreCodice());
            }
            Scrivi(ds, "IdConto", codice);
            // Rows of the preview are not yet in ClientiProvv, so the loop above cannot see their
            // codes; recording a generated one here keeps the next row from receiving it too.
            contatore.SetContatoreCodice(NumeroCodiceConto(codice));
        }
    }
    // IdMastro is overwritten on every row, whereas the country, currency and payment defaults
    // below yield to a value from the file.
    Scrivi(ds, "IdMastro", MastroClienti());
    if (Testo(ds, "IdNazione").isEmpty())
        Scrivi(ds, "IdNazione", Default.IdNazione);
    if (Testo(ds, "IdDivisa").isEmpty())
        Scrivi(ds, "IdDivisa", Default.IdDivisa);
    if (Testo(ds, "IdPagamento").isEmpty())
        Scrivi(ds, "IdPagamento", Default.IdPagamento);
    Scrivi(ds, "FlTipoConto", 1);
    // ScriviDefinitivo reads this mark: an existing account stays visible in the preview but is
    // not written while it keeps SegnoEsistente.
    Scrivi(ds, "FlSelez", esiste ? int(SegnoEsistente) : int(SegnoSelezionato));
}

namespace {

// One prepared INSERT of a table over the preview's columns it shares and the fixed values of
// the run (only the columns the table has), values bound per row.
class TInserimento {
public:
    // Matches columns by name, preview fields first and fixed values after them. The fields belong
    // to the preview, which must stay open while this object is used.
    TInserimento(TXDatabase *db, const QString &tabella, TDataSet *anteprima,
                 const QList<QPair<QString, QVariant>> &fisse)
        : FDb(db), FTabella(tabella), FQ(db->Connessione())
    {
        QStringList nelDb;
        db->GetFieldNames(tabella, nelDb);
        const auto fissa = [&](const QString &c) {
            for (const auto &f : fisse)
                if (f.first.compare(c, Qt::CaseInsensitive) == 0)
                    return true;
            return false;
        };
        QStringList colonne;
        for (const QString &c : nelDb) {
            // A fixed value wins over a preview column of the same name, and the column is not
            // listed twice in the INSERT.
            if (fissa(c))
                continue;
            if (TField *f = anteprima->FindField(c); f && f->FieldKind() == fkData) {
                colonne << c;
                FCampi.push_back(f);
            }
        }
        for (const auto &f : fisse)
            if (nelDb.contains(f.first, Qt::CaseInsensitive)) {
                colonne << f.first;
                FFisse << f.second;
            }
        QStringList segni;
        for (int i = 0; i < colonne.size(); ++i)
            segni << QStringLiteral("?");
        if (!FQ.prepare(QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (") + colonne.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + segni.join(QStringLiteral(", ")) + QStringLiteral(")")))
            throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("la preparazione del comando"),
                                                         db->NomePerMessaggi(), FQ.lastError()));
    }
    // Binds the preview's current row. Positions follow the column list built in the constructor,
    // so fields must come before fixed values here too.
    void Scrivi()
    {
        int i = 0;
        for (TField *f : FCampi)
            FQ.bindValue(i++, Valore(f));
        for (const QVariant &v : FFisse)
            FQ.bindValue(i++, v);
        if (!FQ.exec())
            throw EDatabaseError(MessaggioErroreDatabase(QStringLiteral("la scrittura in ") + FTabella,
                                                         FDb->NomePerMessaggi(), FQ.lastError()));
    }
    // A date as the connection stores it.
    static QVariant Data(TXDatabase *db, TDateTime d)
    {
        // SQLite has no date type of its own, so dates go in as text whose alphabetical order is
        // also chronological.
        return db->TipoDataBase() == tdbSQLite
                   ? QVariant(QDateTimeDaData(d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                   : QVariant(QDateTimeDaData(d));
    }

private:
    QVariant Valore(TField *f) const
    {
        // An invalid QVariant is bound as NULL, keeping an unset field distinct from an empty
        // string or a zero.
        if (f->IsNull())
            return QVariant();
        switch (f->DataType()) {
        case ftDate:
        case ftTime:
        case ftDateTime:
        case ftTimeStamp: return Data(FDb, f->AsDateTime());
        case ftString:
        case ftWideString:
        case ftMemo:
        case ftWideMemo: {
            const QString t = f->AsString();
            ControllaCarattereNullo(t, f->FieldName());
            return t;
        }
        default: return f->AsVariant();
        }
    }
    TXDatabase *FDb;
    QString FTabella;
    QSqlQuery FQ;
    std::vector<TField *> FCampi;
    QVariantList FFisse;
};

} // namespace

// Returns the number of accounts written. Any exception, including one thrown by Passo, undoes the
// whole run, so no account is left without its xcom_DatiAggCFP row.
int TImportConti::ScriviDefinitivo(TDataSet *Anteprima, TDateTime DataLavoro, int IdOperatore,
                                   const std::function<void(int)> &Passo)
{
    if (!Anteprima || !Anteprima->Active())
        throw EXError(QStringLiteral("Nessun dato importato da salvare"));
    TField *segno = Anteprima->FieldByName(QStringLiteral("FlSelez"));
    int scritte = 0;
    FDb->StartTransaction();
    try {
        // Prepared once, bound per row: the write costs what plain INSERTs cost.
        const QVariant data = TInserimento::Data(FDb, DataLavoro);
        TInserimento conti(FDb, Tabella(), Anteprima, {{QStringLiteral("DataCreazione"), data}});
        // IdContoTp and IdConto reach this table from the same preview fields as the account row,
        // which is what links the two.
        TInserimento dati(FDb, QStringLiteral("xcom_DatiAggCFP"), Anteprima,
                          {{QStringLiteral("IdDestinazione"), 0},
                           {QStringLiteral("xcomIdOperatore"), IdOperatore},
                           {QStringLiteral("xcomDataCre"), data}});
        int riga = 0;
        for (Anteprima->First(); !Anteprima->Eof(); Anteprima->Next()) {
            ++riga;
            // Called before the selection test, so progress covers skipped rows too: with 5 rows
            // and 3 selected, Passo receives 1 to 5 and the result is 3.
            if (Passo)
                Passo(riga);
            // Only what the user kept selected reaches the tables.
            if (segno->AsInteger() != SegnoSelezionato)
                continue;
            conti.Scrivi();
            dati.Scrivi();
            ++scritte;
        }
        FDb->Commit();
    } catch (...) {
        // The transaction may already have ended when the exception arrives, so it is rolled back
        // only if still open; the original error is then passed on.
        if (FDb->InTransaction())
            FDb->Rollback();
        throw;
    }
    return scritte;
}
