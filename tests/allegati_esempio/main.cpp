// The attachments dialogs on the demo's file store, photographed under Xvfb for the documentation:
//   allegati_esempio <kp7filestore> <cartella> <elenco.png> <informazioni.png>
// The demo's store is written into the folder, served by the program given on a free port, and the
// first demo customer's attachments shown; then the information of its first attachment.
#include "data/client_dataset.h"
#include "data/utente_corrente.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/dlg_gestione_allegati.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/gestore_file_store.h"
#include "reports/archiving/scansione_documenti.h"
#include "shell/demo_file_store.h"
#include "ui/controls/griglia.h"
#include "ui/ui_services_widget.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    // Four arguments plus the program's name. Wrong usage exits with 2, to tell it from 1, a run
    // that failed.
    if (argc < 5) {
        std::fprintf(stderr, "uso: allegati_esempio <kp7filestore> <cartella> <elenco.png> <informazioni.png>\n");
        return 2;
    }
    // Set before any window is built, so that default locales created from here on format dates
    // and numbers the Italian way.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    UiServicesWidget ui(QStringLiteral("KP7 Lirra"));
    InstallaUiServices(&ui);
    const QString cartella = QString::fromLocal8Bit(argv[2]);
    const QString elenco = QString::fromLocal8Bit(argv[3]);
    const QString informazioni = QString::fromLocal8Bit(argv[4]);
    // The store is written before the server is started on the same folder.
    ScriviFileStoreDemo(cartella);
    // The scanning program beside the store's, as beside the client.
    ImpostaProgrammaScansione(QFileInfo(QString::fromLocal8Bit(argv[1])).dir().filePath(QStringLiteral("KP7LirraScan")));
    QProcess server;
    // Port 0 lets the system pick a free one, so the real number has to be read from the server's
    // output.
    server.start(QString::fromLocal8Bit(argv[1]),
                 {QStringLiteral("--cartella"), cartella, QStringLiteral("--porta"), QStringLiteral("0")});
    QByteArray riga;
    // Output can arrive in pieces, so it is gathered until a line feed is seen. The loop also ends
    // when ten seconds pass with nothing new or the process stops.
    while (server.waitForReadyRead(10000) && !riga.contains('\n'))
        riga += server.readAllStandardOutput();
    // Takes the digits after the last colon: a line ending in ":40123" gives 40123. With no output
    // the result is 0.
    const int porta = riga.mid(riga.lastIndexOf(':') + 1).trimmed().toInt();
    UtenteCorrente().Codice = 1;
    UtenteCorrente().Nome = QStringLiteral("Amministratore");
    UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
    auto g = std::make_unique<TFStoreManager>();
    g->XArcGetFStoreParameters = [porta](TFStoreParameters &p) {
        p.NomeServer = QStringLiteral("127.0.0.1");
        p.Port = porta;
    };
    // The plain pointer is taken before the move, because g is empty afterwards and the manager
    // belongs to the archive object.
    TFStoreManager *gestore = g.get();
    ArchiviazioneDocumentaleProgramma().SetAllManager(std::move(g));
    InstallaArchiviazioneDocumentale(&ArchiviazioneDocumentaleProgramma());
    // Failure until proven otherwise: only the inner timer can set 0, so an exception also ends
    // with 1.
    int esito = 1;
    try {
        gestore->CheckInitFSEngine();
        TFXDlgGestioneAllegati d;
        // Declared out here and not in the timer's function because the information window gets
        // its address and is still open after that function returns.
        TXFileStoreElement e;
        d.InitDlg(QStringLiteral("xcom_daticfp"), QStringLiteral("CL00000001"), QString(), true, false);
        d.tElencoDocs->First();
        d.show();
        // Neither timer fires before app.exec() runs. The delay gives the window time to load and
        // paint before it is grabbed.
        QTimer::singleShot(1200, [&] {
            const bool primo = d.grab().save(elenco);
            TXCustomClientDataSet &t = *d.tElencoDocs;
            e.IdDitta = QStringLiteral("DEMO");
            e.Classe = d.vClasse;
            e.IdDocumento = d.vChiave;
            // The values come from the current row of the list, the one First() selected above.
            e.Progressivo = t.FieldByName(QStringLiteral("Progressivo"))->AsInteger();
            e.Titolo = t.FieldByName(QStringLiteral("Titolo"))->AsString();
            e.IdCategoria = t.FieldByName(QStringLiteral("IdCategoria"))->AsInteger();
            e.IdUtente = t.FieldByName(QStringLiteral("IdUtente"))->AsInteger();
            e.NomeFile = t.FieldByName(QStringLiteral("NomeFile"))->AsString();
            e.Note = t.FieldByName(QStringLiteral("Note"))->AsString();
            e.DataRif = t.FieldByName(QStringLiteral("DataRiferimento"))->AsFloat();
            auto *i = new TFXDlgGestioneAllegati_Info(&d);
            i->InitDlg(&e, false);
            i->show();
            // i and primo are copied because they are locals of the outer function, which has
            // ended when this one runs. The rest lives in main until app.exec() returns.
            QTimer::singleShot(1200, [&, i, primo] {
                // Both pictures must have been saved for the exit code to be 0.
                esito = primo && i->grab().save(informazioni) ? 0 : 1;
                i->close();
                d.close();
                app.quit();
            });
        });
        app.exec();
    } catch (const std::exception &errore) {
        std::fprintf(stderr, "allegati_esempio: %s\n", errore.what());
    }
    // The manager is released while the server is still running, and the installed pointer is
    // removed after it.
    ArchiviazioneDocumentaleProgramma().Libera();
    InstallaArchiviazioneDocumentale(nullptr);
    server.kill();
    // Waits for the killed process to end, so that QProcess is not destroyed while it is still
    // running.
    server.waitForFinished(5000);
    return esito;
}
