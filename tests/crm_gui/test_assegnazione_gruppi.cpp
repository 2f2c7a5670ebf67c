// The users' and agents' group assignments opened by their menu choices: members dragged onto
// groups, removed with Del, the save that closes on success and keeps the form on a failure, and
// "&Chiudi" that always asks.

#include "crm/lists/tables/assegnazione_gruppi_form.h"

#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace
{

struct AssegnazioneGruppi : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    QStringList Errori;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'WLRA0039F', 0, 2),
  (5, 'WLRA0009F', 0, 2);
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Uno'), (2, 'Due'), (3, 'Tre');
INSERT INTO xcom_GruppiUtenti (IdGruppo, DsGruppo) VALUES ('COMM', 'Commerciale'), ('VUOTO', 'Senza membri');
INSERT INTO xcom_AssGruUte (IdGruppo, IdOperatore) VALUES ('COMM', 1);
INSERT INTO Agenti (IdAgente, DsAgente, FlUtilizzo) VALUES ('001', 'Rossi', 0), ('002', 'Bianchi', 0),
  ('009', 'Vecchio', 1);
INSERT INTO xcom_GruppiAgenti (IdGruppo, DsGruppo) VALUES ('NORD', 'Nord');
INSERT INTO xcom_AssGruAge (IdGruppo, IdAgente) VALUES ('NORD', '009');
)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0039F"), QStringLiteral("WLRA0009F")});
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        AzzeraStatoScelte();
        RimuoviClasseScelta(QStringLiteral("Tfwlra0039f"));
        RimuoviClasseScelta(QStringLiteral("Tfwlra0009f"));
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
    }

    template <class T> T *Apri(const char *scelta, const char *classe)
    {
        ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QLatin1String(scelta)); });
        EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
        auto *form = qobject_cast<T *>(IstanzaScelta(QLatin1String(classe)).data());
        if (form) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        }
        return form;
    }
    Tfwlra0039f *ApriUtenti() { return Apri<Tfwlra0039f>("WLRA0039F", "Tfwlra0039f"); }

    static QStringList Testi(QTreeWidget *t)
    {
        QStringList r;
        for (int i = 0; i < t->topLevelItemCount(); ++i) {
            QTreeWidgetItem *g = t->topLevelItem(i);
            QStringList figli;
            for (int j = 0; j < g->childCount(); ++j)
                figli << g->child(j)->text(0);
            r << (figli.isEmpty() ? g->text(0) : g->text(0) + QLatin1Char(':') + figli.join(QLatin1Char(',')));
        }
        return r;
    }
    static QPoint Centro(QTreeWidget *t, QTreeWidgetItem *v) { return t->visualItemRect(v).center(); }

    // The member clicked in the list, then dragged (with what the list puts in the drag) onto a
    // point of the groups' tree: true when the tree took the drop.
    static bool Trascina(TFAssegnazioneGruppi *form, int membro, QPoint punto)
    {
        QTreeWidgetItem *v = form->TVUtenti->topLevelItem(membro);
        QTest::mouseClick(form->TVUtenti->viewport(), Qt::LeftButton, Qt::NoModifier, Centro(form->TVUtenti, v));
        QAbstractItemModel *modello = form->TVUtenti->model();
        std::unique_ptr<QMimeData> dati(modello->mimeData({modello->index(membro, 0)}));
        QWidget *bersaglio = form->TVGruUte->viewport();
        QDragEnterEvent entra(punto, Qt::CopyAction | Qt::MoveAction, dati.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bersaglio, &entra);
        QDragMoveEvent muovi(punto, Qt::CopyAction | Qt::MoveAction, dati.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bersaglio, &muovi);
        if (!muovi.isAccepted())
            return false;
        QDropEvent lascia(punto, Qt::CopyAction | Qt::MoveAction, dati.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bersaglio, &lascia);
        return lascia.isAccepted();
    }
    QStringList Righe()
    {
        QStringList r;
        QSqlQuery q = Ditta.Db.Esegui(
            QStringLiteral("SELECT IdGruppo, IdOperatore FROM xcom_AssGruUte ORDER BY IdGruppo, IdOperatore"));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        return r;
    }
};

TEST_F(AssegnazioneGruppi, TrascinaSuUnGruppoRifiutaIMembriEIDuplicatiEliminaConCanc)
{
    Tfwlra0039f *form = ApriUtenti();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Assegnazione Utenti / Gruppi"));
    EXPECT_EQ(form->btEsegui->text(), QStringLiteral("&Salvataggio"));
    // Both trees paint once loaded.
    EXPECT_TRUE(form->TVUtenti->updatesEnabled() && form->TVGruUte->updatesEnabled());
    EXPECT_EQ(Testi(form->TVUtenti), QStringList({"Uno", "Due", "Tre"}));
    EXPECT_EQ(Testi(form->TVGruUte), QStringList({"Commerciale:Uno", "Senza membri"}));
    QTreeWidgetItem *comm = form->TVGruUte->topLevelItem(0);
    QTreeWidgetItem *vuoto = form->TVGruUte->topLevelItem(1);

    // Onto the group without members, then onto a member's node (refused).
    EXPECT_TRUE(Trascina(form, 2, Centro(form->TVGruUte, vuoto)));
    EXPECT_TRUE(vuoto->isExpanded());
    EXPECT_FALSE(Trascina(form, 1, Centro(form->TVGruUte, comm->child(0))));
    EXPECT_EQ(Testi(form->TVGruUte), QStringList({"Commerciale:Uno", "Senza membri:Tre"}));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());

    // The same member twice on one group: the message, nothing added.
    EXPECT_TRUE(Trascina(form, 0, Centro(form->TVGruUte, comm)));
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Codice utente già assegnato al gruppo !"));
    EXPECT_EQ(Testi(form->TVGruUte), QStringList({"Commerciale:Uno", "Senza membri:Tre"}));

    // A drag that does not come from the members' list is refused.
    {
        QMimeData estranei;
        estranei.setText(QStringLiteral("Uno"));
        QDragMoveEvent muovi(Centro(form->TVGruUte, vuoto), Qt::CopyAction, &estranei, Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(form->TVGruUte->viewport(), &muovi);
        EXPECT_FALSE(muovi.isAccepted());
    }

    // Del on a group leaves it; on a member removes it.
    QTest::mouseClick(form->TVGruUte->viewport(), Qt::LeftButton, Qt::NoModifier, Centro(form->TVGruUte, comm));
    QTest::keyClick(form->TVGruUte, Qt::Key_Delete);
    EXPECT_EQ(Testi(form->TVGruUte), QStringList({"Commerciale:Uno", "Senza membri:Tre"}));
    QTest::mouseClick(form->TVGruUte->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Centro(form->TVGruUte, comm->child(0)));
    QTest::keyClick(form->TVGruUte, Qt::Key_Delete);
    EXPECT_EQ(Testi(form->TVGruUte), QStringList({"Commerciale", "Senza membri:Tre"}));
    // Nothing reaches the database before the save.
    EXPECT_EQ(Righe(), QStringList({"COMM/1"}));

    // Saved: the table rewritten, the form closed.
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Confermi aggiornamento definizione utenti / gruppi ?"));
    EXPECT_EQ(Righe(), QStringList({"VUOTO/3"}));
    QTest::qWait(0);
    EXPECT_TRUE(IstanzaScelta(QStringLiteral("Tfwlra0039f")).isNull() || !form->isVisible());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(AssegnazioneGruppi, SalvataggioFallitoLasciaApertoEChiudiChiedeSempre)
{
    Tfwlra0039f *form = ApriUtenti();
    ASSERT_TRUE(form);
    ASSERT_TRUE(Trascina(form, 1, Centro(form->TVGruUte, form->TVGruUte->topLevelItem(1))));
    Ditta.Esegui(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON xcom_AssGruUte WHEN NEW.IdOperatore = 2 "
                                "BEGIN SELECT RAISE(ABORT, 'inserimento rifiutato'); END"));
    // No to the question: nothing happens.
    Ui.Rispondi(TRispostaUi::No);
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    // Yes: the error shown, the old rows kept, the form open with what the user arranged.
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(form->btEsegui, Qt::LeftButton);
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.Messaggi[0].testo.contains(QStringLiteral("inserimento rifiutato")))
        << Ui.Messaggi[0].testo.toStdString();
    EXPECT_EQ(Righe(), QStringList({"COMM/1"}));
    QTest::qWait(0);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Testi(form->TVGruUte), QStringList({"Commerciale:Uno", "Senza membri:Due"}));
    EXPECT_FALSE(Ditta.Db.InTransaction());

    // "&Chiudi" asks even with nothing changed since; No keeps the form, Yes closes it unsaved.
    Ui.Domande.clear();
    Ui.Rispondi(TRispostaUi::No);
    QTest::mouseClick(form->btChiudi, Qt::LeftButton);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Confermi abbandono modifiche ?"));
    QTest::qWait(0);
    EXPECT_TRUE(form->isVisible());
    Ui.Rispondi(TRispostaUi::Si);
    QTest::mouseClick(form->btChiudi, Qt::LeftButton);
    QTest::qWait(0);
    EXPECT_TRUE(IstanzaScelta(QStringLiteral("Tfwlra0039f")).isNull() || !form->isVisible());
    EXPECT_EQ(Righe(), QStringList({"COMM/1"}));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(AssegnazioneGruppi, AgentiFiltratiPerStatoIGruppiRestanoComeCaricati)
{
    auto *form = Apri<Tfwlra0009f>("WLRA0009F", "Tfwlra0009f");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Assegnazione Agenti / Gruppi"));
    EXPECT_EQ(form->cbStatoAgenti->currentText(), QStringLiteral("Attivi"));
    EXPECT_EQ(Testi(form->TVUtenti), QStringList({"001 - Rossi", "002 - Bianchi"}));
    EXPECT_EQ(Testi(form->TVGruUte), QStringList({"Nord:Vecchio"}));
    // Arrows move between the form's controls: the state is chosen by its initial, then End.
    form->cbStatoAgenti->setFocus();
    QTest::keyClick(form->cbStatoAgenti, Qt::Key_N);
    EXPECT_EQ(form->cbStatoAgenti->currentText(), QStringLiteral("Non Attivi"));
    EXPECT_EQ(Testi(form->TVUtenti), QStringList({"009 - Vecchio"}));
    EXPECT_TRUE(form->TVUtenti->updatesEnabled());
    QTest::keyClick(form->cbStatoAgenti, Qt::Key_End);
    EXPECT_EQ(Testi(form->TVUtenti), QStringList({"001 - Rossi", "002 - Bianchi", "009 - Vecchio"}));
    EXPECT_EQ(Testi(form->TVGruUte), QStringList({"Nord:Vecchio"}));
    EXPECT_TRUE(Trascina(form, 1, Centro(form->TVGruUte, form->TVGruUte->topLevelItem(0))));
    EXPECT_EQ(Testi(form->TVGruUte), QStringList({"Nord:Vecchio,Bianchi"}));
}

TEST_F(AssegnazioneGruppi, SenzaGruppiLaSceltaNonApre)
{
    Ditta.Esegui(QStringLiteral("DELETE FROM xcom_GruppiUtenti"));
    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0039F")); });
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Nessun gruppo utente definito !"));
    QTest::qWait(0);
    EXPECT_TRUE(IstanzaScelta(QStringLiteral("Tfwlra0039f")).isNull());
}

} // namespace
