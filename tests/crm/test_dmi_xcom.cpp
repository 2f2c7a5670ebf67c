/*
 * Checks the CRM data module against a test company: agenda clashes, account states, address
 * blocks, agent filters, e-mail search, counters and map links. Most tests insert rows through
 * Ditta, call Modulo on the same database, then compare the result, the output arguments and the
 * messages that UiScriptata recorded. The agent tests first open the module's active-user table
 * and fill in its fields, because the filters read agent and group from there. The user type and
 * the notice handler live outside the fixture, so a test that changes them has to put them back.
 */
#include "crm/activities/module/dmi_xcom.h"

#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "ditta_crm.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

// Ditta is declared first, so it exists before the module receives its database and is destroyed
// after it.
struct ModuloCRM : ::testing::Test {
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    ModuloCRM() { Modulo.SetDatabase(&Ditta.Db); }
};

} // namespace

// --- agenda availability

TEST_F(ModuloCRM, DisponibilitaConflittiAiBordiEStessoCodice)
{
    // Code 5 belongs to both a user and a resource, so a clash message has to pick the right name.
    // Of the two activity types only APP is on the agenda.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (5, 'Rossi Mario');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (6, 'Bianchi');
INSERT INTO xcom_Risorse (IdOperatore, DsRisorsa) VALUES (5, 'Sala riunioni');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAgenda) VALUES ('APP', 'Appuntamento', 1);
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAgenda) VALUES ('TEL', 'Telefonata', 0);
)"));
    struct Caso {
        const char *descrizione;
        double ini, fin;  // the commitment
        // tipo 0 makes the commitment a user's, 1 a resource's.
        int utente, tipo;
        const char *attivita;
        int giorno;  // days after the day checked
        int kMovimenti;
        bool libero;
    };
    // The request is normally user 5, from 10.00 to 11.00, while movement 7 is being edited.
    // Bounds count as taken: a commitment from 11.00 to 12.00 clashes, one from 11.15 does not.
    // The commitment stored as movement 7 never clashes with itself.
    const Caso casi[] = {
        {"shared end bound", 11.00, 12.00, 5, 0, "APP", 0, 10, false},
        {"shared start bound", 9.00, 10.00, 5, 0, "APP", 0, 10, false},
        {"inside the new range, a resource with the user's code", 10.15, 10.45, 5, 1, "APP", 0, 10, false},
        {"around the new range", 9.00, 12.00, 5, 0, "APP", 0, 10, false},
        {"after it", 11.15, 12.00, 5, 0, "APP", 0, 10, true},
        {"the movement being edited", 10.00, 11.00, 5, 0, "APP", 0, 7, true},
        {"a type off the agenda", 10.00, 11.00, 5, 0, "TEL", 0, 10, true},
        {"another day", 10.00, 11.00, 5, 0, "APP", 1, 10, true},
        {"another user", 10.00, 11.00, 6, 0, "APP", 0, 10, true},
        {"a start of 10.05 against an end at 10.05", 8.55, 10.05, 5, 0, "APP", 0, 10, false},
    };
    const TDateTime giorno = EncodeDate(2025, 3, 31);
    for (const Caso &c : casi) {
        // Leaves a single commitment in the agenda, so a clash can only come from the current
        // case.
        Ditta.Esegui(QStringLiteral("DELETE FROM xcom_Movimenti; DELETE FROM xcom_MovimentiD;"));
        // The movement and its detail row share the key because arg() replaces each occurrence of
        // %1. The day is stored as text at midnight.
        Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, DataInizio, OraIni, OraFin, "
                                    "IdTipoAttivita) VALUES (%1, 2025, 1, '%2', %3, %4, '%5');"
                                    "INSERT INTO xcom_MovimentiD VALUES (%1, %6, %7);")
                         .arg(c.kMovimenti)
                         .arg(QDateDaData(giorno + c.giorno).toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
                         .arg(c.ini)
                         .arg(c.fin)
                         .arg(QLatin1String(c.attivita))
                         .arg(c.utente)
                         .arg(c.tipo));
        UiScriptata ui;
        // The description decides the start time. If it were reworded, the start would be 10.00,
        // which overlaps 8.55-10.05 anyway, and the equality of the two 10.05 values would no
        // longer be tested.
        const double ini = QByteArray(c.descrizione).startsWith("a start") ? 10.05 : 10.00;
        // The day is passed with a time of day (0.4 is 9:36), which must not stop it from matching
        // the stored midnight.
        EXPECT_EQ(Modulo.ControlloDisponibilitaUtente(5, 7, giorno + 0.4, ini, 11.00), c.libero) << c.descrizione;
        EXPECT_EQ(ui.Messaggi.size(), c.libero ? 0 : 1) << c.descrizione;
        // Only the resource case checks the text: the name must be the resource's, not that of
        // user 5, Rossi Mario. value(0) gives an empty message instead of failing when none was
        // recorded.
        if (!c.libero && c.tipo == 1) {
            EXPECT_EQ(ui.Messaggi.value(0).testo,
                      QStringLiteral("Attenzione !\nUtente : 5 - Sala riunioni\nha già un impegno in agenda "
                                     "nell'orario indicato"));
        }
    }
}

TEST_F(ModuloCRM, DisponibilitaCondizioneEAvvisoInstallato)
{
    // The half day is dropped to midnight, and movement 12, the one being edited, is left out of
    // the search.
    EXPECT_EQ(TDMIXCOM::CondizioneDisponibilita(Ditta.Db, 5, 12, EncodeDate(2025, 3, 31) + 0.5),
              QStringLiteral("D.IdOperatore = '5' AND M.DataInizio = '2025-03-31 00:00:00' AND C.FlAgenda = '1' AND "
                             "M.Kmovimenti <> '12' "));
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (5, 'Rossi Mario');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, FlAgenda) VALUES ('APP', 1);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, DataInizio, OraIni, OraFin, IdTipoAttivita)
  VALUES (1, 2025, 1, '2025-03-31 00:00:00', 9, 18, 'APP');
INSERT INTO xcom_MovimentiD VALUES (1, 5, 0);
)"));
    QStringList avvisi;
    // The handler takes the place of the usual message and keeps a reference to avvisi, so it must
    // not outlive this test.
    ImpostaMostraAvvisoCRM([&](const QString &m, const QString &) {
        avvisi << m;
        return true;
    });
    // The commitment from 9 to 18 encloses the request from 12 to 13. A failing EXPECT carries on
    // to the reset below; an ASSERT would return with the handler still installed.
    EXPECT_FALSE(Modulo.ControlloDisponibilitaUtente(5, 0, EncodeDate(2025, 3, 31), 12, 13));
    ImpostaMostraAvvisoCRM({});
    EXPECT_EQ(avvisi, QStringList{QStringLiteral(
                          "Attenzione !\nUtente : 5 - Rossi Mario\nha già un impegno in agenda nell'orario indicato")});
}

// --- account code test

TEST_F(ModuloCRM, TestContoTp)
{
    // States 7 and 8 differ in FlContoAlter, while accounts 4 and 5 both have an alternative code.
    // States 6, 3 and 10 have no row in StatiConti.
    Ditta.Esegui(QStringLiteral(R"(
CREATE TABLE StatiConti (IdStato SMALLINT PRIMARY KEY, DsStato VARCHAR(50), Messaggio VARCHAR(100), FlContoAlter SMALLINT);
INSERT INTO StatiConti VALUES (7, 'Bloccato', 'Cliente bloccato', 1);
INSERT INTO StatiConti VALUES (8, 'Sospeso', 'Cliente sospeso', 0);
INSERT INTO Clienti (IdConto, IdStato, DataObsoleto, IdContoAlter) VALUES ('00000001', 0, NULL, '');
INSERT INTO Clienti (IdConto, IdStato, DataObsoleto, IdContoAlter) VALUES ('00000002', 10, '2025-03-31 00:00:00', '');
INSERT INTO Clienti (IdConto, IdStato, DataObsoleto, IdContoAlter) VALUES ('00000003', 10, NULL, '');
INSERT INTO Clienti (IdConto, IdStato, DataObsoleto, IdContoAlter) VALUES ('00000004', 7, NULL, '00000009');
INSERT INTO Clienti (IdConto, IdStato, DataObsoleto, IdContoAlter) VALUES ('00000005', 8, NULL, '00000009');
INSERT INTO Clienti (IdConto, IdStato, DataObsoleto, IdContoAlter) VALUES ('00000006', 6, NULL, '');
INSERT INTO Clienti (IdConto, IdStato, DataObsoleto, IdContoAlter) VALUES ('00000007', 3, NULL, '');
)"));
    TXQuery conti;
    conti.SetDatabase(&Ditta.Db);
    // Both queries get only their SQL here; the test does not open them before passing them on.
    conti.SetSQL(QStringLiteral("SELECT IdContoTp, IdConto, IdStato, DataObsoleto, IdContoAlter FROM Clienti"));
    TXQuery stati;
    stati.SetDatabase(&Ditta.Db);
    stati.SetSQL(QStringLiteral("SELECT * FROM StatiConti"));
    const QString obsoleto = QStringLiteral("Il codice selezionato risulta obsoleto");
    struct Caso {
        const char *conto;
        TDateTime data;
        bool atteso;
        QString messaggio;
    };
    const TDateTime marzo31 = EncodeDate(2025, 3, 31);
    // Account 2 is obsolete from 31 March 2025: the whole of that day is still accepted (+ 0.9),
    // the next day is not. A date of 0 is refused and -1 accepted. Account 3 has the same state 10
    // but no date, and passes. The alternative code is suggested for state 7, not for state 8,
    // whose flag is 0. With 5 as the fifth argument, state 3 passes without a description row,
    // while state 6 without one is an error.
    const Caso casi[] = {
        {"00000099", marzo31, false, QStringLiteral("Codice conto non esistente")},
        {"00000001", marzo31, true, {}},
        {"00000002", marzo31 + 0.9, true, {}},
        {"00000002", marzo31 + 1, false, obsoleto},
        {"00000002", 0, false, obsoleto},
        {"00000002", -1, true, {}},
        {"00000003", marzo31 + 1000, true, {}},
        {"00000004", marzo31, false, QStringLiteral("Cliente bloccato - Usare codice alternativo: 00000009")},
        {"00000005", marzo31, false, QStringLiteral("Cliente sospeso")},
        {"00000006", marzo31, false, QStringLiteral("Errore in controllo stato")},
        {"00000007", marzo31, true, {}},
    };
    for (const Caso &c : casi) {
        UiScriptata ui;
        EXPECT_EQ(Modulo.TestContoTp(&conti, &stati, QLatin1String(c.conto), QStringLiteral("CL"), 5, c.data), c.atteso)
            << c.conto << " " << c.data;
        // An accepted account must be silent; a refused one gives exactly one message, a warning.
        if (c.messaggio.isEmpty()) {
            EXPECT_TRUE(ui.Messaggi.isEmpty()) << c.conto;
        } else {
            ASSERT_EQ(ui.Messaggi.size(), 1) << c.conto;
            EXPECT_EQ(ui.Messaggi[0].testo, c.messaggio);
            EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
        }
    }
}

// --- address block and labels

TEST_F(ModuloCRM, CompilaAnagraficaEDestinazioni)
{
    // The spaces around the postal code and after the town are deliberate: they must not reach the
    // address line. The destination has no telephone, telex or e-mail of its own.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale, DatiAggiuntivi, Indirizzo, IdCap, Localita, IdProvincia, Telefono1,
  TelCellulare, TelFax, Telex, EMail) VALUES ('00000001', 'Rossi S.r.l.', 'Divisione nord', 'Via Roma 1', ' 20100 ',
  'Milano ', 'MI', '02 1234', '333 1', '02 999', '02 555', 'info@rossi.it');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, Indirizzo, IdCap, Localita, IdProvincia)
  VALUES ('CL', '00000001', 2, 'Rossi magazzino', 'Via Po 3', '10100', 'Torino', 'TO');
)"));
    // An old line is left in the list to show that the call replaces the content instead of adding
    // to it.
    QStringList righe{QStringLiteral("vecchia")};
    Modulo.CompilaAnagrafica(QStringLiteral("CL"), QStringLiteral("00000001"), 0, righe);
    // Ten lines: name, extra data, street, town, a separator of one space, then the numbers. The
    // telex is what adds the second telephone line, in brackets after the same number.
    EXPECT_EQ(righe, (QStringList{QStringLiteral("Rossi S.r.l."), QStringLiteral("Divisione nord"),
                                  QStringLiteral("Via Roma 1"), QStringLiteral("20100 Milano MI"), QStringLiteral(" "),
                                  QStringLiteral("Telefono : 02 1234"),
                                  QStringLiteral("Telefono : 02 1234          (02 555)"),
                                  QStringLiteral("Cellulare: 333 1"), QStringLiteral("Fax      : 02 999"),
                                  QStringLiteral("e-mail   : info@rossi.it")}));
    // Destination 2 uses its own name and address. Its empty fields still take up a line, so only
    // the telex line is missing: 10 - 1 = 9.
    Modulo.CompilaAnagrafica(QStringLiteral("CL"), QStringLiteral("00000001"), 2, righe);
    ASSERT_EQ(righe.size(), 9);  // no telex: one telephone line
    EXPECT_EQ(righe[0], QStringLiteral("Rossi magazzino"));
    EXPECT_EQ(righe[3], QStringLiteral("10100 Torino TO"));
    // An empty code empties the list, and so does a code that does not exist under the given type,
    // as with FO below.
    Modulo.CompilaAnagrafica(QStringLiteral("CL"), QString(), 0, righe);
    EXPECT_TRUE(righe.isEmpty());
    Modulo.CompilaAnagrafica(QStringLiteral("FO"), QStringLiteral("00000001"), 0, righe);
    EXPECT_TRUE(righe.isEmpty());

    EXPECT_EQ(TDMIXCOM::AssegnaContoTp(QStringLiteral("FP")), QStringLiteral("For.Provv."));
    // An unknown type gives an empty text, not an error; the same holds for the lower-case "cl"
    // below.
    EXPECT_EQ(TDMIXCOM::AssegnaContoTp(QStringLiteral("ZZ")), QString());
    EXPECT_EQ(TDMIXCOM::Man_SettaManutezioneSCFP(QStringLiteral("LE")), QStringLiteral("WLRA0027F"));
    EXPECT_EQ(TDMIXCOM::Man_SettaManutezioneSCFP(QStringLiteral("cl")), QString());
}

// --- agents filter

TEST_F(ModuloCRM, AgentiPerTipoUtente)
{
    // Each account serves one outcome: 1 has the user's own agent, 2 has a group agent in its
    // second field only, 3 has none and 4 has an agent of another group. The quote in O'K checks
    // the quoting of the list.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_AssGruAge VALUES ('G1', 'A2');
INSERT INTO xcom_AssGruAge VALUES ('G1', 'O''K');
INSERT INTO xcom_AssGruAge VALUES ('G2', 'A9');
INSERT INTO Clienti (IdConto, IdAgente1, IdAgente2) VALUES ('00000001', 'A1', '');
INSERT INTO Clienti (IdConto, IdAgente1, IdAgente2) VALUES ('00000002', 'X', 'O''K');
INSERT INTO Clienti (IdConto, IdAgente1, IdAgente2) VALUES ('00000003', '', '');
INSERT INTO Clienti (IdConto, IdAgente1, IdAgente2) VALUES ('00000004', 'A9', '');
)"));
    // Holds the user the filters are built for. It needs a database and must be open before its
    // fields can be set.
    TXMemTable *utente = Modulo.lkUtenteAttivo();
    utente->SetDatabase(&Ditta.Db);
    utente->Open();
    utente->FieldByName(QStringLiteral("IdAgente"))->SetAsString(QStringLiteral("A1"));
    utente->FieldByName(QStringLiteral("IdGruppo"))->SetAsString(QStringLiteral("G1"));
    // Runs the condition as real SQL on the accounts view, so a filter that is badly quoted or
    // bracketed fails here, not just one with the wrong text.
    const auto righe = [&](const QString &condizione) {
        QStringList codici;
        QSqlQuery q = Ditta.Db.Esegui(QStringLiteral("SELECT IdConto FROM vXCOM_Anagrafiche WHERE ") + condizione +
                                      QStringLiteral(" ORDER BY IdConto"));
        while (q.next())
            codici << q.value(0).toString();
        return codici;
    };
    // Type 1 limits to the user's agent, type 2 to the agents of the user's group. The flag "1"
    // adds the accounts with neither agent: account 3 joins account 1. In the list a quote inside
    // a code is doubled, so O'K is written N'O''K'.
    struct Caso {
        int tipo;
        const char *vuoti;
        QString lista;
        QStringList conti;
    };
    const Caso casi[] = {
        {1, "0", QStringLiteral("N'A1'"), {QStringLiteral("00000001")}},
        {2, "0", QStringLiteral("N'A2',N'O''K'"), {QStringLiteral("00000002")}},
        {1, "1", QStringLiteral("N'A1'"), {QStringLiteral("00000001"), QStringLiteral("00000003")}},
    };
    for (const Caso &c : casi) {
        // The user type is a global parameter, not part of the module, so the end of the test has
        // to reset it.
        XCOM_Parametri().TipoUtente = c.tipo;
        utente->FieldByName(QStringLiteral("FlAgentiVuoti"))->SetAsString(QLatin1String(c.vuoti));
        // Whatever user is asked for, the list is the active user's.
        EXPECT_EQ(Modulo.Age_StringaAgenti(99), c.lista) << c.tipo;
        const QString filtro = Modulo.Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), {});
        EXPECT_EQ(Modulo.UltimaListaAgenti(), c.lista);
        EXPECT_EQ(righe(filtro), c.conti) << filtro.toStdString();
    }
    XCOM_Parametri().TipoUtente = 1;
    utente->FieldByName(QStringLiteral("FlAgentiVuoti"))->SetAsString(QStringLiteral("0"));
    // With no second field the first is used twice, which keeps the shape of the condition. The
    // extra condition is appended as given, so its own AND and leading spaces are needed.
    EXPECT_EQ(Modulo.Age_FiltroAgenti(QStringLiteral("IdAgente1"), {}, QStringLiteral("  AND IdStato = 0 ")),
              QStringLiteral("(IdAgente1 in (N'A1') OR IdAgente1 in (N'A1') )  AND IdStato = 0 "));
    utente->FieldByName(QStringLiteral("FlAgentiVuoti"))->SetAsString(QStringLiteral("1"));
    // The test for empty agents is joined inside one outer pair of brackets; otherwise a following
    // AND would bind to the second half of the OR only.
    EXPECT_EQ(Modulo.Age_FiltroAgenti(QStringLiteral("A1"), QStringLiteral("A2"), {}),
              QStringLiteral("((A1 in (N'A1') OR A2 in (N'A1') )  OR  ( A1 = '' AND A2 = '' ) ) "));
    // Without the first field there is no filter at all, even though a second one is given.
    EXPECT_EQ(Modulo.Age_FiltroAgenti({}, QStringLiteral("A2"), {}), QString());

    // No restriction, or a restriction without its code: no list.
    for (int tipo : {0, 3}) {
        XCOM_Parametri().TipoUtente = tipo;
        EXPECT_EQ(Modulo.Age_StringaAgenti(1), QString());
    }
    XCOM_Parametri().TipoUtente = 2;
    // Type 2 needs the group: once that is empty, the agent A1 still set on the user is not used
    // instead.
    utente->FieldByName(QStringLiteral("IdGruppo"))->SetAsString(QString());
    EXPECT_EQ(Modulo.Age_StringaAgenti(1), QString());
    // Tests that run later in the same process would otherwise start with a restricted user.
    XCOM_Parametri().TipoUtente = 0;
}

// --- e-mail search

TEST_F(ModuloCRM, AnagraficaDaEmail)
{
    // The addresses sit in three places: on the account, on a contact and in the CRM's additional
    // data. Accounts 2 and 5, in states 10 and 11, must not be found.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale, EMail) VALUES ('00000001', 'Rossi', 'info@rossi.it');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, EMail) VALUES ('CL', '00000001', 3, 'Mario', 'mario@rossi.it');
INSERT INTO Clienti (IdConto, RagioneSociale, EMail, IdStato) VALUES ('00000002', 'Chiuso', 'vecchio@chiuso.it', 10);
INSERT INTO Clienti (IdConto, RagioneSociale, EMail, IdStato) VALUES ('00000005', 'Altro', 'altro@chiuso.it', 11);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000003', 'Verdi');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomEMail) VALUES ('CL', '00000003', 0, 'crm@verdi.it');
INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale) VALUES ('FO', '00000004', 'O''Brien');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, EMail) VALUES ('FO', '00000004', 1, 'o''brien@x.it');
)"));
    struct Caso {
        const char *email;
        bool trovato;
        const char *tipo, *conto;
        int contatto;
    };
    // A text starting with "@" searches by domain: "@rossi.it" fits both the account and its
    // contact, and the account wins with contact 0. The last text contains an "@", so it is
    // searched for, but only as a value that matches nothing.
    const Caso casi[] = {
        {"@rossi.it", true, "CL", "00000001", 0},  // the account before its contact
        {"mario@rossi.it", true, "CL", "00000001", 3},
        {"crm@verdi.it", true, "CL", "00000003", 0},
        {"o'brien@x.it", true, "FO", "00000004", 1},
        {"vecchio@chiuso.it", false, "", "", 77},
        {"@chiuso.it", false, "", "", 77},
        {"rossi.it", false, "", "", 77},  // no "@": no search
        {"", false, "", "", 77},
        {"x') OR 1=1 --@", false, "", "", 77},
    };
    for (const Caso &c : casi) {
        // The starting values show what a failed search does: type and account are emptied, the
        // contact number keeps its 77.
        QString tipo = QStringLiteral("XX");
        QString conto = QStringLiteral("YY");
        int contatto = 77;
        EXPECT_EQ(Modulo.TrovaAnagraficaDaMail(QString::fromUtf8(c.email), tipo, conto, contatto), c.trovato) << c.email;
        EXPECT_EQ(tipo, QLatin1String(c.tipo)) << c.email;
        EXPECT_EQ(conto, QLatin1String(c.conto)) << c.email;
        EXPECT_EQ(contatto, c.contatto) << c.email;
    }
}

// --- counters

TEST_F(ModuloCRM, Protocolli)
{
    // One table object serves the calls below, so a value it still holds from an earlier call
    // could be returned by mistake.
    TXClientTable *t = Modulo.trsProgressivo();
    // Reads the stored number straight from the database, past the open table; the result is not
    // valid when there is no row.
    const auto memorizzato = [&](int tipo, int anno) {
        return Ditta.Valore(QStringLiteral("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = %1 AND Anno = %2")
                                .arg(tipo)
                                .arg(anno));
    };
    // The first movement of a year.
    EXPECT_EQ(Modulo.GetProtocollo(t, 0, 2026), 1);
    // Asking for a number only proposes the stored one plus 1; nothing is written until
    // SetProtocollo.
    EXPECT_FALSE(memorizzato(0, 2026).isValid());
    EXPECT_TRUE(Modulo.SetProtocollo(t, 0, 2026, 1, 0));
    EXPECT_EQ(memorizzato(0, 2026).toInt(), 1);
    EXPECT_EQ(Modulo.GetProtocollo(t, 0, 2026), 2);

    // Mode 0 only raises; kinds and years are apart.
    EXPECT_TRUE(Modulo.SetProtocollo(t, 0, 2026, 9, 0));
    EXPECT_TRUE(Modulo.SetProtocollo(t, 0, 2026, 4, 0));
    EXPECT_EQ(memorizzato(0, 2026).toInt(), 9);
    // Kind 3 and year 2025 have no row yet, so both start from 1 whatever kind 0 has reached in
    // 2026.
    EXPECT_EQ(Modulo.GetProtocollo(t, 3, 2026), 1);
    EXPECT_EQ(Modulo.GetProtocollo(t, 0, 2025), 1);

    // Mode 1 steps back only from the last number; other modes write the row as it is.
    EXPECT_TRUE(Modulo.SetProtocollo(t, 0, 2026, 7, 1));
    // 7 is not the last number, so giving it back changes nothing; 9 is the last, and giving it
    // back below leaves 8.
    EXPECT_EQ(memorizzato(0, 2026).toInt(), 9);
    EXPECT_TRUE(Modulo.SetProtocollo(t, 0, 2026, 9, 1));
    EXPECT_EQ(memorizzato(0, 2026).toInt(), 8);
    // Mode 2 reports success but does not store the 100: the number is still 8.
    EXPECT_TRUE(Modulo.SetProtocollo(t, 0, 2026, 100, 2));
    EXPECT_EQ(memorizzato(0, 2026).toInt(), 8);
    EXPECT_TRUE(Modulo.SetProtocollo(t, 3, 2026, 5, 2));
    EXPECT_EQ(memorizzato(3, 2026).toInt(), 0);

    // A number changed by another session behind the open table is read again.
    Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE xcom_Progressivi SET Numero = 41 WHERE TipoNumero = 0"));
    // 41 read from the database plus 1; a number taken from the open table would have given 9.
    EXPECT_EQ(Modulo.GetProtocollo(t, 0, 2026), 42);
    EXPECT_TRUE(Modulo.SetProtocollo(t, 0, 2026, 42, 0));
    EXPECT_EQ(memorizzato(0, 2026).toInt(), 42);

    // Without a reachable database: -1 and false, no message.
    UiScriptata ui;
    TXDatabase irraggiungibile;
    irraggiungibile.SetTipoDataBase(tdbSQLite);
    // SQLite creates a missing file but not a missing folder, so this database cannot be opened.
    irraggiungibile.Params().SetValues(QStringLiteral("Database"), QStringLiteral("/nessuna/cartella/ditta.db"));
    TDMIXCOM altro;
    altro.SetDatabase(&irraggiungibile);
    EXPECT_EQ(altro.GetProtocollo(altro.trsProgressivo(), 0, 2026), -1);
    EXPECT_FALSE(altro.SetProtocollo(altro.trsProgressivo(), 0, 2026, 1, 0));
    // A missing table object is answered like a missing database, with -1.
    EXPECT_EQ(altro.GetProtocollo(nullptr, 0, 2026), -1);
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
}

// --- one parameter of any CRM user

TEST_F(ModuloCRM, ParametroDiUnUtente)
{
    // The parameters are one text with a name=value pair per line, separated by carriage return
    // and line feed. FlPopupToDo appears twice to settle which one counts.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES (5, 'Rossi', "
                                "'IdAgente=A1' || char(13) || char(10) || 'FlPopupToDo=1' || char(13) || char(10) || "
                                "'FlPopupToDo=2');"));
    // The name is matched without regard to case, and the first of the two lines wins.
    EXPECT_EQ(Modulo.CercaParametriUtente(5, QStringLiteral("flpopuptodo")), QStringLiteral("1"));
    EXPECT_EQ(Modulo.CercaParametriUtente(5, QStringLiteral("IdAgente")), QStringLiteral("A1"));
    // An unknown parameter, an unknown user and, further down, a missing table all give the same
    // empty text, so the caller cannot tell them apart.
    EXPECT_EQ(Modulo.CercaParametriUtente(5, QStringLiteral("IdGruppo")), QString());
    EXPECT_EQ(Modulo.CercaParametriUtente(6, QStringLiteral("IdAgente")), QString());
    Ditta.Db.ExecuteDirect(QStringLiteral("DROP TABLE xcom_Utenti"));
    EXPECT_EQ(Modulo.CercaParametriUtente(5, QStringLiteral("IdAgente")), QString());
}

// --- account checks, CRM data of an account, map

TEST_F(ModuloCRM, CodiciAnagraficaEContatto)
{
    // The three associations belong to one account, but the third is tied to destination 2 and
    // must not appear when destination 0 is read.
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Rossi');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione) VALUES ('CL', '00000001', 2);
INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale) VALUES ('LE', '00000007', 'Contatto freddo');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo) VALUES ('CL', '00000001', 3);
INSERT INTO xcom_DatiAssCFP (KDettaglio, IdContoTp, IdConto, IdDestinazione, IdAssociazione, Data)
  VALUES (1, 'CL', '00000001', 0, 4, '2024-01-01 00:00:00');
INSERT INTO xcom_DatiAssCFP (KDettaglio, IdContoTp, IdConto, IdDestinazione, IdAssociazione, Data)
  VALUES (2, 'CL', '00000001', 0, 5, '2025-01-01 00:00:00');
INSERT INTO xcom_DatiAssCFP (KDettaglio, IdContoTp, IdConto, IdDestinazione, IdAssociazione, Data)
  VALUES (3, 'CL', '00000001', 2, 6, '2025-01-01 00:00:00');
)"));
    EXPECT_TRUE(Modulo.TestCodiceAnagrafica(QStringLiteral("CL"), QStringLiteral("00000001"), 0));
    EXPECT_TRUE(Modulo.TestCodiceAnagrafica(QStringLiteral("CL"), QStringLiteral("00000001"), 2));
    // Type LE is looked up among the leads, not among the customers.
    EXPECT_TRUE(Modulo.TestCodiceAnagrafica(QStringLiteral("LE"), QStringLiteral("00000007"), 0));
    // The code exists as a customer only; the type is part of the key.
    EXPECT_FALSE(Modulo.TestCodiceAnagrafica(QStringLiteral("FO"), QStringLiteral("00000001"), 0));
    // The quote is part of the code searched for, so the answer is simply that no such account
    // exists.
    EXPECT_FALSE(Modulo.TestCodiceAnagrafica(QStringLiteral("CL"), QStringLiteral("0000'001"), 0));
    EXPECT_TRUE(Modulo.TestCodiceContatto(QStringLiteral("CL"), QStringLiteral("00000001"), 3));
    EXPECT_FALSE(Modulo.TestCodiceContatto(QStringLiteral("CL"), QStringLiteral("00000001"), 4));

    // The result is left in the module's own query, which the next call fills again; read it
    // before calling once more.
    Modulo.Leggi_DatiCFP(1, nullptr, QStringLiteral("CL"), QStringLiteral("00000001"), 0);
    TXQuery *q = Modulo.qLeggiAss();
    ASSERT_EQ(q->RecordCount(), 2);
    // Association 5 is dated 2025 and 4 is dated 2024, although 4 was inserted first.
    EXPECT_EQ(q->FieldByName(QStringLiteral("IdAssociazione"))->AsInteger(), 5);  // the latest first
    // Taken as SQL, this text would match other rows; as a value it matches none.
    Modulo.Leggi_DatiCFP(1, nullptr, QStringLiteral("CL"), QStringLiteral("x' OR 1=1 --"), 0);
    EXPECT_EQ(Modulo.qLeggiAss()->RecordCount(), 0);
}

TEST_F(ModuloCRM, ControlloAgentiDellAnagrafica)
{
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_AssGruAge VALUES ('G1', 'A2');"));
    TXMemTable *utente = Modulo.lkUtenteAttivo();
    utente->SetDatabase(&Ditta.Db);
    utente->Open();
    utente->FieldByName(QStringLiteral("IdAgente"))->SetAsString(QStringLiteral("A1"));
    utente->FieldByName(QStringLiteral("IdGruppo"))->SetAsString(QStringLiteral("G1"));
    struct Caso {
        const char *a1, *a2;
        int tipo;
        const char *vuoti;
        bool ammesso;
    };
    // Either agent field is enough: type 1 looks for the user's A1, type 2 for the group's A2. An
    // account without agents passes only when vuoti is "1". Types 0 and 3 give false even for A1,
    // the user's own agent.
    const Caso casi[] = {
        {"A1", "", 1, "0", true},  {"", "A1", 1, "0", true},  {"A2", "", 1, "0", false}, {"", "", 1, "0", false},
        {"", "", 1, "1", true},    {"X", "A2", 2, "0", true}, {"A1", "", 2, "0", false}, {"", "", 2, "1", true},
        {"A1", "", 0, "1", false}, {"A1", "A2", 3, "0", false},
    };
    for (const Caso &c : casi) {
        utente->FieldByName(QStringLiteral("FlAgentiVuoti"))->SetAsString(QLatin1String(c.vuoti));
        EXPECT_EQ(Modulo.Age_ControlloAgeGruCli(QLatin1String(c.a1), QLatin1String(c.a2), c.tipo), c.ammesso)
            << c.a1 << "/" << c.a2 << " " << c.tipo << " " << c.vuoti;
    }
    UiScriptata ui;
    // Without the view the group's agents cannot be read: the check answers false and shows one
    // message, where the counters above stay silent.
    Ditta.Db.ExecuteDirect(QStringLiteral("DROP VIEW vXCOM_AssGruAGe"));
    EXPECT_FALSE(Modulo.Age_ControlloAgeGruCli(QStringLiteral("A2"), {}, 2));
    EXPECT_EQ(ui.Messaggi.size(), 1);
}

TEST(MappaCRM, IndirizzoPulitoECodificato)
{
    // The parts are ordered as postal code, town, province in brackets, street and name in
    // brackets. First "&" becomes "e", "/" becomes "-" and "?" a space, which is why two spaces
    // follow the 3; then the text is percent-encoded, so "#" becomes %23 and does not cut the link
    // short.
    EXPECT_EQ(TDMIXCOM::IndirizzoMappa(QStringLiteral("Rossi & Figli"), QStringLiteral("Via A/B 3? #2"),
                                       QStringLiteral("20100"), QStringLiteral("Milano"), QStringLiteral("MI")),
              IndirizzoServizioMappa() +
                  QStringLiteral("20100%20-%20Milano%20%28MI%29%20-%20Via%20A-B%203%20%20%232%20%28Rossi%20e%20Figli%29"));
    UiScriptata ui;
    // A plus sign must be encoded as %2B, since a plain one in a query is commonly read as a
    // space. The link is recorded in UrlAperti, where the test reads it.
    TDMIXCOM::VisualizzaMappa(QStringLiteral("X"), QStringLiteral("Y+Z%"), {}, {}, {});
    ASSERT_EQ(ui.UrlAperti.size(), 1);
    EXPECT_TRUE(ui.UrlAperti[0].endsWith(QStringLiteral("Y%2BZ%25%20%28X%29"))) << ui.UrlAperti[0].toStdString();
}
