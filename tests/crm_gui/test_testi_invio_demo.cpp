// The send texts and the e-mails of the demo: "Testi invio" opened by its menu choice with the
// placeholders of the demo's query, and the "Messaggio email" of an activity's internal e-mail from
// the send text with the HTML template, shown before it leaves. With KP7_IMMAGINE_TESTI_INVIO and
// KP7_IMMAGINE_MESSAGGIO_EMAIL set, both are photographed.

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/dlg_messaggio_email.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/lists/mail/testi_invio.h"
#include "crm/registra_crm.h"
#include "demo_crm_gui.h"
#include "messaggio_mime.h"
#include "server_smtp_finto.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

struct TestiInvioDemo : DemoCRMGui {
    std::unique_ptr<TDMIXCOM_InviaDocs> Invio;

    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0099F")},
                 .Classi = {QStringLiteral("TFwlra0099f")},
                 .Finestra = {1100, 720},
                 .RegistraScelte = false,
                 .Anagrafiche = false,
                 .AttendiAttiva = false});
    }
    // The parameters' reading hands the sender its settings.
    void DopoIlModulo() override { Invio = std::make_unique<TDMIXCOM_InviaDocs>(); }
    void PrimaDelModulo() override { Invio.reset(); }
    void TearDown() override
    {
        DemoCRMGui::TearDown();
        EmailFaxConf() = TEmailFaxConf();
        CartellaCustomCRM().clear();
    }
    static void Foto(QWidget *w, const char *variabile)
    {
        const QString file = qEnvironmentVariable(variabile);
        if (file.isEmpty())
            return;
        QTest::qWait(200);
        EXPECT_TRUE(w->grab().save(file, "PNG")) << file.toStdString();
    }
};

} // namespace

TEST_F(TestiInvioDemo, ITestiConISegnapostiDellaDemo)
{
    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0099F")); });
    ASSERT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    auto *form = qobject_cast<TFwlra0099f *>(IstanzaScelta(QStringLiteral("TFwlra0099f")).data());
    ASSERT_TRUE(form);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_GE(form->lbCampiVariabili->count(), 10);
    ASSERT_TRUE(form->tTestiInvio->Locate(QStringLiteral("IdTesto"), QStringLiteral("AVVISO"), {}));
    EXPECT_TRUE(form->mCorpo->toPlainText().contains(QStringLiteral("[RAGIONESOCIALE]")));
    form->lbCampiVariabili->setCurrentRow(0);
    Foto(form->parentWidget(), "KP7_IMMAGINE_TESTI_INVIO");
}

TEST_F(TestiInvioDemo, IlMessaggioDiUnTestoConModelloHTML)
{
    EXPECT_EQ(EmailFaxConf().FlTipoMailInterna, 2);
    // A customer's movement with users assigned, made to name the offer's send text.
    const int movimento = Connessioni->Azienda
                              ->ValoreSQL(QStringLiteral(
                                  "SELECT MIN(M.KMovimenti) FROM xcom_Movimenti M WHERE M.IdContoTp = 'CL' AND "
                                  "EXISTS (SELECT 1 FROM xcom_MovimentiD D WHERE D.KMovimenti = M.KMovimenti AND "
                                  "D.FlTipo = 0 AND D.IdOperatore IN (2, 3))"))
                              .toInt();
    ASSERT_GT(movimento, 0);
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE xcom_Movimenti SET IdTesto = 'OFFERTA' WHERE KMovimenti = ") +
                                        QString::number(movimento));
    bool mostrato = false;
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitFor([] { return qobject_cast<TDlgMessaggioEmail *>(QApplication::activeModalWidget()); },
                              10000);
        auto *dlg = qobject_cast<TDlgMessaggioEmail *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        mostrato = true;
        EXPECT_FALSE(dlg->edA->text().isEmpty());
        EXPECT_TRUE(dlg->edOggetto->text().startsWith(QStringLiteral("La nostra offerta per "))) <<
            dlg->edOggetto->text().toStdString();
        EXPECT_TRUE(dlg->wbCorpo);
        if (dlg->wbCorpo) {
            EXPECT_FALSE(dlg->wbCorpo->toHtml().contains(QStringLiteral("[RAGIONESOCIALE]")));
        }
        Foto(dlg, "KP7_IMMAGINE_MESSAGGIO_EMAIL");
        QTest::mouseClick(dlg->btAnnulla, Qt::LeftButton);
    });
    TEmailFaxInfo info;
    Invio->CreateEmailFaxInfo(info);
    info.FlTipoInvio = 0;
    info.Kmovimento = movimento;
    info.FlSendDisplay = 1;
    EXPECT_FALSE(Invio->InviaEmail(info));
    EXPECT_TRUE(mostrato);
    // "Annulla": nothing left, nothing to tell.
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(info.FlFormatoCorpo, 1);

    // "Invia", with the subject changed: the message leaves by SMTP with the logo inline.
    TServerSmtpFinto finto;
    // The demo's users send through the company's server, which the administrator names first.
    EmailFaxConf().HostSMTP = QStringLiteral("localhost");
    EmailFaxConf().PortaSMTP = finto.Porta();
    QTimer::singleShot(0, [&] {
        (void)QTest::qWaitFor([] { return qobject_cast<TDlgMessaggioEmail *>(QApplication::activeModalWidget()); },
                              10000);
        auto *dlg = qobject_cast<TDlgMessaggioEmail *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        dlg->edOggetto->selectAll();
        QTest::keyClicks(dlg->edOggetto, QStringLiteral("Offerta riservata"));
        QTest::mouseClick(dlg->btInvia, Qt::LeftButton);
    });
    Invio->CreateEmailFaxInfo(info);
    info.FlTipoInvio = 0;
    info.Kmovimento = movimento;
    info.FlSendDisplay = 1;
    EXPECT_TRUE(Invio->InviaEmail(info)) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    const auto arrivati = finto.Messaggi();
    ASSERT_EQ(arrivati.size(), 1);
    const TMessaggioMime m = LeggiMessaggioMime(arrivati[0].Dati);
    EXPECT_EQ(m.Oggetto, QStringLiteral("Offerta riservata"));
    QStringList immagini;
    for (const TParteMime &p : m.Parti)
        if (p.Tipo.startsWith("image/"))
            immagini << p.ContentId;
    EXPECT_EQ(immagini, (QStringList{QStringLiteral("logo.png"), QStringLiteral("sfondo.jpg")}));
}
