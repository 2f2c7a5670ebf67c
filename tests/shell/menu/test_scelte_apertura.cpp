// A menu choice on a real main window and company context: the dispatcher's form opens through the
// context's program opening, so the choice's module and the user's access rows decide, and an open
// form comes forward instead of a second one.

#include "shell/menu/scelte.h"
#include "eccezioni_raccolte.h"

#include "base/errori.h"
#include "context/apri_programma.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/azienda_nazioni.h"
#include "forme_prova/forme_prova.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/registri_classi.h"
#include "ui/forms/registro_scelte.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct SceltaApertura : ::testing::Test {
    UiScriptata Ui;
    AziendaNazioni Azienda;
    TXDatabase Globale;
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    QPushButton *Voce = nullptr;  // the menu item's stand-in
    QString Scelta;
    QStringList Errori;

    void SetUp() override
    {
        Azienda.ApriAliasDitta(Globale);
        // Everything refused but the user's own row for the groups of agents.
        Globale.Esegui(QStringLiteral("INSERT INTO Accessi (IdUtente, Programma, TipoAccesso, Visibilita) VALUES "
                                       "(0, '*', 3, 0), (5, 'WLRA0021F', 0, 2)"));
        TUtenteCorrente &u = UtenteCorrente();
        u.Codice = 5;
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0021F"), QStringLiteral("WLRA0032F")});
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        AzzeraStatoScelte();
        RegistraClasseScelta(QStringLiteral("TFwlra0021f"), TFNazioni::staticMetaObject);
        RegistraClasseScelta(QStringLiteral("TFwlra0032f"), TFNazioniGriglia::staticMetaObject);
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Voce = new QPushButton(QStringLiteral("Scelta"), &Principale);
        Voce->setGeometry(0, 0, 80, 24);
        QObject::connect(Voce, &QPushButton::clicked, Voce, [this] {
            ProteggiEvento([this] { GestisciScelta(&Principale, QStringLiteral("WLRA"), Scelta); });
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
        RimuoviClasseScelta(QStringLiteral("TFwlra0021f"));
        RimuoviClasseScelta(QStringLiteral("TFwlra0032f"));
        Contesto.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
    }
    void Scegli(const QString &scelta)
    {
        Scelta = scelta;
        QTest::mouseClick(Voce, Qt::LeftButton);
    }
    int Finestre() const { return int(Principale.AreaMDI()->subWindowList().size()); }
    QStringList Messaggi()
    {
        QStringList m;
        for (const auto &r : Ui.MessaggiPersonalizzati)
            m << r.testo;
        Ui.MessaggiPersonalizzati.clear();
        return m;
    }
};

TEST_F(SceltaApertura, LaSceltaApreLaFormConIDirittiEPoiLaPortaAvanti)
{
    Scegli(QStringLiteral("wlra0021f"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Messaggi(), QStringList());
    QPointer<TFDBChildBase> &istanza = IstanzaScelta(QStringLiteral("TFwlra0021f"));
    ASSERT_TRUE(istanza);
    auto *form = qobject_cast<TFNazioni *>(istanza.data());
    ASSERT_TRUE(form);
    // The user's program row and the first record: the dispatcher's opening kind reached the form.
    EXPECT_EQ(form->vLivelloProt, 2);
    EXPECT_EQ(form->FUltimaScelta, QStringLiteral("WLRA0021F"));
    EXPECT_TRUE(form->tNazioni->Active());
    EXPECT_EQ(form->tNazioni->RecNo(), 1);
    QMdiSubWindow *sotto = SottoFinestraForm(form);
    ASSERT_TRUE(sotto);
    EXPECT_EQ(Principale.AreaMDI()->activeSubWindow(), sotto);
    EXPECT_TRUE(Principale.UltimaScelta.isEmpty());

    // Minimised behind another form: the same choice restores it and makes no second one.
    sotto->showMinimized();
    Principale.AreaMDI()->addSubWindow(new QWidget)->show();
    Scegli(QStringLiteral("WLRA0021F"));
    EXPECT_EQ(istanza.data(), form);
    EXPECT_EQ(Finestre(), 2);
    EXPECT_FALSE(sotto->isMinimized());
    EXPECT_EQ(Principale.AreaMDI()->activeSubWindow(), sotto);
    EXPECT_EQ(Messaggi(), QStringList());

    // Closed, the instance empties and the next choice makes a new form.
    sotto->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(istanza);
    Scegli(QStringLiteral("WLRA0021F"));
    EXPECT_TRUE(istanza);
    EXPECT_EQ(Finestre(), 2);
}

TEST_F(SceltaApertura, AccessoNegatoOModuloInattivoNonApronoNulla)
{
    // Allowed among the user's choices but refused by the access rows: the context's warning only.
    Scegli(QStringLiteral("WLRA0032F"));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_EQ(Messaggi(), QStringList{QStringLiteral("Accesso non consentito al programma!")});
    EXPECT_FALSE(IstanzaScelta(QStringLiteral("TFwlra0032f")));
    EXPECT_EQ(Finestre(), 0);
    EXPECT_TRUE(Principale.Chiamate.contains(QStringLiteral("MDIChildClose")));
    EXPECT_TRUE(Principale.UltimaScelta.isEmpty());
    EXPECT_TRUE(Errori.isEmpty());

    // The module no longer among the company's: the opening raises to the application's handler
    // and the choice is left for it.
    UtenteCorrente().Moduli = TStringList();
    Scegli(QStringLiteral("WLRA0021F"));
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Il modulo \"WLRA\" non è attivo!")});
    EXPECT_EQ(Messaggi(), QStringList());
    EXPECT_FALSE(IstanzaScelta(QStringLiteral("TFwlra0021f")));
    EXPECT_EQ(Finestre(), 0);
    EXPECT_EQ(Principale.UltimaScelta, QStringLiteral("WLRA0021F"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A choice made while a form opens (a form that opens another on its start) adds instance variables
// of other classes: the one the dispatcher holds for the opening form still receives it.
TEST_F(SceltaApertura, UnaSceltaDuranteLAperturaNonSpostaLIstanzaInCorso)
{
    ProcApriProgramma = [](const QMetaObject &classe, QPointer<TFDBChildBase> &istanza, int apertura) {
        for (int i = 0; i < 500; ++i)
            IstanzaScelta(QStringLiteral("TFaltra%1").arg(i));
        return ApriProgramma(classe, istanza, TTipoApertura(apertura));
    };
    Scegli(QStringLiteral("WLRA0021F"));
    ProcApriProgramma = nullptr;
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(qobject_cast<TFNazioni *>(IstanzaScelta(QStringLiteral("TFwlra0021f")).data()));
    EXPECT_EQ(Finestre(), 1);
    // The same choice again brings that form forward: no second one.
    Scegli(QStringLiteral("WLRA0021F"));
    EXPECT_EQ(Finestre(), 1);
}

} // namespace
