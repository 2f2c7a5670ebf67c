// The account check of the activity forms and the CRM's customisation hooks.

#include "crm/activities/module/movimenti_crm.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/module/scelte_crm.h"
#include "crm/activities/module/servizi_scelta_crm.h"
#include "crm/registra_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/mem_table.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

// Ditta comes first because members are destroyed in reverse order: the module and the table that
// use its database must go before it does.
struct ImpostaAnagrafica : ::testing::Test {
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    TFWlraDMMovimenti Movimenti;
    TXClientTable Movimento;
    UiScriptata Ui;

    ImpostaAnagrafica()
    {
        Modulo.SetDatabase(&Ditta.Db);
        // The parameters are shared by the whole program, so they are reset here and again in the
        // destructor; otherwise a user type set by one test would carry over to others.
        XCOM_Parametri() = TXCOM_Parametri();
        // Account 1 is blocked, account 3 has a state and A1 as second agent, and account 2
        // belongs to another agent. Movement 1 holds a referent and an agent that differ from its
        // account's, which shows whether a check has overwritten them.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, Referente, IdAgente1, IdAgente2) VALUES ('00000001', 'Rossi', 'A1', '');
INSERT INTO Clienti (IdConto, Referente, IdAgente1, IdAgente2) VALUES ('00000002', 'Bianchi', 'A2', '');
INSERT INTO Clienti (IdConto, Referente, IdAgente1, IdAgente2, IdStato) VALUES ('00000003', 'Verdi', 'X', 'A1', 2);
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomFlBloccata) VALUES ('CL', '00000001', 0, 1);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, Referente, IdAgente1)
    VALUES (1, 2026, 1, 'CL', '00000001', 'Scritto a mano', 'Z');
)"));
        TXMemTable *utente = Modulo.lkUtenteAttivo();
        utente->SetDatabase(&Ditta.Db);
        utente->Open();
        // The active user's agent, compared with both agents of an account when the user type is
        // 1.
        utente->FieldByName(QStringLiteral("IdAgente"))->SetAsString(QStringLiteral("A1"));
        Movimento.SetDBConnection(&Ditta.Db);
        Movimento.SetXTableName(QStringLiteral("xcom_Movimenti"));
        Movimento.SetXWhereVuoto(QStringLiteral("KMovimenti = -1"));
        Movimento.Open();
    }
    ~ImpostaAnagrafica() override { XCOM_Parametri() = TXCOM_Parametri(); }

    // Reads the current record with its unsaved changes, so it has to be called before the edit is
    // cancelled.
    QString Campo(const char *nome) { return Movimento.FieldByName(QString::fromLatin1(nome))->AsString(); }
};

} // namespace

TEST_F(ImpostaAnagrafica, CasiDelControlloDellAnagrafica)
{
    struct Caso {
        const char *descrizione;
        const char *conto;
        bool inserimento;  // else the stored movement 1, edited
        // With 1 the account must belong to the active user's agent; with 0 there is no such
        // limit.
        int tipoUtente;
        // With 1 the account is just checked and the record keeps its values; with 0 the account's
        // referent and agent are copied into it.
        int maschera;
        const char *messaggio;  // empty: accepted
        const char *referente;  // the record's referent afterwards
        const char *agente1;
    };
    // The block applies to new rows: account 1 is refused on an append but accepted on movement 1.
    // For an agent user either agent will do, so account 3 passes through its second one although
    // the first is X. A refusal leaves the new row's fields empty.
    const Caso casi[] = {
        {"blocked account, an existing row edited, check only", "00000001", false, 0, 1, "", "Scritto a mano", "Z"},
        {"blocked account, a new row", "00000001", true, 0, 1, "Attenzione Anagrafica Lirra Bloccata !", "", ""},
        {"blocked account, an existing row, taken over", "00000001", false, 0, 0, "", "Rossi", "A1"},
        {"agent user, another agent's account", "00000002", true, 1, 0,
         "Attenzione, agente non abilitato per l'anagrafica selezionata", "", ""},
        {"agent user, own account as second agent", "00000003", true, 1, 0, "", "Verdi", "X"},
        {"no agent restriction", "00000002", true, 0, 0, "", "Bianchi", "A2"},
        {"missing account", "00000099", true, 0, 0, "Anagrafica non trovata !", "", ""},
    };
    for (const Caso &c : casi) {
        // The message lists grow from case to case, and the checks below count their entries.
        Ui.Messaggi.clear();
        Ui.MessaggiPersonalizzati.clear();
        XCOM_Parametri().TipoUtente = c.tipoUtente;
        if (c.inserimento) {
            Movimento.Append();
        } else {
            ASSERT_TRUE(Movimento.Locate(QStringLiteral("KMovimenti"), 1, {}));
            Movimento.Edit();
        }
        Movimento.FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
        Movimento.FieldByName(QStringLiteral("IdConto"))->SetAsString(QLatin1String(c.conto));

        const bool accettata = Movimenti.GetImpostaAnagrafica(&Movimento, c.maschera);

        const QString messaggio = QString::fromUtf8(c.messaggio);
        // The return value and the message must agree: accepted without a message, or refused with
        // exactly one.
        EXPECT_EQ(accettata, messaggio.isEmpty()) << c.descrizione;
        if (messaggio.isEmpty()) {
            EXPECT_TRUE(Ui.Messaggi.isEmpty()) << c.descrizione;
        } else {
            ASSERT_EQ(Ui.Messaggi.size(), 1) << c.descrizione;
            EXPECT_EQ(Ui.Messaggi[0].testo, messaggio) << c.descrizione;
            EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Informazione) << c.descrizione;
        }
        EXPECT_EQ(Campo("Referente"), QString::fromUtf8(c.referente)) << c.descrizione;
        EXPECT_EQ(Campo("IdAgente1"), QString::fromUtf8(c.agente1)) << c.descrizione;
        // The account's state is told, with its own caption, and does not stop the choice.
        const bool conStato = QByteArray(c.conto) == "00000003";
        ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), conStato ? 1 : 0) << c.descrizione;
        if (conStato) {
            EXPECT_EQ(Ui.MessaggiPersonalizzati[0].titolo, QStringLiteral("Stato Anagrafica"));
        }
        // Drops the appended row or the edit, so movement 1 has its stored values again when a
        // later case uses it.
        Movimento.Cancel();
    }
}

TEST(ScelteCRM, LaSceltaPassaPrimaDalModuloDiPersonalizzazione)
{
    TServiziSceltaCRM servizi;
    // With no module in existence the choice is simply not handled, and the caller gets false.
    EXPECT_FALSE(servizi.XCOM_EseguiScelta(nullptr, QStringLiteral("WLRA0006F")));
    {
        // Constructing the module makes it the current one and destroying it clears that again, so
        // the inner block controls its lifetime. The standard module handles no choice.
        TDMIXCOMScelte standard;
        EXPECT_EQ(DMIXCOMScelte(), &standard);
        EXPECT_FALSE(servizi.XCOM_EseguiScelta(nullptr, QStringLiteral("WLRA0006F")));
        standard.EseguoGestioneAttivita({QStringLiteral("CL"), QStringLiteral("00000001"), 0, 0});
    }
    EXPECT_EQ(DMIXCOMScelte(), nullptr);

    // Its base constructor registers it, so the service reaches this override without being told
    // about it.
    struct Personalizzate : TDMIXCOMScelte {
        QStringList Scelte;
        bool XCOM_EseguiScelta(QWidget *, const QString &scelta) override
        {
            Scelte << scelta;
            return scelta == QLatin1String("WLRA0006F");
        }
    } personalizzate;
    EXPECT_TRUE(servizi.XCOM_EseguiScelta(nullptr, QStringLiteral("WLRA0006F")));
    EXPECT_FALSE(servizi.XCOM_EseguiScelta(nullptr, QStringLiteral("WLRA0007F")));
    // Both choices arrive in call order, including the one the module declined: its answer is
    // passed back, but it is asked first either way.
    EXPECT_EQ(personalizzate.Scelte, (QStringList{QStringLiteral("WLRA0006F"), QStringLiteral("WLRA0007F")}));

    // The start-up makes the module by its class name.
    RegistraClassiCRM();
    // The lookup by name must give the class's own meta-object, from which Qt can create an
    // instance.
    EXPECT_EQ(ClasseDataModuleRegistrata(QStringLiteral("TDMIXCOMScelte")), &TDMIXCOMScelte::staticMetaObject);
}
