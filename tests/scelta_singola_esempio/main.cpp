// The single-choice dialog of the document services over the demo's three codes of the office chair
// for Caseificio D'Angelo, photographed under Xvfb for the documentation (no menu reaches it):
//   scelta_singola_esempio <cartella> <file.png> [XResources]
// A demo is made in the folder and the codes are offered as a document row would offer them, with
// the code already on the row current.
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "documents/services/dmis_bas.h"
#include "shell/avvio.h"
#include "shell/demo.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/ui_services_widget.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "uso: scelta_singola_esempio <cartella> <file.png>\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    ImpostaApplicazioneAvvio();
    // The program's icon, shown by the dialog beside its list, from the build's look packages.
    if (argc > 3)
        NewLook().SetResourceFolder(QString::fromLocal8Bit(argv[3]));
    ImpostaIconaProgramma();
    UiServicesWidget ui(QStringLiteral("KP7 Lirra"));
    InstallaUiServices(&ui);
    const QString file = QString::fromLocal8Bit(argv[2]);
    int esito = 1;
    try {
        const TAmbienteDemo demo = PreparaAmbienteDemo(QString::fromLocal8Bit(argv[1]));
        TXDatabase db;
        db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), demo.DBAzienda);
        db.SetPathDizionario(demo.Dizionario);
        db.Open();
        std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
        std::unique_ptr<TDMISBas> modulo(CreaDataModule<TDMISBas>(nullptr));
        modulo->SetDatabase(&db);
        TXCustomClientDataSet rigo;
        rigo.FieldDefs.Add(QStringLiteral("DsCodProdotto"), ftWideString, 40);
        rigo.FieldDefs.Add(QStringLiteral("Descrizione"), ftWideString, 100);
        rigo.CreateDataSet();
        rigo.Append();
        rigo.Post();
        // The dialog is modal: photographed once shown, then closed with its choice.
        QTimer::singleShot(1500, [&] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                // With its frame and caption, as the user sees it.
                QPixmap immagine;
                if (QScreen *schermo = d->screen()) {
                    const QRect r = d->frameGeometry();
                    immagine = schermo->grabWindow(0, r.x(), r.y(), r.width(), r.height());
                }
                if (immagine.isNull())
                    immagine = d->grab();
                esito = immagine.save(file) ? 0 : 1;
                d->accept();
            }
        });
        modulo->SelArticoloCliForDoc(&rigo, QStringLiteral("CL"), QStringLiteral("00000001"), QStringLiteral("ART001"),
                                     QStringLiteral("DA-1001"));
        modulo.reset();
        contesto.reset();
    } catch (const std::exception &errore) {
        std::fprintf(stderr, "scelta_singola_esempio: %s\n", errore.what());
        esito = 1;
    }
    return esito;
}
