// A second client of a test company, run by the data tests as a separate process.
//   contatori <company file> <table> <count> <transaction 0|1> <start file>
//     waits for the start file, then takes <count> counters of <table> and prints one per line;
//     with a transaction it holds a write transaction on the company meanwhile, inserting a row
//     keyed by each number, and commits at the end. Last line: "MAX_MS <slowest counter in ms>".
//   prenota <company file> <table> <group> <key>
//     prints "SI" or "NO" for the reservation, then on each "rilascia" line from its input
//     releases it and prints "RILASCIATO"; it keeps its session until its input ends.
//   blocca <database file>
//     holds the database for itself, as a program that locks a file exclusively would: nobody
//     else may read or write it (when another client has it open already: nobody else may write
//     it). Prints "BLOCCATO", and lets go when its input ends.
//   leggi <database file> <sql>
//     another program's short visit: opens the file, prints the first value of the statement and
//     closes it, which folds the WAL into the file and deletes it when nobody else has it open.

#include "base/errori.h"
#include "data/connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>
#include <iostream>
#include <string>

namespace {
void Scrivi(const QString &riga)
{
    std::printf("%s\n", riga.toUtf8().constData());
    std::fflush(stdout);
}

int Contatori(const QStringList &a)
{
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), a[0]);
    const QString tabella = a[1];
    const int quanti = a[2].toInt();
    const bool transazione = a[3] == QLatin1String("1");
    QElapsedTimer attesa;
    attesa.start();
    while (!QFileInfo::exists(a[4])) {
        if (attesa.elapsed() > 30000)
            return 3;
        QThread::msleep(2);
    }
    db.Open();
    if (transazione) {
        db.StartTransaction();
        // The write lock on the company is held from here to the commit.
        db.ExecuteDirect(QStringLiteral("INSERT INTO Documenti ( IdDocumento, Descrizione ) VALUES ( -") +
                         QString::number(QCoreApplication::applicationPid()) + QStringLiteral(", 'apertura' )"));
    }
    qint64 lentissimo = 0;
    for (int i = 0; i < quanti; ++i) {
        QElapsedTimer t;
        t.start();
        const int n = db.GetContatore(tabella);
        lentissimo = std::max(lentissimo, t.elapsed());
        if (transazione)
            db.ExecuteDirect(QStringLiteral("INSERT INTO Documenti ( IdDocumento, Descrizione ) VALUES ( ") +
                             QString::number(n) + QStringLiteral(", 'x' )"));
        Scrivi(QString::number(n));
    }
    if (transazione)
        db.Commit();
    Scrivi(QStringLiteral("MAX_MS ") + QString::number(lentissimo));
    return 0;
}

int Prenotazione(const QStringList &a)
{
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), a[0]);
    db.Open();
    Scrivi(db.Prenota(a[1], a[2], a[3]) ? QStringLiteral("SI") : QStringLiteral("NO"));
    std::string riga;
    while (std::getline(std::cin, riga)) {
        if (riga == "rilascia") {
            db.Rilascia(a[1], a[2], a[3]);
            Scrivi(QStringLiteral("RILASCIATO"));
        }
    }
    return 0;
}

int Blocca(const QString &file)
{
    int esito = 1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blocco"));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        const bool aperto = db.open();
        QSqlQuery q(db);
        // In WAL mode only the exclusive locking mode keeps readers out as well; while another
        // client has the file open it cannot be had, and the write lock is what is left.
        bool bloccato = aperto && q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) &&
                        q.exec(QStringLiteral("BEGIN EXCLUSIVE")) &&
                        q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        if (aperto && !bloccato) {
            q.exec(QStringLiteral("ROLLBACK"));
            bloccato = q.exec(QStringLiteral("PRAGMA locking_mode=NORMAL")) && q.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        }
        if (bloccato) {
            Scrivi(QStringLiteral("BLOCCATO"));
            std::string riga;
            while (std::getline(std::cin, riga)) {
            }
            q.exec(QStringLiteral("ROLLBACK"));
            esito = 0;
        } else {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text() + db.lastError().text()));
        }
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("blocco"));
    return esito;
}
}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    try {
        if (a.size() == 6 && a[0] == QLatin1String("contatori"))
            return Contatori(a.mid(1));
        if (a.size() == 5 && a[0] == QLatin1String("prenota"))
            return Prenotazione(a.mid(1));
        if (a.size() == 3 && a[0] == QLatin1String("leggi")) {
            QString valore;
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("visita"));
                db.setDatabaseName(a[1]);
                db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
                if (!db.open())
                    return 1;
                QSqlQuery q(db);
                if (!q.exec(a[2]) || !q.next())
                    return 1;
                valore = q.value(0).toString();
                q.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("visita"));
            Scrivi(valore);
            return 0;
        }
        if (a.size() == 2 && a[0] == QLatin1String("blocca"))
            return Blocca(a[1]);
    } catch (const EXError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "argomenti non validi\n");
    return 2;
}
