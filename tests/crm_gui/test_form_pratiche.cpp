// The case form opened by its choice with a key: that case with its activities, an edit given up
// with Esc asking first (No keeps the edit), the notes read-only outside an edit, and a new case
// taking the proposed number and its account's agents, saved with F10.

#include "crm/activities/analyses/form_pratiche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/dlg_memo.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/menu/scelte.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct FormPratiche : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Modulo;
    QStringList Errori;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'WLRA0026F', 0, 2);
INSERT INTO Clienti (IdConto, RagioneSociale, IdAgente1) VALUES ('00000001', 'Uno', 'A1');
INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (3, 2026, 4);
INSERT INTO xcom_Pratiche (AnnoPra, NumeroPra, KPratica, DsPratica, FlStatoPra, Data, IdContoTp, IdConto)
  VALUES (2026, 3, 1, 'Terza', 0, '2026-02-01 00:00:00', 'CL', '00000001'),
         (2026, 4, 2, 'Quarta', 0, '2026-02-02 00:00:00', 'CL', '00000001');
INSERT INTO Contatori (Tabella, Contatore) VALUES ('xcom_Pratiche', 2);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, IdContoTp, IdConto, AnnoPra, NumeroPra, Descrizione)
  VALUES (100, 2026, 9, '2026-03-01 00:00:00', '2026-03-01 00:00:00', 'CL', '00000001', 2026, 4, 'Sopralluogo');
)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Data = EncodeDate(2026, 3, 5);
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0026F")});
        XCOM_Parametri() = TXCOM_Parametri();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(&Ditta.Db);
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
        Modulo.reset();
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    QString Testo(TFwlra0026f *f, const char *c) { return f->tMain->FieldByName(QLatin1String(c))->AsString(); }
    TFwlra0026f *Apri(const QString &scelta)
    {
        GestisciScelta(&Principale, QStringLiteral("WLRA"), scelta);
        return qobject_cast<TFwlra0026f *>(IstanzaScelta(QStringLiteral("TFwlra0026f")).data());
    }
    // What "Note" shows: title, text, read-only; typed text (when not read-only) saved with "&Salva".
    struct TMemoVisto {
        QString Titolo, Testo;
        bool SolaLettura = false;
    };
    TMemoVisto Note(TFwlra0026f *f, const QString &aggiunta = {})
    {
        TMemoVisto v;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<TFDlgMemo *>(QApplication::activeModalWidget());
            if (!d)
                return;
            v = {d->windowTitle(), d->Memo->toPlainText(), d->Memo->isReadOnly()};
            if (aggiunta.isEmpty() || v.SolaLettura) {
                d->reject();
                return;
            }
            d->Memo->moveCursor(QTextCursor::End);
            QTest::keyClicks(d->Memo, aggiunta);
            QTest::mouseClick(d->btSalva, Qt::LeftButton);
        });
        QTest::mouseClick(f->btNote, Qt::LeftButton);
        QApplication::setActiveWindow(&Principale);
        return v;
    }
};

TEST_F(FormPratiche, ChiaveTastiEDomandaDiAbbandono)
{
    GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0026F;20264"));
    ASSERT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    auto *form = qobject_cast<TFwlra0026f *>(IstanzaScelta(QStringLiteral("TFwlra0026f")).data());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Gestione Pratiche"));
    ASSERT_EQ(form->tMain->RecordCount(), 1);
    EXPECT_EQ(Testo(form, "DsPratica"), QStringLiteral("Quarta"));
    ASSERT_EQ(form->FFrameGM->qRicerca->RecordCount(), 1);
    EXPECT_EQ(form->FFrameGM->qRicerca->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Sopralluogo"));

    const qsizetype domande = Ui.Domande.size();
    // Asked again while open: told, and the open form stays on its case.
    GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0026F;20265"));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Gestione pratiche  già attiva"));
    EXPECT_EQ(Testo(form, "DsPratica"), QStringLiteral("Quarta"));

    // F3 edits; Esc asks first: No keeps the typing, Yes gives it up.
    form->eDsPratica->setFocus();
    QTest::keyClick(form->eDsPratica, Qt::Key_F3);
    ASSERT_EQ(form->tMain->State(), dsEdit);
    QTest::keyClick(form->eDsPratica, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->eDsPratica, QStringLiteral("Cambiata"));
    Ui.Rispondi(TRispostaUi::No);
    QTest::keyClick(form->eDsPratica, Qt::Key_Escape);
    ASSERT_EQ(Ui.Domande.size(), domande + 1);
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Confermi abbanodono modifiche ?"));
    EXPECT_EQ(form->tMain->State(), dsEdit);
    // The No is a silent abort, as the application's handler treats it.
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Operation aborted")});
    Errori.clear();
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(form->eDsPratica, Qt::Key_Escape);
    EXPECT_EQ(form->tMain->State(), dsBrowse);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsPratica FROM xcom_Pratiche WHERE NumeroPra = 4")).toString(),
              QStringLiteral("Quarta"));

    // F3 and F10: the edit saved.
    QTest::keyClick(form->eDsPratica, Qt::Key_F3);
    QTest::keyClick(form->eDsPratica, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->eDsPratica, QStringLiteral("Rinnovata"));
    QTest::keyClick(form->eDsPratica, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsPratica FROM xcom_Pratiche WHERE NumeroPra = 4")).toString(),
              QStringLiteral("Rinnovata"));
}

TEST_F(FormPratiche, NotePraticaInSolaLetturaFuoriDallaModifica)
{
    Ditta.Esegui(QStringLiteral("UPDATE xcom_Pratiche SET Note = 'Cliente da richiamare' WHERE NumeroPra = 4"));
    TFwlra0026f *form = Apri(QStringLiteral("WLRA0026F;20264"));
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    TMemoVisto v = Note(form, QStringLiteral(" ignorato"));
    EXPECT_EQ(v.Titolo, QStringLiteral("Note Pratica"));
    EXPECT_EQ(v.Testo, QStringLiteral("Cliente da richiamare"));
    EXPECT_TRUE(v.SolaLettura);
    EXPECT_EQ(Testo(form, "Note"), QStringLiteral("Cliente da richiamare"));

    // In an edit the notes are written, and saved with the case.
    form->eDsPratica->setFocus();
    QTest::keyClick(form->eDsPratica, Qt::Key_F3);
    ASSERT_EQ(form->tMain->State(), dsEdit) << Errori.join(QLatin1Char('|')).toStdString() << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    v = Note(form, QStringLiteral(" entro lunedi"));
    EXPECT_FALSE(v.SolaLettura);
    EXPECT_EQ(Testo(form, "Note"), QStringLiteral("Cliente da richiamare entro lunedi"));
    form->eDsPratica->setFocus();
    QTest::keyClick(form->eDsPratica, Qt::Key_F10);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Note FROM xcom_Pratiche WHERE NumeroPra = 4")).toString(),
              QStringLiteral("Cliente da richiamare entro lunedi"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(FormPratiche, NuovaPraticaPrendeGliAgentiDelConto)
{
    // The new case's year is the accounting period of the working date.
    Ditta.Esegui(QStringLiteral(R"(
UPDATE Clienti SET IdAgente2 = 'B2' WHERE IdConto = '00000001';
CREATE TABLE ProtContabili (Esercizio INTEGER NOT NULL PRIMARY KEY, DataStGiornale DATETIME, DataInizio DATETIME NOT NULL,
  DataFine DATETIME NOT NULL, NumeroMesi SMALLINT NOT NULL DEFAULT 12, EsercizioPrec INTEGER NOT NULL DEFAULT 0,
  EsercizioSucc INTEGER NOT NULL DEFAULT 0, FlChiusura SMALLINT NOT NULL DEFAULT 0, FlApertura SMALLINT NOT NULL DEFAULT 0,
  ProtStGiornale INTEGER NOT NULL DEFAULT 0);
INSERT INTO ProtContabili (Esercizio, DataInizio, DataFine) VALUES (2026, '2026-01-01 00:00:00', '2026-12-31 00:00:00');
)"));
    TFwlra0026f *form = Apri(QStringLiteral("WLRA0026F"));
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    form->eDsPratica->setFocus();
    QTest::keyClick(form->eDsPratica, Qt::Key_F4);
    ASSERT_EQ(form->tMain->State(), dsInsert) << Errori.join(QLatin1Char('|')).toStdString() << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->tMain->FieldByName(QStringLiteral("NumeroPra"))->AsInteger(), 5);
    QTest::keyClicks(form->eDsPratica, QStringLiteral("Nuova"));
    form->tMain->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
    // The agents' edits cannot be typed into: they follow the account.
    EXPECT_TRUE(form->eIdAgente1->isReadOnly());
    form->eIdConto->setFocus();
    QTest::keyClicks(form->eIdConto, QStringLiteral("00000001"));
    QTest::keyClick(form->eIdConto, Qt::Key_Tab);
    EXPECT_EQ(Testo(form, "IdAgente1"), QStringLiteral("A1"));
    EXPECT_EQ(Testo(form, "IdAgente2"), QStringLiteral("B2"));
    form->eDsPratica->setFocus();
    QTest::keyClick(form->eDsPratica, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT IdAgente1 || '/' || IdAgente2 FROM xcom_Pratiche WHERE "
                                          "DsPratica = 'Nuova'"))
                  .toString(),
              QStringLiteral("A1/B2"));
}

} // namespace
