// The activity types form opened by its menu choice: the customer e-mail settings hidden when the
// site sends no customer e-mail, the category checked, a type in use kept, an unused one deleted.

#include "crm/activities/forms/codici_attivita.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/apri_programma.h"
#include "context/dmi_base.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/menu/scelte.h"
#include "ui/controls/contenitori_tasti.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Drives two forms of the CRM module through their menu choices and checks what reaches the
// company database. SetUp fills the tables, grants the current user one choice and ties it to a
// button; Apri clicks the button and hands back the form that the choice registry then holds. The
// tests move the form's dataset with Trova, act through key presses and read the tables again with
// SQL. Errors raised inside events end up in Errori and questions are answered by Ui, so a test
// prepares its answer before the key that asks. User, parameters, registered classes and error
// handler are global and are put back in TearDown.
struct CausaliAttivita : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    QPushButton *Voce = nullptr;
    QStringList Errori;

    void SetUp() override
    {
        // TEL and X'Y each have a movement while VIS has none, which is what separates the refused
        // deletions from the accepted one. TEL is also the only type with a group, a text and a
        // category filled in.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'WLRA0006F', 0, 2);
INSERT INTO xcom_TipologiaAtt VALUES (1, 'Commerciale');
INSERT INTO xcom_GruppiAttivita VALUES ('VEND', 'Vendite');
INSERT INTO xcom_TestiInvio (IdTesto, DsTesto) VALUES ('CONF', 'Conferma appuntamento');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, IdGruppo, FlEmailCli, IdTesto, IdTipologiaAtt)
    VALUES ('TEL', 'Telefonata', 'VEND', 1, 'CONF', 1);
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('VIS', 'Visita');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('X''Y', 'Con apice');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdTipoAttivita) VALUES (1, 2026, 1, 'TEL');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdTipoAttivita) VALUES (2, 2026, 2, 'X''Y');
)"));
        TUtenteCorrente &u = UtenteCorrente();
        // The code must equal the IdUtente of the Accessi row inserted above, and the module and
        // choice lists must name what the button opens.
        u.Codice = 5;
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0006F")});
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        AzzeraStatoScelte();
        RegistraClassiCRM();
        // The handler fills the fixture's own list, so it is removed in TearDown before that list
        // is destroyed.
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Voce = new QPushButton(QStringLiteral("Causali"), &Principale);
        Voce->setGeometry(0, 0, 80, 24);
        QObject::connect(Voce, &QPushButton::clicked, Voce, [this] {
            // The choice runs inside ProteggiEvento, so that a failure while opening shows up in
            // Errori, which Apri checks straight after the click.
            ProteggiEvento([this] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0006F")); });
        });
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        // Key presses and focus changes depend on an active window, so the test stops here if
        // activation does not arrive.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    void TearDown() override
    {
        // subWindowList returns a list of its own, so deleting the windows does not disturb the
        // loop. The forms go before the data module is released below.
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        AzzeraStatoScelte();
        for (const char *c : {"TFwlra0010f", "TFwlra0006f", "TFwlra0007f"})
            RimuoviClasseScelta(QString::fromLatin1(c));
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        // Both objects are global: without this the user of one test, or the e-mail flag set by
        // another, would carry over into the next.
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The
    // result may therefore be null, when no instance exists or it has another class, and callers
    // assert on it before going on.
    TFwlra0006f *Apri()
    {
        QTest::mouseClick(Voce, Qt::LeftButton);
        EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
        auto *form = qobject_cast<TFwlra0006f *>(IstanzaScelta(QStringLiteral("TFwlra0006f")).data());
        EXPECT_TRUE(form && form->tTipoAttivita->Active());
        return form;
    }
    // Makes the record with this code the current one of the form's dataset; the edits and
    // deletions that follow act on it. False means that no such code was found.
    bool Trova(TFwlra0006f *form, const QString &codice)
    {
        return form->tTipoAttivita->Locate(QStringLiteral("IdTipoAttivita"), codice, {});
    }
    // Counts the rows in the database rather than in the form's dataset. Quotes are doubled for
    // the literal, so X'Y is searched as 'X''Y'; the replacement works on a copy because it
    // changes the string in place.
    int Tipi(const QString &codice)
    {
        return Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_TipoAttivita WHERE IdTipoAttivita = ") +
                            QStringLiteral("'") + QString(codice).replace(QLatin1Char('\''), QStringLiteral("''")) +
                            QStringLiteral("'"))
            .toInt();
    }
    // F5 on the form, the deletion confirmed.
    void Elimina(TFwlra0006f *form)
    {
        // The answer has to be ready first: keyClick delivers the key synchronously, so the
        // question is asked before it returns.
        Ui.Rispondi(TRispostaUi::Si);
        form->eDsTipoAttivita->setFocus();
        QTest::keyClick(form->eDsTipoAttivita, Qt::Key_F5);
    }
};

} // namespace

TEST_F(CausaliAttivita, SenzaEmailAlClienteLeImpostazioniSonoNascosteEIValoriRestano)
{
    // Indexed by the flag, to compare the space below the last control in the two layouts after
    // the loop.
    int margine[2] = {};
    // Going by the checks below, 0 shows the e-mail settings and 1 hides them, the reverse of what
    // the flag's name suggests.
    for (int flag : {0, 1}) {
        XCOM_Parametri().FlEmailCliente = flag;
        TFwlra0006f *form = Apri();
        ASSERT_TRUE(form);
        ASSERT_TRUE(Trova(form, QStringLiteral("TEL")));
        // isHidden reports the widget's own state, whereas isVisible would also be false because
        // of a hidden parent.
        for (QWidget *w : std::initializer_list<QWidget *>{form->cbFlEmailCli, form->eIdTesto, form->lIdTesto,
                                                          form->lDsTesto})
            EXPECT_EQ(w->isHidden(), flag == 1) << w->objectName().toStdString() << " " << flag;
        EXPECT_FALSE(form->cbFlPratica->isHidden());
        // No empty band where the hidden rows were: the next row follows the successive type's.
        EXPECT_EQ(form->cbFlPratica->y() - form->eIdTipoAttivitaSucc->y(), flag == 1 ? 32 : 92) << flag;
        // Distance from the last control to the bottom edge. If the rows closed up but the form
        // kept its height, this would grow by the 60 pixels (92 - 32) that the rows gave back.
        margine[flag] = form->height() - form->cbFlUtilizzo->geometry().bottom();
        EXPECT_FALSE(HaTabStop(form->cbFlUtilizzo));
        EXPECT_TRUE(HaTabStop(form->cbFlPratica));
        EXPECT_EQ(form->lDsGruppo->text(), QStringLiteral("Vendite"));
        EXPECT_EQ(form->lDsTipologiaAtt->text(), QStringLiteral("Commerciale"));
        // The description changed with the keyboard and saved: the hidden settings keep their values.
        form->eDsTipoAttivita->setFocus();
        // F3 comes before the typing and F10 after it; Ctrl+A makes the new text replace the old
        // one. The text carries the flag, so the second pass cannot succeed on what the first one
        // saved.
        QTest::keyClick(form->eDsTipoAttivita, Qt::Key_F3);
        QTest::keyClick(form->eDsTipoAttivita, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form->eDsTipoAttivita, QStringLiteral("Telefonata %1").arg(flag));
        QTest::keyClick(form->eDsTipoAttivita, Qt::Key_F10);
        EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
        // One string covers the three columns: the pass with flag 1 expects "Telefonata 1/1/CONF".
        // A setting lost to NULL would make the whole concatenation NULL and fail the comparison.
        EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsTipoAttivita || '/' || FlEmailCli || '/' || IdTesto "
                                              "FROM xcom_TipoAttivita WHERE IdTipoAttivita = 'TEL'"))
                      .toString(),
                  QStringLiteral("Telefonata %1/1/CONF").arg(flag));
        SottoFinestraForm(form)->close();
        // Runs the pending deferred deletions now, since no event loop is turning here. The next
        // pass needs a form built anew under the other flag, and the check below confirms that the
        // old instance is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(IstanzaScelta(QStringLiteral("TFwlra0006f")));
    }
    EXPECT_EQ(margine[1], margine[0]); // the form shrinks with the rows
}

TEST_F(CausaliAttivita, UnaCategoriaInesistenteERifiutata)
{
    TFwlra0006f *form = Apri();
    ASSERT_TRUE(form);
    ASSERT_TRUE(Trova(form, QStringLiteral("VIS")));
    form->eIdTipologiaAtt->setFocus();
    QTest::keyClick(form->eIdTipologiaAtt, Qt::Key_F3);
    QTest::keyClick(form->eIdTipologiaAtt, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->eIdTipologiaAtt, QStringLiteral("9"));
    QTest::keyClick(form->eIdTipologiaAtt, Qt::Key_F10);
    // Comparing the whole list also proves that the refusal was reported once and with no other
    // error beside it.
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Codice tipologia non valido")});
    // VIS was inserted without a category, and toInt gives 0 for a NULL, so 0 here means that the
    // 9 was not written.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT IdTipologiaAtt FROM xcom_TipoAttivita WHERE IdTipoAttivita = 'VIS'"))
                  .toInt(),
              0);

    Errori.clear();
    // F3 is not pressed again: after the refusal the record can still be corrected in place and
    // saved with F10.
    QTest::keyClick(form->eIdTipologiaAtt, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->eIdTipologiaAtt, QStringLiteral("1"));
    QTest::keyClick(form->eIdTipologiaAtt, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT IdTipologiaAtt FROM xcom_TipoAttivita WHERE IdTipoAttivita = 'VIS'"))
                  .toInt(),
              1);
    EXPECT_EQ(form->lDsTipologiaAtt->text(), QStringLiteral("Commerciale"));
}

TEST_F(CausaliAttivita, UnTipoMovimentatoResta_UnoLiberoSiElimina)
{
    TFwlra0006f *form = Apri();
    ASSERT_TRUE(form);

    // A code holding a quote is a literal of the check, not SQL: refused as the others.
    for (const QString &codice : {QStringLiteral("TEL"), QStringLiteral("X'Y")}) {
        // Errori accumulates, so it is emptied before each code; otherwise the second comparison
        // would see two messages.
        Errori.clear();
        ASSERT_TRUE(Trova(form, codice));
        Elimina(form);
        EXPECT_EQ(Errori, QStringList{QStringLiteral("Attività gia movimentata, operazione annullata !")});
        EXPECT_EQ(Tipi(codice), 1) << codice.toStdString();
    }

    Errori.clear();
    ASSERT_TRUE(Trova(form, QStringLiteral("VIS")));
    Elimina(form);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Tipi(QStringLiteral("VIS")), 0);
    // One question for each deletion, TEL, X'Y and VIS: the confirmation is asked even when the
    // type is then refused.
    EXPECT_EQ(Ui.Domande.size(), 3);
}

TEST_F(CausaliAttivita, LeTipologieValutazioniSiApronoDallaLoroSceltaESiInseriscono)
{
    // SetUp grants only WLRA0006F, so this choice needs its own access row and its own entry in
    // the user's list.
    Ditta.Esegui(QStringLiteral("INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES "
                                "(5, 'WLRA0007F', 0, 2);"));
    UtenteCorrente().ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0007F")});
    // Called directly because the fixture's button is tied to the other choice, with the same
    // wrapper so that errors still reach Errori.
    ProteggiEvento([this] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0007F")); });
    ASSERT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    auto *form = qobject_cast<TFwlra0007f *>(IstanzaScelta(QStringLiteral("TFwlra0007f")).data());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tipologie Valutazioni"));
    auto *etichetta = form->findChild<QLabel *>(QStringLiteral("lIdValutazione"));
    ASSERT_TRUE(etichetta);
    EXPECT_EQ(etichetta->text(), QStringLiteral("Codice Valutazione:"));

    form->eIdValutazione->setFocus();
    // F4 opens the new record before anything is typed, and F10 saves it from the second field.
    // The query below then reads the row from the table, not from the form.
    QTest::keyClick(form->eIdValutazione, Qt::Key_F4);
    QTest::keyClicks(form->eIdValutazione, QStringLiteral("A"));
    form->eDsValutazione->setFocus();
    QTest::keyClicks(form->eDsValutazione, QStringLiteral("Cliente strategico"));
    QTest::keyClick(form->eDsValutazione, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsValutazione FROM xcom_TipoValutazione WHERE IdValutazione = 'A'"))
                  .toString(),
              QStringLiteral("Cliente strategico"));
}
