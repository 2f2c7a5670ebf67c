#include "crm/lists/imports/import_conti.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/routine_numeriche.h"
#include "crm/accounts/counters/contatori_conti.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/query.h"
#include "data/sql_testo.h"

#include <QSet>
#include <QSqlQuery>

namespace {

QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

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
            if (presenti.isEmpty() || presenti.contains(nome.toUpper()))
                colonne << nome;
        }
    if (colonne.isEmpty())
        colonne = nelDb;
    return colonne;
}

} // namespace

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
    for (const QString &m : {EMail, xcomEMail})
        if (!m.isEmpty() &&
            EsisteRiga(QStringLiteral("SELECT IdContoTp, IdConto FROM vxcom_Anagrafiche WHERE (xcomemail = ") +
                       QuotedStrN(m) + QStringLiteral(" OR  email = ") + QuotedStrN(m) +
                       QStringLiteral(")  AND IdContoTp in ('LE', 'CP', 'CL') ")))
            return true;
    return false;
}

void TImportConti::AllineaContatoreLead()
{
    // Codes typed by hand may hold letters: only the all-digit ones count.
    qint64 massimo = 0;
    QSqlQuery righe = FDb->Esegui(QStringLiteral("SELECT IdConto FROM xcom_Lead"));
    while (righe.next())
        massimo = qMax(massimo, NumeroCodiceConto(righe.value(0).toString().trimmed()));
    righe.finish();
    TXContatoreConti c(FQTmp.get(), ChiaveContatore(), true);
    c.GetContatoreCodice();  // creates a missing row at 0
    c.SetContatoreCodice(massimo);
}

QString TImportConti::MastroClienti()
{
    if (!FMastroLetto) {
        const QVariant v = FDb->ValoreSQL(QStringLiteral(
            "SELECT MIN( IdMastro ), COUNT( IdMastro ) FROM Mastri WHERE FlTipoMastro >= 1 AND FlTipoMastro <= 4"));
        FIdMastro = v.isNull() ? QString() : v.toString().trimmed();
        FMastroLetto = true;
    }
    return FIdMastro;
}

TPassiImport TImportConti::Passi(const TDefaultImportConti &Default)
{
    TPassiImport p;
    p.Preparazione = [this]() {
        FMastroLetto = false;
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
    if (FTipo == TipoImportLead) {
        Scrivi(ds, "IdContoTp", QStringLiteral("LE"));
        const qint64 n = contatore.GetContatoreCodice();
        const QString codice = FormattaCodiceConto(n);
        Scrivi(ds, "IdConto", codice);
        contatore.SetContatoreCodice(n);
        esiste = ContoEsistente(QStringLiteral("LE"), codice, piva, email, xemail);
    } else {
        Scrivi(ds, "IdContoTp", QStringLiteral("CP"));
        const QString dalFile = Testo(ds, "IdConto");
        esiste = ContoEsistente(QStringLiteral("CP"), dalFile, piva, email, xemail);
        if (!esiste) {
            QString codice = dalFile.isEmpty() ? FormattaCodiceConto(contatore.GetContatoreCodice()) : dalFile;
            if (codice.size() > 8)
                throw EXError(QStringLiteral("Codice cliente provvisorio troppo lungo: ") + codice);
            // Codes typed into ClientiProvv by hand may sit above the counter: step over them.
            while (EsisteRiga(QStringLiteral("SELECT IdConto FROM ClientiProvv WHERE IdContoTp = 'CP' AND IdConto = ") +
                              QuotedStrN(codice))) {
                contatore.SetContatoreCodice(NumeroCodiceConto(codice));
                codice = FormattaCodiceConto(contatore.GetContatoreCodice());
            }
            Scrivi(ds, "IdConto", codice);
            contatore.SetContatoreCodice(NumeroCodiceConto(codice));
        }
    }
    Scrivi(ds, "IdMastro", MastroClienti());
    if (Testo(ds, "IdNazione").isEmpty())
        Scrivi(ds, "IdNazione", Default.IdNazione);
    if (Testo(ds, "IdDivisa").isEmpty())
        Scrivi(ds, "IdDivisa", Default.IdDivisa);
    if (Testo(ds, "IdPagamento").isEmpty())
        Scrivi(ds, "IdPagamento", Default.IdPagamento);
    Scrivi(ds, "FlTipoConto", 1);
    Scrivi(ds, "FlSelez", esiste ? int(SegnoEsistente) : int(SegnoSelezionato));
}

int TImportConti::ScriviDefinitivo(TDataSet *Anteprima, TDateTime DataLavoro, int IdOperatore,
                                   const std::function<void(int)> &Passo)
{
    if (!Anteprima || !Anteprima->Active())
        throw EXError(QStringLiteral("Nessun dato importato da salvare"));
    TXClientTable conti;
    conti.SetDBConnection(FDb);
    conti.SetXTableName(Tabella());
    conti.SetXWhereVuoto(QStringLiteral("IdContoTp = ''"));
    TXClientTable dati;
    dati.SetDBConnection(FDb);
    dati.SetXTableName(QStringLiteral("xcom_DatiAggCFP"));
    dati.SetXWhereVuoto(QStringLiteral("IdContoTp = ''"));
    conti.Open();
    dati.Open();

    // The columns copied, matched once by name.
    struct TCoppia {
        TField *da;
        TField *a;
    };
    std::vector<TCoppia> versoConto, versoDati;
    for (TField *f : Anteprima->Fields()) {
        if (f->FieldKind() != fkData)
            continue;
        if (TField *a = conti.FindField(f->FieldName()))
            versoConto.push_back({f, a});
        if (TField *a = dati.FindField(f->FieldName()))
            versoDati.push_back({f, a});
    }
    TField *segno = Anteprima->FieldByName(QStringLiteral("FlSelez"));
    TField *dataCreazione = conti.FindField(QStringLiteral("DataCreazione"));
    TField *operatore = dati.FindField(QStringLiteral("xcomIdOperatore"));
    TField *dataCre = dati.FindField(QStringLiteral("xcomDataCre"));
    TField *destinazione = dati.FindField(QStringLiteral("IdDestinazione"));

    int scritte = 0;
    FDb->StartTransaction();
    try {
        int riga = 0;
        for (Anteprima->First(); !Anteprima->Eof(); Anteprima->Next()) {
            ++riga;
            if (Passo)
                Passo(riga);
            // Only what the user kept selected reaches the tables.
            if (segno->AsInteger() != SegnoSelezionato)
                continue;
            conti.Append();
            for (const TCoppia &c : versoConto)
                c.a->SetAsVariant(c.da->AsVariant());
            if (dataCreazione)
                dataCreazione->SetAsDateTime(DataLavoro);
            conti.Post();
            dati.Append();
            for (const TCoppia &c : versoDati)
                c.a->SetAsVariant(c.da->AsVariant());
            if (destinazione)
                destinazione->SetAsInteger(0);
            if (operatore)
                operatore->SetAsInteger(IdOperatore);
            if (dataCre)
                dataCre->SetAsDateTime(DataLavoro);
            dati.Post();
            ++scritte;
        }
        FDb->Commit();
    } catch (...) {
        if (conti.State() == dsInsert)
            conti.Cancel();
        if (dati.State() == dsInsert)
            dati.Cancel();
        if (FDb->InTransaction())
            FDb->Rollback();
        throw;
    }
    return scritte;
}
