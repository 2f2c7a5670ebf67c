// Opening a program's form from a menu choice on a real main window: the choice's module and the
// user's rights decide, an open form comes forward instead of a second one.

#include "context/apri_programma.h"
#include "eccezioni_raccolte.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/azienda_nazioni.h"
#include "forme_prova/forme_prova.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/parametri_salvati_dlg.h"
#include "ui_scriptata.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// A form whose opening fails after it was made.
class TFNazioniGuasta : public TFNazioni {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFNazioniGuasta(QWidget *owner = nullptr) : TFNazioni(owner) {}
    void InitProtezioni(int, int, const QString &, TTipoApertura) override
    {
        throw EXError(QStringLiteral("Tabella non apribile"));
    }
};

struct ApriProgrammaTest : ::testing::Test {
    UiScriptata Ui;
    AziendaNazioni Azienda;
    TXDatabase Globale;
    TFinestraProva Principale;
    QPushButton *Apri = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
    QPointer<TFDBChildBase> FNazioni;
    const QMetaObject *Classe = &TFNazioni::staticMetaObject;
    QStringList Errori;
    QList<bool> Risposte;

    void SetUp() override
    {
        Azienda.ApriAliasDitta(Globale);
        Globale.Esegui(QStringLiteral("INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES "
                                       "(0, '*', 3, 0), (5, 'BBAS0013', 0, 2), (0, 'BBAS0014', 0, 0)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Moduli = TStringList(QStringList{QStringLiteral("BBAS")});
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        // The menu's stand-in: a button the user clicks.
        Apri = new QPushButton(QStringLiteral("Apri"), &Principale);
        Apri->setGeometry(0, 0, 80, 24);
        QObject::connect(Apri, &QPushButton::clicked, Apri,
                         [this] { ProteggiEvento([this] { Risposte << ApriProgramma(*Classe, FNazioni, taPrimo); }); });
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principale));
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
    }
    void Scegli(const QString &scelta)
    {
        Principale.UltimaScelta = scelta;
        Principale.UltimaSceltaAiuto = QStringLiteral("aiuto.htm");
        QTest::mouseClick(Apri, Qt::LeftButton);
    }
    int Finestre() const { return int(Principale.AreaMDI()->subWindowList().size()); }
};

TEST_F(ApriProgrammaTest, ApreLaFormConIDirittiDellUtenteEPoiLaPortaAvanti)
{
    Scegli(QStringLiteral("bbas0013;IT"));
    ASSERT_EQ(Risposte, QList<bool>{true});
    ASSERT_TRUE(FNazioni);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    QMdiSubWindow *sotto = SottoFinestraForm(FNazioni);
    ASSERT_TRUE(sotto);
    EXPECT_TRUE(sotto->isVisible());
    EXPECT_EQ(Principale.AreaMDI()->activeSubWindow(), sotto);
    // The user's own program row, not the general refusal: full access, protection 2, the help key.
    EXPECT_EQ(FNazioni->vLivelloProt, 2);
    EXPECT_EQ(FNazioni->HTMLHelpTopic, QStringLiteral("aiuto.htm"));
    EXPECT_TRUE(static_cast<TFNazioni *>(FNazioni.data())->tNazioni->Active());
    EXPECT_EQ(FNazioni->FUltimaScelta, QStringLiteral("bbas0013;IT"));
    EXPECT_TRUE(Principale.UltimaScelta.isEmpty());
    EXPECT_TRUE(Principale.UltimaSceltaAiuto.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Minimised and behind another window: the same choice brings it back, no second form.
    TFNazioni *prima = static_cast<TFNazioni *>(FNazioni.data());
    sotto->showMinimized();
    QPointer<TFDBChildBase> altra;
    Principale.UltimaScelta = QStringLiteral("BBAS0014");
    ASSERT_TRUE(ApriProgramma<TFNazioniGriglia>(altra, taPrimo));
    EXPECT_EQ(Principale.AreaMDI()->activeSubWindow(), SottoFinestraForm(altra));
    Scegli(QStringLiteral("BBAS0013"));
    EXPECT_EQ(Risposte, (QList<bool>{true, false}));
    EXPECT_EQ(FNazioni.data(), prima);
    EXPECT_EQ(Finestre(), 2);
    EXPECT_FALSE(sotto->isMinimized());
    EXPECT_EQ(Principale.AreaMDI()->activeSubWindow(), sotto);
    EXPECT_TRUE(Principale.UltimaScelta.isEmpty());

    // Closed, the form's holder empties and the next choice makes a new one.
    delete sotto;
    EXPECT_FALSE(FNazioni);
    Scegli(QStringLiteral("BBAS0013"));
    EXPECT_EQ(Risposte.last(), true);
    EXPECT_TRUE(FNazioni);
}

TEST_F(ApriProgrammaTest, RifiutaSenzaDirittiOModuloInattivo)
{
    // No row for this user and program but the general refusal.
    Scegli(QStringLiteral("BBAS0099"));
    EXPECT_EQ(Risposte, QList<bool>{false});
    EXPECT_FALSE(FNazioni);
    EXPECT_EQ(Finestre(), 0);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Accesso non consentito al programma!"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Avviso);
    // With no child open the main window is told, as after closing its last one.
    EXPECT_TRUE(Principale.Chiamate.contains(QStringLiteral("MDIChildClose")));
    EXPECT_TRUE(Principale.UltimaScelta.isEmpty());
    EXPECT_TRUE(Principale.UltimaSceltaAiuto.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // An inactive module raises; the choice stays for whoever handles the error.
    Scegli(QStringLiteral("vcrm0001;7"));
    ASSERT_EQ(Errori, QStringList{QStringLiteral("Il modulo \"VCRM\" non è attivo!")});
    EXPECT_EQ(Principale.UltimaScelta, QStringLiteral("vcrm0001;7"));
    // No choice: the class name without its prefix, "Nazioni", gives the module "NAZI".
    Scegli(QString());
    EXPECT_EQ(Errori.last(), QStringLiteral("Il modulo \"NAZI\" non è attivo!"));
    EXPECT_EQ(Principale.UltimaScelta, QStringLiteral("Nazioni"));
    EXPECT_EQ(Finestre(), 0);
    EXPECT_EQ(Risposte.size(), 1);
}

TEST_F(ApriProgrammaTest, UnaFormCheNonSiApreNonRestaAMeta)
{
    Classe = &TFNazioniGuasta::staticMetaObject;
    Scegli(QStringLiteral("BBAS0013"));
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Tabella non apribile")});
    EXPECT_FALSE(FNazioni);
    EXPECT_EQ(Finestre(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The context carries the saved-parameter commands, which work on the form the user is on.
TEST_F(ApriProgrammaTest, IComandiDeiParametriSalvatiSeguonoLaFormAttiva)
{
    TXComandiParametriSalvati *c = Contesto->ParametriSalvati.get();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->pmParametri()->objectName(), QStringLiteral("pmParametri"));
    EXPECT_EQ(c->mnuGestioneParametriSalvati->text(), QStringLiteral("Gestione parametri salvati"));
    EXPECT_EQ(c->FormAttiva(), nullptr);
    Scegli(QStringLiteral("BBAS0013"));
    ASSERT_TRUE(FNazioni);
    EXPECT_EQ(c->FormAttiva(), FNazioni.data());
}

} // namespace

#include "test_apri_programma.moc"
