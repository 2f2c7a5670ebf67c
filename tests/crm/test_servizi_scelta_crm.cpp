/*
 * Runs the CRM's first choice on a company database without the CRM tables, first with no update
 * scripts, then with them. Each TServiziSceltaCRM object plays one process and remembers that it
 * has already tried, so scripts copied after a failure take effect only through a second object.
 * The current user, the module and the parameters are shared globals: user and module are set
 * before the services run, and user and parameters are put back at the end.
 */
#include "crm/activities/module/servizi_scelta_crm.h"

#include "crm/activities/module/aggiornamento_db.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

TEST(ServiziSceltaCRM, PrimaSceltaUnaVoltaAncheQuandoFallisce)
{
    TUtenteCorrente salvato = UtenteCorrente();
    {
        UiScriptata ui;
        // A company of the suite without the CRM's tables, and no scripts in its folder yet.
        DittaCRM d(false,
                   QStringLiteral("CREATE TABLE Versione (IdVersione INTEGER PRIMARY KEY, VersionePGM VARCHAR(20));\n"
                                  "INSERT INTO Versione VALUES (0, '50405');"),
                   "GlobalDatabase");
        // Code 5 matches the IdOperatore inserted near the end; until that row exists, FlFornitore
        // reads 0.
        UtenteCorrente().Codice = 5;
        UtenteCorrente().Cartelle.Custom = d.Custom;
        TDMIXCOM modulo;
        modulo.SetDatabase(&d.Db);
        ASSERT_EQ(DMIXCOM(), &modulo);

        TServiziSceltaCRM servizi;
        EXPECT_THROW(servizi.PrimaScelta(), EXError);
        ASSERT_NE(servizi.Aggiornamento(), nullptr);
        EXPECT_FALSE(d.Db.InTransaction());
        // Not tried again in the same process.
        CopiaScriptCRM(d.Custom);
        servizi.PrimaScelta();
        EXPECT_FALSE(TFNuvoDMDBFunzioni::TestEsistenzaOggettoDB(0, QStringLiteral("xcom_Movimenti"),
                                                                QStringLiteral("GlobalDatabase")));

        // A new process: the update, then the parameters.
        d.Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('WLRA', '01', "
                                "'FlTipoArchiviazione=1');"));
        TServiziSceltaCRM nuovo;
        nuovo.PrimaScelta();
        EXPECT_TRUE(TFNuvoDMDBFunzioni::TestEsistenzaOggettoDB(0, QStringLiteral("xcom_Movimenti"),
                                                               QStringLiteral("GlobalDatabase")));
        // The stored VersionePGM '50405' gives 504, without its last two digits.
        EXPECT_EQ(nuovo.VersioneKP7(), 504);
        EXPECT_EQ(nuovo.FlTipoArchiviazione(), 1);
        EXPECT_EQ(nuovo.FlFornitore(), 0);  // user not configured
        d.Esegui(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES (5, 'Rossi', "
                                "'FlFornitore=1');"));
        // Rereading the parameters is enough for the existing object to see the new user row.
        modulo.Leggi_parametri();
        EXPECT_EQ(nuovo.FlFornitore(), 1);
        // One warning in total: neither the failed attempt nor the reread after configuring the
        // user adds another.
        ASSERT_EQ(ui.Messaggi.size(), 1);
        EXPECT_EQ(ui.Messaggi[0].testo,
                  QStringLiteral("Attenzione utente non configurato nel modulo Gestione contatti e Attività"));
    }
    UtenteCorrente() = salvato;
    XCOM_Parametri() = TXCOM_Parametri();
}
