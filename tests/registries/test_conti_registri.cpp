// Accounts, counterparts and counters of the base-registries rules on a temporary company.
#include "ditta_registri.h"

#include "context/servizi_registri.h"
#include "data/procedure_sqlite.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/regole_tk.h"

namespace
{

using ContiRegistri = DittaRegistri;

// Result of one counterpart search. The four strings start empty, so Testo() gives "///" when the
// search wrote nothing, while a found row gives for example "R1/CCR1/V1/J1".
struct Contropartita {
    bool trovata = false;
    QString ricavo, ccr, voce, commessa;
    QString Testo() const { return QStringList{ricavo, ccr, voce, commessa}.join(QLatin1Char('/')); }
};

// Runs TrovaContropartita with outputs made anew for each call, so a value seen in a test cannot
// be left over from an earlier search. The defaults, flCR 0 and storno false, ask for the ordinary
// revenue account; flCR 1 turns the search to the costs.
Contropartita Cerca(TDMIBbas &m, const char *tipo, const char *contoTp, const QString &conto, int magazzino,
                    int flCR = 0, bool storno = false)
{
    Contropartita c;
    c.trovata = m.TrovaContropartita(QLatin1String(tipo), QLatin1String(contoTp), conto, magazzino, c.ricavo,
                                     c.ccr, c.voce, c.commessa, flCR, storno);
    return c;
}

} // namespace

// The eight combinations in order: each row removed in turn leaves the next one to answer, the
// group weighing more than the activity and the activity more than the warehouse.
TEST_F(ContiRegistri, ContropartitaLeOttoCombinazioniNelLoroOrdine)
{
    // Each entry is the key of one counterpart row and the account that row gives. The order
    // matters: an entry must be the best match left once the entries before it have been deleted.
    const struct {
        const char *mastro, *attivita;
        int magazzino;
        const char *atteso;
    } passi[] = {
        {"0200", "ING", 3, "R1"}, {"0200", "", 3, "R2"}, {"0200", "ING", 0, "R3"}, {"0200", "", 0, "R4"},
        {"", "ING", 3, "R5"},     {"", "ING", 0, "R6"},  {"", "", 3, "R7"},        {"", "", 0, "R8"},
    };
    // The search stays the same on each pass and only the table shrinks. The first pass finds
    // 0200/ING/3 and gets R1; with that row deleted, the second falls to 0200, no activity,
    // warehouse 3 and gets R2; the last gets R8 from the row without group, activity or warehouse.
    for (const auto &p : passi) {
        const Contropartita c = Cerca(*Modulo, "MER", "CL", QStringLiteral("C1"), 3);
        ASSERT_TRUE(c.trovata) << p.atteso;
        EXPECT_EQ(c.ricavo, QLatin1String(p.atteso));
        // The delete names the full key, type included, so just the row that has answered goes.
        // Other rows must stay in the table for the search after the loop to prove anything.
        Esegui(QStringLiteral(
                   "DELETE FROM Contropartite WHERE IdTipo = 'MER' AND IdMastro = '%1' AND IdAttivita = '%2' "
                   "AND IdMagazzino = %3")
                   .arg(QLatin1String(p.mastro), QLatin1String(p.attivita))
                   .arg(p.magazzino));
    }
    // Rows of another group, activity, warehouse or type never answer.
    const Contropartita nessuna = Cerca(*Modulo, "MER", "CL", QStringLiteral("C1"), 3);
    // With the eight rows gone the search reports failure, leaves the outputs empty and shows the
    // user nothing.
    EXPECT_FALSE(nessuna.trovata);
    EXPECT_EQ(nessuna.Testo(), QStringLiteral("///"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(ContiRegistri, ContropartitaPerTipoDiContoFlCRStornoEErrori)
{
    // The first row's analytic references come along; the reversal account with FlStorno.
    EXPECT_EQ(Cerca(*Modulo, "MER", "CL", QStringLiteral("C1"), 3).Testo(), QStringLiteral("R1/CCR1/V1/J1"));
    // Only the account changes, from R1 to S1; centre, item and job come from the same row.
    EXPECT_EQ(Cerca(*Modulo, "MER", "CL", QStringLiteral("C1"), 3, 0, true).Testo(),
              QStringLiteral("S1/CCR1/V1/J1"));
    // Kinds without regard to case; a provisional customer reads its own table (no group, wholesale).
    EXPECT_EQ(Cerca(*Modulo, "MER", "cl", QStringLiteral("C1"), 0).ricavo, QStringLiteral("R3"));
    // R5 is the row with no group, activity ING and warehouse 3, so the provisional customer still
    // brings an activity to the match.
    EXPECT_EQ(Cerca(*Modulo, "MER", "CP", QStringLiteral("P1"), 3).ricavo, QStringLiteral("R5"));
    // An account that does not exist has neither group nor activity; a quote in the code is a code.
    EXPECT_EQ(Cerca(*Modulo, "MER", "CL", QStringLiteral("ZZ"), 0).ricavo, QStringLiteral("R8"));
    EXPECT_EQ(Cerca(*Modulo, "MER", "CL", QStringLiteral("D'Angelo"), 0).ricavo, QStringLiteral("R8"));
    // Costs read ContiCosto: a supplier's group and activity first.
    EXPECT_EQ(Cerca(*Modulo, "CON", "FO", QStringLiteral("F1"), 0, 1).Testo(), QStringLiteral("K1/CCRK/VK/"));
    // The reversal flag applies to the cost search as well: with no closer row for this supplier,
    // the reversal account KS8 answers.
    EXPECT_EQ(Cerca(*Modulo, "CON", "FO", QStringLiteral("C1"), 0, 1, true).ricavo, QStringLiteral("KS8"));
    // Any other kind or FlCR, and any error, gives false and no output.
    EXPECT_FALSE(Cerca(*Modulo, "MER", "XX", QStringLiteral("C1"), 0).trovata);
    EXPECT_FALSE(Cerca(*Modulo, "MER", "FP", QStringLiteral("C1"), 0).trovata);
    EXPECT_FALSE(Cerca(*Modulo, "MER", "CL", QStringLiteral("C1"), 0, 2).trovata);
    // Only the cost table goes. The revenue search does not need it, so it can be run afterwards
    // to show that the failure left nothing open.
    Esegui(QStringLiteral("DROP TABLE ContiCosto"));
    const Contropartita errore = Cerca(*Modulo, "CON", "FO", QStringLiteral("F1"), 0, 1);
    EXPECT_FALSE(errore.trovata);
    EXPECT_EQ(errore.Testo(), QStringLiteral("///"));
    // The query was closed: the next search runs.
    EXPECT_EQ(Cerca(*Modulo, "MER", "CL", QStringLiteral("C1"), 3).ricavo, QStringLiteral("R1"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(ContiRegistri, ContatoreLettoSenzaCambiarlo)
{
    // The result is the stored 41 plus 1 plus the second argument: 41 + 1 + 0 = 42, and 41 + 1 + 3
    // = 45 on the next line.
    EXPECT_EQ(Modulo->LeggiContatore(QStringLiteral("Ordini"), 0), 42);
    EXPECT_EQ(Modulo->LeggiContatore(QStringLiteral("Ordini"), 3), 45);
    // The name matches without regard to case, and a negative number counts as 0: the answer is
    // 42, not 40.
    EXPECT_EQ(Modulo->LeggiContatore(QStringLiteral("ordini"), -2), 42);
    // Fatture has no counter row. The answer then follows the second argument alone, 1 for 1 and 0
    // for 0, without the extra 1 added to a stored counter.
    EXPECT_EQ(Modulo->LeggiContatore(QStringLiteral("Fatture"), 1), 1);
    EXPECT_EQ(Modulo->LeggiContatore(QStringLiteral("Fatture"), 0), 0);
    // An empty name gives 0 even with 5 asked for.
    EXPECT_EQ(Modulo->LeggiContatore(QString(), 5), 0);
    EXPECT_EQ(Modulo->LeggiContatore(QStringLiteral("D'Angelo"), 0), 0);
    // Ordini is still at 41 and no row was made for Fatture, so reading neither advances a counter
    // nor creates one.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Tabella, Contatore FROM Contatori")), QStringLiteral("Ordini,41"));
}

TEST_F(ContiRegistri, ContoDelDocumentoPerStatoEData)
{
    TDataSet *conti = &LookupContesto("lkConti");
    TDataSet *stati = &LookupContesto("lkStatoConti");
    // The fraction 0.75 is 18:00. Account 0701002 must pass at that hour on 31 January and be
    // refused on 1 February, so the rule has to compare whole days.
    const TDateTime gennaio = EncodeDate(2026, 1, 31) + 0.75, febbraio = EncodeDate(2026, 2, 1);
    const struct {
        const char *codice;
        // Threshold for the account's state: 0701003 passes with 9 and is refused with 3. A state
        // missing from the states table obeys it too, as 0701006 is refused with 9 and passes with
        // 12.
        int flag;
        TDateTime data;
        bool mostraStati;
        bool atteso;
        // The text expected on screen, which can be there even when the account is accepted.
        const char *avviso;
    } casi[] = {
        {"0701001", 9, febbraio, true, true, ""},
        {"0799999", 9, febbraio, true, false, "Codice conto <0799999> non esistente"},
        // Obsolete: only with a date, on or before the obsolete date (the time of day aside).
        {"0701002", 9, gennaio, true, true, ""},
        {"0701002", 9, febbraio, true, false, "Il codice selezionato <0701002> risulta obsoleto"},
        {"0701002", 9, 0, true, false, "Il codice selezionato <0701002> risulta obsoleto"},
        {"0701007", 9, febbraio, true, true, ""},
        // Below the flag a state passes; shown, with its message, only for states 1 to 6.
        {"0701003", 9, febbraio, true, true, "Codice 0701003 - Fido superato: pagamento anticipato"},
        {"0701003", 9, febbraio, false, true, ""},
        {"0701004", 9, febbraio, true, true, ""},
        {"0701005", 9, febbraio, true, true, ""},
        {"0701003", 3, febbraio, true, false, "Codice 0701003 - Fido superato: pagamento anticipato"},
        {"0701005", 8, febbraio, true, false,
         "Codice 0701005 - Conto in chiusura - Usare codice alternativo: 0701001"},
        // A state the states table lacks.
        {"0701006", 9, febbraio, true, false, "Errore in controllo stato"},
        {"0701006", 12, febbraio, true, true, ""},
    };
    for (const auto &c : casi) {
        // The options are replaced as a whole, so FlGesSaldiCliFor has to be written again each
        // time. Leaving FlMostraStati out is how the display of states is turned off.
        Esegui(QStringLiteral(
                   "UPDATE Configurazioni SET Opzioni = '%1' WHERE Modulo = 'BBAS' AND NumConfig = '01'")
                   .arg(c.mostraStati ? QStringLiteral("FlGesSaldiCliFor=2\r\nFlMostraStati=1")
                                      : QStringLiteral("FlGesSaldiCliFor=2")));
        EXPECT_EQ(
            Modulo->TestContoTp(conti, stati, QLatin1String(c.codice), QStringLiteral("SC"), c.flag, c.data),
            c.atteso)
            << c.codice << " " << c.flag;
        // Reading the messages also empties them. They are read on every pass, even when none is
        // expected, so that a text cannot leak into the next case.
        EXPECT_EQ(Messaggi(), QString::fromUtf8(c.avviso)) << c.codice << " " << c.flag;
    }
    // The kind is part of the account.
    EXPECT_FALSE(
        Modulo->TestContoTp(conti, stati, QStringLiteral("0701001"), QStringLiteral("CL"), 9, febbraio));
    EXPECT_EQ(Messaggi(), QStringLiteral("Codice conto <0701001> non esistente"));
}

TEST_F(ContiRegistri, CodiceContoBloccatoChiedeConferma)
{
    EXPECT_TRUE(Modulo->TestCodiceConto(QStringLiteral("CL"), QStringLiteral("C1"), true));
    EXPECT_FALSE(Modulo->TestCodiceConto(QStringLiteral("CL"), QStringLiteral("ZZ"), true));
    EXPECT_TRUE(Modulo->TestCodiceConto(QStringLiteral("CL"), QStringLiteral("D'Angelo"), false));
    // An account in order, a missing one and one tested without its state are settled without
    // asking.
    EXPECT_TRUE(Ui.Domande.isEmpty());
    // Blocked (9) and obsolete (10) ask; No is the default.
    EXPECT_FALSE(Modulo->TestCodiceConto(QStringLiteral("CL"), QStringLiteral("C2"), true));
    // The answer is set only now, so the question about C2 above fell to its default No and only
    // C3 gets the Yes.
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(Modulo->TestCodiceConto(QStringLiteral("CL"), QStringLiteral("C3"), true));
    // Stops the test here if a question is missing, since the next line reads the list by index.
    ASSERT_EQ(Ui.Domande.size(), 2);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Il codice \"C2\" è bloccato oppure obsoleto. Proseguo ?"));
    // Without the state check the account only has to exist.
    EXPECT_TRUE(Modulo->TestCodiceConto(QStringLiteral("CL"), QStringLiteral("C2"), false));
    EXPECT_EQ(Ui.Domande.size(), 2);
}

TEST_F(ContiRegistri, EsercizioDellaDataEVociFisse)
{
    // The second argument refuses closed years and the third shows the reason. The time of day
    // does not move the date: 31 December 2025 plus 0.9, about 21:36, is still 2025.
    EXPECT_EQ(Modulo->LeggiEsercizio(EncodeDate(2025, 12, 31) + 0.9, true, true), 2025);
    // 2024 is closed, yet it is returned when the closing is not checked.
    EXPECT_EQ(Modulo->LeggiEsercizio(EncodeDate(2024, 6, 1), false, true), 2024);
    EXPECT_EQ(Modulo->LeggiEsercizio(EncodeDate(2024, 6, 1), true, false), -1);
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(Modulo->LeggiEsercizio(EncodeDate(2024, 6, 1), true, true), -1);
    EXPECT_EQ(Messaggi(), QStringLiteral("Esercizio 2024 già chiuso"));
    EXPECT_EQ(Modulo->LeggiEsercizio(EncodeDate(2030, 6, 15), true, true), -1);
    EXPECT_EQ(Messaggi(),
              QStringLiteral("Protocolli contabili non trovati per la data specificata (15/06/2030)"));
    // A year without protocols gives -1 even with the closing check off; the last argument
    // silences only the message.
    EXPECT_EQ(Modulo->LeggiEsercizio(EncodeDate(2030, 6, 15), false, false), -1);
    EXPECT_EQ(Messaggi(), QString());

    EXPECT_EQ(Modulo->LeggiVoce(1, 4), QStringLiteral("Invoice"));
    EXPECT_EQ(Modulo->LeggiVoce(1, 2), QStringLiteral("Fattura"));
    // Text 2 has no translation in language 4, so its base text comes back.
    EXPECT_EQ(Modulo->LeggiVoce(2, 4), QStringLiteral("Pagina"));
    // A translation of a text that does not exist is no text.
    EXPECT_EQ(Modulo->LeggiVoce(3, 4), QString());
    // The other folders read them through the registries' services.
    ASSERT_NE(ServiziRegistri(), nullptr);
    EXPECT_EQ(ServiziRegistri()->LeggiVoce(1, 4), QStringLiteral("Invoice"));
}

TEST_F(ContiRegistri, TipoDelContoUnoNessunoOScelto)
{
    // What the search window was opened with, copied during the call so that it can be checked
    // afterwards.
    struct Chiamata {
        QString descrittore, chiave, condizione;
        int tipo = -1;
        TXDatabase *db = nullptr;
    };
    QList<Chiamata> chiamate;
    // The user's choice; without a value the replaced window acts as if cancelled.
    std::optional<QString> risposta;
    // Takes the place of the search window. It writes valore only when there is an answer, as a
    // cancelled search leaves it alone.
    ProcApriRicercaValori = [&](QWidget *, TRicerca &r, const QString &chiave, int, QStringList *,
                                const QString &condizione, QString &valore) {
        chiamate.append({r.Descrittore, chiave, condizione, r.Tipo, r.DataBase.data()});
        if (!risposta)
            return false;
        valore = *risposta;
        return true;
    };
    EXPECT_EQ(Modulo->AssegnaTipoConto(nullptr, QStringLiteral("F1")), QStringLiteral("FO"));
    EXPECT_EQ(Modulo->AssegnaTipoConto(nullptr, QStringLiteral("ZZ")), QString());
    EXPECT_EQ(Modulo->AssegnaTipoConto(nullptr, QString()), QString());
    // One kind is returned directly, and an unknown or empty code gives an empty kind, without
    // opening the window.
    EXPECT_TRUE(chiamate.isEmpty());
    // Two kinds: the user chooses, or cancels.
    risposta = QStringLiteral("FO");
    EXPECT_EQ(Modulo->AssegnaTipoConto(nullptr, QStringLiteral("C1")), QStringLiteral("FO"));
    risposta.reset();
    // The lower-case code still finds the two kinds and opens the window; cancelling gives an
    // empty kind.
    EXPECT_EQ(Modulo->AssegnaTipoConto(nullptr, QStringLiteral("c1")), QString());
    ASSERT_EQ(chiamate.size(), 2);
    EXPECT_EQ(chiamate[0].descrittore, QStringLiteral("BBas|ContiTipo"));
    EXPECT_EQ(chiamate[0].chiave, QStringLiteral("IdContoTp"));
    EXPECT_EQ(chiamate[0].condizione, QStringLiteral(" IdConto = N'C1'"));
    EXPECT_EQ(chiamate[0].tipo, int(trLookUp));
    EXPECT_EQ(chiamate[0].db, &Db);
    EXPECT_EQ(chiamate[1].condizione, QStringLiteral(" IdConto = N'c1'"));
    // The hook is global and its lambda refers to this test's local list and answer, so it must be
    // removed before they go out of scope.
    ProcApriRicercaValori = nullptr;
}

TEST_F(ContiRegistri, CodiceInUsoSoloConNomiSemplici)
{
    // The third argument goes in as a finished SQL literal, so the caller does the quoting:
    // D'Angelo is passed as N'D''Angelo'.
    EXPECT_TRUE(Modulo->CodiceInUso(QStringLiteral("IdMastro"), QStringLiteral("Clienti"),
                                    QStringLiteral("N'0200'")));
    EXPECT_TRUE(Modulo->CodiceInUso(QStringLiteral("IdConto"), QStringLiteral("dbo.Clienti"),
                                    QStringLiteral("N'D''Angelo'")));
    EXPECT_FALSE(
        Modulo->CodiceInUso(QStringLiteral("IdMastro"), QStringLiteral("Clienti"), QStringLiteral("N'9:9'")));
    // Names that could change the statement run nothing.
    for (const char *tabella : {"Clienti; DROP TABLE Mastri", "Clienti C", "[Clienti]", "", "x.Clienti"})
        EXPECT_FALSE(Modulo->CodiceInUso(QStringLiteral("IdMastro"), QLatin1String(tabella),
                                         QStringLiteral("N'0200'")))
            << tabella;
    // A field must be a bare name; even the dbo prefix, accepted for a table, is refused here.
    for (const char *campo : {"IdMastro) FROM Mastri --", "COUNT(*)", "", "dbo.IdMastro"})
        EXPECT_FALSE(
            Modulo->CodiceInUso(QLatin1String(campo), QStringLiteral("Clienti"), QStringLiteral("N'0200'")))
            << campo;
    // The three groups are still there, so the DROP TABLE passed as a table name did not run.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM Mastri")), QStringLiteral("3"));
}

TEST_F(ContiRegistri, SaldiAggiornatiComeLaDittaLiTiene)
{
    QStringList ricevuti;
    // Replaces the stored procedure with one that notes its parameters as document
    // type/account/definitive/invoiced.
    RegistraProceduraSQLite(QStringLiteral("spCalcolaSaldiCliFor"), [&ricevuti](TChiamataProcedura &c) {
        ricevuti << c.Valore(QStringLiteral("FlTipoDoc")).toString() + QLatin1Char('/') +
                        c.Valore(QStringLiteral("IdConto")).toString() + QLatin1Char('/') +
                        c.Valore(QStringLiteral("FlDefinitivo")).toString() + QLatin1Char('/') +
                        c.Valore(QStringLiteral("FlFatturato")).toString();
        // A negative result stands for failure: KO gets -5 and AggiornaSaldiCF must turn it into
        // false, while the 0 given for C1 becomes true.
        c.ImpostaUscita(QStringLiteral("Risultato"),
                        c.Valore(QStringLiteral("IdConto")).toString() == QLatin1String("KO") ? -5 : 0);
    });
    EXPECT_TRUE(Modulo->AggiornaSaldiCF(QStringLiteral("CL"), QStringLiteral("C1"), 1));
    EXPECT_FALSE(Modulo->AggiornaSaldiCF(QStringLiteral("CL"), QStringLiteral("KO"), 2));
    EXPECT_EQ(ricevuti, (QStringList{QStringLiteral("1/C1/1/0"), QStringLiteral("2/KO/1/0")}));
    // A company that keeps no balances runs nothing and is fine.
    Esegui(
        QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlGesSaldiCliFor=0' WHERE Modulo = 'BBAS' AND "
                       "NumConfig = '01'"));
    // KO would fail if the procedure ran, so true here, with the list still at two calls, shows
    // that it was skipped.
    EXPECT_TRUE(Modulo->AggiornaSaldiCF(QStringLiteral("CL"), QStringLiteral("KO"), 2));
    EXPECT_EQ(ricevuti.size(), 2);
    // The registered lambda writes to the local list, so it is removed before that list is
    // destroyed.
    RimuoviProceduraSQLite(QStringLiteral("spCalcolaSaldiCliFor"));
}
