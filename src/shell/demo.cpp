#include "shell/demo.h"
#include "base/errori_sqlite.h"

#include <QDate>
#include <QDateTime>

#include "base/cripta.h"
#include "base/errori.h"
#include "base/ini_file.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "crm/activities/module/aggiornamento_db.h"
#include "data/connection.h"
#include "data/contatori_sqlite.h"
#include "data/dati_preparati.h"
#include "data/errori_db.h"
#include "data/file_sqlite.h"
#include "data/script_sql.h"
#include "platform/registro.h"
#include "shell/demo_documenti.h"
#include "shell/demo_file_store.h"
#include "reports/archiving/file_store.h"
#include "shell/demo_posta.h"
#include "shell/password_policy.h"
#include "ui/forms/log_accessi.h"
#include "ui/forms/navigazione_form.h"
#include "ui/lookup/zoom_config.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <chrono>
#include <functional>
#include <utility>

namespace {
QString ConSeparatoreDemo(QString c)
{
    if (!c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c;
}

void CreaCartella(const QString &c)
{
    if (!QDir().mkpath(c))
        throw EXError(QStringLiteral("Impossibile creare la cartella '") + c + QStringLiteral("'!"));
}
// How long a demo database's own reading waits for another client's lock before it gives up.
constexpr int AttesaBloccoMs = 5000;

// The URI of a read-only opening. Where the folder cannot be written, WAL's side files cannot be
// made beside the database: it is read as it stands, which holds while nobody can write it either.
QString UriSolaLettura(const QString &file)
{
    const QFileInfo fi(file);
    return QUrl::fromLocalFile(fi.absoluteFilePath()).toString(QUrl::FullyEncoded) +
           (TXDatabase::PercorsoScrivibile(fi.absolutePath()) ? QStringLiteral("?mode=ro")
                                                               : QStringLiteral("?mode=ro&immutable=1"));
}

// Runs `lavoro` on a connection of its own to the file, closed and removed afterwards; the
// driver's error when the file does not open.
QSqlError SuConnessioneDiretta(const QString &file, bool solaLettura, const std::function<void(QSqlDatabase &)> &lavoro)
{
    static int progressivo = 0;
    const QString nome = QStringLiteral("kp7_demo_versione_%1").arg(++progressivo);
    QSqlError errore;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        QString opzioni = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(AttesaBloccoMs);
        if (solaLettura) {
            db.setDatabaseName(UriSolaLettura(file));
            opzioni += QStringLiteral(";QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
        } else {
            db.setDatabaseName(file);
        }
        db.setConnectOptions(opzioni);
        if (db.open())
            lavoro(db);
        else
            errore = db.lastError();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return errore;
}

// What a demo database found at start-up is, and what may be done with it.
struct TStatoDatabase {
    enum TTipo { Mancante, Attuale, Precedente, NonDatabase, Illeggibile } Tipo = Mancante;
    QString Motivo;  // why it cannot be read, or why it is no database
};

// Why SQLite could not read the file, in the user's words.
QString MotivoErroreSQLite(const QSqlError &e)
{
    switch (e.nativeErrorCode().toInt() & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("il file è bloccato da un altro programma");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("il file è danneggiato (") + TestoDriver(e) + QLatin1Char(')');
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("il programma non ha il permesso di leggerlo");
    default:
        return QStringLiteral("errore del database (") + TestoDriver(e) + QLatin1Char(')');
    }
}

// Only the file's own answer decides: a file that does not answer is not taken for an older demo.
TStatoDatabase EsaminaDatabase(const QString &file)
{
    TStatoDatabase s;
    const QFileInfo fi(file);
    if (!fi.exists())
        return s;
    if (fi.isDir()) {
        s.Tipo = TStatoDatabase::Illeggibile;
        s.Motivo = QStringLiteral("il percorso è una cartella");
        return s;
    }
    // Through SQLite's file layer: another client of this process may hold the file (see there).
    QString illeggibile;
    const QByteArray inizio = InizioFileSQLite(file, IntestazioneSQLite().size(), &illeggibile);
    if (!illeggibile.isEmpty()) {
        s.Tipo = TStatoDatabase::Illeggibile;
        s.Motivo = illeggibile;
        return s;
    }
    const QByteArray intestazione = IntestazioneSQLite();
    if (inizio.isEmpty() && fi.size() == 0) {
        s.Tipo = TStatoDatabase::NonDatabase;
        s.Motivo = QStringLiteral("il file è vuoto");
        return s;
    }
    if (inizio != intestazione) {
        s.Tipo = TStatoDatabase::NonDatabase;
        s.Motivo = QStringLiteral("il file non contiene un database SQLite");
        return s;
    }
    int versione = 0;
    bool letta = false;
    QSqlError errore;
    const QSqlError apertura = SuConnessioneDiretta(file, true, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        letta = q.exec(QStringLiteral("PRAGMA user_version")) && q.next();
        if (letta)
            versione = q.value(0).toInt();
        else
            errore = q.lastError();
    });
    if (apertura.isValid())
        errore = apertura;
    if (!letta) {
        s.Tipo = TStatoDatabase::Illeggibile;
        s.Motivo = MotivoErroreSQLite(errore);
        return s;
    }
    s.Tipo = versione == VersioneDemo ? TStatoDatabase::Attuale : TStatoDatabase::Precedente;
    return s;
}

// The file and everything SQLite and the counters keep beside it.
QStringList FileDelDatabase(const QString &file)
{
    QStringList files{file, FileContatoriSQLite(file)};
    for (const QString &f : QStringList(files))
        files << f + QStringLiteral("-wal") << f + QStringLiteral("-shm") << f + QStringLiteral("-journal");
    return files;
}

void RimuoviDatabase(const QString &file)
{
    for (const QString &f : FileDelDatabase(file))
        if (QFileInfo::exists(f) && !QFile::remove(f))
            throw EXError(QStringLiteral("Impossibile eliminare il file '") + f +
                          QStringLiteral("' della versione precedente della demo!"));
}

// Refuses, before anything is touched, a database the demo may neither use nor make again.
void ControllaDatabase(const QString &file, const TStatoDatabase &s)
{
    const QString lasciato = QStringLiteral("\nIl file è stato lasciato com'è.");
    const bool cartellaScrivibile = TXDatabase::PercorsoScrivibile(QFileInfo(file).absolutePath());
    switch (s.Tipo) {
    case TStatoDatabase::Illeggibile:
        throw EXError(QStringLiteral("Impossibile leggere il database della demo '") + file + QStringLiteral("': ") +
                      s.Motivo + QLatin1Char('.') + lasciato);
    case TStatoDatabase::Precedente:
        if (!cartellaScrivibile)
            throw EXError(QStringLiteral("Il database '") + file +
                          QStringLiteral("' è di una versione precedente della demo e non può essere rifatto: la "
                                         "cartella è in sola lettura.") +
                          lasciato);
        break;
    case TStatoDatabase::NonDatabase:
        if (!cartellaScrivibile)
            throw EXError(QStringLiteral("Il file '") + file + QStringLiteral("' non è un database (") + s.Motivo +
                          QStringLiteral(") e non può essere spostato per creare di nuovo la demo: la cartella è "
                                         "in sola lettura.") +
                          lasciato);
        break;
    default:
        break;
    }
}

// A file that is no database is kept for whoever wants to look at it, with what lies beside it
// (a stale WAL left beside a new database would be played into it).
QString SpostaDatabaseDanneggiato(const QString &file)
{
    const QString ora = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString dest = file + QStringLiteral(".danneggiato-") + ora;
    for (int n = 2; QFileInfo::exists(dest) || QFileInfo(dest).isSymLink(); ++n)
        dest = file + QStringLiteral(".danneggiato-") + ora + QStringLiteral("-%1").arg(n);
    const QStringList da = FileDelDatabase(file);
    const QStringList a = FileDelDatabase(dest);
    for (int i = 0; i < da.size(); ++i) {
        if (!QFileInfo::exists(da[i]) && !QFileInfo(da[i]).isSymLink())
            continue;
        if (!QFile::rename(da[i], a[i]))
            throw EXError(QStringLiteral("Impossibile spostare il file '") + da[i] + QStringLiteral("' in '") + a[i] +
                          QStringLiteral("': la demo non è stata creata di nuovo."));
    }
    return dest;
}

TTempiDemo &TempiDemo()
{
    static TTempiDemo t;
    return t;
}

// Milliseconds since the previous call on the same clock.
struct TCronometro {
    std::chrono::steady_clock::time_point Inizio = std::chrono::steady_clock::now();
    double Giro()
    {
        const auto adesso = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(adesso - Inizio).count();
        Inizio = adesso;
        return ms;
    }
};

// A demo data script in the form made from it at build time; empty when the program has none.
QByteArray RisorsaPreparata(const QString &nome)
{
    QResource r(QStringLiteral(":/kp7/preparati/") + nome);
    if (!r.isValid())
        return QByteArray();
    if (r.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(r.data()), qsizetype(r.size()));
    return r.uncompressedData();
}

// What the data scripts are, for the test runs' database cache: the forms that run.
QString ImprontaDati(const QStringList &nomi)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &nome : nomi) {
        const QByteArray preparati = RisorsaPreparata(nome);
        h.addData(nome.toUtf8());
        h.addData(preparati.isEmpty() ? RisorsaTesto(nome).toUtf8() : preparati);
    }
    return QString::fromLatin1(h.result().toHex());
}

// Data written for SQLite alone, run by SQLite in one transaction: the demo's bulk data needs none
// of the suite's statement adaptation, which would take longer than the writing. Each script runs
// in the form made from it at build time, where the program has one (its literal rows are bound,
// not parsed again at every first start); otherwise as its text.
void EseguiDatiSQLite(const QString &file, const QStringList &nomi)
{
    sqlite3 *db = nullptr;
    QString errore;
    // A connection of this thread alone: no mutex around every call of the engine.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        errore = db ? SpiegaErroreSqlite(QString::fromUtf8(sqlite3_errmsg(db))) : QStringLiteral("memoria insufficiente");
    } else {
        sqlite3_busy_timeout(db, AttesaBloccoMs);
        const auto esegui = [&](const QByteArray &testo) {
            char *messaggio = nullptr;
            if (sqlite3_exec(db, testo.constData(), nullptr, nullptr, &messaggio) != SQLITE_OK)
                errore = SpiegaErroreSqlite(QString::fromUtf8(messaggio ? messaggio : sqlite3_errmsg(db)));
            sqlite3_free(messaggio);
        };
        // Its work tables live only as long as the script: in memory, not in a file of their own.
        // The file carries no demo version until the script is done, and a failure deletes it:
        // no journal and no waiting for the disk meanwhile; the connections' journal at the end.
        // The whole file fits in the page cache of this connection: with the default one the
        // engine writes pages out and reads them back while the indexes grow.
        esegui("PRAGMA temp_store = MEMORY;\nPRAGMA journal_mode = OFF;\nPRAGMA synchronous = OFF;\n"
               "PRAGMA cache_size = -131072;\nBEGIN;");
        for (const QString &nome : nomi) {
            if (!errore.isEmpty())
                break;
            const QByteArray preparati = RisorsaPreparata(nome);
            if (preparati.isEmpty())
                esegui(RisorsaTesto(nome).toUtf8());
            else if (const QString e = EseguiDatiPreparati(db, preparati); !e.isEmpty())
                errore = SpiegaErroreSqlite(e);
            if (!errore.isEmpty())
                errore = nome + QStringLiteral(": ") + errore;
        }
        if (errore.isEmpty())
            esegui("COMMIT;\nPRAGMA journal_mode = WAL;");
    }
    // A script that failed leaves the file to be deleted by the caller.
    sqlite3_close(db);
    if (!errore.isEmpty())
        throw EXError(QStringLiteral("Impossibile scrivere i dati della demo nel database '") + file +
                      QStringLiteral("': ") + errore);
}

// Where the build's making of the demo is read from (the first start) and written to (the build's
// tool); empty when there is none.
struct TDemoPreparata {
    QString Lettura;
    QString Scrittura;
    bool LetturaImpostata = false;
};
TDemoPreparata &DemoPreparata()
{
    static TDemoPreparata d;
    return d;
}

const char *const FileVersionePreparata = "versione.ini";

// The folder of the build's making when it is of this demo version and of today. A making of
// another day is another demo, not the same one with its dates moved: which documents, journal
// entries, due dates and balances there are follows the day (from one day to the next a fifth of
// the tables differ, some in their number of rows), and the year's and month's beginnings the
// scripts count from do not move with a shift of days. That one is made again.
QString CartellaPreparataValida()
{
    const TDemoPreparata &d = DemoPreparata();
    QString cartella = d.LetturaImpostata
                           ? d.Lettura
                           : QCoreApplication::applicationDirPath() + QStringLiteral("/demo_preparata");
    if (cartella.isEmpty() || !d.Scrittura.isEmpty())
        return QString();
    cartella = ConSeparatoreDemo(cartella);
    return DemoPreparataDiOggi(cartella) ? cartella : QString();
}

// The database copied from the build's making under a name of its own, then renamed into place
// (never over a file that appeared meanwhile); false when the program has none to copy or the copy
// failed.
bool CopiaDatabasePreparato(const QString &file)
{
    const QString cartella = CartellaPreparataValida();
    if (cartella.isEmpty())
        return false;
    const QString origine = cartella + QFileInfo(file).fileName();
    if (!QFileInfo(origine).isFile())
        return false;
    const QString nuovo = file + QStringLiteral(".%1.nuovo").arg(QCoreApplication::applicationPid());
    QFile::remove(nuovo);
    const bool fatto = QFile::copy(origine, nuovo) &&
                       QFile::setPermissions(nuovo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                        QFile::ReadOther) &&
                       QFile::rename(nuovo, file);
    QFile::remove(nuovo);
    // One that cannot be copied (unreadable, a full disk) leaves the demo to be made as without it.
    return fatto;
}

void SalvaDatabasePreparato(const QString &file)
{
    const QString cartella = DemoPreparata().Scrittura;
    if (cartella.isEmpty())
        return;
    const QString dest = ConSeparatoreDemo(cartella) + QFileInfo(file).fileName();
    QFile::remove(dest);
    if (!QFile::copy(file, dest))
        throw EXError(QStringLiteral("Impossibile scrivere il file '") + dest + QStringLiteral("'!"));
}

// Creates the database when missing, of another demo version, or no database at all (moved
// aside, and the user told where); true when it did. The data scripts `datiSQLite` (resource
// names) follow the script, as SQLite runs them; `completa` then finishes what needs the database,
// before its version is written.
// The documents' step: what runs on the documents between the data scripts written before it and
// those written after it, which read what it computed.
struct TDocumentiDatabase {
    std::function<void()> Esegui;
    QStringList DatiDopo;
    double *Tempo = nullptr;
    // After the scripts that follow the documents' step: what reads everything they wrote.
    std::function<void()> Saldi;
};

bool PreparaDatabase(const QString &file, const TStatoDatabase &stato, const QString &script,
                     const QStringList &datiSQLite = {}, const std::function<void()> &completa = {},
                     double *tempoSchema = nullptr, double *tempoDati = nullptr, double *tempoCompletamento = nullptr,
                     const TDocumentiDatabase &documenti = {})
{
    ControllaDatabase(file, stato);
    switch (stato.Tipo) {
    case TStatoDatabase::Attuale:
        return false;
    case TStatoDatabase::Precedente:
        RimuoviDatabase(file);
        break;
    case TStatoDatabase::NonDatabase: {
        const QString dest = SpostaDatabaseDanneggiato(file);
        Ui().Messaggio(QStringLiteral("Il file '") + file + QStringLiteral("' non era un database (") + stato.Motivo +
                           QStringLiteral("): è stato spostato in '") + dest +
                           QStringLiteral("' ed è stata creata di nuovo la demo."),
                       TTipoMessaggio::Avviso);
        break;
    }
    default:
        break;
    }
    // A database whose making stopped halfway carries no version, so it is never taken for a demo.
    TCronometro cronometro;
    auto segna = [&](double *tempo) {
        const double ms = cronometro.Giro();
        if (tempo)
            *tempo = ms;
    };
    // The documents' step is part of what the data are: its passes and the demo's version, which
    // rises when they change, key the cache beside the scripts.
    QStringList chiaveCache{script, CacheDatabaseAttiva() ? ImprontaDati(datiSQLite + documenti.DatiDopo) : QString()};
    if (documenti.Esegui) {
        QStringList passi;
        for (const TPassoDocumentiDemo &p : PassiDocumentiDemo())
            passi << p.Nome;
        for (const TPassoDocumentiDemo &p : PassiSaldiDemo())
            passi << p.Nome;
        chiaveCache << QString::number(VersioneDemo) + QLatin1Char(':') + passi.join(QLatin1Char(';'));
    }
    const bool copiato = CopiaDatabaseDaCache(chiaveCache, file);
    // The build's making, when the program has one of this version made today: what names the
    // demo's folder and the files beside the databases are written as after a making.
    const bool preparato = !copiato && CopiaDatabasePreparato(file);
    if (!copiato && !preparato)
        CreaDatabaseSQLite(file, script);
    segna(tempoSchema);
    try {
        if (!copiato && !preparato && !datiSQLite.isEmpty()) {
            EseguiDatiSQLite(file, datiSQLite);
            double tempoPassi = 0;
            if (documenti.Esegui) {
                TCronometro passi;
                documenti.Esegui();
                tempoPassi = passi.Giro();
                if (!documenti.DatiDopo.isEmpty())
                    EseguiDatiSQLite(file, documenti.DatiDopo);
                if (documenti.Saldi)
                    documenti.Saldi();
                // The step drew numbers from the counters file, seeded from the company's table
                // at its first number; the scripts after it raised that table. The file is made
                // again from the table at the next number, as for a demo copied from the cache,
                // so that no key the scripts wrote is handed out again.
                const QString contatori = FileContatoriSQLite(file);
                for (const QString &parte : QStringList{contatori, contatori + QStringLiteral("-wal"),
                                                        contatori + QStringLiteral("-shm")})
                    if (QFileInfo::exists(parte) && !QFile::remove(parte))
                        throw EXError(QStringLiteral("Impossibile eliminare il file '") + parte + QStringLiteral("'!"));
            }
            if (documenti.Tempo)
                *documenti.Tempo = tempoPassi;
            SalvaDatabaseInCache(chiaveCache, file);
        }
        // What the build keeps: the data as they are before anything names the demo's folder.
        SalvaDatabasePreparato(file);
        segna(tempoDati);
        if (completa)
            completa();
        segna(tempoCompletamento);
    } catch (...) {
        RimuoviDatabase(file);
        throw;
    }
    bool scritta = false;
    SuConnessioneDiretta(file, false, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        scritta = q.exec(QStringLiteral("PRAGMA user_version = %1").arg(VersioneDemo));
    });
    if (!scritta) {
        QFile::remove(file);
        throw EXError(QStringLiteral("Impossibile scrivere la versione della demo nel database '") + file +
                      QStringLiteral("'!"));
    }
    return true;
}
// Copies the files of a resource folder into `destinazione` (made when missing): a file missing
// there, or every one when `tutti`, comes from the program, read-only for the others.
void CopiaRisorse(const QString &cartellaRisorse, const QString &destinazione, bool tutti)
{
    CreaCartella(destinazione);
    QDirIterator it(QStringLiteral(":/kp7/") + cartellaRisorse, QDir::Files);
    while (it.hasNext()) {
        const QString sorgente = it.next();
        const QString dest = destinazione + QFileInfo(sorgente).fileName();
        if (!QFileInfo::exists(dest) || tutti) {
            // Written straight from the program's bytes: a copy through a temporary file and a
            // rename, for hundreds of files, costs more than the writing itself.
            QFile::remove(dest);
            QFile da(sorgente);
            QFile a(dest);
            const QByteArray dati = da.open(QIODevice::ReadOnly) ? da.readAll() : QByteArray();
            if (!da.isOpen() || !a.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                a.write(dati) != dati.size() || !a.flush()) {
                // no half-written file left to be taken for the user's own next time
                a.close();
                QFile::remove(dest);
                throw EXError(QStringLiteral("Impossibile copiare il file '") + dest + QStringLiteral("'!"));
            }
            a.close();
            QFile::setPermissions(dest, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
}

// The versions table as the CRM's update leaves a company it has just installed from the shipped
// scripts: the first step, the numbered steps whose scripts need not be there, the dated ones. The
// update then finds the demo current and runs nothing.
QString VersioniCRMDemo()
{
    using F = TFNuvoDMDBFunzioni;
    QString sql = F::SQLCreaTabellaVersioni(tdbSQLite).join(QStringLiteral(";\n")) + QStringLiteral(";\n");
    const struct {
        int Numero;
        const char *Descrizione;
    } passi[] = {
        {1, "Versione iniziale"},
        {2, "Impostazione APP Lirra"},
        {3, "2020-03-19_update.SQL"},
        {4, "2020-03-20_update.SQL"},
        {5, "2020-04-30_update.SQL"},
        {6, "LOG 2021-02-01_update.SQL"},
        {7, "LOG 2021-03-05_update.SQL"},
        {211210, "Tabella Aggiuntive"},
        {211221, "Progetto su Movimenti"},
        {230731, "Oggetti Store/Viste"},
    };
    // Installed today: the day, not the moment, so that demos made on one day are alike.
    const TDateTime ora = Date();
    for (const auto &p : passi)
        sql += F::SQLInserisciVersione(tdbSQLite, {QString::fromLatin1(TFWlraDMDBUpdate::ModuloVersioni), p.Numero,
                                                   QString::fromUtf8(p.Descrizione), ora}) +
               QStringLiteral(";\n");
    return sql;
}

// The local work database's fixed parameters live in the client's settings, not in the program:
// the demo writes the suite's values once and leaves the user's own alone. The local database is
// an SQLite file, which has no password: none is written in clear to the settings, and one an
// older demo wrote there goes.
void ScriviParametriDatabaseLocale()
{
    const QString password = QStringLiteral("Password");
    TRegistro reg(TRadiceRegistro::Utente);
    const QString chiave = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\LocalDatabase");
    if (reg.ApriChiave(chiave, false)) {
        if (reg.EsisteValore(password) && (!reg.CancellaValore(password) || !reg.Salva()))
            throw EXError(QStringLiteral("Impossibile scrivere i parametri del database locale nelle impostazioni!"));
        return;
    }
    reg.ApriChiave(chiave, true);
    TStringList valori;
    valori.SetText(RisorsaTesto(QStringLiteral("demo/database_locale.txt")));
    for (int i = 0; i < valori.Count(); ++i)
        if (valori.Names(i).compare(password, Qt::CaseInsensitive) != 0)
            reg.ScriviStringa(valori.Names(i), valori.ValueFromIndex(i));
    if (!reg.Salva())
        throw EXError(QStringLiteral("Impossibile scrivere i parametri del database locale nelle impostazioni!"));
}
// The menu lines hold ";" and quotes: bound, not written into the script.
void ScriviMenuApplicazione(const QString &file, const QString &menu)
{
    bool scritto = false;
    SuConnessioneDiretta(file, false, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE Applicazioni SET Menu = ? WHERE IdApplicazione = ?"));
        q.addBindValue(QString(menu).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        q.addBindValue(IdApplicazioneDemo);
        scritto = q.exec();
    });
    if (!scritto)
        throw EXError(QStringLiteral("Impossibile scrivere il menu della demo nel database '") + file +
                      QStringLiteral("'!"));
}

// Older demos kept the custom dictionary in "Dizionario/Custom/", which the login never looked at:
// what is there moves to the one customisation folder, a file already there too stays where it is.
void SpostaCustomPrecedente(const TAmbienteDemo &a)
{
    const QString vecchia = a.Dizionario + QStringLiteral("Custom/");
    if (!QFileInfo(vecchia).isDir())
        return;
    const QDir radice(vecchia);
    QDirIterator it(vecchia, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    bool restano = false;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString dest = a.DizionarioCustom + radice.relativeFilePath(file);
        if (QFileInfo::exists(dest) || !QDir().mkpath(QFileInfo(dest).absolutePath()) || !QFile::rename(file, dest))
            restano = true;
    }
    if (!restano)
        QDir(vecchia).removeRecursively();
}

// The CRM configuration names its folders inside the demo's own, known only now: bound, as the
// folder's name may hold quotes.
void ScriviCartelleCRM(const QString &file, const QString &cartella)
{
    bool scritte = false;
    SuConnessioneDiretta(file, false, [&](QSqlDatabase &db) {
        // The three updates in one commit: one wait for the disk instead of three.
        if (!db.transaction())
            return;
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE Configurazioni SET Opzioni = REPLACE(Opzioni, '%CARTELLA_DEMO%', ?) "
                                 "WHERE Modulo = 'WLRA'"));
        q.addBindValue(cartella);
        scritte = q.exec();
        // The send texts whose body is a template of the demo's customisation folder.
        q.prepare(QStringLiteral("UPDATE xcom_TestiInvio SET DocEsterno = REPLACE(DocEsterno, '%CARTELLA_DEMO%', ?)"));
        q.addBindValue(cartella);
        scritte = scritte && q.exec();
        // The import models read their sample files from the demo's folder.
        q.prepare(QStringLiteral("UPDATE xcom_ImModelli SET Struttura = REPLACE(Struttura, '%CARTELLA_DEMO%', ?)"));
        q.addBindValue(cartella);
        scritte = scritte && q.exec();
        q.finish();
        scritte = scritte ? db.commit() : (db.rollback(), false);
    });
    if (!scritte)
        throw EXError(QStringLiteral("Impossibile scrivere le cartelle del CRM nel database '") + file +
                      QStringLiteral("'!"));
}
// The logo and the background of the demo's HTML e-mail template.
void ScriviImmaginiEmailDemo(const QString &cartella, bool tutte)
{
    const QString logo = cartella + QStringLiteral("logo.png");
    if (tutte || !QFileInfo::exists(logo)) {
        QImage immagine(200, 60, QImage::Format_ARGB32);
        immagine.fill(QColor(0x20, 0x50, 0x80));
        // Shapes only: the demo may be made by a process without fonts (a core application).
        QPainter p(&immagine);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF0, 0xA0, 0x30));
        p.drawEllipse(QRectF(10, 10, 40, 40));
        p.setBrush(Qt::white);
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(62, 14 + i * 12, 120 - i * 30, 7), 3, 3);
        p.end();
        if (!immagine.save(logo, "PNG"))
            throw EXError(QStringLiteral("Impossibile scrivere il file '") + logo + QStringLiteral("'!"));
    }
    const QString sfondo = cartella + QStringLiteral("sfondo.jpg");
    if (tutte || !QFileInfo::exists(sfondo)) {
        QImage immagine(64, 64, QImage::Format_RGB32);
        for (int y = 0; y < immagine.height(); ++y)
            for (int x = 0; x < immagine.width(); ++x)
                immagine.setPixelColor(x, y, QColor(0xF4 - y / 8, 0xF6 - y / 8, 0xFA));
        if (!immagine.save(sfondo, "JPG"))
            throw EXError(QStringLiteral("Impossibile scrivere il file '") + sfondo + QStringLiteral("'!"));
    }
}

// A one-page PDF showing the lines, small enough to make hundreds at once.
QByteArray PdfDemo(const QStringList &righe)
{
    QByteArray testo = "BT /F1 12 Tf 60 780 Td 16 TL\n";
    for (const QString &r : righe) {
        // WinAnsi text: the demo's Latin letters, the string's delimiters escaped.
        QByteArray riga = r.toLatin1();
        riga.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        testo += '(' + riga + ") Tj T*\n";
    }
    testo += "ET";
    const QByteArrayList oggetti = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> "
        "/Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(testo.size()) + " >>\nstream\n" + testo + "\nendstream",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posizioni;
    for (int i = 0; i < oggetti.size(); ++i) {
        posizioni << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + oggetti[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(oggetti.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posizioni)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(oggetti.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The account's name by its kind and code, from the accounts' own tables by their keys (the
// accounts' view would read them all); the alias is the row's that holds the key.
QString NomeContoDemo(const char *alias)
{
    const QString a = QLatin1String(alias);
    QString s = QStringLiteral("IFNULL(CASE %1.IdContoTp ").arg(a);
    for (const auto &[tipo, tabella] : {std::pair{"CL", "Clienti"}, std::pair{"CP", "ClientiProvv"},
                                        std::pair{"FO", "Fornitori"}, std::pair{"LE", "xcom_Lead"}})
        s += QStringLiteral("WHEN '%1' THEN (SELECT RagioneSociale FROM %2 C WHERE C.IdContoTp = '%1' AND "
                            "C.IdConto = %3.IdConto) ")
                 .arg(QLatin1String(tipo), QLatin1String(tabella), a);
    return s + QStringLiteral("END, '')");
}

// The files of the attachments, where the CRM's folders mode keeps them: a movement's under the
// year of the movement's date, then the account's kind and code; a case's under the case's year,
// "_Pratiche" and the case's year and number. Their names come from the data just written,
// numbered when the dates were known. A file left by an earlier demo under the same name is
// replaced: the new rows name it.
void ScriviAllegatiDemo(const QString &file, const QString &cartellaDocumenti)
{
    QString errore;
    const auto scrivi = [&](const QString &cartella, const QString &nome, const QStringList &righe) {
        const QByteArray dati = nome.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)
                                    ? PdfDemo(righe)
                                    : righe.join(QStringLiteral("\r\n")).toUtf8().prepend("\xEF\xBB\xBF") + "\r\n";
        QFile f(cartella + nome);
        if (!QDir().mkpath(cartella) || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(dati) != dati.size() || !f.flush())
            errore = QStringLiteral("impossibile scrivere il file '") + cartella + nome + QStringLiteral("'");
    };
    const QSqlError apertura = SuConnessioneDiretta(file, true, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT A.DsAllegato, strftime('%Y', M.Data), M.IdContoTp, M.IdConto, "
                                   "A.Descrizione, M.Anno, M.Numero, M.Descrizione, ") +
                    NomeContoDemo("M") +
                    QStringLiteral(", strftime('%d/%m/%Y', M.DataInizio) "
                                   "FROM xcom_MovimentiAll A JOIN xcom_Movimenti M ON M.KMovimenti = A.KMovimenti "
                                   "WHERE A.FlOrigine = 0 ORDER BY A.KAllegato"))) {
            errore = TestoDriver(q.lastError());
            return;
        }
        while (q.next() && errore.isEmpty())
            scrivi(cartellaDocumenti + q.value(1).toString() + QLatin1Char('/') + q.value(2).toString() +
                       q.value(3).toString() + QLatin1Char('/'),
                   q.value(0).toString(),
                   {q.value(4).toString(),
                    QStringLiteral("Attività %1/%2 del %3: %4")
                        .arg(q.value(5).toString(), q.value(6).toString(), q.value(9).toString(),
                             q.value(7).toString()),
                    QStringLiteral("Anagrafica: %1 (%2 %3)")
                        .arg(q.value(8).toString(), q.value(2).toString(), q.value(3).toString()),
                    QStringLiteral("Documento di esempio della demo di KP7 Lirra.")});
        if (!errore.isEmpty())
            return;
        if (!q.exec(QStringLiteral("SELECT A.DsAllegato, P.AnnoPra, P.NumeroPra, A.Descrizione, P.DsPratica, "
                                   "P.IdContoTp, P.IdConto, ") +
                    NomeContoDemo("P") +
                    QStringLiteral(", strftime('%d/%m/%Y', P.Data) "
                                   "FROM xcom_MovimentiAll A JOIN xcom_Pratiche P ON P.KPratica = A.KMovimenti "
                                   "WHERE A.FlOrigine = 2 ORDER BY A.KAllegato"))) {
            errore = TestoDriver(q.lastError());
            return;
        }
        while (q.next() && errore.isEmpty()) {
            const QString anno = q.value(1).toString();
            scrivi(cartellaDocumenti + anno + QStringLiteral("/_Pratiche/") + anno + QLatin1Char('-') +
                       QStringLiteral("%1/").arg(q.value(2).toInt(), 8, 10, QLatin1Char('0')),
                   q.value(0).toString(),
                   {q.value(3).toString(),
                    QStringLiteral("Pratica %1/%2 del %3: %4")
                        .arg(anno, q.value(2).toString(), q.value(8).toString(), q.value(4).toString()),
                    QStringLiteral("Anagrafica: %1 (%2 %3)")
                        .arg(q.value(7).toString(), q.value(5).toString(), q.value(6).toString()),
                    QStringLiteral("Documento di esempio della demo di KP7 Lirra.")});
        }
    });
    if (apertura.isValid())
        errore = TestoDriver(apertura);
    if (!errore.isEmpty())
        throw EXError(QStringLiteral("Impossibile creare gli allegati della demo: ") + errore +
                      QLatin1Char('.'));
}
}  // namespace

QString PasswordDemoDaAmbiente() { return qEnvironmentVariable("KP7_DEMO_PASSWORD"); }

bool DemoSenzaPassword(const TAmbienteDemo &demo)
{
    bool senza = true, letto = false;
    QSqlError errore;
    const QSqlError apertura = SuConnessioneDiretta(demo.DBLogon, true, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        letto = q.exec(QStringLiteral("SELECT COUNT(*) FROM Utenti WHERE PWDUtente IS NULL OR PWDUtente = ''")) &&
                q.next();
        if (letto)
            senza = q.value(0).toInt() > 0;
        else
            errore = q.lastError();
    });
    if (apertura.isValid())
        errore = apertura;
    // Users that cannot be read are not users without a password: asking one would write over them.
    if (!letto)
        throw EXError(QStringLiteral("Impossibile leggere gli utenti della demo nel database '") + demo.DBLogon +
                      QStringLiteral("': ") + MotivoErroreSQLite(errore) + QLatin1Char('.'));
    return senza;
}

QString ControllaPasswordDemo(const QString &password, const QString &conferma)
{
    if (password.isEmpty())
        return QStringLiteral("La password non può essere vuota.");
    if (password != conferma)
        return QStringLiteral("Le due password non coincidono.");
    // The login's field takes 50 characters and upper-cases them; no control character either.
    if (const QString errore = ControllaTestoPassword(password); !errore.isEmpty())
        return errore;
    try {
        CriptaTesto(password);
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

void ImpostaPasswordDemo(const TAmbienteDemo &demo, const QString &password)
{
    const QString errore = ControllaPasswordDemo(password, password);
    if (!errore.isEmpty())
        throw EXError(errore);
    // The login compares without regard to case and its field types upper case.
    const QString memorizzata = CriptaTesto(password);
    bool scritta = false;
    SuConnessioneDiretta(demo.DBLogon, false, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE Utenti SET PWDUtente = ?, UltimoCambioPassword = ? "
                                 "WHERE PWDUtente IS NULL OR PWDUtente = ''"));
        q.addBindValue(memorizzata);
        q.addBindValue(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        scritta = q.exec();
    });
    if (!scritta)
        throw EXError(QStringLiteral("Impossibile impostare la password degli utenti della demo!"));
}

void ScriviConfigurazioneDemo(const TAmbienteDemo &demo, const QString &file)
{
    CreaCartella(QFileInfo(file).absolutePath());
    TIniFile ini(file);
    const QString c = QStringLiteral("Connessione");
    const QString k = QStringLiteral("Cartelle");
    ini.WriteString(c, QStringLiteral("TipoDB"), QString::number(int(tdbSQLite)));
    ini.WriteString(c, QStringLiteral("Server"), QString());
    ini.WriteString(c, QStringLiteral("Database"), demo.DBLogon);
    ini.WriteString(c, QStringLiteral("UserName"), QString());
    ini.WriteString(c, QStringLiteral("Password"), QString());
    ini.WriteString(k, QStringLiteral("PathLocale"), QString());
    ini.WriteString(k, QStringLiteral("Dizionario"), demo.Dizionario);
    ini.WriteString(k, QStringLiteral("PathModelli"), demo.Modelli);
    ini.WriteString(k, QStringLiteral("PathCustom"), demo.Custom);
    ini.UpdateFile();
}

bool ConfigurazioneDellaDemo(const TAmbienteDemo &demo, const QString &file)
{
    if (!QFileInfo(file).isFile())
        return false;
    const TIniFile ini(file);
    return QDir::cleanPath(ini.ReadString(QStringLiteral("Connessione"), QStringLiteral("Database"), QString())) ==
           QDir::cleanPath(demo.DBLogon);
}

bool PreparaDemoAvvio(const QString &radice, const QString &fileConfigurazione,
                      const std::function<QString()> &chiediPassword)
{
    if (QFileInfo::exists(fileConfigurazione)) {
        QString base = radice;
        if (base.isEmpty())
            base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        TAmbienteDemo atteso;
        atteso.DBLogon = ConSeparatoreDemo(QDir(base).absolutePath()) + QStringLiteral("Demo/DBLogon.db");
        if (!ConfigurazioneDellaDemo(atteso, fileConfigurazione))
            return true;
    }
    const TAmbienteDemo demo = PreparaAmbienteDemo(radice);
    if (!QFileInfo::exists(fileConfigurazione))
        ScriviConfigurazioneDemo(demo, fileConfigurazione);
    if (!DemoSenzaPassword(demo))
        return true;
    QString password = PasswordDemoDaAmbiente();
    if (password.isEmpty() && chiediPassword)
        password = chiediPassword();
    if (password.isEmpty())
        return false;
    ImpostaPasswordDemo(demo, password);
    return true;
}

QString EserciziDemo(const QDate &oggi)
{
    const int annoCorrente = oggi.year();
    // The end of the month before last; in January and February the current year has none printed.
    const QDate stampato = QDate(oggi.year(), oggi.month(), 1).addMonths(-1).addDays(-1);
    QString sql = QStringLiteral("INSERT INTO ProtContabili (Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, "
                                 "EsercizioPrec, EsercizioSucc, FlApertura, Progressivo) VALUES ");
    for (int anno = annoCorrente - 3; anno <= annoCorrente + 10; ++anno) {
        QString giornale = QStringLiteral("NULL");
        if (anno < annoCorrente)
            giornale = QStringLiteral("'%1-12-31 00:00:00'").arg(anno);
        else if (anno == annoCorrente && stampato.year() == annoCorrente)
            giornale = QLatin1Char('\'') + stampato.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00'");
        sql += QStringLiteral("%1(%2, %5, '%2-01-01 00:00:00', '%2-12-31 00:00:00', 12, %3, %4, 1, 0)")
                   .arg(anno == annoCorrente - 3 ? QString() : QStringLiteral(", "))
                   .arg(anno)
                   .arg(anno - 1)
                   .arg(anno + 1)
                   .arg(giornale);
    }
    return sql + QLatin1Char(';');
}

int VersioneDatabaseDemo(const QString &file)
{
    int versione = 0;
    if (!QFileInfo(file).isFile())
        return 0;
    SuConnessioneDiretta(file, true, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
            versione = q.value(0).toInt();
    });
    return versione;
}

QString RisorsaTesto(const QString &nome)
{
    QFile f(QStringLiteral(":/kp7/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Risorsa '") + nome + QStringLiteral("' mancante nel programma!"));
    return QString::fromUtf8(f.readAll());
}

const TTempiDemo &TempiUltimaPreparazioneDemo()
{
    return TempiDemo();
}

TAmbienteDemo PreparaAmbienteDemo(const QString &radice)
{
    TTempiDemo &tempi = TempiDemo();
    tempi = TTempiDemo();
    TCronometro cronometro;
    TAmbienteDemo a;
    QString base = radice;
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    a.Cartella = ConSeparatoreDemo(QDir(base).absolutePath()) + QStringLiteral("Demo/");
    a.Dizionario = a.Cartella + QStringLiteral("Dizionario/");
    // One customisation folder: the one the configuration names, where the login points the
    // session and where the CRM's update looks for its scripts.
    a.Custom = a.Cartella + QStringLiteral("Custom/");
    a.DizionarioCustom = a.Custom + QStringLiteral("Dizionario/");
    a.Modelli = a.Cartella + QStringLiteral("Modelli/");
    a.DBLogon = a.Cartella + QStringLiteral("DBLogon.db");
    a.DBAzienda = a.Cartella + QStringLiteral("Aziende/DEMO.db");

    for (const QString &c : QStringList{a.Cartella, a.Dizionario, a.Custom, a.DizionarioCustom, a.Modelli,
                                        a.Cartella + QStringLiteral("Aziende/")})
        CreaCartella(c);
    SpostaCustomPrecedente(a);

    // The standard dictionary is refreshed from the program (all of it when the demo is made
    // again, so that it describes the new data); customisations are the user's.
    // Both databases are looked at before anything is written: one the demo may neither use nor
    // make again stops the start with the files as they are.
    const TStatoDatabase statoLogin = EsaminaDatabase(a.DBLogon);
    const TStatoDatabase statoAzienda = EsaminaDatabase(a.DBAzienda);
    ControllaDatabase(a.DBLogon, statoLogin);
    ControllaDatabase(a.DBAzienda, statoAzienda);
    const bool demoNuova = statoAzienda.Tipo != TStatoDatabase::Attuale;
    CopiaRisorse(QStringLiteral("dictionary"), a.Dizionario, demoNuova);
    // The CRM's company scripts where its update reads them, both flavours.
    const QString script = a.Custom + QStringLiteral("Lirra/DittaScript/");
    CopiaRisorse(QStringLiteral("crm/DittaScript"), script, demoNuova);
    CopiaRisorse(QStringLiteral("crm/DittaScript/SQLite"), script + QStringLiteral("SQLite/"), demoNuova);
    // The templates of the CRM's exports of movements and send lists, and of its e-mails.
    for (const QString &modelli : {QStringLiteral("modelli_Movimenti"), QStringLiteral("modelli_ListaInvio"),
                                   QStringLiteral("modelli_email")})
        CopiaRisorse(QStringLiteral("demo/") + modelli,
                     a.Custom + QStringLiteral("Lirra/") + modelli + QLatin1Char('/'), demoNuova);
    // The e-mails' placeholders query, and the HTML template's pictures, drawn here.
    CopiaRisorse(QStringLiteral("demo/email"), a.Custom + QStringLiteral("Lirra/"), demoNuova);
    // The import definitions, and the sample files the demo's import models name.
    CopiaRisorse(QStringLiteral("demo/xdef"), a.Custom + QStringLiteral("Lirra/"), demoNuova);
    CopiaRisorse(QStringLiteral("demo/importazioni"), a.Cartella + QStringLiteral("Importazioni/"), demoNuova);
    ScriviImmaginiEmailDemo(a.Custom + QStringLiteral("Lirra/modelli_email/"), demoNuova);
    // The CRM's report templates in the reports folder, where a company's own may replace them.
    CopiaRisorse(QStringLiteral("reports"), a.Custom + QStringLiteral("Reports/"), demoNuova);
    // Where the business-intelligence models' chooser starts: the site puts its models there.
    QDir().mkpath(a.Custom + QStringLiteral("Lirra/modelli_bi"));

    ScriviParametriDatabaseLocale();

    // The sample visual styles; a style the user changed is theirs until the demo is made again.
    CopiaRisorse(QStringLiteral("demo/stili"), a.Modelli + QStringLiteral("Stili/"), demoNuova);

    tempi.Risorse = cronometro.Giro();
    // A demo of an older build is made again: its data would not match this program.
    if (PreparaDatabase(a.DBLogon, statoLogin, RisorsaTesto(QStringLiteral("schema/login.sql")) + QLatin1Char('\n') +
                                       RisorsaTesto(QStringLiteral("demo/login.sql")) + QLatin1Char('\n') +
                                       RisorsaTesto(QStringLiteral("demo/matricole_login.sql")) + QLatin1Char('\n') +
                                       RisorsaTesto(QStringLiteral("demo/tiles.sql")) + QLatin1Char('\n') +
                                       RisorsaTesto(QStringLiteral("demo/contabilita_login.sql")) + QLatin1Char('\n') +
                                       RisorsaTesto(QStringLiteral("demo/conai_login.sql")) + QLatin1Char('\n') +
                                       RisorsaTesto(QStringLiteral("demo/vendite_dettaglio_login.sql")))) {
        a.Creato = true;
        ScriviMenuApplicazione(a.DBLogon, RisorsaTesto(QStringLiteral("demo/menu_crm.txt")));
    }
    tempi.Login = cronometro.Giro();
    if (PreparaDatabase(a.DBAzienda, statoAzienda,
                        RisorsaTesto(QStringLiteral("schema/azienda.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/saldi_conti.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/magazzino.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/calendari.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/progetti.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/cicli.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/distinte.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/matricole.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/matricole_produzione.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/controlli_righe.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/contabilita.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/terzisti.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/costi_produzione.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/partite.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/valori_progetti.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/causali_contabili.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/movimenti_contabili.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/effetti.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/analitica.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/progressivi_iva.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/intrastat_nam.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/ritenute.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/bilancio_riclassificato.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/corrieri.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/cespiti.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/provvigioni.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("demo/clienti.sql")) + QLatin1Char('\n') +
                            // The CRM's objects from the same scripts its update runs.
                            RisorsaTesto(QStringLiteral("crm/DittaScript/SQLite/00_LIRRA_Tabelle.sql")) +
                            QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("crm/DittaScript/SQLite/00_LIRRA_Oggetti.sql")) +
                            QLatin1Char('\n') + VersioniCRMDemo() +
                            RisorsaTesto(QStringLiteral("demo/accessi.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("demo/tipi_documento.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("demo/ditta.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("demo/piano_conti.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("demo/memorandum.sql")) + QLatin1Char('\n') +
                            EserciziDemo(QDate::currentDate()) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("demo/tabelle_conti.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/cassa.sql")) + QLatin1Char('\n') +
                            RisorsaTesto(QStringLiteral("schema/appalti.sql")),
                        // The data scripts, in the order they run.
                        QStringList{
                            QStringLiteral("demo/crm.sql"),
                            QStringLiteral("demo/documenti.sql"),
                            QStringLiteral("demo/saldi.sql"),
                            QStringLiteral("demo/flusso_documenti.sql"),
                            QStringLiteral("demo/importazioni.sql"),
                            QStringLiteral("demo/fornitori_provv.sql"),
                            QStringLiteral("demo/registri.sql"),
                            QStringLiteral("demo/cambi_misure.sql"),
                            QStringLiteral("demo/prodotti.sql"),
                            QStringLiteral("demo/iva_intento.sql"),
                            QStringLiteral("demo/prezzi.sql"),
                            QStringLiteral("demo/magazzino.sql"),
                            QStringLiteral("demo/magazzino_movimenti.sql"),
                            QStringLiteral("demo/magazzino_scorte.sql"),
                            QStringLiteral("demo/magazzino_impegni.sql"),
                            QStringLiteral("demo/magazzino_saldi.sql"),
                            QStringLiteral("demo/calendari.sql"),
                            QStringLiteral("demo/progetti.sql"),
                            QStringLiteral("demo/cicli.sql"),
                            QStringLiteral("demo/lotti_codici.sql"),
                            QStringLiteral("demo/matricole.sql"),
                            QStringLiteral("demo/controlli_righe.sql"),
                            QStringLiteral("demo/disponibilita.sql"),
                            QStringLiteral("demo/distinte.sql"),
                            QStringLiteral("demo/matricole_movimenti.sql"),
                            QStringLiteral("demo/contabilita.sql"),
                            QStringLiteral("demo/magazzino_produzione.sql"),
                            QStringLiteral("demo/terzisti.sql"),
                            QStringLiteral("demo/listini_prelievi_conto_lavoro.sql"),
                            QStringLiteral("demo/costi_distinte.sql"),
                            QStringLiteral("demo/distinte_estese.sql"),
                            QStringLiteral("demo/produzione.sql"),
                            QStringLiteral("demo/produzione_richieste.sql"),
                            QStringLiteral("demo/produzione_costi_orari.sql"),
                            QStringLiteral("demo/schedulazione.sql"),
                            QStringLiteral("demo/lettere_intento_selezione.sql"),
                            QStringLiteral("demo/righe_generate.sql"),
                            QStringLiteral("demo/righe_rae.sql"),
                            QStringLiteral("demo/conai.sql"),
                            QStringLiteral("demo/valori_progetti.sql"),
                            QStringLiteral("demo/progetti_magazzino.sql"),
                            QStringLiteral("demo/corrieri.sql"),
                            QStringLiteral("demo/servizi_documenti.sql"),
                            QStringLiteral("demo/anticipi_contributo.sql"),
                            QStringLiteral("demo/prezzi_documenti.sql"),
                            QStringLiteral("demo/casi_totali.sql"),
                            QStringLiteral("demo/vendite_dettaglio.sql"),
                            QStringLiteral("demo/generatore_ordini.sql"),
                            QStringLiteral("demo/evasione_demo.sql"),
                            QStringLiteral("demo/generatore_fatture.sql"),
                            QStringLiteral("demo/forza_vendite.sql"),
                            QStringLiteral("demo/forza_vendite_documenti.sql"),
                            QStringLiteral("demo/incassi_forza_vendite_dispositivo.sql"),
                            QStringLiteral("demo/moda.sql"),
                            QStringLiteral("demo/acquisti_evasione.sql"),
                            QStringLiteral("demo/approvazione_ordini.sql"),
                            QStringLiteral("demo/acquisti_stati.sql"),
                        },
                        [&a] {
                            ScriviCartelleCRM(a.DBAzienda, a.Cartella);
                            ScriviAllegatiDemo(a.DBAzienda, a.Cartella + QStringLiteral("Documenti/"));
                            ScriviPostaDemo(a.Cartella + QStringLiteral("Posta"));
                            ScriviFileStoreDemo(a.Cartella + QStringLiteral("FileStore"));
                        },
                        &tempi.SchemaAzienda, &tempi.DatiAzienda, &tempi.Completamento,
                        // Once every document and what configures them are written: the documents
                        // completed and their totals computed, then what derives from the totals.
                        TDocumentiDatabase{[&a] { CompletaDocumentiDemo(a); },
                        QStringList{
                            QStringLiteral("demo/saldi_scadenze.sql"),
                            QStringLiteral("demo/partite.sql"),
                            QStringLiteral("demo/effetti_manuali.sql"),
                            QStringLiteral("demo/progressivi_iva.sql"),
                            QStringLiteral("demo/effetti.sql"),
                            QStringLiteral("demo/iva_regimi.sql"),
                            QStringLiteral("demo/analitica.sql"),
                            QStringLiteral("demo/movimenti_contabili.sql"),
                            QStringLiteral("demo/analitica_fatture.sql"),
                            QStringLiteral("demo/effetti_contabili.sql"),
                            QStringLiteral("demo/intrastat_nam.sql"),
                            QStringLiteral("demo/ritenute.sql"),
                            QStringLiteral("demo/bilancio_riclassificato.sql"),
                            QStringLiteral("demo/spese_documento.sql"),
                            QStringLiteral("demo/cespiti.sql"),
                            QStringLiteral("demo/provvigioni.sql"),
                            QStringLiteral("demo/vendite_incassi.sql"),
                            QStringLiteral("demo/cassa_appalti.sql"),
                            QStringLiteral("demo/autofatture.sql"),
                            QStringLiteral("demo/numerazione_documenti.sql"),
                            QStringLiteral("demo/contabilizzazione_acquisti.sql"),
                            QStringLiteral("demo/ritenute_ordini_acquisto.sql"),
                            QStringLiteral("demo/incassi_forza_vendite.sql"),
                            QStringLiteral("demo/contabilizzazione_vendite.sql"),
                            QStringLiteral("demo/piano_conti_registri.sql"),
                        },
                        &tempi.DocumentiAzienda,
                        // Last, the totals of the documents those scripts wrote, then the
                        // customers' balances from all of it.
                        [&a] { CompletaSaldiDemo(a); }}))
        a.Creato = true;
    // The mail form reads the demo's store until the user names another.
    if (QDir(a.Cartella + QStringLiteral("Posta")).exists())
        ImpostaPostaDemo(a.Cartella + QStringLiteral("Posta"));
    return a;
}

bool DemoPreparataDiOggi(const QString &cartella)
{
    const QString fileVersione = ConSeparatoreDemo(cartella) + QLatin1String(FileVersionePreparata);
    if (!QFileInfo(fileVersione).isFile())
        return false;
    const TIniFile ini(fileVersione);
    const QString sezione = QStringLiteral("Demo");
    return ini.ReadString(sezione, QStringLiteral("Versione"), QString()) == QString::number(VersioneDemo) &&
           QDate::fromString(ini.ReadString(sezione, QStringLiteral("Giorno"), QString()), Qt::ISODate) ==
               QDate::currentDate();
}

void ImpostaCartellaDemoPreparata(const QString &cartella)
{
    DemoPreparata().Lettura = cartella;
    DemoPreparata().LetturaImpostata = true;
}

void ScriviDemoPreparata(const QString &cartella)
{
    const QDate giorno = QDate::currentDate();
    QTemporaryDir lavoro;
    if (!lavoro.isValid())
        throw EXError(QStringLiteral("Impossibile creare una cartella temporanea per la demo!"));
    // Written beside the destination and moved into place whole: a build stopped halfway leaves
    // no folder that looks made.
    const QString dest = QDir(cartella).absolutePath();
    const QString parziale = dest + QStringLiteral(".parziale");
    QDir(parziale).removeRecursively();
    CreaCartella(parziale);
    DemoPreparata().Scrittura = parziale;
    try {
        PreparaAmbienteDemo(lavoro.path());
    } catch (...) {
        DemoPreparata().Scrittura.clear();
        QDir(parziale).removeRecursively();
        throw;
    }
    DemoPreparata().Scrittura.clear();
    // A making that ran over midnight read two days: it is not one day's demo.
    if (QDate::currentDate() != giorno) {
        QDir(parziale).removeRecursively();
        ScriviDemoPreparata(cartella);
        return;
    }
    {
        TIniFile ini(ConSeparatoreDemo(parziale) + QLatin1String(FileVersionePreparata));
        ini.WriteString(QStringLiteral("Demo"), QStringLiteral("Versione"), QString::number(VersioneDemo));
        ini.WriteString(QStringLiteral("Demo"), QStringLiteral("Giorno"), giorno.toString(Qt::ISODate));
        ini.UpdateFile();
    }
    QDir(dest).removeRecursively();
    if (!QDir().rename(parziale, dest))
        throw EXError(QStringLiteral("Impossibile scrivere la cartella '") + dest + QStringLiteral("'!"));
}

TConnessioniDemo::TConnessioniDemo() = default;

TConnessioniDemo::~TConnessioniDemo()
{
    TXZoomConfig::SetConnessioneDizionario(nullptr);
    TXZoomConfig::CreateInstance(false, nullptr, 0);
    Navigazione().RegisterDatabase(nullptr);
}

std::unique_ptr<TConnessioniDemo> ApriConnessioniDemo(const TAmbienteDemo &demo)
{
    auto c = std::make_unique<TConnessioniDemo>();
    c->Login = std::make_unique<TXDatabase>();
    c->Login->SetDatabaseName(QStringLiteral("DBLogon"));
    c->Login->SetTipoDataBase(tdbSQLite);
    c->Login->Params().SetValues(QStringLiteral("Database"), demo.DBLogon);
    c->Login->Open();
    c->Azienda = std::make_unique<TXDatabase>();
    c->Azienda->SetDatabaseName(QStringLiteral("GlobalDatabase"));
    c->Azienda->SetTipoDataBase(tdbSQLite);
    c->Azienda->SetCodiceDitta(QStringLiteral("DEMO"));
    c->Azienda->SetPathDizionario(demo.Dizionario + QLatin1Char(';') + demo.DizionarioCustom);
    c->Azienda->Params().SetValues(QStringLiteral("Database"), demo.DBAzienda);
    // The index of the store scripts/run serves, for the attachments' lists read with the company.
    c->Azienda->Params().SetValues(QString::fromLatin1(kParametroIndiceFileStore),
                                   demo.Cartella + QStringLiteral("FileStore/FileStore.db"));
    c->Azienda->Open();
    TXZoomConfig::CreateInstance(TXZoomConfig::RicercheSuDatabase(c->Login.get(), IdApplicazioneDemo),
                                 c->Login.get(), IdApplicazioneDemo);
    TXZoomConfig::SetConnessioneDizionario(c->Azienda.get());
    // The company's rights for navigation, and the access log that writes into it.
    Navigazione().RegisterDatabase(c->Azienda.get());
    TXAccessLogManager::Instance().Initialize(c->Azienda.get());
    return c;
}
