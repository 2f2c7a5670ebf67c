// The movements search without widgets: the texts of its two filters, the filters run on a small
// register, the editor moved by a search, and the competitor data's condition.

#include "crm/activities/editor/dialoghi_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/editor/ricerca_movimenti_regole.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/griglie_crm_regole.h"
#include "data/client_table.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

TAmbienteRicercaMovimenti Server()
{
    TAmbienteRicercaMovimenti a;
    a.TipoDataBase = tdbSQLServer;
    return a;
}

} // namespace

TEST(FiltriRicercaMovimenti, OgniCriterioDaSoloNeiDueFiltri)
{
    struct Caso {
        const char *nome;
        std::function<void(TCriteriRicercaMovimenti &)> imposta;
        QString lista, editor;
    };
    const std::vector<Caso> casi = {
        {"nessuno", [](auto &) {}, {}, {}},
        {"anno", [](auto &c) { c.Anno = 2026; }, " AND T.Anno = 2026", " AND Anno = 2026"},
        {"numero", [](auto &c) { c.Numero = 15; }, " AND T.Numero = 15", " AND Numero = 15"},
        {"stato 0 e un criterio", [](auto &c) { c.FlStato = 0; }, " AND T.FlStato = 0", " AND FlStato = 0"},
        {"tipo conto", [](auto &c) { c.IdContoTp = QStringLiteral("CL"); }, " AND T.IdContoTp=N'CL'",
         " AND IdContoTp= N'CL'"},
        {"tipo vuoto come qualsiasi", [](auto &c) { c.IdContoTp.clear(); }, {}, {}},
        {"conto con apice", [](auto &c) { c.IdConto = QStringLiteral("O'1"); }, " AND T.IdConto= N'O''1'",
         " AND IdConto= N'O''1'"},
        // Without the site's destinations the destination is no criterion.
        {"destinazione ignorata", [](auto &c) { c.IdConto = QStringLiteral("1"), c.IdDestinazione = 2; },
         " AND T.IdConto= N'1'", " AND IdConto= N'1'"},
        {"inserito da", [](auto &c) { c.IdOperatore = 4; }, " AND T.IdOperatore=4", " AND IdOperatore=4"},
        {"rivolto a: solo la lista", [](auto &c) { c.IdOperatore2 = 7; }, " AND D.IdOperatore=7", {}},
        {"da data", [](auto &c) { c.DaData = EncodeDate(2026, 3, 1); }, " AND T.Data>= '03/01/2026'",
         "  AND Data >= '03/01/2026'"},
        {"a data inizio", [](auto &c) { c.FlTipoData = 2, c.AData = EncodeDate(2026, 3, 31); },
         " AND T.DataInizio <='03/31/2026'", "  AND DataInizio<='03/31/2026'"},
        {"data fine", [](auto &c) { c.FlTipoData = 3, c.DaData = EncodeDate(2026, 1, 2); },
         " AND T.DataFine>= '01/02/2026'", "  AND DataFine >= '01/02/2026'"},
        {"chiusura senza date", [](auto &c) { c.FlTipoData = 4; }, " AND T.DataChiusura <>'12/30/1899'",
         "  AND DataChiusura<>'12/30/1899'"},
        {"tipo data sconosciuto", [](auto &c) { c.FlTipoData = 7, c.AData = EncodeDate(2026, 3, 31); },
         " AND T.Data <='03/31/2026'", "  AND Data<='03/31/2026'"},
        {"priorita", [](auto &c) { c.FlPriorita = 3; }, " AND T.Flpriorita = 3", " AND FlPriorita = 3"},
        {"tipo attivita", [](auto &c) { c.IdTipoAttivita = QStringLiteral("TEL"); }, " AND T.IdTipoAttivita = N'TEL'",
         " AND IdTipoAttivita = N'TEL'"},
        {"anno pratica", [](auto &c) { c.AnnoPra = 2025; }, " AND T.AnnoPra = 2025", " AND AnnoPra = 2025"},
        {"numero pratica", [](auto &c) { c.NumeroPra = 3; }, " AND T.NumeroPra = 3", " AND NumeroPra = 3"},
        {"descrizione con jolly e apici", [](auto &c) { c.Descrizione = QStringLiteral("%l'ofFerta_%"); },
         " AND UPPER(T.Descrizione) LIKE N'%L''OFFERTA_%'", " AND UPPER(Descrizione) LIKE N'%L''OFFERTA_%'"},
    };
    for (const Caso &k : casi) {
        TCriteriRicercaMovimenti c;
        k.imposta(c);
        const TFiltriRicercaMovimenti f = FiltriRicercaMovimenti(c, Server());
        EXPECT_EQ(f.Lista, QStringLiteral(" T.Anno <> - 1 ") + k.lista) << k.nome;
        EXPECT_EQ(f.Editor, QStringLiteral(" Anno <> - 1 ") + k.editor) << k.nome;
    }
}

TEST(FiltriRicercaMovimenti, TuttiICriteriInOrdineConAgentiEDestinazione)
{
    TCriteriRicercaMovimenti c;
    c.Anno = 2026;
    c.Numero = 5;
    c.FlStato = 1;
    c.IdContoTp = QStringLiteral("CL");
    c.IdConto = QStringLiteral("00000001");
    c.IdDestinazione = 0;
    c.IdOperatore = 4;
    c.IdOperatore2 = 7;
    c.FlTipoData = 4;
    c.DaData = EncodeDate(2026, 1, 1);
    c.AData = EncodeDate(2026, 12, 31);
    c.FlPriorita = 2;
    c.IdTipoAttivita = QStringLiteral("VIS");
    c.AnnoPra = 2026;
    c.NumeroPra = 8;
    c.Descrizione = QStringLiteral("%visita%");
    TAmbienteRicercaMovimenti a = Server();
    a.Agente = true;
    a.AbilitaDD = true;
    a.FiltroAgentiLista = QStringLiteral("(T.IdAgente1 in ('A1') OR T.IdAgente2 in ('A1') ) ");
    a.FiltroAgentiEditor = QStringLiteral("(IdAgente1 in ('A1') OR IdAgente2 in ('A1') ) ");
    const TFiltriRicercaMovimenti f = FiltriRicercaMovimenti(c, a);
    EXPECT_EQ(f.Lista,
              QStringLiteral(" T.Anno <> - 1  AND (T.IdAgente1 in ('A1') OR T.IdAgente2 in ('A1') )  AND T.Anno = 2026"
                             " AND T.Numero = 5 AND T.FlStato = 1 AND T.IdContoTp=N'CL' AND T.IdConto= N'00000001'"
                             " AND T.IdDestinazione= 0 AND T.IdOperatore=4 AND D.IdOperatore=7"
                             " AND T.DataChiusura>= '01/01/2026' AND T.DataChiusura <='12/31/2026'"
                             " AND T.DataChiusura <>'12/30/1899' AND T.Flpriorita = 2 AND T.IdTipoAttivita = N'VIS'"
                             " AND T.AnnoPra = 2026 AND T.NumeroPra = 8 AND UPPER(T.Descrizione) LIKE N'%VISITA%'"));
    EXPECT_EQ(f.Editor,
              QStringLiteral(" Anno <> - 1  AND (IdAgente1 in ('A1') OR IdAgente2 in ('A1') )  AND Anno = 2026"
                             " AND Numero = 5 AND FlStato = 1 AND IdContoTp= N'CL' AND IdConto= N'00000001'"
                             " AND IdDestinazione = 0 AND IdOperatore=4"
                             "  AND DataChiusura >= '01/01/2026'  AND DataChiusura<='12/31/2026'"
                             "  AND DataChiusura<>'12/30/1899' AND FlPriorita = 2 AND IdTipoAttivita = N'VIS'"
                             " AND AnnoPra = 2026 AND NumeroPra = 8 AND UPPER(Descrizione) LIKE N'%VISITA%'"));
    EXPECT_EQ(f.OrderBy, QStringLiteral("T.DataChiusura DESC "));
    // An agent without agents sees nothing rather than an SQL error.
    a.FiltroAgentiLista = QStringLiteral("(T.IdAgente1 in () OR T.IdAgente2 in () ) ");
    EXPECT_TRUE(FiltriRicercaMovimenti({}, a).Lista.contains(QStringLiteral("T.IdAgente1 in (NULL)")));
}

TEST(FiltriRicercaMovimenti, RicercheDeiCodici)
{
    TAmbienteRicercaMovimenti a = Server();
    EXPECT_EQ(FiltroRicercaContoCriteri(QStringLiteral("ZZ"), a, {}),
              QStringLiteral("IdContoTp <> ''  AND IdDestinazione = 0 "));
    EXPECT_EQ(FiltroRicercaContoCriteri(QStringLiteral("C'L"), a, {}),
              QStringLiteral("IdContoTp = N'C''L'  AND IdDestinazione = 0 "));
    a.AbilitaDD = a.ZoomCFD = true;
    a.Agente = true;
    EXPECT_EQ(FiltroRicercaContoCriteri(QStringLiteral("CL"), a, QStringLiteral("(IdAgente1 in () ) ")),
              QStringLiteral("IdContoTp = N'CL'  AND (IdAgente1 in (NULL) ) "));
    EXPECT_EQ(FiltroRicercaDestinazioneCriteri(QStringLiteral("CL"), QString()), QString());
    EXPECT_EQ(FiltroRicercaDestinazioneCriteri(QStringLiteral("CL"), QStringLiteral("0'1")),
              QStringLiteral("IdContoTp = N'CL'  AND IdConto = N'0''1' "));
    EXPECT_EQ(FiltroDatiConcorrenza(QStringLiteral("CL"), QStringLiteral("x' OR 1=1 --")),
              QStringLiteral("C.IdContoTp = N'CL' AND C.IdConto = N'x'' OR 1=1 --' "));
}

namespace
{

// Four movements: 100 open assigned to 7, 101 closed on 10 March with two assignees, 102 a
// supplier's of February, 103 cancelled; the newest by date is 101.
struct RicercaSuDitta : ::testing::Test {
    DittaCRM Ditta;
    UiScriptata Ui;
    QObject Proprietario;
    TDMIXCOM Modulo;

    void SetUp() override
    {
        InizializzaDMIBbas(&Proprietario);
        Modulo.SetDatabase(&Ditta.Db);
        UtenteCorrente().Codice = 9;
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        XCOM_Parametri() = TXCOM_Parametri();
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (9, 'Io'), (4, 'Altro'), (7, 'Verdi');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata'), ('VIS', 'Visita');
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Uno');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, OraIns, FlStato, DataChiusura, Descrizione, IdAgente1) VALUES
  (100, 2026, 1, '2026-03-01 00:00:00', 'CL', '00000001', 'TEL', 4, '2026-03-01 00:00:00', 9, 9, 0, NULL, 'Offerta d''aprile', 'A1'),
  (101, 2026, 2, '2026-03-04 00:00:00', 'CL', '00000001', 'VIS', 9, '2026-03-04 00:00:00', 9, 9, 1, '2026-03-10 00:00:00', 'Visita 100%', ''),
  (102, 2026, 3, '2026-02-01 00:00:00', 'FO', '00000001', 'TEL', 9, '2026-02-01 00:00:00', 9, 9, 0, NULL, 'Fornitore', ''),
  (103, 2025, 4, '2025-12-01 00:00:00', 'CL', '00000001', 'TEL', 9, '2025-12-01 00:00:00', 9, 9, 3, NULL, 'annullata in città', '');
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (100, 7, 0), (101, 4, 0), (101, 7, 0);
)"));
    }
    void TearDown() override
    {
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    // The keys of the list's rows as the dialog's frame reads them, in its order.
    QStringList Lista(const TCriteriRicercaMovimenti &c)
    {
        const TFiltriRicercaMovimenti f = FiltriRicercaMovimenti(c, {});
        TXClientDataSet q;
        q.SetDBConnection(&Ditta.Db);
        q.SetXSQL(SQLGrigliaMovimenti());
        q.ImpostaSQL(f.Lista, f.OrderBy);
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("KMovimenti"))->AsString();
        return r;
    }
    QStringList Editor(const TCriteriRicercaMovimenti &c)
    {
        const QString chiavi = Ditta.Valore(QStringLiteral("SELECT GROUP_CONCAT(KMovimenti) FROM (SELECT KMovimenti "
                                                           "FROM xcom_Movimenti WHERE ") +
                                            FiltriRicercaMovimenti(c, {}).Editor +
                                            QStringLiteral(" ORDER BY KMovimenti)"))
                                   .toString();
        return chiavi.isEmpty() ? QStringList() : chiavi.split(QLatin1Char(','));
    }
};

} // namespace

TEST_F(RicercaSuDitta, SenzaCriteriTuttiDalPiuRecente)
{
    EXPECT_EQ(Lista({}), (QStringList{"101", "101", "100", "102", "103"}));
    EXPECT_EQ(Editor({}), (QStringList{"100", "101", "102", "103"}));
}

TEST_F(RicercaSuDitta, CriteriSulRegistro)
{
    struct Caso {
        const char *nome;
        std::function<void(TCriteriRicercaMovimenti &)> imposta;
        QStringList lista, editor;
    };
    const std::vector<Caso> casi = {
        {"chiusura senza date: solo le chiuse", [](auto &c) { c.FlTipoData = 4; }, {"101", "101"}, {"101"}},
        {"rivolto a: la lista si restringe, l'editor no", [](auto &c) { c.IdOperatore2 = 4; }, {"101"},
         {"100", "101", "102", "103"}},
        {"rivolto a con altri criteri", [](auto &c) { c.IdOperatore2 = 7, c.FlStato = 0; }, {"100"}, {"100", "102"}},
        {"anno e tipo conto", [](auto &c) { c.Anno = 2026, c.IdContoTp = QStringLiteral("CL"); },
         {"101", "101", "100"}, {"100", "101"}},
        {"intervallo di date inclusivo",
         [](auto &c) { c.DaData = EncodeDate(2026, 2, 1), c.AData = EncodeDate(2026, 3, 1); }, {"100", "102"},
         {"100", "102"}},
        {"descrizione con apice", [](auto &c) { c.Descrizione = QStringLiteral("%D'APRILE"); }, {"100"}, {"100"}},
        {"descrizione con jolly dell'utente", [](auto &c) { c.Descrizione = QStringLiteral("visita 1__%"); },
         {"101", "101"}, {"101"}},
        {"descrizione accentata scritta in minuscolo", [](auto &c) { c.Descrizione = QStringLiteral("%città"); },
         {"103"}, {"103"}},
        {"nulla trovato", [](auto &c) { c.Numero = 99; }, {}, {}},
    };
    for (const Caso &k : casi) {
        TCriteriRicercaMovimenti c;
        k.imposta(c);
        EXPECT_EQ(Lista(c), k.lista) << k.nome;
        EXPECT_EQ(Editor(c), k.editor) << k.nome;
    }
}

TEST_F(RicercaSuDitta, LEditorSiApreSulFiltroEStaSulMovimentoScelto)
{
    TLogicaMovimentiAttivita e(&Modulo);
    TCriteriRicercaMovimenti c;
    c.IdOperatore2 = 7;
    c.IdContoTp = QStringLiteral("CL");
    ApriMovimentiRicerca(e, FiltriRicercaMovimenti(c, {}).Editor, 100);
    EXPECT_EQ(e.tMain->RecordCount(), 3);
    EXPECT_EQ(e.tMain->FieldByName(QStringLiteral("KMovimenti"))->AsInteger(), 100);
    // The user's restriction stands whatever the search: a supplier-free user never gets 102.
    Modulo.lkUtenteAttivo()->SetDatabase(&Ditta.Db);
    Modulo.lkUtenteAttivo()->Open();
    Modulo.lkUtenteAttivo()->FieldByName(QStringLiteral("FlFornitore"))->SetAsString(QStringLiteral("1"));
    ApriMovimentiRicerca(e, FiltriRicercaMovimenti({}, {}).Editor, 102);
    EXPECT_EQ(e.tMain->RecordCount(), 3);
    EXPECT_NE(e.tMain->FieldByName(QStringLiteral("KMovimenti"))->AsInteger(), 102);
}

TEST_F(RicercaSuDitta, DatiConcorrenzaDelConto)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Famiglie (IdFamiglia, DsFamiglia) VALUES (1, 'Macchine');
INSERT INTO xcom_Concorrenti (IdConcorrente, DsConcorrente) VALUES (2, 'Rivale');
INSERT INTO xcom_Prodotti (IdProdotto, DsProdotto, IdSettore, IdMarchio, IdFamiglia, IdConcorrente)
  VALUES ('P1', 'Tornio', 'S1', 'M1', 1, 2);
INSERT INTO xcom_DatiConcCFP (KDettaglio, IdContoTp, IdConto, IdDestinazione, IdFamiglia, IdConcorrente, IdProdotto,
  Quantita, Valore, Descrizione) VALUES (1, 'CL', '00000001', 0, 1, 2, 'P1', 3, 1500, 'in uso'),
  (2, 'CL', '00000002', 0, 1, 2, 'P1', 1, 10, 'altro conto');
)"));
    TXClientDataSet q;
    q.SetDBConnection(&Ditta.Db);
    q.SetXSQL(SQLDatiConcorrenza());
    q.ImpostaSQL(FiltroDatiConcorrenza(QStringLiteral("CL"), QStringLiteral("00000001")), QString());
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DsConcorrente"))->AsString(), QStringLiteral("Rivale"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("IdMarchio"))->AsString(), QStringLiteral("M1"));
    q.Close();
    q.ImpostaSQL(FiltroDatiConcorrenza(QStringLiteral("CL"), QStringLiteral("x' OR '1'='1")), QString());
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
}
