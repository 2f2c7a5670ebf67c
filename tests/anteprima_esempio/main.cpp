// The preview of the engine's sample report, photographed under Xvfb for the documentation:
//   anteprima_esempio <file.png> [pagina [intera]]   (intera: the whole page instead of its width)
#include "reports/output/anteprima_report.h"
#include "reports/output/esportazione_report.h"
#include "reports/esempio_report.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "uso: anteprima_esempio <file.png> [pagina [intera]]\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[1]);
    const int pagina = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
    const bool intera = argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("intera");
    // No login database here: the export devices stay unread.
    TXPrintDevices::Crea();
    TppXPrintPreview w;
    TOpzioniAnteprima o;
    o.RicercaTesto = true;
    QString errore;
    if (!w.ApriDocumento(Esempio(30).doc, o, errore)) {
        std::fprintf(stderr, "anteprima_esempio: %s\n", qPrintable(errore));
        return 1;
    }
    w.showMaximized();
    int esito = 1;
    QTimer::singleShot(1500, [&] {
        // From page width the zoom button gives 100%, then the whole page.
        if (intera) {
            w.Esegui(TAzioneAnteprima::Zoom);
            w.Esegui(TAzioneAnteprima::Zoom);
        }
        w.VaiAPagina(pagina);
        QTimer::singleShot(500, [&] {
            esito = w.grab().save(file) ? 0 : 1;
            w.close();
            app.quit();
        });
    });
    app.exec();
    TXPrintDevices::Distruggi();
    return esito;
}
