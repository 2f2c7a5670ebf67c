// The send texts form opened by its menu choice: the placeholders listed and dropped at the end of
// the body while editing, the template button, the refused codes and files, the body a file
// replaces.

#include "crm/lists/mail/testi_invio.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/ditta_crm.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/apri_programma.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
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

struct TestiInvio : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Crm;
    std::unique_ptr<TDMIXCOM_InviaDocs> Invio;
    QStringList Errori;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES (5, 'WLRA0099F', 0, 2);
INSERT INTO xcom_TestiInvio (IdTesto, DsTesto, Oggetto, Corpo) VALUES
  ('AVV', 'Avviso', 'Nuova attività', 'Gentile cliente,'),
  ('CHI', 'Chiusura', 'Attività chiusa', 'Chiusa');
)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0099F")});
        CartellaCustomCRM() = Ditta.Custom;
        ScriviFile(TDMIXCOM_InviaDocs::FileCampiVariabili(),
                   "SELECT M.KMovimenti, M.IdOperatore, M.IdTesto, C.RagioneSociale, M.Descrizione\r\n"
                   "FROM xcom_Movimenti M LEFT JOIN Clienti C ON C.IdConto = M.IdConto\r\n"
                   "WHERE M.KMovimenti = :Chiave");
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Crm = std::make_unique<TDMIXCOM>();
        Crm->SetDatabase(&Ditta.Db);
        Invio = std::make_unique<TDMIXCOM_InviaDocs>();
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
        RimuoviClasseScelta(QStringLiteral("TFwlra0099f"));
        Invio.reset();
        Crm.reset();
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        CartellaCustomCRM().clear();
    }

    static void ScriviFile(const QString &percorso, const QByteArray &dati)
    {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    TFwlra0099f *Apri()
    {
        ProteggiEvento([this] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0099F")); });
        EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
        auto *form = qobject_cast<TFwlra0099f *>(IstanzaScelta(QStringLiteral("TFwlra0099f")).data());
        EXPECT_TRUE(form && form->tTestiInvio->Active());
        return form;
    }
    QString Campo(const char *campo, const char *codice)
    {
        return Ditta.Valore(QStringLiteral("SELECT ") + QLatin1String(campo) +
                            QStringLiteral(" FROM xcom_TestiInvio WHERE IdTesto = '") + QLatin1String(codice) +
                            QLatin1Char('\''))
            .toString();
    }
    // The placeholder of the list's row dragged over the body and dropped at a point of it: true
    // when the body accepted it.
    static bool Trascina(TFwlra0099f *form, int riga, QPoint punto = QPoint(5, 5))
    {
        QAbstractItemModel *modello = form->lbCampiVariabili->model();
        std::unique_ptr<QMimeData> dati(modello->mimeData({modello->index(riga, 0)}));
        QWidget *bersaglio = form->mCorpo->viewport();
        QDragEnterEvent entra(punto, Qt::CopyAction | Qt::MoveAction, dati.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bersaglio, &entra);
        if (!entra.isAccepted())
            return false;
        QDropEvent lascia(punto, Qt::CopyAction | Qt::MoveAction, dati.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bersaglio, &lascia);
        return lascia.isAccepted();
    }
};

} // namespace

TEST_F(TestiInvio, CampiVariabiliOrdinatiETrascinatiInFondoAlCorpoSoloInModifica)
{
    TFwlra0099f *form = Apri();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Testi invio"));
    QStringList campi;
    for (int i = 0; i < form->lbCampiVariabili->count(); ++i)
        campi << form->lbCampiVariabili->item(i)->text();
    EXPECT_EQ(campi, (QStringList{QStringLiteral("[DESCRIZIONE]"), QStringLiteral("[IDOPERATORE]"),
                                  QStringLiteral("[IDTESTO]"), QStringLiteral("[KMOVIMENTI]"),
                                  QStringLiteral("[RAGIONESOCIALE]")}));
    ASSERT_TRUE(form->tTestiInvio->Locate(QStringLiteral("IdTesto"), QStringLiteral("AVV"), {}));

    // Browsing: refused, and no file button.
    EXPECT_TRUE(form->btDocEsterno->isHidden());
    EXPECT_FALSE(Trascina(form, 4));
    EXPECT_EQ(form->mCorpo->toPlainText(), QStringLiteral("Gentile cliente,"));

    // Editing: the button shows, the placeholder lands at the end whatever the point.
    form->mCorpo->setFocus();
    QTest::keyClick(form->mCorpo, Qt::Key_F3);
    EXPECT_FALSE(form->btDocEsterno->isHidden());
    QTest::keyClick(form->mCorpo, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(Trascina(form, 4));
    EXPECT_TRUE(Trascina(form, 0));
    QTest::keyClick(form->mCorpo, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Campo("Corpo", "AVV"), QStringLiteral("Gentile cliente,[RAGIONESOCIALE][DESCRIZIONE]"));
    EXPECT_TRUE(form->btDocEsterno->isHidden());

    // Inserting shows it too; Esc hides it again.
    form->eIdTesto->setFocus();
    QTest::keyClick(form->eIdTesto, Qt::Key_F4);
    EXPECT_FALSE(form->btDocEsterno->isHidden());
    QTest::keyClick(form->eIdTesto, Qt::Key_Escape);
    EXPECT_TRUE(form->btDocEsterno->isHidden());
}

TEST_F(TestiInvio, SenzaIlFileDeiCampiLaFormaSiApreConLElencoVuoto)
{
    QFile::remove(TDMIXCOM_InviaDocs::FileCampiVariabili());
    TFwlra0099f *form = Apri();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->lbCampiVariabili->count(), 0);
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Nessun file CampiCorpoEmail.cfg trovato !")});
}

TEST_F(TestiInvio, CodiciEFileRifiutati)
{
    TFwlra0099f *form = Apri();
    ASSERT_TRUE(form);
    // A new text without a code, then with a code already present: refused as typed and at the post.
    form->eIdTesto->setFocus();
    QTest::keyClick(form->eIdTesto, Qt::Key_F4);
    form->eDsTesto->setFocus();
    QTest::keyClicks(form->eDsTesto, QStringLiteral("Promemoria"));
    QTest::keyClick(form->eDsTesto, Qt::Key_F10);
    EXPECT_EQ(Errori, QStringList{QStringLiteral("E' necessario inserire un codice.")});
    Errori.clear();
    form->eIdTesto->setFocus();
    QTest::keyClicks(form->eIdTesto, QStringLiteral("avv"));
    QTest::keyClick(form->eIdTesto, Qt::Key_Tab);
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Codice testo già esistente.")});
    Errori.clear();
    QTest::keyClick(form->eIdTesto, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->eIdTesto, QStringLiteral("PROM"));
    QTest::keyClick(form->eIdTesto, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Campo("DsTesto", "PROM"), QStringLiteral("Promemoria"));

    // An existing text keeps its code unchecked; a missing external file is refused.
    ASSERT_TRUE(form->tTestiInvio->Locate(QStringLiteral("IdTesto"), QStringLiteral("CHI"), {}));
    form->eDocEsterno->setFocus();
    QTest::keyClick(form->eDocEsterno, Qt::Key_F3);
    QTest::keyClicks(form->eDocEsterno, Ditta.Dir.filePath(QStringLiteral("manca.html")));
    QTest::keyClick(form->eDocEsterno, Qt::Key_F10);
    EXPECT_EQ(Errori, QStringList{QStringLiteral("File esterno non esistente")});
    EXPECT_EQ(Campo("DocEsterno", "CHI"), QString());
    QTest::keyClick(form->eDocEsterno, Qt::Key_Escape);
}

TEST_F(TestiInvio, IlFileSceltoSostituisceIlCorpo)
{
    const QString modello = Ditta.Custom + QStringLiteral("Lirra/modelli_email/avviso.html");
    ScriviFile(modello, "<p>[RAGIONESOCIALE]</p>");
    TFwlra0099f *form = Apri();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->tTestiInvio->Locate(QStringLiteral("IdTesto"), QStringLiteral("CHI"), {}));
    form->eOggetto->setFocus();
    QTest::keyClick(form->eOggetto, Qt::Key_F3);
    Ui.RispondiFileApertura(modello);
    QTest::mouseClick(form->btDocEsterno, Qt::LeftButton);
    EXPECT_EQ(form->tTestiInvio->FieldByName(QStringLiteral("DocEsterno"))->AsString(), modello);
    EXPECT_EQ(Ui.DomandeFileApertura.size(), 1);
    QTest::keyClick(form->eOggetto, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Campo("DocEsterno", "CHI"), modello);
    EXPECT_EQ(Campo("IFNULL(Corpo, '')", "CHI"), QString());
    EXPECT_TRUE(form->mCorpo->toPlainText().isEmpty());

    // A cancelled choice empties the file name.
    form->eOggetto->setFocus();
    QTest::keyClick(form->eOggetto, Qt::Key_F3);
    QTest::mouseClick(form->btDocEsterno, Qt::LeftButton);
    EXPECT_TRUE(form->tTestiInvio->FieldByName(QStringLiteral("DocEsterno"))->AsString().isEmpty());
    QTest::keyClick(form->eOggetto, Qt::Key_F10);
    EXPECT_EQ(Campo("IFNULL(DocEsterno, '')", "CHI"), QString());
}
