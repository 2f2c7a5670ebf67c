#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "shell/mainwindow/mdi_main_form.h"
#include "shell/mainwindow/viste_principali.h"
#include "shell/memos/finestra_postin.h"
#include "shell/memos/installa_memo.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/dati_ini.h"
#include "percorsi_prova.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/spool.h"
#include "ui_scriptata.h"

namespace {
struct DemoAperta {
    QTemporaryDir dir;
    TAmbienteDemo demo;
    std::unique_ptr<TConnessioniDemo> connessioni;
    DemoAperta()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath(QStringLiteral("macchina")));
        demo = PreparaAmbienteDemo(dir.path());
        connessioni = ApriConnessioniDemo(demo);
        ImpostaUtenteDemo(demo, *connessioni->Azienda);
        DatiINI() = TIDatiINI();
    }
    ~DemoAperta()
    {
        DatiINI() = TIDatiINI();
        UtenteCorrente() = TUtenteCorrente();
    }
};
}  // namespace

// The window after the login on the demo: the company in the caption, the user and the working
// date in the status bar, "Utilità" offered; on a read-only company database ("/RO") it stays
// visible but cannot be opened.
TEST(FinestraDemo, AggiornaFinestraSullaDitta)
{
    {
        DemoAperta d;
        UiScriptata ui;
        UtenteCorrente().Nome = QStringLiteral("Demo ") + QString(300, QLatin1Char('x'));
        UtenteCorrente().DatiDitta.PublicSpool = QStringLiteral("/srv/spool/demo");
        {
            TMDIMainForm f;
            EXPECT_TRUE(CartellaSpoolPubblica().isEmpty());  // no company yet
            f.KDBLogon = d.connessioni->Login.get();
            std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
            f.AggiornaFinestra(false, d.connessioni->Azienda.get());
            ASSERT_FALSE(f.Terminata()) << ui.Messaggi.value(0).testo.toStdString();
            EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
            EXPECT_EQ(f.windowTitle(), TitoloApplicazione() + QStringLiteral(" - Ditta dimostrativa"));
            EXPECT_EQ(f.cSysData->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
            EXPECT_FALSE(f.cEsercizio->text().isEmpty());
            EXPECT_EQ(CartellaSpoolPubblica(), QStringLiteral("/srv/spool/demo"));
            // A long user name is shortened, and shown whole in the tooltip.
            EXPECT_TRUE(f.UserName->text().endsWith(QStringLiteral("...")));
            EXPECT_EQ(f.UserName->toolTip(), UtenteCorrente().Nome);
            EXPECT_TRUE(f.MUtilitaVoce->isVisible());
            EXPECT_TRUE(f.MUtilita->isEnabled());
            const QString file = qEnvironmentVariable("KP7_IMMAGINE_FINESTRA");
            if (!file.isEmpty()) {
                NewLook().SetResourceFolder(PercorsoProva(ppXResources));
                NewLook().SetUseNewLook(true);
                f.AggiornaImmaginiPulsanti();
                f.setEnabled(true);
                f.resize(1000, 640);
                f.show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
                QTest::qWait(100);
                // Without a window manager there is no title bar: the picture gets a strip with the
                // window's caption above the window.
                const QPixmap finestra = f.grab();
                const int alto = f.fontMetrics().height() + 10;
                QImage foto(finestra.width(), finestra.height() + alto, QImage::Format_RGB32);
                foto.fill(f.palette().color(QPalette::Highlight));
                QPainter p(&foto);
                p.setPen(f.palette().color(QPalette::HighlightedText));
                p.setFont(f.font());
                p.drawText(QRect(8, 0, finestra.width() - 16, alto), Qt::AlignVCenter | Qt::AlignLeft, f.windowTitle());
                p.drawPixmap(0, alto, finestra);
                p.end();
                EXPECT_TRUE(foto.save(file, "PNG"));
                NewLook().SetUseNewLook(false);
            }
            // The company initialisation again, now on the read-only connection.
            d.connessioni->Azienda->SetReadOnly(true);
            f.InizializzaDitta(&f, false);
            ASSERT_FALSE(f.Terminata()) << ui.Messaggi.value(0).testo.toStdString();
            EXPECT_TRUE(f.MUtilitaVoce->isVisible());
            EXPECT_FALSE(f.MUtilita->isEnabled());
            contesto.reset();
        }
    }
}

// A company file the user cannot write opens to be consulted, and the user is told so after the
// login, once, not first at the exit when the memos cannot be stored. Reading the company again (as
// its configuration does) leaves the caption as the login named it.
TEST(FinestraDemo, DittaInSolaLetturaDettaDopoIlLogin)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath(QStringLiteral("macchina")));
    const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());
    const QString ditta = QFileInfo(demo.DBAzienda).absoluteFilePath();
    TXDatabase::SetVerificaScrittura([ditta](const QString &percorso) { return percorso != ditta; });
    struct Ripristina {
        ~Ripristina()
        {
            TXDatabase::SetVerificaScrittura({});
            DatiINI() = TIDatiINI();
            UtenteCorrente() = TUtenteCorrente();
        }
    } ripristina;
    std::unique_ptr<TConnessioniDemo> connessioni = ApriConnessioniDemo(demo);
    ImpostaUtenteDemo(demo, *connessioni->Azienda);
    DatiINI() = TIDatiINI();
    UiScriptata ui;
    {
        TMDIMainForm f;
        f.KDBLogon = connessioni->Login.get();
        std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
        f.AggiornaFinestra(false, connessioni->Azienda.get());
        ASSERT_FALSE(f.Terminata()) << ui.Messaggi.value(0).testo.toStdString();
        EXPECT_TRUE(connessioni->Azienda->SolaLetturaSupporto());
        ASSERT_EQ(ui.Messaggi.size(), 1);
        EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
        EXPECT_EQ(ui.Messaggi[0].testo,
                  QStringLiteral("Il database della ditta ") + connessioni->Azienda->NomePerMessaggi() +
                      QStringLiteral(" è aperto in sola lettura: i dati si possono consultare, ma le modifiche, i memo "
                                     "e le impostazioni della ditta non verranno salvati."));
        const QString titolo = TitoloApplicazione() + QStringLiteral(" - Ditta dimostrativa");
        EXPECT_EQ(f.windowTitle(), titolo);
        // The company read again: no second notice, the same caption.
        f.InizializzaDitta(&f, false);
        EXPECT_EQ(ui.Messaggi.size(), 1);
        EXPECT_EQ(f.windowTitle(), titolo);
        contesto.reset();
    }
}

// After the company's initialisation for a user with preferences (the administrator), nothing stays
// open on any connection: another client's write does not lock the company for this one, whose
// next write succeeds and sees that row.
TEST(FinestraDemo, DopoLInizializzazioneLaDittaRestaLibera)
{
    DemoAperta d;
    UiScriptata ui;
    TMDIMainForm f;
    f.KDBLogon = d.connessioni->Login.get();
    std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
    f.AggiornaFinestra(false, d.connessioni->Azienda.get());
    ASSERT_FALSE(f.Terminata()) << ui.Messaggi.value(0).testo.toStdString();
    EXPECT_EQ(ComandiApertiConnessioni().join(QStringLiteral(" | ")).toStdString(), "");
    // The business rules reach the login database through the window.
    EXPECT_EQ(static_cast<IFinestraPrincipale &>(f).ConnessioneLogin(), d.connessioni->Login.get());

    TXDatabase altro;
    altro.SetTipoDataBase(tdbSQLite);
    altro.Params() = d.connessioni->Azienda->Params();
    altro.Open();
    altro.ExecuteDirect(QStringLiteral("UPDATE PreferenzeUtenti SET NumCopie = 3 WHERE IdUtente = 1"));
    TXDatabase &azienda = *d.connessioni->Azienda;
    EXPECT_NO_THROW(azienda.ExecuteDirect(QStringLiteral("UPDATE PreferenzeUtenti SET Sconto = 1 WHERE IdUtente = 1")));
    EXPECT_EQ(azienda.ValoreSQL(QStringLiteral("SELECT NumCopie FROM PreferenzeUtenti WHERE IdUtente = 1")).toInt(), 3);
    contesto.reset();
}

// Leaving the program keeps the memos that are open: the application's ending closes every window
// left, and that must not store them as closed. A memo closed by the user is stored as closed.
TEST(FinestraDemo, UscireLasciaApertiIMemorandumAperti)
{
    DemoAperta d;
    UiScriptata ui;
    auto valore = [&](int k) {
        return d.connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT FlAperta FROM PostIN WHERE KPostIN = %1").arg(k)).toInt();
    };
    {
        TMDIMainForm f;
        f.KDBLogon = d.connessioni->Login.get();
        InstallaMemo([&f] { return &f; });
        std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
        f.AggiornaFinestra(false, d.connessioni->Azienda.get());
        f.setEnabled(true);
        f.show();
        f.VisualizzaNote();
        ASSERT_EQ(FinestrePostIN().size(), 2);
        FinestrePostIN().at(0)->close();
        DatiINI().ConfermaUscita = false;
        EXPECT_TRUE(f.close());
        QApplication::closeAllWindows();
        QApplication::processEvents();
        EXPECT_TRUE(FinestrePostIN().isEmpty());
        EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
        contesto.reset();
    }
    ImpostaDatabasePostIN(nullptr, nullptr);
    AgganciMemo() = TAgganciMemo();
    EXPECT_EQ(valore(1), 0);
    EXPECT_EQ(valore(2), 1);
}
