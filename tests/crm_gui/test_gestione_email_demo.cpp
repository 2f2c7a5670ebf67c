// The mail form on a copy of the demo, opened by its menu choice as the administrator: the store
// the demo named in the preferences, a customer's message taken into a new activity of the
// account owning its address. With KP7_SCHERMATE set to a folder (and a real screen, e.g. under
// xvfb-run) the form is also photographed there.

#include "crm/activities/analyses/azioni_email.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/outlook/cattura_email.h"
#include "crm/activities/outlook/gestione_email.h"
#include "crm/registra_crm.h"
#include "demo_crm_gui.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/dati_ini.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

// Two tests drive the mail form on a copied demo company, from the menu choice to the resulting
// activity. Each opens the form through the menu, finds its instance by class name, clicks a
// message in the list and presses the execute button. One test replaces the action chooser with a
// callback, while the other lets the real modal dialogs open and works them from timers. Both
// compare the highest movement key before and after, then look at the recorded menu choices and
// errors. The fixture changes process-wide settings, so it saves them at construction and puts
// them back after the base teardown.
struct GestioneEmailDemo : DemoCRMGui {
    QString RegistroSalvato = DatiINI().REG_PATH_BASE;
    // A null array means the variable was unset, which TearDown tells apart from one set to an
    // empty value.
    QByteArray MaildirPrima = qgetenv("MAILDIR");

    // Both settings are changed before Prepara, so whatever it opens already sees them. MAILDIR
    // names a folder other than the demo's, so a form that followed the environment would fail the
    // path check in the first test.
    void SetUp() override
    {
        // The preferences decide, not the environment.
        qputenv("MAILDIR", Dir.filePath(QStringLiteral("nessuna")).toUtf8());
        DatiINI().REG_PATH_BASE = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\");
        Prepara({.Scelte = {QStringLiteral("WLRA0064D")}, .Classi = {QStringLiteral("Tfwlra0064d")}});
    }
    // Clears any chooser callback left by an earlier test, since the hook is global. With none
    // installed the real chooser opens, which the second test relies on.
    void PrimaDelModulo() override { ImpostaSceltaAzioniEmail(nullptr); }
    void TearDown() override
    {
        DemoCRMGui::TearDown();
        DatiINI().REG_PATH_BASE = RegistroSalvato;
        if (MaildirPrima.isNull())
            qunsetenv("MAILDIR");
        else
            qputenv("MAILDIR", MaildirPrima);
    }
};

TEST_F(GestioneEmailDemo, UnMessaggioDelClienteDiventaUnaSuaAttivita)
{
    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0064D")); });
    auto *form = qobject_cast<Tfwlra0064d *>(IstanzaScelta(QStringLiteral("Tfwlra0064d")).data());
    // The cast gives null when no form was made or it has another class, and everything below
    // dereferences it.
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    // Cleaning both paths keeps a trailing or doubled separator from counting as a difference.
    EXPECT_EQ(QDir::cleanPath(form->Archivio()->Radice()), QDir::cleanPath(Demo.Cartella + QStringLiteral("Posta")));
    ASSERT_EQ(form->TVCartelle->topLevelItemCount(), 3);
    ASSERT_EQ(form->lvItems->topLevelItemCount(), 4);
    if (QMdiSubWindow *s = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        s->showMaximized();

    QTreeWidget *l = form->lvItems;
    // Item views take mouse events on their viewport, and visualItemRect is in the same
    // coordinates.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(1)).center());
    EXPECT_EQ(form->lvAttachments->count(), 2);
    EXPECT_TRUE(form->memoItem->toPlainText().startsWith(QStringLiteral("In allegato l'ordine firmato")));
    Fotografa(form->window(), "gestione_email.png");

    // The first message, from the address of Caseificio D'Angelo, as a new "E-mail" activity.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(0)).center());
    // Stands in for a user confirming the chooser: it fills in the result and returns true so the
    // form carries on.
    ImpostaSceltaAzioniEmail([](QWidget *, const TMessaggioPerAzioni &, TEsitoAzioniEmail &e) {
        e._Selezione = 1;
        e._IdTipoAttivita = QStringLiteral("EMAIL");
        e._DataAttivita = UtenteCorrente().Data;
        return true;
    });
    form->CartellaTemp = Dir.filePath(QStringLiteral("temp"));
    const qint64 prima = Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT MAX(KMovimenti) FROM xcom_Movimenti")).toLongLong();
    // The answer is queued before the click because any question is raised while mouseClick is
    // still running.
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    const qint64 k = Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT MAX(KMovimenti) FROM xcom_Movimenti")).toLongLong();
    ASSERT_GT(k, prima);
    // Joins the account type, account, origin and description in one value: CL and 00000001 give
    // CL00000001, followed by origin 4 and the message's subject.
    EXPECT_EQ(Connessioni->Azienda
                  ->ValoreSQL(QStringLiteral("SELECT IdContoTp || IdConto || '|' || FlOrigine || '|' || Descrizione "
                                             "FROM xcom_Movimenti WHERE KMovimenti = %1")
                                  .arg(k))
                  .toString(),
              QStringLiteral("CL00000001|4|Richiesta listino 2025"));
    // Comparing the whole list also proves that only one choice was made. A new key of 57 would
    // give "WLRA|WLRA0013F;57".
    EXPECT_EQ(Scelte, QStringList{QStringLiteral("WLRA|WLRA0013F;") + QString::number(k)});
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(GestioneEmailDemo, LaSelezioneProponeIlContoDelMittente)
{
    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0064D")); });
    auto *form = qobject_cast<Tfwlra0064d *>(IstanzaScelta(QStringLiteral("Tfwlra0064d")).data());
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    form->CartellaTemp = Dir.filePath(QStringLiteral("temp"));
    QTreeWidget *l = form->lvItems;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(0)).center());
    const qint64 prima =
        Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT MAX(KMovimenti) FROM xcom_Movimenti")).toLongLong();

    // The real chooser: a new activity, whose selection proposes the sender's account once an
    // incoming type is typed; given up, the chooser stays until closed.
    QString conto, nome, indirizzo;
    // Starts false, so the check below fails if the timer's code never gets this far.
    bool sceltaAncoraAperta = false;
    // Armed before the click on btEsegui, which does not return while the chooser is open. The
    // zero timer fires inside the chooser's own event loop, and the captured locals are still
    // alive then.
    QTimer::singleShot(0, [&] {
        auto *scelta = qobject_cast<TFWlra0024d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(scelta);
        // The same arrangement one level down: armed first, then fired once btNuovaAttivita has
        // opened the second dialog.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<Tfwlra0024d_001 *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            // Focus events reach a widget only in the active window, and the account proposal
            // depends on them.
            QApplication::setActiveWindow(d);
            d->eIdTipoAttivita->setFocus();
            QTest::keyClicks(d->eIdTipoAttivita, QStringLiteral("EMAIL"));
            // Leaving the field is what triggers the proposal, so the three values are read only
            // after the Tab.
            QTest::keyClick(d->eIdTipoAttivita, Qt::Key_Tab);
            conto = d->eIdConto->text();
            nome = d->_RagioneSociale->text();
            indirizzo = d->_Email->text();
            Fotografa(d, "selezione_email.png");
            QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
        });
        QTest::mouseClick(scelta->btNuovaAttivita, Qt::LeftButton);
        // Reached once the inner dialog has been cancelled and its click has returned, but before
        // this chooser is closed.
        sceltaAncoraAperta = scelta->isVisible();
        QTest::mouseClick(scelta->btChiudi, Qt::LeftButton);
    });
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_EQ(conto, QStringLiteral("00000001"));
    EXPECT_EQ(nome, Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = "
                                                                   "'00000001'")).toString());
    EXPECT_FALSE(indirizzo.isEmpty());
    EXPECT_TRUE(sceltaAncoraAperta);
    // An unchanged maximum shows that giving up inserted no movement.
    EXPECT_EQ(Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT MAX(KMovimenti) FROM xcom_Movimenti")).toLongLong(),
              prima);
    EXPECT_TRUE(Scelte.isEmpty());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

} // namespace
