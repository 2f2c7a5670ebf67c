// The e-mail actions chooser and its selection dialog, driven by clicks and keys: a new activity
// proposes the sender's account, a cancelled selection keeps the chooser open with no action, and
// attaching answers 3 with nothing else.

#include "crm/activities/analyses/azioni_email.h"
#include "crm/activities/outlook/cattura_email.h"
#include "crm/registra_crm.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/ditta_crm.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "eccezioni_raccolte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

struct AzioniEmail : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TDMIXCOM Modulo;
    QStringList Errori;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAttivita) VALUES ('MAILIN', 'Posta ricevuta', 0);
INSERT INTO Clienti (IdConto, RagioneSociale, EMail) VALUES ('00000001', 'Rossi', 'info@rossi.it');
)"));
    }
    void TearDown() override { ProcGestioneEccezioni = nullptr; }

    static void SullaSelezione(const std::function<void(Tfwlra0024d_001 *)> &passi)
    {
        QTimer::singleShot(0, [passi] {
            auto *d = qobject_cast<Tfwlra0024d_001 *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            QApplication::setActiveWindow(d);
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            passi(d);
            if (d->isVisible())
                d->reject();
        });
    }
};

} // namespace

TEST_F(AzioniEmail, NuovaAttivitaProponeIlContoDelMittente)
{
    TFWlra0024d scelta;
    scelta._CampiMsg.DA = QStringLiteral("info@rossi.it");
    scelta._CampiMsg.A = QStringLiteral("noi@ditta.it");
    scelta.show();
    QString proposta;
    SullaSelezione([&](Tfwlra0024d_001 *d) {
        d->eIdTipoAttivita->setFocus();
        QTest::keyClicks(d->eIdTipoAttivita, QStringLiteral("MAILIN"));
        QTest::keyClick(d->eIdTipoAttivita, Qt::Key_Tab);
        proposta = d->_RagioneSociale->text();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(scelta.btNuovaAttivita, Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(proposta, QStringLiteral("Rossi"));
    EXPECT_EQ(scelta.result(), QDialog::Accepted);
    EXPECT_EQ(scelta._Selezione, 1);
    EXPECT_EQ(scelta._IdTipoAttivita, QStringLiteral("MAILIN"));
    EXPECT_EQ(scelta._IdContoTp, QStringLiteral("CL"));
    EXPECT_EQ(scelta._IdConto, QStringLiteral("00000001"));
    EXPECT_EQ(scelta._IdContatto, 0);
    EXPECT_NE(scelta._DataAttivita, 0);
}

TEST_F(AzioniEmail, SelezioneAnnullataTieneApertaLaScelta)
{
    TFWlra0024d scelta;
    scelta.show();
    QString messaggio;
    SullaSelezione([&](Tfwlra0024d_001 *d) {
        // "&Esegui" without a type: the dialog stays, with its message.
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        messaggio = Errori.value(0);
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    QTest::mouseClick(scelta.btNuovaAttivita, Qt::LeftButton);
    EXPECT_EQ(messaggio, QStringLiteral("Impostare codice attività"));
    EXPECT_TRUE(scelta.isVisible());
    EXPECT_EQ(scelta._Selezione, -1);

    QTest::mouseClick(scelta.btChiudi, Qt::LeftButton);
    EXPECT_FALSE(scelta.isVisible());
    EXPECT_EQ(scelta.result(), QDialog::Rejected);
    EXPECT_EQ(scelta._Selezione, -1);
}

TEST_F(AzioniEmail, AllegaRispondeTreSenzaAltro)
{
    TFWlra0024d scelta;
    EXPECT_FALSE(scelta.btOk->isVisibleTo(&scelta));
    scelta.show();
    QTest::mouseClick(scelta.btAllegaAttivita, Qt::LeftButton);
    EXPECT_EQ(scelta.result(), QDialog::Accepted);
    EXPECT_EQ(scelta._Selezione, 3);
    EXPECT_TRUE(scelta._IdTipoAttivita.isEmpty());
    EXPECT_TRUE(scelta._IdConto.isEmpty());
    EXPECT_EQ(scelta._IdContatto, 0);
    EXPECT_EQ(scelta._DataAttivita, 0);
}

TEST_F(AzioniEmail, LaCatturaDellaPostaSceglieConQuestoDialogo)
{
    RegistraClassiCRM();
    ASSERT_TRUE(SceltaAzioniEmail());
    const TMessaggioPerAzioni msg{QStringLiteral("info@rossi.it"), QStringLiteral("noi@ditta.it"),
                                  QStringLiteral("Ordine"), QStringLiteral("INBOX/1")};
    const auto premi = [](const char *pulsante) {
        QTimer::singleShot(0, [pulsante] {
            auto *d = qobject_cast<TFWlra0024d *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            EXPECT_EQ(d->_CampiMsg.DA, QStringLiteral("info@rossi.it"));
            EXPECT_EQ(d->_CampiMsg.IDEntry, QStringLiteral("INBOX/1"));
            QTest::mouseClick(d->findChild<QPushButton *>(QLatin1String(pulsante)), Qt::LeftButton);
        });
    };
    TEsitoAzioniEmail esito;
    premi("btAllegaAttivita");
    EXPECT_TRUE(SceltaAzioniEmail()(nullptr, msg, esito));
    EXPECT_EQ(esito._Selezione, 3);
    premi("btChiudi");
    EXPECT_FALSE(SceltaAzioniEmail()(nullptr, msg, esito));
}
