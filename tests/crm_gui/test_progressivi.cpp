// The counters form opened by its menu choice on a company with the CRM's tables: the kinds' texts
// from the dictionary, the rows in kind and year order, a number corrected with the keyboard.

#include "crm/activities/forms/progressivi.h"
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
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct ProgressiviCRM : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    QPushButton *Voce = nullptr;
    QStringList Errori;

    void SetUp() override
    {
        Ditta.Esegui(QStringLiteral("INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES "
                                    "(5, 'WLRA0010F', 0, 2);\n"
                                    "INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES "
                                    "(3, 2026, 4), (0, 2026, 12), (0, 2025, 99);"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0010F")});
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Voce = new QPushButton(QStringLiteral("Progressivi"), &Principale);
        Voce->setGeometry(0, 0, 80, 24);
        QObject::connect(Voce, &QPushButton::clicked, Voce, [this] {
            ProteggiEvento([this] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0010F")); });
        });
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        AzzeraStatoScelte();
        RimuoviClasseScelta(QStringLiteral("TFwlra0010f"));
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
    }
};

TEST_F(ProgressiviCRM, LaSceltaApreIProgressiviEUnNumeroSiCorreggeDaTastiera)
{
    QTest::mouseClick(Voce, Qt::LeftButton);
    ASSERT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    QPointer<TFDBChildBase> &istanza = IstanzaScelta(QStringLiteral("TFwlra0010f"));
    auto *form = qobject_cast<TFwlra0010f *>(istanza.data());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Progressivi"));
    QStringList etichette;
    for (const char *nome : {"lTipoNumero", "lAnno", "lNumero"})
        if (auto *l = form->findChild<QLabel *>(QString::fromLatin1(nome)))
            etichette << l->text();
    EXPECT_EQ(etichette, (QStringList{QStringLiteral("Tipo Numerazione:"), QStringLiteral("anno:"),
                                      QStringLiteral("Numero Attività:")}));
    EXPECT_EQ(form->cbTipoNumero->Items(), (QStringList{QStringLiteral("Movimenti attività"), QStringLiteral("Allegati"),
                                                        QStringLiteral("Pratiche")}));

    // Kind first, then year: the older year of the movements leads, the cases come last.
    ASSERT_TRUE(form->tProgressivi->Active());
    EXPECT_EQ(form->cbTipoNumero->currentText(), QStringLiteral("Movimenti attività"));
    EXPECT_EQ(form->eAnno->text(), QStringLiteral("2025"));
    EXPECT_EQ(form->eNumero->text(), QStringLiteral("99"));
    form->tProgressivi->Last();
    EXPECT_EQ(form->cbTipoNumero->currentText(), QStringLiteral("Pratiche"));
    EXPECT_EQ(form->eNumero->text(), QStringLiteral("4"));
    form->tProgressivi->Prior();
    EXPECT_EQ(form->eAnno->text(), QStringLiteral("2026"));

    // The movements' counter of 2026 put back to 10: edited, typed and saved with the form's keys.
    form->eNumero->setFocus();
    QTest::keyClick(form->eNumero, Qt::Key_F3);
    QTest::keyClick(form->eNumero, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->eNumero, QStringLiteral("10"));
    QTest::keyClick(form->eNumero, Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 0 AND Anno = 2026")).toInt(), 10);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 0 AND Anno = 2025")).toInt(), 99);

    // Closed, the next choice makes a new form.
    SottoFinestraForm(form)->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(istanza);
    QTest::mouseClick(Voce, Qt::LeftButton);
    EXPECT_TRUE(istanza);
}

} // namespace
