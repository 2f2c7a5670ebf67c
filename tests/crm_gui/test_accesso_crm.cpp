// The CRM at a login: the company context reads the CRM parameters after the company's own
// initialisation (installing the CRM's tables in a company without them) and opens the to-do list
// when the CRM user asks for it; the start-up creates the CRM's data module and installs its
// services. The company is the demo's, made without any CRM object whatever the demo ships.

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/module/servizi_ditta_crm.h"
#include "crm/activities/module/servizi_scelta_crm.h"
#include "crm/ditta_crm.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/registra_crm.h"
#include "shell/avvio_prova.h"
#include "ui_scriptata.h"

#include "base/ini_file.h"
#include "context/dmi_databases.h"
#include "context/record_ditta.h"
#include "context/servizi_ditta_crm.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "shell/dmi_base_lirra.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/forms/registro_scelte.h"

#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Every CRM object of a company file goes: views first, then tables (their indexes with them).
void TogliOggettiCRM(const QString &file)
{
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    for (const char *tipo : {"view", "table"}) {
        QStringList nomi;
        {
            QSqlQuery q = db.Esegui(QStringLiteral("SELECT name FROM sqlite_master WHERE type = '%1' AND "
                                                   "(name LIKE 'xcom%' OR name LIKE 'vxcom%' OR name = 'NuvoVersione')")
                                        .arg(QLatin1String(tipo)));
            while (q.next())
                nomi << q.value(0).toString();
        }
        for (const QString &n : nomi)
            db.ExecuteDirect(QStringLiteral("DROP %1 \"%2\"").arg(QString::fromLatin1(tipo).toUpper(), n));
    }
}

bool TabellaCRM(TXDatabase &db)
{
    return db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'xcom_DatiAggCFP'")).toInt() == 1;
}

struct AccessoCRM : ::testing::Test {
    QTemporaryDir Dir;
    TAmbienteDemo Demo;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<UiScriptata> Ui;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBArc> Archiviazione;
    std::unique_ptr<TDMIXCOM> Modulo;
    TServiziDittaCRM Servizi;
    QStringList Scelte;
    std::function<void(const QString &, const QString &)> SceltaMenu;

    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.filePath(QStringLiteral("impostazioni")));
        Demo = PreparaAmbienteDemo(Dir.path());
        TogliOggettiCRM(Demo.DBAzienda);
        Ui = std::make_unique<UiScriptata>();
        Connessioni = ApriConnessioniDemo(Demo);
        ImpostaUtenteDemo(Demo, *Connessioni->Azienda);
        RegistraDMIBaseLirra();
        Contesto = CreaContestoDitta();
        ASSERT_NE(qobject_cast<TDMIBase_LIRRA *>(Contesto.get()), nullptr);
        Archiviazione = CreaArchiviazioneDitta(*Connessioni->Azienda);
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
        ASSERT_EQ(DMIXCOM(), Modulo.get());
        InstallaServiziDittaCRM(&Servizi);
        SceltaMenu = ProcSceltaMenu;
        ProcSceltaMenu = [this](const QString &modulo, const QString &scelta) { Scelte << modulo + '|' + scelta; };
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().VersioneKP7 = -1;  // what no reading leaves
    }
    void TearDown() override
    {
        ProcSceltaMenu = SceltaMenu;
        InstallaServiziDittaCRM(nullptr);
        Modulo.reset();
        Archiviazione.reset();
        Contesto.reset();
        Connessioni.reset();
        Ui.reset();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    TXDatabase &Azienda() { return *Connessioni->Azienda; }
    QStringList Testi() const
    {
        QStringList t;
        for (const MessaggioRegistrato &m : Ui->Messaggi)
            t << m.testo;
        return t;
    }
};

// A reinitialisation (after a configuration change) reads nothing of the CRM, not even in a
// company that lacks its tables; the login's initialisation installs them from the shipped
// scripts and reads the parameters.
TEST_F(AccessoCRM, ReinizializzazioneNonLeggeNullaEIlLoginInstallaLeTabelle)
{
    CopiaScriptCRM(UtenteCorrente().Cartelle.Custom);
    ASSERT_TRUE(InizializzaContestoDitta(*Contesto, true));
    EXPECT_EQ(ApplConfig.RagioneDitta, QStringLiteral("Lirra Dimostrativa S.r.l."));
    EXPECT_FALSE(TabellaCRM(Azienda()));
    EXPECT_EQ(XCOM_Parametri().VersioneKP7, -1);
    EXPECT_FALSE(Modulo->lkUtenteAttivo()->Active());
    EXPECT_TRUE(Scelte.isEmpty());
    EXPECT_TRUE(Ui->Messaggi.isEmpty()) << Testi().join('|').toStdString();

    ASSERT_TRUE(InizializzaContestoDitta(*Contesto, false));
    EXPECT_TRUE(TabellaCRM(Azienda()));
    EXPECT_EQ(XCOM_Parametri().VersioneKP7, 504);
    // The new CRM has no users yet: told, and no to-do list.
    EXPECT_EQ(Testi(), QStringList{QStringLiteral("Attenzione utente non configurato nel modulo Gestione contatti e Attività")});
    EXPECT_TRUE(Scelte.isEmpty());
    EXPECT_FALSE(Azienda().InTransaction());
    EXPECT_TRUE(ComandiApertiConnessioni().isEmpty()) << ComandiApertiConnessioni().join('|').toStdString();
}

// Without the scripts (whatever the demo ships) the CRM cannot be installed: the error is told once, nothing is left open,
// and the login goes on with the company initialised and no parameters read.
TEST_F(AccessoCRM, SenzaTabelleNeScriptIlLoginProsegue)
{
    QDir(QDir(UtenteCorrente().Cartelle.Custom).filePath(QStringLiteral("Lirra/DittaScript"))).removeRecursively();
    ASSERT_TRUE(InizializzaContestoDitta(*Contesto, false));
    ASSERT_EQ(Ui->Messaggi.size(), 1) << Testi().join('|').toStdString();
    EXPECT_EQ(Ui->Messaggi[0].tipo, TTipoMessaggio::Errore);
    EXPECT_TRUE(Ui->Messaggi[0].testo.startsWith(QStringLiteral("Impossibile aprire il file")));
    EXPECT_TRUE(Ui->Messaggi[0].testo.contains(QStringLiteral("00_LIRRA_Tabelle.sql")));
    EXPECT_EQ(ApplConfig.RagioneDitta, QStringLiteral("Lirra Dimostrativa S.r.l."));
    EXPECT_FALSE(TabellaCRM(Azienda()));
    EXPECT_EQ(XCOM_Parametri().VersioneKP7, -1);
    EXPECT_TRUE(Scelte.isEmpty());
    EXPECT_FALSE(Azienda().InTransaction());
    EXPECT_TRUE(ComandiApertiConnessioni().isEmpty()) << ComandiApertiConnessioni().join('|').toStdString();
    // The company is still usable: a save goes through.
    EXPECT_NO_THROW(Azienda().ExecuteDirect(QStringLiteral("UPDATE Ditta SET DatiAggiuntivi = 'ok'")));
}

// FlPopupToDo 1 of the logged-in CRM user sends the to-do choice once, after the parameters are
// read; any other value, or no CRM user, none. A to-do list that fails to open is told and the
// login goes on.
TEST_F(AccessoCRM, ListaDaFareSoloConFlPopupToDoUno)
{
    CopiaScriptCRM(UtenteCorrente().Cartelle.Custom);
    struct Caso {
        const char *nome;
        const char *parametri;  // null: no CRM user
        int scelte;
        bool sceltaInErrore;
    };
    for (const Caso &c : {Caso{"uno", "FlPopupToDo=1", 1, false}, Caso{"zero", "FlPopupToDo=0", 0, false},
                          Caso{"due", "FlPopupToDo=2", 0, false}, Caso{"assente", "FlAgenda=1", 0, false},
                          Caso{"senza utente", nullptr, 0, false}, Caso{"scelta in errore", "FlPopupToDo=1", 1, true}}) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(InizializzaContestoDitta(*Contesto, false));  // installs the CRM the first time
        Azienda().ExecuteDirect(QStringLiteral("DELETE FROM xcom_Utenti"));
        if (c.parametri)
            Azienda().ExecuteDirect(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) "
                                                   "VALUES (1, 'Demo', '%1')")
                                        .arg(QLatin1String(c.parametri)));
        Scelte.clear();
        Ui->Messaggi.clear();
        bool lettiPrima = false;
        ProcSceltaMenu = [&](const QString &modulo, const QString &scelta) {
            Scelte << modulo + '|' + scelta;
            lettiPrima = Modulo->lkUtenteAttivo()->Active() && XCOM_Parametri().VersioneKP7 == 504;
            if (c.sceltaInErrore)
                throw EXError(QStringLiteral("Lista non disponibile"));
        };
        XCOM_Parametri().VersioneKP7 = -1;
        ASSERT_TRUE(InizializzaContestoDitta(*Contesto, false));
        EXPECT_EQ(Scelte, c.scelte ? QStringList{QStringLiteral("WLRA|WLRA0015D")} : QStringList());
        if (c.scelte) {
            EXPECT_TRUE(lettiPrima);
        }
        QStringList attesi;
        if (!c.parametri)
            attesi << QStringLiteral("Attenzione utente non configurato nel modulo Gestione contatti e Attività");
        if (c.sceltaInErrore)
            attesi << QStringLiteral("Lista non disponibile");
        EXPECT_EQ(Testi(), attesi);
    }
}

// Without the CRM's data module the company context asks nothing of the CRM.
TEST_F(AccessoCRM, SenzaModuloCRMNessunaLettura)
{
    CopiaScriptCRM(UtenteCorrente().Cartelle.Custom);
    Modulo.reset();
    ASSERT_EQ(DMIXCOM(), nullptr);
    ASSERT_TRUE(InizializzaContestoDitta(*Contesto, false));
    EXPECT_FALSE(TabellaCRM(Azienda()));
    EXPECT_EQ(XCOM_Parametri().VersioneKP7, -1);
    EXPECT_TRUE(Ui->Messaggi.isEmpty()) << Testi().join('|').toStdString();
}

// The program's start-up with the CRM's registrations and services: the CRM group creates the
// data module into DMIXCOM, the one the CRM code reaches, and the login's step installs the CRM
// on the demo's company from its customisation folder.
TEST(AvvioCRM, IlModuloCRMNasceAllAvvioEIServiziSonoInstallati)
{
    InterruttoriDelProgramma interruttori;
    TServiziCRMInstallati crm;
    EXPECT_EQ(&ServiziSceltaCRM(), &crm.Scelta());
    {
        AvvioProva a;
        RegistraClassiCRM();
        TogliOggettiCRM(a.d.demo.DBAzienda);
        // Into the customisation folder the login hands, the one the configuration names.
        CopiaScriptCRM(TIniFile(a.d.config).ReadString(QStringLiteral("Cartelle"), QStringLiteral("PathCustom"), QString()));
        UtenteAlLogin utente({PasswordProva});
        ASSERT_EQ(a.avvio.Esegui(), TEsitoAvvio::Pronto) << utente.Fatti.join('|').toStdString();
        auto *modulo = qobject_cast<TDMIXCOM *>(ModuloDati(QStringLiteral("DMIXCOM")));
        ASSERT_NE(modulo, nullptr);
        EXPECT_EQ(DMIXCOM(), modulo);
        EXPECT_EQ(modulo->parent(), &a.proprietario);
        EXPECT_FALSE(ModuliDatiSaltati().contains(QStringLiteral("TDMIXCOM")));
        // The e-mail modules beside it, the process's own.
        EXPECT_EQ(ModuloDati(QStringLiteral("DMIXCOM_InviaDocs")), DMIXCOM_InviaDocs());
        EXPECT_EQ(ModuloDati(QStringLiteral("DMIXCOM_InviaDocsSSL")), DMIXCOM_InviaDocsSSL());
        EXPECT_NE(DMIXCOM_InviaDocs(), nullptr);
        EXPECT_NE(DMIXCOM_InviaDocsSSL(), nullptr);
        EXPECT_EQ(modulo->Database(), DMIDataBases->KDBBase);
        EXPECT_TRUE(TabellaCRM(*DMIDataBases->KDBBase));
        EXPECT_EQ(XCOM_Parametri().VersioneKP7, 504);
        for (const MessaggioRegistrato &m : a.ui.Messaggi)
            EXPECT_NE(m.tipo, TTipoMessaggio::Errore) << m.testo.toStdString();
        DatiINI().ConfermaUscita = false;
        a.avvio.Finestra->Finestra()->close();
    }
    EXPECT_EQ(DMIXCOM(), nullptr);
    EXPECT_EQ(DMIXCOM_InviaDocs(), nullptr);
    XCOM_Parametri() = TXCOM_Parametri();
}

}  // namespace
