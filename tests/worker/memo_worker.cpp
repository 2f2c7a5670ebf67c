// A second client of a company, run by the tests as a separate process:
//   memo_worker <company file> <recipient> <sender> <title>
//     stores a memo open for the recipient, written by the sender, as "Invia a" stores it, and
//     prints its key;
//   memo_worker contatoreconti <company file> <counter key> <start file>
//     waits for the start file, then asks the account-code counter for its next number, as the
//     lead import and the definition form do, and prints it (or the error, with status 1).

#include "base/errori.h"
#include "data/connection.h"
#include "context/contatori_conti.h"
#include "data/query.h"
#include "shell/memos/archivio_postin.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments().mid(1);
    if (a.size() != 4)
        return 2;
    try {
        if (a[0] == QLatin1String("contatoreconti")) {
            TXDatabase db;
            db.SetTipoDataBase(tdbSQLite);
            db.Params().SetValues(QStringLiteral("Database"), a[1]);
            db.Open();
            TXQuery q;
            q.SetDatabase(&db);
            QElapsedTimer attesa;
            attesa.start();
            while (!QFileInfo::exists(a[3])) {
                if (attesa.elapsed() > 30000)
                    return 3;
                QThread::usleep(200);
            }
            const qint64 n = TXContatoreConti(&q, a[2], true).GetContatoreCodice();
            db.Close();
            std::printf("%lld\n", static_cast<long long>(n));
            return 0;
        }
        TXDatabase db;
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), a[0]);
        db.Open();
        TRigaPostIN riga = NuovaRigaPostIN(a[2].toInt(), 1024);
        riga.IdUtente = a[1].toInt();
        riga.Oggetto = a[3];
        riga.Messaggio = QStringLiteral("Inviato da un altro client.");
        const int k = TArchivioPostIN(db).Inserisci(riga);
        db.Close();
        std::printf("%d\n", k);
        return 0;
    } catch (const EXError &e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
