// A second client of a company that sends a memo, run by the session test as a separate process:
//   memo_worker <company file> <recipient> <sender> <title>
// stores a memo open for the recipient, written by the sender, as "Invia a" stores it, and prints
// its key.

#include "base/errori.h"
#include "data/connection.h"
#include "shell/memos/archivio_postin.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments().mid(1);
    if (a.size() != 4)
        return 2;
    try {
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
