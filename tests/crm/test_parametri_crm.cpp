#include "crm/activities/module/parametri_crm.h"

#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include <QDir>
#include <gtest/gtest.h>

namespace
{

struct ParametriCRM : ::testing::Test {
    DittaCRM Ditta{true, QStringLiteral("CREATE TABLE Versione (IdVersione INTEGER PRIMARY KEY, VersionePGM VARCHAR(20));\n"
                                        "INSERT INTO Versione VALUES (0, '50405');")};
    TDMIXCOM Modulo;
    TUtenteCorrente Salvato = UtenteCorrente();
    ParametriCRM()
    {
        Modulo.SetDatabase(&Ditta.Db);
        UtenteCorrente().Codice = 5;
        UtenteCorrente().Cartelle.Custom = Ditta.Custom;
    }
    ~ParametriCRM() override
    {
        UtenteCorrente() = Salvato;
        XCOM_Parametri() = TXCOM_Parametri();
    }
    void Configurazione(const char *numero, const QString &opzioni)
    {
        QString o = opzioni;
        o.replace(QLatin1Char('\''), QStringLiteral("''"));
        Ditta.Db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('WLRA', '") +
                               QLatin1String(numero) + QStringLiteral("', '") + o + QStringLiteral("')"));
    }
    QString Utente(const char *campo) { return Modulo.lkUtenteAttivo()->FieldByName(QLatin1String(campo))->AsString(); }
};

} // namespace

TEST_F(ParametriCRM, PredefinitiEUtenteNonConfigurato)
{
    UiScriptata ui;
    Modulo.Leggi_parametri();
    // Nothing left stepping on the connection (it would pin a WAL snapshot).
    EXPECT_EQ(Ditta.Db.ComandiAperti(), QStringList());
    const TXCOM_Parametri &p = XCOM_Parametri();
    EXPECT_EQ(p.PortaSMTP, 25);
    EXPECT_EQ(p.ActiveStart, 8);
    EXPECT_EQ(p.ActiveEnd, 18);
    EXPECT_EQ(p.DisplayUnit, 60);
    EXPECT_EQ(p.AnniFlusso, 1);
    EXPECT_EQ(p.TipoDocumentoC, 1);
    EXPECT_EQ(p.TipoDocumentoF, 11);
    EXPECT_EQ(p.NumBandeCF, 1);
    EXPECT_EQ(p.Etiche3, QStringLiteral("Codifica 3:"));
    EXPECT_EQ(p.EticheFl5, QStringLiteral("Flag 5:"));
    EXPECT_TRUE(p.FlOfferte && p.FlTrattative && p.FlDocumentiKP7 && p.FlDatiConcorrenza && p.FlDatiInformazioni);
    EXPECT_FALSE(p.FlModuloWeb || p.FlZoomCFD || p.FlAbilitaDD);
    EXPECT_TRUE(p.PathDocumenti.isEmpty());
    EXPECT_EQ(p.DurataMinima, 0);
    EXPECT_EQ(p.VersioneKP7, 504);
    EXPECT_EQ(p.SepOra, QLatin1Char(':'));
    EXPECT_EQ(p.TipoUtente, 0);
    EXPECT_EQ(CartellaCustomCRM(), Ditta.Custom);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Attenzione utente non configurato nel modulo Gestione contatti e Attività"));
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
}

TEST_F(ParametriCRM, ChiaviLette)
{
    const QString documenti = Ditta.Dir.filePath(QStringLiteral("Documenti"));
    const QString esportazioni = Ditta.Dir.filePath(QStringLiteral("Export"));
    Configurazione("01", QStringLiteral("FlAnniToDo=2\nFlAnniStoric=-3\nFlOfferte=1\nFlTRattative=abc\nFlModuloWeb=1\n"
                                        "FlDocumentiKP7=0\nFlDatiConcorrenza= 2\nDurataMinima=0,30\nPortaSMTP=abc\n"
                                        "Etiche1=Zona:\nEticheFl2=  \nPathDocumenti= ") +
                                 documenti + QStringLiteral(" \nPathExpLista=") + esportazioni +
                                 QStringLiteral("\nIdTipoAttivita=APP\nRigaSenzaUguale\nSconosciuta=1\n"
                                                "PasswordSMTP=segreta"));
    Configurazione("02", QStringLiteral("FlZoomCFD=1\nFlAbilitaDD=abc\nFlPropAttSucc=1"));
    Configurazione("05", QStringLiteral("GiorniPrima=7\nGiorniDopo=3\nActiveStart=\nDisplayUnit=30"));
    Configurazione("03", QStringLiteral("Note=1"));
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES (5, 'Rossi', "
                                "'IdAgente=A1' || char(13) || char(10) || 'IdGruppo=G1' || char(10) || "
                                "'FlAgentiVuoti=abc' || char(10) || 'FlPopupToDo=1' || char(10) || 'senza uguale');"));
    UiScriptata ui;
    Modulo.Leggi_parametri();
    // Nothing left stepping on the connection (it would pin a WAL snapshot).
    EXPECT_EQ(Ditta.Db.ComandiAperti(), QStringList());
    const TXCOM_Parametri &p = XCOM_Parametri();
    EXPECT_EQ(p.FlAnniToDo, -2);
    EXPECT_EQ(p.FlAnniStoric, -3);
    EXPECT_FALSE(p.FlOfferte);
    EXPECT_TRUE(p.FlTrattative);  // not a number: counts as 0
    EXPECT_TRUE(p.FlDocumentiKP7);
    EXPECT_FALSE(p.FlDatiConcorrenza);
    EXPECT_TRUE(p.FlModuloWeb);
    EXPECT_TRUE(p.FlZoomCFD);
    EXPECT_FALSE(p.FlAbilitaDD);
    EXPECT_EQ(p.FlPropAttSucc, 1);
    EXPECT_DOUBLE_EQ(p.DurataMinima, 0.30);
    EXPECT_EQ(p.PortaSMTP, 25);
    EXPECT_EQ(p.Etiche1, QStringLiteral("Zona:"));
    EXPECT_EQ(p.EticheFl2, QStringLiteral("Flag 2:"));
    EXPECT_EQ(p.IdTipoAttApt, QStringLiteral("APP"));
    EXPECT_EQ(p.PasswordSMTP, QStringLiteral("segreta"));
    EXPECT_EQ(p.PathDocumenti, documenti + QLatin1Char('/'));
    EXPECT_TRUE(QDir(documenti).exists());
    EXPECT_EQ(p.PathExpLista, esportazioni + QLatin1Char('/'));
    EXPECT_FALSE(QDir(esportazioni).exists());
    EXPECT_EQ(p.GiorniPrima, -7);
    EXPECT_EQ(p.GiorniDopo, 3);
    EXPECT_EQ(p.ActiveStart, 8);
    EXPECT_EQ(p.DisplayUnit, 30);
    EXPECT_EQ(p.NomeUtente, QStringLiteral("Rossi"));
    EXPECT_EQ(p.TipoUtente, 2);
    EXPECT_EQ(Utente("IdAgente"), QStringLiteral("A1"));
    EXPECT_EQ(Utente("FlPopupToDo"), QStringLiteral("1"));
    EXPECT_EQ(Utente("DsOperatore"), QStringLiteral("Rossi"));
    EXPECT_EQ(Modulo.tCFG_WLRA03()->FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("1"));
    // The refused value is told, the next keys still read.
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);

    // A negative GiorniPrima turns positive; a user with an agent only is of kind 1.
    Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'GiorniPrima=-2' WHERE NumConfig = '05'"));
    Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE xcom_Utenti SET Parametri = 'IdAgente=A1'"));
    Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE Configurazioni SET Opzioni = '' WHERE NumConfig = '03'"));
    Modulo.Leggi_parametri();
    EXPECT_EQ(XCOM_Parametri().GiorniPrima, 2);
    EXPECT_EQ(XCOM_Parametri().TipoUtente, 1);
    // Nothing of the previous reading stays behind.
    EXPECT_EQ(Utente("IdGruppo"), QString());
    EXPECT_EQ(Utente("FlPopupToDo"), QStringLiteral("0"));
    EXPECT_EQ(Utente("DsOperatore"), QStringLiteral("Rossi"));
    EXPECT_EQ(Modulo.tCFG_WLRA03()->FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("0"));
    // Another user: the row of that user only; none at all leaves the defaults.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES (6, 'Bianchi', "
                                "'IdGruppo=G2');"));
    EXPECT_TRUE(Modulo.LeggiConfigUtente(6, Modulo.lkUtenteAttivo()));
    EXPECT_EQ(Utente("DsOperatore"), QStringLiteral("Bianchi"));
    EXPECT_EQ(Utente("IdAgente"), QString());
    EXPECT_EQ(Utente("IdGruppo"), QStringLiteral("G2"));
    EXPECT_FALSE(Modulo.LeggiConfigUtente(77, Modulo.lkUtenteAttivo()));
    EXPECT_EQ(Utente("DsOperatore"), QString());
    EXPECT_EQ(Utente("IdGruppo"), QString());
}

TEST_F(ParametriCRM, VersioneNonValidaEListeDiChiavi)
{
    UiScriptata ui;
    Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE Versione SET VersionePGM = '5a0'"));
    try {
        Modulo.Leggi_parametri();
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Versione del programma non valida: \"5a0\"!"));
    }

    // A missing row leaves every field empty.
    TXMemTable *conf = Modulo.lkConfUtenti();
    EXPECT_TRUE(Modulo.LeggiConfigParametri(QStringLiteral("WLRA"), QStringLiteral("09"), Modulo.tCFG_WLRA03()));
    EXPECT_FALSE(Modulo.LeggiConfigUtente(77, conf));
    TDMIXCOM::LeggiDaStrListAMem(conf, {QStringLiteral("IdAgente=B2"), QStringLiteral("PortaSMTP=587"),
                                        QStringLiteral("HostSMTP="), QStringLiteral("nessuna")});
    QStringList righe{QStringLiteral("vecchia")};
    TDMIXCOM::SalvaDaMemAStrList(conf, righe);
    EXPECT_TRUE(righe.contains(QStringLiteral("IdAgente=B2")));
    EXPECT_TRUE(righe.contains(QStringLiteral("PortaSMTP=587")));
    EXPECT_FALSE(righe.contains(QStringLiteral("vecchia")));
    EXPECT_FALSE(righe.join(QLatin1Char('|')).contains(QStringLiteral("HostSMTP")));
}

TEST_F(ParametriCRM, DurataMinimaConLaVirgola)
{
    UiScriptata ui;
    Configurazione("01", QString());
    const struct {
        const char *testo;
        double durata;
    } casi[] = {{"0,30", 0.30}, {"1,15", 1.15}, {"", 0}, {"abc", 0}, {"0.30", 0}, {"-1", 0}, {"-0,30", 0}};
    for (const auto &c : casi) {
        Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'DurataMinima=") +
                               QLatin1String(c.testo) + QStringLiteral("' WHERE Modulo = 'WLRA'"));
        Modulo.Leggi_parametri();
        EXPECT_DOUBLE_EQ(XCOM_Parametri().DurataMinima, c.durata) << c.testo;
    }
}
