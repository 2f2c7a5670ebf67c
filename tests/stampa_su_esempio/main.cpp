// The output choice "Stampa..." on the engine's sample report, photographed under Xvfb for the
// documentation:   stampa_su_esempio <file.png> [esporta|nuovo]   (esporta: the export group open;
// nuovo: the new look, the buttons with their images)
#include "login_prova.h"
#include "platform/stampa_raw.h"
#include "reports/output/esportazione_report.h"
#include "reports/printing/collegamenti_stampa_su.h"
#include "reports/printing/stampa_su.h"
#include "reports/printing/stampa_su_dialogo.h"
#include "reports/esempio_report.h"
#include "ui/controls/risorse_immagini.h"
#include "percorsi_prova.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "uso: stampa_su_esempio <file.png> [esporta]\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString modo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const bool esporta = modo == QLatin1String("esporta");
    if (modo == QLatin1String("nuovo")) {
        NewLook().SetResourceFolder(PercorsoProva(ppXResources));
        NewLook().SetUseNewLook(true);
    }
    // A login database naming the export library for every kind, as the demo's does.
    QTemporaryDir dir;
    TXDatabase login;
    login.SetDatabaseName(QStringLiteral("DBLogon"));
    ApriLoginProva(dir, login);
    login.ExecuteDirect(QStringLiteral("INSERT INTO ExportDevices VALUES (0, 'Quillon4', 'Quillon4', 'Quillon4', "
                                       "'Quillon4', 'Quillon4')"));
    TXPrintDevices::Crea().Initialize();
    CollegamentiStampaSu().ElencoStampanti = [] {
        return QStringList{QStringLiteral("Ufficio amministrazione"), QStringLiteral("Magazzino"), QStringLiteral("PDF")};
    };
    ImpostaStampanteCorrente(QStringLiteral("Magazzino"));

    Esempio e(12);
    TXStampaSu stampa;
    stampa.Report = &e.r;
    stampa.Pipeline = {&e.p};
    stampa.OnSalvaDefault = [](TXStampaSu *, const QString &, bool) {};
    TStatoSceltaStampa stato;
    stampa.PreparaScelta(stato, false);
    TfXStampaSu d(stampa, stato);
    d.show();
    if (esporta)
        d.Intestazione(TGruppoStampaSu::Esporta)->click();
    int esito = 1;
    QTimer::singleShot(1000, [&] {
        esito = d.grab().save(file) ? 0 : 1;
        d.close();
        app.quit();
    });
    app.exec();
    TXPrintDevices::Distruggi();
    return esito;
}
