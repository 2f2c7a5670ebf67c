// The analyses' conditions without widgets, as a SQL Server reads them: the activity analysis' W and
// O, its ten multiple selections, the attachment analysis and the received-data log; and the log's
// text key joining the activity's number on a company database; the statements of the
// descriptions beside the parameters' codes.

#include "crm/activities/analyses/analisi_regole.h"
#include "crm/activities/analyses/descrizioni_codici.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "ditta_crm.h"
#include "ui/forms/multi_sel.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

// The dialect passed to the conditions tested as text. The expected strings depend on it: dates go
// out month first, as '02/28/2026', and some codes carry the N prefix. The log test that runs on
// SQLite passes tdbSQLite instead.
const TTipoDataBase S = tdbSQLServer;

} // namespace

// Each case starts from a default record, sets its own fields and compares the whole condition.
// The order of the terms, the capitals and the single blank at the end are therefore part of what
// is checked, and a term too many fails as much as a missing one.
TEST(CondizioneAnalisiMov, TerminiNellOrdineConLetteraliQuotati)
{
    // Imposta changes a default-built record, and Atteso is the complete text expected from it. A
    // null Atteso means that no term at all may come out.
    struct Caso {
        const char *Nome;
        std::function<void(TParametriAnalisiMov &)> Imposta;
        QString Atteso;
    };
    const Caso casi[] = {
        {"nulla impostato", [](TParametriAnalisiMov &) {}, QString()},
        {"data di inizio, codice solo da: destinazioni da quella in su",
         [](TParametriAnalisiMov &p) {
             // Picks the column the dates apply to: 1 gives T.DataInizio, while 3, in a later
             // case, gives T.DataChiusura. With no end date set, just the >= term is written.
             p.FlTipoData = 1;
             p.DaData = EncodeDate(2026, 1, 1);
             p.DaIdConto = QStringLiteral("00000010");
             // The destination's bound goes with the account's: a starting code with destination 2
             // adds T.IdDestinazione >= 2 right after T.IdConto >= N'00000010'.
             p.IdDestinazioneDa = 2;
         },
         QStringLiteral("T.DataInizio >= '01/01/2026' AND T.IdConto >= N'00000010' AND T.IdDestinazione >= 2 ")},
        {"codice a con destinazione vuota: solo le sedi principali",
         [](TParametriAnalisiMov &p) {
             p.IdContoTp = QStringLiteral("CL");
             // The destination is left at its default here, and the upper bound on the account
             // still brings T.IdDestinazione <= 0 with it.
             p.AIdConto = QStringLiteral("00000020");
         },
         QStringLiteral("T.IdContoTp = N'CL' AND T.IdConto <= N'00000020' AND T.IdDestinazione <= 0 ")},
        {"destinazione negativa: nessun termine di destinazione",
         [](TParametriAnalisiMov &p) {
             p.DaIdConto = QStringLiteral("A");
             // A negative destination is the way to leave its term out. Compare the first account
             // case, where 2 adds one.
             p.IdDestinazioneDa = -1;
         },
         QStringLiteral("T.IdConto >= N'A' ")},
        {"data di chiusura: periodo su DataChiusura",
         [](TParametriAnalisiMov &p) {
             p.FlTipoData = 3;
             p.DaData = EncodeDate(2026, 2, 1);
             p.AData = EncodeDate(2026, 2, 28);
             // The state is an integer but is written between quotes, as T.FlStato = '1', and
             // follows the dates.
             p.FlStato = 1;
         },
         QStringLiteral("T.DataChiusura >= '02/01/2026' AND T.DataChiusura <= '02/28/2026' AND T.FlStato = '1' ")},
        {"tipo data sconosciuto: nessuna data",
         [](TParametriAnalisiMov &p) {
             // Type 5 maps to no date column, so the start date set below leaves no trace and the
             // condition stays empty.
             p.FlTipoData = 5;
             p.DaData = EncodeDate(2026, 2, 1);
         },
         QString()},
        {"utente fornitore su tutti i tipi", [](TParametriAnalisiMov &p) { p.Fornitore = true; },
         QStringLiteral("T.IdContoTp IN ('CL','CP','LE') ")},
        {"ogni termine singolo nell'ordine",
         [](TParametriAnalisiMov &p) {
             // The fields are set in the order their terms come out. The alias tells the table a
             // term filters: T for most, then A for the activity type, C for the account and D for
             // the recipient. The N prefix differs by column, so T.IdGruppo gets N'COMM' while
             // A.IdGruppo gets a plain 'VEN'.
             p.IdOperatore = 3;
             p.IdGruppo = QStringLiteral("COMM");
             p.DaIdTipoAttivita = QStringLiteral("A");
             p.AIdTipoAttivita = QStringLiteral("Z");
             p.DaIdAgente = QStringLiteral("001");
             // Upper end of the range opened by DaIdAgente. Both ends test T.IdAgente1, and
             // T.IdAgente2 plays no part in the range.
             p.A_IdAgente = QStringLiteral("009");
             // Zero is a real state and yields T.FlStato = '0'. The default record gives an empty
             // condition, so its "no state" must be a different value.
             p.FlStato = 0;
             p.AnnoPra = 2026;
             p.NumeroPra = 12;
             p.FlPriorita = 2;
             p.IdGruppoAtt = QStringLiteral("VEN");
             p.IdTipologiaAtt = 4;
             p.FlAttivita = 1;
             p.IdTipoEsito = QStringLiteral("OK");
             p.IdNazione = QStringLiteral("IT");
             p.xcomIdFonte = QStringLiteral("WEB");
             p.xcomIdStato = 2;
             p.xcomIdTipologia = QStringLiteral("DIST");
             p.xcomIdValutazione = QStringLiteral("A");
             p.xcomIdPriorita = QStringLiteral("P1");
             p.xcomIdPeriodicita = QStringLiteral("MES");
             p.IdObiettivo = 7;
             p.IdReparto = QStringLiteral("R1");
             // Filters D.IdOperatore, not T.IdOperatore, which IdOperatore set to 3 above. The two
             // terms share a column name and differ by alias, so both appear.
             p.IdOperatore2 = 5;
         },
         QStringLiteral("T.IdOperatore = '3' AND T.IdGruppo = N'COMM' AND T.IdTipoAttivita >= N'A' AND "
                        "T.IdTipoAttivita <= N'Z' AND T.IdAgente1 >= '001' AND T.IdAgente1 <= '009' AND "
                        "T.FlStato = '0' AND T.AnnoPra = '2026' AND T.NumeroPra = '12' AND T.FlPriorita = '2' AND "
                        "A.IdGruppo = 'VEN' AND A.IdTipologiaAtt = '4' AND A.FlAttivita = '1' AND "
                        "T.IdTipoEsito = 'OK' AND C.IdNazione = N'IT' AND C.xcomIdFonte = 'WEB' AND "
                        "C.xcomIdStato = '2' AND C.xcomIdTipologia = 'DIST' AND C.xcomIdValutazione = 'A' AND "
                        "C.xcomIdPriorita = 'P1' AND C.xcomIdPeriodicita = 'MES' AND T.IdObiettivo = '7' AND "
                        "T.IdReparto = N'R1' AND D.IdOperatore = '5' ")},
        {"le liste prendono il posto di intervalli e valori",
         [](TParametriAnalisiMov &p) {
             // Set together with its list on purpose: 'A' must not show up in the expected text,
             // because the list wins. The agent 001 and the source WEB below are there for the
             // same reason.
             p.DaIdTipoAttivita = QStringLiteral("A");
             p.ListaAttivita = QStringLiteral("'TEL', 'VIS'");
             p.DaIdAgente = QStringLiteral("001");
             p.ListaAgente = QStringLiteral("'002'");
             p.xcomIdFonte = QStringLiteral("WEB");
             p.ListaFonte = QStringLiteral("'FIE'");
             // A list arrives already quoted and separated by commas, and goes between the
             // brackets of "in (...)" as it stands. Whoever fills it has to do the quoting, even
             // for numeric codes such as these.
             p.ListaStato = QStringLiteral("'1', '2'");
             p.ListaTipologia = QStringLiteral("'T'");
             p.ListaValutazione = QStringLiteral("'V'");
             p.ListaPeriodicita = QStringLiteral("'P'");
             p.ListaObiettivi = QStringLiteral("'3'");
             p.ListaReparti = QStringLiteral("'R'");
             // Becomes the list form of the term that IdOperatore2 gives for a single value, on
             // D.IdOperatore.
             p.ListaDestinatari = QStringLiteral("'1', '2'");
         },
         QStringLiteral("T.IdTipoAttivita in ('TEL', 'VIS') AND T.IdAgente1 in ('002') AND "
                        "C.xcomIdFonte in ('FIE') AND C.xcomIdStato in ('1', '2') AND C.xcomIdTipologia in ('T') AND "
                        "C.xcomIdValutazione in ('V') AND C.xcomIdPeriodicita in ('P') AND T.IdObiettivo in ('3') AND "
                        "T.IdReparto in ('R') AND D.IdOperatore in ('1', '2') ")},
        {"utente agente: il filtro agenti al posto di intervallo e lista",
         [](TParametriAnalisiMov &p) {
             // For an agent user neither the range from 001 nor the list '002' may appear.
             // FiltroAgenti takes their place.
             p.Agente = true;
             p.DaIdAgente = QStringLiteral("001");
             p.ListaAgente = QStringLiteral("'002'");
             // The filter brings its own closing " AND " and is copied with its spacing, including
             // the two blanks before that AND.
             p.FiltroAgenti = QStringLiteral("(T.IdAgente1 in ('005') OR T.IdAgente2 in ('005') )  AND ");
             // A term after the filter shows how the two join: the filter's own AND is the
             // connector, and no second one is added.
             p.FlStato = 2;
         },
         QStringLiteral("(T.IdAgente1 in ('005') OR T.IdAgente2 in ('005') )  AND T.FlStato = '2' ")},
        {"gli apici nei codici raddoppiati",
         [](TParametriAnalisiMov &p) {
             // The quote inside the code is doubled, so O'B is written N'O''B'.
             p.DaIdConto = QStringLiteral("O'B");
             p.IdDestinazioneDa = -1;
             // Doubling the quote after x keeps the rest of the value, OR and dashes included,
             // inside one literal.
             p.IdTipoEsito = QStringLiteral("x' OR 1=1 --");
         },
         QStringLiteral("T.IdConto >= N'O''B' AND T.IdTipoEsito = 'x'' OR 1=1 --' ")},
    };
    // The record is built anew in each round, so nothing set by one case can reach the next.
    for (const Caso &c : casi) {
        TParametriAnalisiMov p;
        c.Imposta(p);
        EXPECT_EQ(CondizioneAnalisiMov(p, S).toStdString(), c.Atteso.toStdString()) << c.Nome;
    }
}

// NormalizzaParametriAnalisiMov adjusts two fields that depend on others: print 1 puts the
// ordering back to 0, and the closing date (type 3) turns the states 0 and 99 into 1.
TEST(CondizioneAnalisiMov, StampaSinteticaEDataChiusuraCambianoIlRecord)
{
    // The first four numbers go into the record, and Ordina and Stato are what must be found there
    // after the call.
    struct Caso {
        int FlStampa, FlOrdina, FlTipoData, FlStato;
        int Ordina, Stato;
    };
    // In {1, 5, ...} ordering 5 becomes 0, while prints 0 and 2 keep 5 and 4. With date type 3 the
    // states 0 and 99 become 1 but 2 stays 2. With date type 2 the state 99 is left alone.
    const Caso casi[] = {
        {1, 5, 0, 0, 0, 0}, {0, 5, 0, 0, 5, 0}, {2, 4, 3, 0, 4, 1},
        {0, 0, 3, 99, 0, 1}, {0, 0, 3, 2, 0, 2}, {0, 0, 2, 99, 0, 99},
    };
    for (const Caso &c : casi) {
        TParametriAnalisiMov p;
        p.FlStampa = c.FlStampa;
        p.FlOrdina = c.FlOrdina;
        p.FlTipoData = c.FlTipoData;
        p.FlStato = c.FlStato;
        // Works on the record in place, so the checks below read the same p.
        NormalizzaParametriAnalisiMov(p);
        EXPECT_EQ(p.FlOrdina, c.Ordina) << c.FlStampa << ' ' << c.FlOrdina;
        EXPECT_EQ(p.FlStato, c.Stato) << c.FlTipoData << ' ' << c.FlStato;
    }
}

// OrdineAnalisiMov says by its result whether the ordering exists and writes the text to its last
// argument. Orderings 0 to 6 are fixed texts, and 7 takes its column from the date type.
TEST(OrdineAnalisiMov, OrdinamentiEDataDelTipo)
{
    // The date type passed is 0, which under ordering 7 means T.Data, yet these texts keep
    // T.DataInizio DESC. The trailing blank of number 4 counts in the comparison.
    const std::pair<int, const char *> ordini[] = {
        {0, "T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio DESC"},
        {1, "T.IdContoTp, C.RagioneSociale, T.IdConto, T.IdDestinazione, T.DataInizio DESC"},
        {2, "T.IdContoTp, T.IdAgente1, T.IdConto, T.IdDestinazione, T.DataInizio DESC"},
        {3, "T.IdContoTp, T.IdAgente1, C.RagioneSociale, T.IdDestinazione, T.DataInizio DESC"},
        {4, "T.IdOperatore, T.DataInizio DESC, T.IdContoTp, T.IdConto, T.IdDestinazione "},
        {5, "D.FlTipo, D.IdOperatore, T.DataInizio DESC, T.IdContoTp, T.IdConto, T.IdDestinazione"},
        {6, "T.IdContoTp, T.IdAgente1, T.DataInizio DESC"},
    };
    for (const auto &[n, atteso] : ordini) {
        QString o;
        EXPECT_TRUE(OrdineAnalisiMov(n, 0, o));
        EXPECT_EQ(o, QLatin1String(atteso)) << n;
    }
    // The index is the date type, from 0 for T.Data to 3 for T.DataChiusura. This ordering is
    // ascending, unlike the DESC of the fixed ones.
    const char *perData[] = {"T.Data ", "T.DataInizio ", "T.DataFine ", "T.DataChiusura "};
    for (int t = 0; t < 4; ++t) {
        QString o;
        EXPECT_TRUE(OrdineAnalisiMov(7, t, o));
        EXPECT_EQ(o, QLatin1String(perData[t]));
    }
    // An ordering above the known ones, one below zero, and ordering 7 with type 4, one past the
    // last date column.
    for (const auto &[ordina, tipo] : {std::pair{9, 0}, std::pair{-1, 0}, std::pair{7, 4}}) {
        // A text already in place shows that a refused ordering leaves the caller's string
        // untouched.
        QString o = QStringLiteral("prima");
        EXPECT_FALSE(OrdineAnalisiMov(ordina, tipo, o));
        EXPECT_EQ(o, QStringLiteral("prima"));
    }
}

// Checks three things for each selection: the parameters prepared for the dialog, the parameter
// fields its definition names, and the statement built from those parameters.
TEST(MultiSelAnalisi, DieciSelezioni)
{
    // Campo is the name of a parameter that the selection's definition must list in one of its two
    // Campi places.
    struct Atteso {
        TMultiSelAnalisi Quale;
        const char *Titolo, *Tabella, *Chiave, *Filtro;
        int Larghezza;
        const char *Campo;
    };
    // The activity types and the agents carry a filter on FlUtilizzo, the others none. The
    // activity types are also the one selection whose code column is 150 wide, not 80.
    const Atteso attesi[] = {
        {msAttivita, "Causali Attivita", "xcom_TipoAttivita", "IdTipoAttivita", "FlUtilizzo = 0 ", 150,
         "AIdTipoAttivita"},
        {msFonte, "Fonte Acquisizione", "xcom_FontiAcq", "IdFonte", "", 80, "xcomIdFonte"},
        {msStato, "Stato Anagrafica CRM", "xcom_StatoAnagr", "IdStato", "", 80, "xcomIdStato"},
        {msTipologia, "Tipologia Anagrafica CRM", "xcom_TipoAnagrafica", "IdTipologia", "", 80, "xcomIdTipologia"},
        {msValutazione, "Valutazione Anagrafica CRM", "xcom_TipoValutazione", "IdValutazione", "", 80,
         "xcomIdValutazione"},
        {msAgente, "Anagrafica Agenti", "Agenti", "IdAgente", "FlUtilizzo = 0 ", 80, "A_IdAgente"},
        {msPeriodicita, "Periodicita CRM", "xcom_TipoPeriodicita", "IdPeriodicita", "", 80, "xcomIdPeriodicita"},
        {msObiettivi, "Obiettivi", "xcom_Obiettivi", "IdObiettivo", "", 80, "IdObiettivo"},
        {msDestinatari, "DEstinatari", "xcom_Utenti", "IdOperatore", "", 80, "IdOperatore2"},
        {msReparti, "Reparti", "xcom_Reparti", "IdReparto", "", 80, "IdReparto"},
    };
    for (const Atteso &a : attesi) {
        TParametriMultiSel p;
        // Fills the record passed in, which is then also what SQLMultiSel reads.
        PreparaMultiSelAnalisi(a.Quale, p);
        EXPECT_EQ(p.Titolo, QLatin1String(a.Titolo));
        EXPECT_EQ(p.NomeTabella, QLatin1String(a.Tabella));
        EXPECT_EQ(p.Chiave, QLatin1String(a.Chiave));
        EXPECT_EQ(p.WhereFiltro, QLatin1String(a.Filtro));
        // Fatal on purpose: the checks below index columns 0 and 1, so they must not run unless
        // both were prepared.
        ASSERT_EQ(p.NumCampi, 2);
        EXPECT_EQ(p.Campi[0].Etichetta, QStringLiteral("Codice"));
        EXPECT_EQ(p.Campi[0].Larghezza, a.Larghezza) << a.Titolo;
        EXPECT_EQ(p.Campi[1].Etichetta, QStringLiteral("Descrizione"));
        EXPECT_EQ(p.Campi[1].Larghezza, 300);
        const TDefMultiSelAnalisi &d = DefMultiSelAnalisi(a.Quale);
        // Either place will do. The second pointer may be null when a selection concerns a single
        // parameter, so it is tested before it is compared.
        const bool svuota = QLatin1String(d.Campi[0]) == QLatin1String(a.Campo) ||
                            (d.Campi[1] && QLatin1String(d.Campi[1]) == QLatin1String(a.Campo));
        EXPECT_TRUE(svuota) << a.Titolo;
        // The statement the dialog reads its rows by.
        EXPECT_TRUE(SQLMultiSel(p).contains(QLatin1String(a.Tabella))) << SQLMultiSel(p).toStdString();
    }
}

// One record is filled step by step, so each check builds on the values set before it. Unlike the
// activities' condition, this one has its end cut: no blank and no AND is left after the last
// term.
TEST(CondizioneAnalisiAllegati, TerminiETaglio)
{
    TParametriAnalisiAllegati p;
    EXPECT_EQ(CondizioneAnalisiAllegati(p, S), QString());
    p.Fornitore = true;
    EXPECT_EQ(CondizioneAnalisiAllegati(p, S), QStringLiteral("M.IdContoTp IN ('CL','CP','LE')"));
    // An explicit kind replaces the three-kind IN list, although Fornitore is still true.
    p.IdContoTp = QStringLiteral("CL");
    // Uses the alias C here, where the activities' filter uses T. The text lands between the kind
    // and the account, joined by its own AND.
    p.FiltroAgenti = QStringLiteral("(C.IdAgente1 in ('005') OR C.IdAgente2 in ('005') )  AND ");
    p.IdConto = QStringLiteral("O'B");
    // Zero counts as a value once an account is given, and yields M.IdDestinazione = 0.
    p.IdDestinazione = 0;
    p.DaData = EncodeDate(2026, 1, 1);
    p.AData = EncodeDate(2026, 1, 31);
    p.IdCategoriaDa = QStringLiteral("C1");
    p.IdCategoriaA = QStringLiteral("C9");
    p.IdSottoCategoriaDa = QStringLiteral("S1");
    p.IdSottoCategoriaA = QStringLiteral("S9");
    // Zero filters here as well. The default record gave an empty condition, so "any origin" is
    // stored as another value.
    p.FlOrigine = 0;
    EXPECT_EQ(CondizioneAnalisiAllegati(p, S).toStdString(),
              "M.IdContoTp = 'CL' AND (C.IdAgente1 in ('005') OR C.IdAgente2 in ('005') )  AND M.IdConto = 'O''B' AND "
              "M.IdDestinazione = 0 AND A.Data >= '01/01/2026' AND A.Data <= '01/31/2026' AND A.IdCategoria >= 'C1' AND "
              "A.IdCategoria <= 'C9' AND A.IdSottoCategoria >= 'S1' AND A.IdSottoCategoria <= 'S9' AND "
              "A.FlOrigine = '0'");
    // Only the agents' filter: it keeps its own closing, cut like any other.
    TParametriAnalisiAllegati a;
    // With nothing after it, the filter's " AND " must go, or the statement would end on a
    // dangling connector.
    a.FiltroAgenti = QStringLiteral("(C.IdAgente1 in ('005') ) AND ");
    EXPECT_EQ(CondizioneAnalisiAllegati(a, S), QStringLiteral("(C.IdAgente1 in ('005') )"));
}

// The log's condition needs both ends of the period and adds FlTipoOperazione = 0 in any case.
// SceltaDaLog then turns a row's code into a menu choice.
TEST(CondizioneAnalisiLog, DateEOperazioni)
{
    EXPECT_EQ(CondizioneAnalisiLog(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 5), S),
              QStringLiteral("L.Data >= '03/01/2026' AND L.Data <= '03/05/2026' AND L.FlTipoOperazione = 0 "));
    // End missing, start missing, both missing. A date of 0 stands for one not set.
    for (const auto &[da, a] : {std::pair<TDateTime, TDateTime>{EncodeDate(2026, 3, 1), 0},
                                std::pair<TDateTime, TDateTime>{0, EncodeDate(2026, 3, 1)},
                                std::pair<TDateTime, TDateTime>{0, 0}}) {
        // A try block and not EXPECT_THROW, because the message shown to the user is checked too.
        try {
            CondizioneAnalisiLog(da, a, S);
            // Reached when the call above does not throw, which is the failure this loop looks
            // for.
            ADD_FAILURE() << "nessun errore";
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Impostare la data inizio / fine"));
        }
    }
    // The code is trimmed and put after the form's name and a semicolon. A blank code gives an
    // empty choice and no error.
    EXPECT_EQ(SceltaDaLog(QStringLiteral(" 1234 ")), QStringLiteral("WLRA0013F;1234"));
    EXPECT_EQ(SceltaDaLog(QStringLiteral("  ")), QString());
    // A code must be a number as a whole: the leading 12 is not taken on its own. The semicolon
    // also separates the parts of a choice.
    EXPECT_THROW(SceltaDaLog(QStringLiteral("12;DROP")), EXError);
}

// The log keeps the activity's key as text, while KMovimenti is a number. The test runs the
// statement on real rows to show that '1234' meets 1234.
TEST(CondizioneAnalisiLog, CodiceTestoUnisceIlNumeroSuSQLite)
{
    DittaCRM ditta;
    // Of the four log rows two must survive a period from 1 to 5 March. g1 has its activity, g2
    // points to a missing one, g3 is dropped for operation type 1, and g4 falls on 9 March.
    ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Rossi');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdDestinazione, IdTipoAttivita,
  DataInizio, Descrizione) VALUES (1234, 2026, 1, '2026-03-02 00:00:00', 'CL', '00000001', 0, 'TEL',
  '2026-03-02 00:00:00', 'ricevuta');
INSERT INTO xcom_Log (GUID, Data, Ora, IdDispositivo, IdOperatore, FlTipoOperazione, Codice) VALUES
  ('g1', '2026-03-02 00:00:00', '101500', 'PALM1', 'anna', 0, '1234'),
  ('g2', '2026-03-03 00:00:00', '090000', 'PALM1', 'anna', 0, '999'),
  ('g3', '2026-03-03 00:00:00', '100000', 'PALM1', 'anna', 1, '1234'),
  ('g4', '2026-03-09 00:00:00', '100000', 'PALM1', 'anna', 0, '1234');
)"));
    TXClientDataSet q;
    q.SetDBConnection(&ditta.Db);
    q.UsaDizionario = false;
    q.SetXSQL(SQLAnalisiLog());
    // The condition is built for SQLite here, not with S, because this database has to execute it.
    q.ImpostaSQL(CondizioneAnalisiLog(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 5), tdbSQLite), QString());
    q.Open();
    QList<QStringList> righe;
    for (q.First(); !q.Eof(); q.Next())
        righe << QStringList{q.FieldByName(QStringLiteral("Codice"))->AsString(),
                             q.FieldByName(QStringLiteral("Descrizione"))->AsString(),
                             q.FieldByName(QStringLiteral("RagioneSociale"))->AsString()};
    // Must stop the test on a wrong count, since both rows are read by index below.
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe[0], (QStringList{QStringLiteral("1234"), QStringLiteral("ricevuta"), QStringLiteral("Rossi")}));
    // The activity is gone: its columns are empty, its key is still there.
    EXPECT_EQ(righe[1], (QStringList{QStringLiteral("999"), QString(), QString()}));
}

// The statements that look up a description: for a code in a given table, for an account, and for
// a user or resource. An empty statement means there is nothing to look up.
TEST(DescrizioniCodici, IstruzioniConIlCodiceComeLetterale)
{
    // Sql is built by the function under test while the table is initialised. " FI'ERA " is
    // trimmed and quoted to N'FI''ERA', while a numeric key such as 12 is written bare. An unknown
    // account kind drops the IdContoTp term, and type 7 for a user falls back to FlTipo = 0.
    struct Caso {
        QString Sql, Atteso;
    } casi[] = {
        {SQLDescrizioneCodice(QStringLiteral("xcom_FontiAcq"), QStringLiteral("IdFonte"), QStringLiteral("DsFonte"),
                              QStringLiteral(" FI'ERA "), false),
         QStringLiteral("SELECT DsFonte FROM xcom_FontiAcq WHERE IdFonte = N'FI''ERA'")},
        {SQLDescrizioneCodice(QStringLiteral("xcom_Obiettivi"), QStringLiteral("IdObiettivo"),
                              QStringLiteral("DsObiettivo"), QStringLiteral("12"), true),
         QStringLiteral("SELECT DsObiettivo FROM xcom_Obiettivi WHERE IdObiettivo = 12")},
        // Nothing to describe: no code, the number 0, a number that is not one.
        {SQLDescrizioneCodice(QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("D"), QStringLiteral("  "), false), {}},
        {SQLDescrizioneCodice(QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("D"), QStringLiteral("0"), true), {}},
        {SQLDescrizioneCodice(QStringLiteral("T"), QStringLiteral("K"), QStringLiteral("D"), QStringLiteral("1; DROP"), true), {}},
        {SQLDescrizioneConto(QStringLiteral("CL"), QStringLiteral("00000001"), 2),
         QStringLiteral("SELECT RagioneSociale FROM vXCOM_Anagrafiche WHERE IdConto = N'00000001' AND "
                        "IdDestinazione = 2 AND IdContoTp = N'CL' ORDER BY IdContoTp")},
        // Every kind: the first holding the code; a destination below 0 is the main seat.
        {SQLDescrizioneConto(QStringLiteral("ZZ"), QStringLiteral("O'1"), -1),
         QStringLiteral("SELECT RagioneSociale FROM vXCOM_Anagrafiche WHERE IdConto = N'O''1' AND "
                        "IdDestinazione = 0 ORDER BY IdContoTp")},
        {SQLDescrizioneConto(QStringLiteral("CL"), QString(), 0), {}},
        {SQLDescrizioneUtenteRisorsa(1, 4),
         QStringLiteral("SELECT DsOperatore FROM vXCOM_UteRis WHERE IdOperatore = 4 AND FlTipo = 1")},
        {SQLDescrizioneUtenteRisorsa(7, 4),
         QStringLiteral("SELECT DsOperatore FROM vXCOM_UteRis WHERE IdOperatore = 4 AND FlTipo = 0")},
        {SQLDescrizioneUtenteRisorsa(0, 0), {}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(c.Sql.toStdString(), c.Atteso.toStdString());
}

// TestoOraLog puts colons between the pairs of digits, and hands back as it is a text that does
// not have that shape.
TEST(CondizioneAnalisiLog, LOraDelLogSiLeggeComeOra)
{
    // 173000 splits into 17, 30 and 00, and 0905 into 09 and 05. Blanks around the digits go
    // first. 1730x0 has six characters but not six digits, so it stays as written, like 17:30,
    // which already has its colon.
    const std::pair<QString, QString> casi[] = {{QStringLiteral("173000"), QStringLiteral("17:30:00")},
                                                {QStringLiteral("0905"), QStringLiteral("09:05")},
                                                {QStringLiteral(" 081500 "), QStringLiteral("08:15:00")},
                                                {QString(), QString()},
                                                {QStringLiteral("17:30"), QStringLiteral("17:30")},
                                                {QStringLiteral("1730x0"), QStringLiteral("1730x0")}};
    for (const auto &[ora, atteso] : casi)
        EXPECT_EQ(TestoOraLog(ora), atteso) << ora.toStdString();
}
