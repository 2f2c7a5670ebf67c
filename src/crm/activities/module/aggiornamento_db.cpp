/*
 * Brings a company database up to date by running SQL scripts from a folder and recording what was
 * applied in the table NuvoVersione. UpdateDB drives it: it creates the base objects when they are
 * missing, reads the highest recorded version, climbs the numbered steps from there, then applies
 * the dated steps not yet recorded. Each script is found, read into lines, cut into batches at GO
 * and executed, with separate SQL for SQLite and SQL Server. The helpers find their connection by
 * name in the session, so that name must be registered before UpdateDB is called.
 */
#include "crm/activities/module/aggiornamento_db.h"

#include "base/errori.h"
#include "base/testo_ansi.h"
#include "base/ui_services.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace
{

// A text literal of the suite's own statements: the names they carry are the program's, but a
// quote among them must not end the literal.
QString Quota(const QString &testo)
{
    QString t = testo;
    // Doubling keeps the quote inside the literal: L'Aquila becomes 'L''Aquila'.
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Gives an open connection or raises: an unregistered name is an error, while a closed connection
// is opened on the spot.
TXDatabase &Connessione(const QString &nome)
{
    TXDatabase *db = ZEVSession().GetDatabase(nome);
    if (!db)
        throw EDatabaseError(QStringLiteral("Database '") + nome + QStringLiteral("' non trovato!"));
    if (!db->Connected())
        db->Open();
    return *db;
}

// The file of that name in the folder; on a file system that tells cases apart, a name differing
// only in case ("...update.SQL" against "...update.sql") is the same script.
QString TrovaFile(const QString &cartella, const QString &file)
{
    const QString percorso = QDir(cartella).filePath(file);
    if (QFileInfo::exists(percorso))
        return percorso;
    const QDir dir(cartella);
    for (const QString &nome : dir.entryList(QDir::Files))
        if (nome.compare(file, Qt::CaseInsensitive) == 0)
            return dir.filePath(nome);
    // With no match the requested path is returned all the same, so the caller's existence test or
    // error message still names the file it asked for.
    return percorso;
}

} // namespace

// --- texts

QStringList TFNuvoDMDBFunzioni::DividiBatch(const QStringList &righe)
{
    // For the lines "A", "GO", "", "B", "C" the result is two batches, "A" and "B\nC". Blank lines
    // are dropped and an empty batch is never added, so two GO lines in a row do no harm.
    QStringList batch;
    QStringList corrente;
    auto chiudi = [&] {
        if (!corrente.isEmpty())
            batch << corrente.join(QLatin1Char('\n'));
        corrente.clear();
    };
    for (const QString &riga : righe) {
        // The separator is a line holding GO and nothing else, in either case; with spaces around
        // it the line stays part of the batch.
        if (riga.compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            chiudi();
            continue;
        }
        if (riga.trimmed().isEmpty())
            continue;
        corrente << riga;
    }
    // The last batch usually has no GO after it and would be lost without this call.
    chiudi();
    return batch;
}

// Raises when the file cannot be read. An empty file gives an empty list, which the callers take
// as nothing to run.
QStringList TFNuvoDMDBFunzioni::LeggiScript(const QString &file)
{
    QString testo;
    if (!LeggiFileTesto(file, testo))
        throw EXError(QStringLiteral("Impossibile aprire il file \"") + QDir::toNativeSeparators(file) +
                      QStringLiteral("\""));
    // The pair \r\n comes first in the pattern so that it counts as one line end; otherwise each
    // Windows line would be followed by an empty one.
    QStringList righe = testo.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // A final line end opens no further line.
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    return righe;
}

// Counts tables and views alike, because both catalogues queried here list the two kinds. The
// SQLite comparison ignores case explicitly.
QString TFNuvoDMDBFunzioni::SQLTestEsistenzaOggetto(TTipoDataBase tipo, const QString &nome)
{
    if (IsSQLite(tipo))
        return QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table', 'view') AND name = ") +
               Quota(nome) + QStringLiteral(" COLLATE NOCASE ");
    return QStringLiteral("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = ") + Quota(nome) +
           QStringLiteral(" ");
}

QString TFNuvoDMDBFunzioni::SQLTestEsistenzaDataBase(const QString &nome)
{
    return QStringLiteral("SELECT name FROM master.sys.databases WHERE name = ") + Quota(nome) + QStringLiteral(" ");
}

// SQLite cannot add a constraint to an existing table, so key and defaults go into its single
// CREATE. On SQL Server the statements must run in the order given, since the last two alter the
// table made by the first.
QStringList TFNuvoDMDBFunzioni::SQLCreaTabellaVersioni(TTipoDataBase tipo)
{
    if (IsSQLite(tipo))
        return {QStringLiteral("CREATE TABLE NuvoVersione (\n"
                               "\tIdModulo VARCHAR(20) COLLATE NOCASE NOT NULL DEFAULT '',\n"
                               "\tIdVersione INTEGER NOT NULL DEFAULT 0,\n"
                               "\tDsVersione VARCHAR(50) COLLATE NOCASE NULL DEFAULT '',\n"
                               "\tData DATETIME NULL,\n"
                               "\tCONSTRAINT PK_NuvoVersione PRIMARY KEY (IdModulo, IdVersione)\n"
                               ")")};
    return {QStringLiteral("CREATE TABLE [dbo].[NuvoVersione] ( \n"
                           "\t[IdModulo] [NVarchar](20) NOT NULL, \n"
                           "\t[IdVersione] [integer] NOT NULL, \n"
                           "\t[DsVersione] [NVarchar](50) NULL, \n"
                           "\t[Data] [datetime] NULL \n"
                           ") ON [PRIMARY] "),
            QStringLiteral("ALTER TABLE [dbo].[NuvoVersione] WITH NOCHECK ADD \n"
                           "\tCONSTRAINT [PK_NuvoVersione] PRIMARY KEY CLUSTERED \n"
                           "\t( \n"
                           "\t\t[IdModulo], [IdVersione] \n"
                           "\t) ON [PRIMARY] "),
            QStringLiteral("ALTER TABLE [dbo].[NuvoVersione] WITH NOCHECK ADD \n"
                           "\tCONSTRAINT [DF_NuvoVersione_IdModulo] DEFAULT( N'' ) FOR [IdModulo], \n"
                           "\tCONSTRAINT [DF_NuvoVersione_IdVersione] DEFAULT( 0 ) FOR [IdVersione], \n"
                           "\tCONSTRAINT [DF_NuvoVersione_DsVersione] DEFAULT( N'' ) FOR [DsVersione] ")};
}

// Descending order puts the highest version in the first row, the only one RecuperaVersione reads.
QString TFNuvoDMDBFunzioni::SQLLeggiVersioni(const QString &modulo)
{
    return QStringLiteral("SELECT * FROM NuvoVersione  WHERE IdModulo = ") + Quota(modulo) +
           QStringLiteral(" ORDER BY IdVersione DESC");
}

// Adds a row and never updates one: the history of versions is kept, and the primary key on module
// and version refuses the same number twice.
QString TFNuvoDMDBFunzioni::SQLInserisciVersione(TTipoDataBase tipo, const TRNuvoVersione &v)
{
    return QStringLiteral("INSERT INTO NuvoVersione (IdVersione, IdModulo, DsVersione, Data) VALUES (") +
           QString::number(v.IdVersione) + QStringLiteral(", ") + TXClientTable::LiteraleTesto(v.IdModulo, tipo) +
           QStringLiteral(", ") + TXClientTable::LiteraleTesto(v.DsVersione, tipo) + QStringLiteral(", ") +
           TXClientTable::LiteraleData(v.Data, tipo) + QStringLiteral(")");
}

QString TFNuvoDMDBFunzioni::SQLTestColonna(TTipoDataBase tipo, const QString &tabella, const QString &colonna)
{
    if (IsSQLite(tipo))
        return QStringLiteral("SELECT * FROM pragma_table_info(") + Quota(tabella) +
               QStringLiteral(") WHERE name = ") + Quota(colonna) + QStringLiteral(" COLLATE NOCASE ");
    return QStringLiteral("  SELECT * FROM INFORMATION_SCHEMA.COLUMNS \n  WHERE  TABLE_NAME = ") + Quota(tabella) +
           QStringLiteral(" AND COLUMN_NAME = ") + Quota(colonna) + QStringLiteral(" ");
}

// The column is added first and the rows already present are filled last. On SQL Server the
// default is a separate constraint that acts only on later inserts, so without the UPDATE the old
// rows would keep NULL. Table and field names enter the text as they are; only the default value
// has its quotes doubled.
QStringList TFNuvoDMDBFunzioni::SQLAggiungiColonna(TTipoDataBase tipo, const TRNuvoDBCampo &c)
{
    QString predefinito = c.DefaultVal.toString();
    predefinito.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString lunghezza = QString::number(c.Lunghezza);
    if (IsSQLite(tipo))
        return {QStringLiteral("ALTER TABLE ") + c.Tabella + QStringLiteral(" ADD COLUMN ") + c.Campo +
                    QStringLiteral(" VARCHAR(") + lunghezza + QStringLiteral(") COLLATE NOCASE DEFAULT '") +
                    predefinito + QStringLiteral("'"),
                QStringLiteral("UPDATE ") + c.Tabella + QStringLiteral(" SET ") + c.Campo + QStringLiteral(" = '") +
                    predefinito + QStringLiteral("' ")};
    return {QStringLiteral("ALTER TABLE ") + c.Tabella + QStringLiteral("\n\tADD [") + c.Campo +
                QStringLiteral("] [NVarchar](") + lunghezza + QStringLiteral(") NULL "),
            QStringLiteral("ALTER TABLE [dbo].[") + c.Tabella + QStringLiteral("] WITH NOCHECK ADD \n") +
                QStringLiteral("\tCONSTRAINT [DF_") + c.Tabella + QLatin1Char('_') + c.Campo +
                QStringLiteral("] DEFAULT( N'") + predefinito + QStringLiteral("' ) FOR [") + c.Campo +
                QStringLiteral("]"),
            QStringLiteral("UPDATE [dbo].[") + c.Tabella + QStringLiteral("] SET ") + c.Campo + QStringLiteral(" = N'") +
                predefinito + QStringLiteral("' ")};
}

// --- operations

bool TFNuvoDMDBFunzioni::TestEsistenzaOggettoDB(int /*AFlTipo*/, const QString &ANomeOggetto,
                                                const QString &ADatabaseName)
{
    TXDatabase &db = Connessione(ADatabaseName);
    return db.ValoreSQL(SQLTestEsistenzaOggetto(db.TipoDataBase(), ANomeOggetto)).toInt() == 1;
}

// On SQL Server the name is looked up in the server's catalogue; on SQLite a database is a file,
// so a file is looked for instead.
bool TFNuvoDMDBFunzioni::TestEsistenzaDataBase(const QString &ANomeDb, const QString &ADatabaseName)
{
    TXDatabase &db = Connessione(ADatabaseName);
    if (IsSQLite(db.TipoDataBase())) {
        if (ANomeDb.trimmed().isEmpty())
            return false;
        const QString ditta = db.Params().Values(QStringLiteral("Database"));
        // A relative name is taken from the folder of the connected database: with /dati/ditta.db
        // open, "altra.db" means /dati/altra.db.
        const QString file = QDir(QFileInfo(ditta).absolutePath()).absoluteFilePath(ANomeDb);
        return QFileInfo(file).isFile();
    }
    QSqlQuery q = db.Esegui(SQLTestEsistenzaDataBase(ANomeDb));
    return q.next();
}

// A batch that fails is shown to the user and the next one still runs, so the result is true even
// after errors: it tells that the script was gone through, not that every statement succeeded.
bool TFNuvoDMDBFunzioni::EseguiScript(const QStringList &ADati, const QString &ADatabaseName)
{
    TXDatabase &db = Connessione(ADatabaseName);
    const bool sqlite = IsSQLite(db.TipoDataBase());
    for (const QString &batch : DividiBatch(ADati)) {
        try {
            // SQLite runs one statement per call: a batch goes statement by statement.
            if (sqlite) {
                for (const QString &istruzione : DividiScriptSQL(batch))
                    db.ExecuteDirect(istruzione);
            } else {
                db.ExecuteDirect(batch);
            }
        } catch (const std::exception &e) {
            MostraInformazione(TestoEccezione(e));
        }
    }
    return true;
}

// False means that there was nothing to run, the file being absent or without lines. UpdateDB
// relies on this for its last numbered step.
bool TFNuvoDMDBFunzioni::CreazioneOggettoDB(const QString &ACartella, const QString &AFile,
                                            const QString &ADatabaseName)
{
    const QString file = TrovaFile(ACartella, AFile);
    if (!QFileInfo(file).isFile())
        return false;
    const QStringList righe = LeggiScript(file);
    if (righe.isEmpty())
        return false;
    return EseguiScript(righe, ADatabaseName);
}

// Returns the highest version recorded for the module. On a database that has none it creates what
// is missing, records version 1 and returns that, so the caller always has a number to start from.
TRNuvoVersione TFNuvoDMDBFunzioni::RecuperaVersione(const QString &AModulo, const QString &ADatabaseName)
{
    TXDatabase &db = Connessione(ADatabaseName);
    if (!TestEsistenzaOggettoDB(0, QStringLiteral("NuvoVersione"), ADatabaseName))
        for (const QString &s : SQLCreaTabellaVersioni(db.TipoDataBase()))
            db.ExecuteDirect(s);
    {
        QSqlQuery q = db.Esegui(SQLLeggiVersioni(AModulo));
        if (q.next()) {
            TRNuvoVersione v;
            v.IdModulo = q.value(QStringLiteral("IdModulo")).toString();
            v.IdVersione = q.value(QStringLiteral("IdVersione")).toInt();
            v.DsVersione = q.value(QStringLiteral("DsVersione")).toString();
            const QVariant data = q.value(QStringLiteral("Data"));
            const QDateTime dt = data.toDateTime();
            // A missing or unreadable date becomes 0.
            v.Data = dt.isValid() ? DataDaQDateTime(dt) : 0;
            return v;
        }
    }
    TRNuvoVersione v;
    v.IdModulo = AModulo;
    v.IdVersione = 1;
    v.DsVersione = QStringLiteral("Versione iniziale");
    v.Data = Now();
    AggiornaVersione(v, ADatabaseName);
    return v;
}

// A failed insert, such as a number already present, is shown and answered with false, not raised,
// so an update in progress goes on.
bool TFNuvoDMDBFunzioni::AggiornaVersione(const TRNuvoVersione &ADati, const QString &ADatabaseName)
{
    try {
        TXDatabase &db = Connessione(ADatabaseName);
        db.ExecuteDirect(SQLInserisciVersione(db.TipoDataBase(), ADati));
        return true;
    } catch (const std::exception &e) {
        MostraInformazione(TestoEccezione(e));
        return false;
    }
}

// Looks for that exact number, not for one at least as high. An error is shown and counts as not
// recorded.
bool TFNuvoDMDBFunzioni::TestVersione(const QString &AModulo, int AIdVersione, const QString &ADatabaseName)
{
    try {
        TXDatabase &db = Connessione(ADatabaseName);
        QSqlQuery q = db.Esegui(QStringLiteral("SELECT * FROM NuvoVersione WHERE IdModulo = ") + Quota(AModulo) +
                                QStringLiteral(" AND IdVersione = ") + QString::number(AIdVersione));
        return q.next();
    } catch (const std::exception &e) {
        MostraInformazione(TestoEccezione(e));
        return false;
    }
}

// Can be repeated: a column already there is left as it is, whatever its length or default, and
// the answer is true. Errors in the statements are raised to the caller.
bool TFNuvoDMDBFunzioni::AggiornoCampo(const TRNuvoDBCampo &ADati, const QString &ADatabaseName)
{
    TXDatabase &db = Connessione(ADatabaseName);
    {
        QSqlQuery q = db.Esegui(SQLTestColonna(db.TipoDataBase(), ADati.Tabella, ADati.Campo));
        if (q.next())
            return true;
    }
    for (const QString &s : SQLAggiungiColonna(db.TipoDataBase(), ADati))
        db.ExecuteDirect(s);
    return true;
}

bool TFNuvoDMDBFunzioni::UpdateColumn(const QString &ADati, const QString &ADatabaseName)
{
    // A blank statement is refused before the connection is even looked up.
    if (ADati.trimmed().isEmpty())
        return false;
    Connessione(ADatabaseName).ExecuteDirect(ADati);
    return true;
}

// --- the update

TFWlraDMDBUpdate::TFWlraDMDBUpdate(QObject *owner) : QObject(owner) {}

// CartellaCustom, when set, takes the place of the current user's folder. With /custom and a
// SQLite connection the result is /custom/Lirra/DittaScript/SQLite/; a name not registered in the
// session gives the folder without the last part.
QString TFWlraDMDBUpdate::CartellaScript() const
{
    const QString custom = CartellaCustom.isEmpty() ? UtenteCorrente().Cartelle.Custom : CartellaCustom;
    QString cartella = QDir(custom).filePath(QStringLiteral("Lirra/DittaScript"));
    const TXDatabase *db = ZEVSession().GetDatabase(DatabaseName);
    if (db && IsSQLite(db->TipoDataBase()))
        cartella = QDir(cartella).filePath(QStringLiteral("SQLite"));
    return cartella + QLatin1Char('/');
}

void TFWlraDMDBUpdate::UpdateDB()
{
    using F = TFNuvoDMDBFunzioni;
    const QString cartella = CartellaScript();
    TXDatabase &db = Connessione(DatabaseName);

    // This table stands for the whole base structure: when it is missing, the two base scripts
    // run, tables before the other objects.
    if (!F::TestEsistenzaOggettoDB(0, QStringLiteral("xcom_DatiAggCFP"), DatabaseName)) {
        db.StartTransaction();
        try {
            for (const char *nome : {"00_LIRRA_Tabelle.sql", "00_LIRRA_Oggetti.sql"}) {
                // LeggiScript raises on a missing file, and that is what leads to the rollback; a
                // failing batch is only shown by EseguiScript and does not stop the commit.
                const QStringList righe = F::LeggiScript(TrovaFile(cartella, QString::fromLatin1(nome)));
                if (!righe.isEmpty())
                    F::EseguiScript(righe, DatabaseName);
            }
            db.Commit();
        } catch (...) {
            // Left open, the transaction would refuse every later save of the session.
            if (db.InTransaction())
                db.Rollback();
            throw;
        }
    }

    const QString modulo = QString::fromLatin1(ModuloVersioni);
    // Read after the base scripts; from here on the variable follows the steps as they are
    // recorded.
    int versione = F::RecuperaVersione(modulo, DatabaseName).IdVersione;

    struct TPasso {
        int Soglia;
        QStringList Script;
        const char *Descrizione;
    };
    // Must stay in ascending order, because each step sets the version that the next one is
    // compared with.
    const TPasso scala[] = {
        {1,
         {QStringLiteral("01_fnXcomLeggiConfigVar.SQL"), QStringLiteral("01_vXCOM_Anagrafiche.SQL"),
          QStringLiteral("01_vXcomListaUtentiAgenti.SQL")},
         "Impostazione APP Lirra"},
        {2, {QStringLiteral("2020-03-19_update.SQL")}, "2020-03-19_update.SQL"},
        {3, {QStringLiteral("2020-03-20_update.SQL")}, "2020-03-20_update.SQL"},
        {4, {QStringLiteral("2020-04-30_update.SQL")}, "2020-04-30_update.SQL"},
        {5, {QStringLiteral("2021-02-01_update.SQL")}, "LOG 2021-02-01_update.SQL"},
        {6, {QStringLiteral("2021-03-05_update.SQL")}, "LOG 2021-03-05_update.SQL"},
        {7, {QStringLiteral("2021-09-25_update.SQL")}, "Gestione Gruppi/Risorse"},
    };
    for (const TPasso &p : scala) {
        // With version 3 recorded, steps 1 and 2 are passed over; step 3 runs and records 4, which
        // lets step 4 run, and so on up to 8.
        if (versione > p.Soglia)
            continue;
        bool eseguito = false;
        for (const QString &s : p.Script)
            eseguito = F::CreazioneOggettoDB(cartella, s, DatabaseName) || eseguito;
        // The last step counts only once its script has run; the earlier ones are recorded anyway.
        if (p.Soglia == 7 && !eseguito)
            continue;
        versione = p.Soglia + 1;
        F::AggiornaVersione({modulo, versione, QString::fromUtf8(p.Descrizione), Now()}, DatabaseName);
    }

    struct TPassoDatato {
        int Numero;
        const char *Script;
        const char *Descrizione;
    };
    // These numbers are the script dates as yymmdd, 211210 for 2021-12-10, and share the module's
    // rows in NuvoVersione with the steps above. Being far greater than 7, once recorded they are
    // what RecuperaVersione returns, and the numbered steps are then all passed over.
    const TPassoDatato datati[] = {
        {211210, "2021-12-10_update.sql", "Tabella Aggiuntive"},
        {211221, "2021-12-21_update.sql", "Progetto su Movimenti"},
        {230731, "2023-07-31_update.sql", "Oggetti Store/Viste"},
    };
    for (const TPassoDatato &p : datati) {
        // Each dated step is looked up by its own number, so one that is absent is applied even
        // when a later one is already recorded.
        if (F::TestVersione(modulo, p.Numero, DatabaseName))
            continue;
        F::CreazioneOggettoDB(cartella, QString::fromLatin1(p.Script), DatabaseName);
        F::AggiornaVersione({modulo, p.Numero, QString::fromUtf8(p.Descrizione), Now()}, DatabaseName);
    }
}
