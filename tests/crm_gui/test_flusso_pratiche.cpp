// The case-flow tree over a temporary company: its keys (F12 builds, Shift+F12 and Ctrl+F12 open
// and close every node, F11 opens the current node), the nodes' texts and pictures, a case
// without activities, an account without cases, and an attachment opened through a recording
// stand-in for the file opener.

#include "crm/activities/analyses/flusso_pratiche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

// Drives the case-flow form with simulated keys over a company seeded by SQL, then checks the tree
// it builds and what its nodes open. The fixture replaces process-wide state (current user,
// parameters, the error and menu hooks) before the form exists and puts it back afterwards, so the
// form may be opened only once SetUp has finished. What the form does comes back through three
// recorders: messages in Errori, menu requests in Scelte, attachments in the list the test hangs
// on EseguiFile.
struct FlussoPratiche : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Modulo;
    QStringList Errori, Scelte;

    void SetUp() override
    {
        // The numbers tie the rows together: activity 100 belongs to case 2026/3, case 2026/4 has
        // no activity and account 00000002 has no case. Both attachments carry KMovimenti 100 and
        // differ in FlOrigine, 0 against 2.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'WLRA0054D', 0, 2);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno'), ('00000002', 'Due');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
INSERT INTO xcom_Pratiche (AnnoPra, NumeroPra, KPratica, DsPratica, FlStatoPra, Data, IdContoTp, IdConto)
  VALUES (2026, 3, 1, 'Reclamo', 1, '2026-02-01 00:00:00', 'CL', '00000001'),
         (2026, 4, 2, 'Vuota', 0, '2026-02-02 00:00:00', 'CL', '00000001');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, IdContoTp, IdConto, IdTipoAttivita, FlStato,
  AnnoPra, NumeroPra, Descrizione)
  VALUES (100, 2025, 9, '2025-12-30 00:00:00', '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', 1, 2026, 3, 'Chiamata');
INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, Data, FlOrigine)
  VALUES (7, 100, 'ALL202600000001.pdf', 'Offerta', '2026-01-02 00:00:00', 0),
         (8, 100, 'PRA202600000002.pdf', 'Di una pratica numero 100', '2026-01-02 00:00:00', 2);
)"));
        // Code 5 is the IdUtente of the Accessi row inserted above; changing one without the other
        // separates the user from that row.
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Data = EncodeDate(2026, 3, 5);
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0054D")});
        XCOM_Parametri() = TXCOM_Parametri();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo = std::make_unique<TDMIXCOM>();
        // The module gets the address of the fixture's database. Ditta is declared before Modulo,
        // so it is still there when the module is destroyed.
        Modulo->SetDatabase(&Ditta.Db);
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        // The lambda captures the fixture itself, so TearDown has to clear the hook before the
        // object goes away.
        ProcSceltaMenu = [this](const QString &m, const QString &s) { Scelte << m + QLatin1Char('|') + s; };
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        // A failed ASSERT here makes gtest skip the test body but still run TearDown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    void TearDown() override
    {
        // The windows go first, while the module, the context and the hooks they may use still
        // exist. subWindowList returns a copy, so deleting inside the loop does not disturb it.
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        AzzeraStatoScelte();
        Modulo.reset();
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        ProcSceltaMenu = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
};

TEST_F(FlussoPratiche, TastiNodiEAllegato)
{
    GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0054D"));
    auto *form = qobject_cast<TFwlra0054d *>(IstanzaScelta(QStringLiteral("TFwlra0054d")).data());
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Analisi Flusso Pratiche"));
    QList<TXCOM_Allegati> aperti;
    // The attachment's data is recorded instead of opened, so no such file has to exist on disk.
    form->EseguiFile = [&](const TXCOM_Allegati &a) { aperti << a; };
    QTreeWidget *t = form->tvPratiche;

    // No account: refused, nothing built.
    QTest::keyClick(form->eIdConto, Qt::Key_F12);
    // Comparing the whole list also proves that the refusal gave one message and not several.
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Specificare un codice conto")});
    Errori.clear();

    form->tPars->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("00000001"));
    QTest::keyClick(form->eIdConto, Qt::Key_F12);
    ASSERT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(t->topLevelItemCount(), 2);
    QTreeWidgetItem *p3 = t->topLevelItem(0), *p4 = t->topLevelItem(1);
    // Case 3 is padded to eight digits, the date turns from 2026-02-01 to 01/02/2026 and
    // FlStatoPra 1 reads "(Chiusa)".
    EXPECT_EQ(p3->text(0), QStringLiteral("Nr.: 00000003 - Del : 01/02/2026 - Reclamo - (Chiusa) - "));
    EXPECT_EQ(p4->childCount(), 0) << "a case without activities is a bare root";
    ASSERT_EQ(p3->childCount(), 1);
    QTreeWidgetItem *mov = p3->child(0);
    // The text takes Numero 9, not the key 100, and DataInizio (1 March 2026), not Data (30
    // December 2025). Only the part up to the parenthesis is compared.
    EXPECT_TRUE(mov->text(0).startsWith(QStringLiteral("Nr.: 00000009 - Data Inizio : 01/03/2026 - Telefonata - Chiamata - (")))
        << mov->text(0).toStdString();
    // The case's own document keyed like the activity is not the activity's.
    ASSERT_EQ(mov->childCount(), 1);
    EXPECT_EQ(mov->child(0)->text(0), QStringLiteral("Offerta - "));
    EXPECT_FALSE(p3->icon(0).isNull());
    EXPECT_EQ(t->focusWidget() == t || QApplication::focusWidget() == t, true);

    QTest::keyClick(t, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(p3->isExpanded() && mov->isExpanded());
    QTest::keyClick(t, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_FALSE(p3->isExpanded() || mov->isExpanded());

    // F11 opens the current node: the case, the activity, the attachment's file.
    t->setCurrentItem(p4);
    QTest::keyClick(t, Qt::Key_F11);
    t->setCurrentItem(mov);
    QTest::keyClick(t, Qt::Key_F11);
    // A case is passed as year and number run together, 2026 and 4 giving 20264; an activity is
    // passed by its key, 100.
    EXPECT_EQ(Scelte, (QStringList{QStringLiteral("WLRA|WLRA0026F;20264"), QStringLiteral("WLRA|WLRA0013F;100")}));
    t->setCurrentItem(mov->child(0));
    QTest::keyClick(t, Qt::Key_F11);
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_EQ(aperti[0].TipoAllegato, 0);
    EXPECT_EQ(aperti[0].NomeFile, QStringLiteral("ALL202600000001.pdf"));
    // The activity's own year is 2025, while the attachment's date and file name say 2026, so
    // swapping the two fields would show here.
    EXPECT_EQ(aperti[0].Anno, 2025);
    EXPECT_EQ(aperti[0].AnnoAll, 2026);
    EXPECT_EQ(aperti[0].IdConto, QStringLiteral("00000001"));

    // An account without cases: the message, the previous tree stays.
    form->tPars->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("00000002"));
    QTest::keyClick(form->eIdConto, Qt::Key_F12);
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Nessuna pratica trovata !")});
    EXPECT_EQ(t->topLevelItemCount(), 2);
}

} // namespace
