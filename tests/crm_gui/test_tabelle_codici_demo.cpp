// The code tables of the demo: rows in every table, outcomes naming send texts, brands used by the
// company's articles and by the competitors' products, articles published on the web; "Esiti
// Attività" opened by its menu choice on the demo. With KP7_IMMAGINE_ESITI_ATTIVITA set, it is
// photographed.

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/tables/tabelle_codici.h"
#include "crm/lists/tables/tabelle_codici_con_regole.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Runs the checks against a private copy of the demo company built anew for each test in a
// temporary directory. SetUp opens the connections, fills the process-wide state (current user,
// CRM parameters, exception hook), creates the modules on those connections and shows the main
// window. The first test only queries the data, while the second goes through the menu choice and
// compares the opened form with the same database. TearDown undoes this in dependency order, so no
// global still refers to a fixture that is gone.
struct TabelleCodiciDemo : ::testing::Test {
    QTemporaryDir Dir;
    UiScriptata Ui;
    TAmbienteDemo Demo;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    TFinestraProva Principale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBArc> Archiviazione;
    std::unique_ptr<TDMIXCOM> Modulo;
    QStringList Errori;
    // Copied while the fixture is constructed, hence before SetUp can alter the global; TearDown
    // puts it back.
    TApplConfig ConfigSalvata = ApplConfig;

    void SetUp() override
    {
        // Comes before the demo is prepared, so native user settings opened from here on live in
        // the temporary directory and not in the real profile.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.filePath(QStringLiteral("impostazioni")));
        Demo = PreparaAmbienteDemo(Dir.path());
        Connessioni = ApriConnessioniDemo(Demo);
        ImpostaUtenteDemo(Demo, *Connessioni->Azienda);
        TUtenteCorrente &u = UtenteCorrente();
        u.Moduli = TStringList(QStringList{QStringLiteral("WLRA"), QStringLiteral("BARC"), QStringLiteral("BAFS")});
        u.ScelteABL = TStringList(QStringList{QStringLiteral("WLRA0032F")});
        // Parameters left by an earlier test are dropped here, before Leggi_parametri runs on this
        // database.
        XCOM_Parametri() = TXCOM_Parametri();
        Contesto = CreaContestoDitta();
        Archiviazione = CreaArchiviazioneDitta(*Connessioni->Azienda);
        Modulo = std::make_unique<TDMIXCOM>();
        // The module gets a plain pointer while the fixture keeps ownership, so the connection
        // must be set before the parameters are read and must outlive the module.
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Modulo->Leggi_parametri();
        AzzeraStatoScelte();
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Principale.resize(1100, 720);
        Principale.show();
        QApplication::setActiveWindow(&Principale);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Principale));
    }
    void TearDown() override
    {
        // The list is returned by value, so deleting windows does not disturb the loop. Forms go
        // first, while the modules and connections still exist.
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            delete s;
        // Objects released with deleteLater are destroyed now, not after the connections have
        // closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AzzeraStatoScelte();
        Modulo.reset();
        Archiviazione.reset();
        Contesto.reset();
        Connessioni.reset();
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
        ApplConfig = ConfigSalvata;
    }
    int Conta(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql).toInt(); }
};

} // namespace

TEST_F(TabelleCodiciDemo, OgniTabellaHaRigheEIMarchiSonoUsati)
{
    for (const TFattiTabellaCodici &f : TabelleCodici())
        EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM ") + f.Tabella), 0) << f.Tabella.toStdString();
    // Outcomes whose closing mail names a send text, every one of them found.
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Esiti WHERE IdTestoChiusura <> ''")), 0);
    // Counts orphans: one outcome naming a missing text gives 1 and fails. The check above ensures
    // there are named texts to look up.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Esiti E WHERE E.IdTestoChiusura <> '' AND NOT EXISTS "
                                   "(SELECT 1 FROM xcom_TestiInvio T WHERE T.IdTesto = E.IdTestoChiusura)")),
              0);
    // Competitor products of several families, each brand and sector found.
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(DISTINCT IdFamiglia) FROM xcom_Prodotti")), 2);
    // A product lacking either match is counted, and so is one with a NULL code, since NULL equals
    // nothing.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Prodotti P WHERE NOT EXISTS (SELECT 1 FROM Marchi M "
                                   "WHERE M.IdMarchio = P.IdMarchio) OR NOT EXISTS (SELECT 1 FROM VMSettori S WHERE "
                                   "S.IdSettore = P.IdSettore)")),
              0);
    // A brand of the company's articles, some published on the web; one out of use.
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM Articoli A WHERE A.FlPubblicaWeb = 1 AND EXISTS "
                                   "(SELECT 1 FROM Marchi M WHERE M.IdMarchio = A.IdMarchio)")),
              0);
    // The count is exact, so flagging a second brand in the demo data breaks this test.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Marchi WHERE FlUtilizzo = 1")), 1);
}

TEST_F(TabelleCodiciDemo, EsitiAttivitaSullaDemo)
{
    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0032F")); });
    auto *form = qobject_cast<TFwlra0032f *>(IstanzaScelta(QStringLiteral("TFwlra0032f")).data());
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Esiti Attività"));
    EXPECT_EQ(form->tMain->RecordCount(), Conta(QStringLiteral("SELECT COUNT(*) FROM xcom_Esiti")));
    // The label read next follows the current row, so the move to APPF has to succeed first.
    ASSERT_TRUE(form->tMain->Locate(QStringLiteral("IdTipoEsito"), QStringLiteral("APPF"), {}));
    EXPECT_EQ(qobject_cast<QLabel *>(form->Controllo(QStringLiteral("_DsTestoChiusura")))->text(),
              QStringLiteral("Avviso di chiusura"));
    const QString file = qEnvironmentVariable("KP7_IMMAGINE_ESITI_ATTIVITA");
    if (!file.isEmpty()) {
        // Waiting keeps the event loop running, so pending painting is done before the grab.
        QTest::qWait(200);
        EXPECT_TRUE(form->grab().save(file, "PNG")) << file.toStdString();
    }
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}
