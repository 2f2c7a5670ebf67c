// The collections posting's selections and the self-invoice module's statements as SQL Server
// receives them, through the tests' TDS stand-in.
#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "context/servizi_contabilita.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "erp/purchasing/dmis_aft.h"
#include "erp/salesforce/dmis_fvb.h"
#include "percorsi_prova.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
// Builds one text column of a scripted result. The four helpers differ just in the type they
// attach. The order in which columns are listed fixes the order of the cells in every row given
// with them, so inserting a column means inserting a cell at the same place.
TServerTDSFinto::TColonna ColTIncSS(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcTesto};
}
TServerTDSFinto::TColonna ColIIncSS(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcIntero};
}
// Decimal cells are given both as doubles, such as 100.0, and as text, such as "12.00" in the
// import test.
TServerTDSFinto::TColonna ColDIncSS(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcDecimale};
}
// Date cells are given as QDateTime at midnight, and an empty QVariant stands for a NULL date.
TServerTDSFinto::TColonna ColOIncSS(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcDataOra};
}

// Hands the code under test the two real modules of the fixture and answers null for the other
// services. It owns nothing, so it must be uninstalled before the modules it points to are
// destroyed.
class ServiziIncSS final : public IServiziContabilita
{
  public:
    // Borrowed pointers: the fixture's unique_ptrs own both modules, and the fields stay null
    // until its constructor fills them.
    TDMIBCge *CgeModulo = nullptr;
    TDMIBPCF *PcfModulo = nullptr;
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return PcfModulo; }
    IDMIBCge *Cge() override { return CgeModulo; }
};

struct IncassiAftSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TDMIBPCF> Pcf;
    ServiziIncSS Servizi;

    IncassiAftSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Cge = std::make_unique<TDMIBCge>();
        Cge->SetDatabase(&Db);
        Pcf = std::make_unique<TDMIBPCF>();
        Pcf->SetDatabase(&Db);
        Servizi.CgeModulo = Cge.get();
        Servizi.PcfModulo = Pcf.get();
        // Installed last, when both pointers are filled, so a lookup through the services cannot
        // find a module half prepared.
        InstallaServiziContabilita(&Servizi);
    }
    ~IncassiAftSQLServer() override
    {
        // Uninstalled first: the installed pointer refers to a member of this fixture, and the
        // modules behind it go away on the next lines.
        InstallaServiziContabilita(nullptr);
        Pcf.reset();
        Cge.reset();
        // The current user outlives the fixture, so it is put back to a default value and what one
        // test leaves there does not reach the next.
        UtenteCorrente() = TUtenteCorrente();
    }
    // Turns the server's log into comparable strings: the requests matching the fragment, in
    // order, each followed by its bound values in brackets. A statement with the value 985001
    // bound twice ends in " [985001,985001]". An empty fragment is used to get every request.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction requests carry no statement to compare, and leaving them in would break
            // the exact list comparisons.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            // A null value becomes an empty string here, so a bound NULL and a bound empty text
            // look the same in the result.
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            // Brackets appear just when something was bound. An expected text without them
            // therefore also proves that the values travelled as literals inside the statement.
            r << (valori.isEmpty()
                      ? q.Testo
                      : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};
} // namespace

// The already-posted check, the dates and the groups of a date with the server's date literal; a
// group without its reference due date stops the posting there.
TEST_F(IncassiAftSQLServer, SelezioniDegliIncassi)
{
    std::unique_ptr<TDMISFvb> fvb(CreaDataModule<TDMISFvb>(nullptr));
    fvb->SetDatabase(&Db);
    // Answers are registered by a fragment of the statement they reply to. The agent row supplies
    // the collections account 0103 and the causal INC, which the next answer describes.
    Server.Risultato(QStringLiteral("FROM FVAgenti"),
                     {{ColTIncSS("IdAgente"), ColTIncSS("IdAutomezzo"), ColTIncSS("IdContoIncassi"),
                       ColTIncSS("IdCausaleRegInc")},
                      {{QStringLiteral("A01"), QString(), QStringLiteral("0103"), QStringLiteral("INC")}}});
    Server.Risultato(
        QStringLiteral("FROM CausaliContab"),
        {{ColTIncSS("IdCausale"), ColTIncSS("DsCausale"), ColTIncSS("FormatoDsRigo"), ColTIncSS("Opzioni"),
          ColTIncSS("Segno"), ColIIncSS("FlPartite"), ColIIncSS("FlMovPartite")},
         {{QStringLiteral("INC"), QStringLiteral("Incasso"), QString(), QString(), QStringLiteral("A"), 1,
           2}}});
    // No row means that none of the chosen due dates is already posted or of the wrong kind, so
    // the posting goes on to read the dates.
    Server.Risultato(QStringLiteral("KMovCon <> 0"), {{ColIIncSS("KScadenze")}, {}});
    // One date comes back, so the groups are read once, with this date written as '03/15/2025' in
    // their condition.
    Server.Risultato(QStringLiteral("SELECT DataMovimento"),
                     {{ColOIncSS("DataMovimento")}, {{QDateTime(QDate(2025, 3, 15), QTime(0, 0))}}});
    // The group's KScadenze is 0, which is neither 7001 nor 7002, and no answer is registered for
    // reading a reference due date. This is what makes the posting stop after the group query.
    Server.Risultato(QStringLiteral("SELECT IdConto, FlScadVista"),
                     {{ColTIncSS("IdConto"), ColIIncSS("FlScadVista"), ColTIncSS("IdTipoMovimento"),
                       ColTIncSS("EstremiPag"), ColOIncSS("DataValuta"), ColDIncSS("Incasso"),
                       ColDIncSS("IncassoDiv"), ColIIncSS("KScadenze"), ColIIncSS("NK")},
                      {{QStringLiteral("C001"), 0, QStringLiteral("AC"), QString(),
                        QDateTime(QDate(2025, 3, 15), QTime(0, 0)), 100.0, 100.0, 0, 1}}});
    // The stop has to be visible in two ways: a false result and exactly one message to the user.
    EXPECT_FALSE(fvb->ContabilizzaIncassi(QStringLiteral("D01"), QStringLiteral("A01"),
                                          {QStringLiteral("7001"), QStringLiteral("7002")}));
    EXPECT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.value(0).testo,
              QStringLiteral("Errore in lettura scadenza per incasso"));
    // A list of one element checks the number of executions as well as the text: a second run of
    // the same query would fail the comparison. The keys arrive as strings but are written as bare
    // numbers, without quotes.
    EXPECT_EQ(
        Istruzioni(QStringLiteral("KMovCon <> 0")),
        QStringList{QStringLiteral(
            "SELECT KScadenze, KMovCon, TipoScadenza, IdContoTp FROM Scadenze WHERE KScadenze IN ( 7001, "
            "7002 ) AND ( KMovCon <> 0 OR TipoScadenza <> 1 OR IdContoTp <> 'CL' ) ORDER BY KScadenze")});
    EXPECT_EQ(Istruzioni(QStringLiteral("SELECT DataMovimento")),
              QStringList{QStringLiteral(
                  "SELECT DataMovimento FROM Scadenze WHERE TipoScadenza = 1 AND KScadenze IN ( "
                  "7001, 7002 ) GROUP BY DataMovimento ORDER BY DataMovimento")});
    // The group's amounts are credit minus debit, and MIN( KScadenze ) picks the key that stands
    // for the whole group. For keys 7001 and 7002 in one group it would be 7001, with NK equal to
    // 2. The date literal is month first.
    EXPECT_EQ(
        Istruzioni(QStringLiteral("SELECT IdConto, FlScadVista")),
        QStringList{QStringLiteral(
            "SELECT IdConto, FlScadVista, IdTipoMovimento, EstremiPag, MAX( DataValuta ) AS DataValuta, SUM( "
            "Avere - Dare ) AS Incasso, SUM( AvereDiv - DareDiv ) AS IncassoDiv, MIN( KScadenze ) AS "
            "KScadenze, "
            "COUNT( KScadenze ) AS NK FROM Scadenze WHERE TipoScadenza = 1 AND KScadenze IN ( 7001, 7002 ) "
            "AND "
            "DataMovimento = '03/15/2025' GROUP BY IdConto, IdTipoMovimento, FlScadVista, EstremiPag ORDER "
            "BY "
            "IdConto, IdTipoMovimento, FlScadVista, EstremiPag")});
}

// The self-invoice statements as the server gets them: the union of the analytic checks and the
// non-deductible VAT with the server's own CAST.
TEST_F(IncassiAftSQLServer, TestiDelleAutofatture)
{
    TDMISAft aft;
    aft.SetDatabase(&Db);
    // A single row is enough: the test needs to see that the field Codice is read from the union
    // and what text was sent.
    Server.Risultato(QStringLiteral("AS Tipo"),
                     {{ColIIncSS("Tipo"), ColTIncSS("Codice")}, {{1, QStringLiteral("CC02")}}});
    TXQuery *q = aft.Datasets().Query(QStringLiteral("qRigheFCCR"));
    q->ParamByName(QStringLiteral("KCodice"))->SetAsInteger(985001);
    q->Open();
    EXPECT_EQ(q->FieldByName(QStringLiteral("Codice"))->AsString(), QStringLiteral("CC02"));
    const QStringList ccr = Istruzioni(QStringLiteral("AS Tipo"));
    // Asserted rather than expected, because the checks below index the first element and would
    // read past an empty list.
    ASSERT_EQ(ccr.size(), 1);
    // Just the beginning is compared, up to the point where the document key follows, so this
    // check does not depend on how the key is passed.
    EXPECT_TRUE(ccr[0].startsWith(QStringLiteral(
        "SELECT 1 AS Tipo, R.IdContoCCR AS Codice FROM FattureAutRighe R INNER JOIN Conti C ON ( C.IdConto = "
        "R.IdConto ) LEFT JOIN ContiCCR X ON ( X.IdContoCCR = R.IdContoCCR ) WHERE R.KFattAutT = ")))
        << ccr[0].toStdString();
    // Two occurrences mean three joined selections. The count would also include a UNION ALL,
    // since that text contains " UNION " too.
    EXPECT_EQ(ccr[0].count(QStringLiteral(" UNION ")), 2);

    // The result has its full column list and no rows. The columns are still needed, because the
    // client data set's fields and their labels are checked on an empty set.
    Server.Risultato(
        QStringLiteral("Indetraibilita <> 0"),
        {{ColTIncSS("IdConto"), ColOIncSS("DataInizioComp"), ColOIncSS("DataFineComp"), ColTIncSS("IdIva"),
          ColTIncSS("IdContoCCR"), ColTIncSS("IdVoceCR"), ColTIncSS("IdCommessa"), ColDIncSS("Aliquota"),
          ColDIncSS("Indetraibilita"), ColIIncSS("FlScorporo"), ColDIncSS("ImportoNN"),
          ColDIncSS("ControvaloreNN"), ColDIncSS("IVA_Ind"), ColDIncSS("IVA_IndDiv")},
         {}});
    TXClientDataSet *cds = aft.Datasets().DatasetClient(QStringLiteral("cdsTotIvaInd"));
    // The parameter is set once by name, yet the statement uses it in both halves of its union, so
    // the server receives the value twice, as the ending checked below shows.
    cds->Params().ParamByName(QStringLiteral("KCodice")).SetAsInteger(985001);
    cds->Open();
    EXPECT_TRUE(cds->IsEmpty());
    // The labels are readable with no record present, since they belong to the fields and not to
    // the data.
    EXPECT_EQ(cds->FieldByName(QStringLiteral("IdContoCCR"))->DisplayLabel(),
              QStringLiteral("Centro di costo/ricavo"));
    EXPECT_EQ(cds->FieldByName(QStringLiteral("Indetraibilita"))->DisplayLabel(),
              QString::fromUtf8("Percentuale indetraibilità"));
    const QStringList iva = Istruzioni(QStringLiteral("Indetraibilita <> 0"));
    ASSERT_EQ(iva.size(), 1);
    // The first half has no accrual start of its own here and sends a constant instead. On SQL
    // Server, 0 cast to DATETIME is 1 January 1900, which keeps the column a date in the union.
    EXPECT_TRUE(
        iva[0].startsWith(QStringLiteral("SELECT R.IdConto, CAST ( 0 AS DATETIME ) AS DataInizioComp")))
        << iva[0].toStdString();
    // The second half takes its account from a column with another name and renames it, so both
    // halves line up on IdConto.
    EXPECT_TRUE(iva[0].contains(QStringLiteral(" UNION ALL SELECT R.Codice AS IdConto")));
    // The order is given by position because the halves of the union use different source columns.
    // In the answer registered above, the first ten columns are the descriptive ones and the four
    // amounts after them stay out of the sorting.
    EXPECT_TRUE(iva[0].endsWith(QStringLiteral("ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 [985001,985001]")))
        << iva[0].toStdString();
}

namespace
{
// What the posting writes, as the server receives it, for the causal's options and the groups of
// one date of two keys: every UPDATE and INSERT in order.
QStringList ScrittureIncassiSS(IncassiAftSQLServer &t, const QString &opzioni,
                               const TServerTDSFinto::TRisultato &gruppi)
{
    // The fixture is passed in because this is a free function: it uses its server, database and
    // messages, and must be called once per test on a fresh fixture so that the log and the
    // messages belong to one run.
    TServerTDSFinto &server = t.Server;
    const QDateTime giorno(QDate(2025, 3, 15), QTime(0, 0));
    // Builds a column list by kind, in the fixed order texts, integers, amounts, dates. The rows
    // below must follow that order and not the order of the names in a statement. The reference
    // due date, for instance, gives its eight texts first, then 7001, 1, 2025, 11, 1, then the
    // exchange rate and the four dates.
    const auto colonne =
        [](std::initializer_list<const char *> testi, std::initializer_list<const char *> interi,
           std::initializer_list<const char *> importi, std::initializer_list<const char *> date) {
            QList<TServerTDSFinto::TColonna> c;
            for (const char *n : testi)
                c << ColTIncSS(n);
            for (const char *n : interi)
                c << ColIIncSS(n);
            for (const char *n : importi)
                c << ColDIncSS(n);
            for (const char *n : date)
                c << ColOIncSS(n);
            return c;
        };
    // The keys from the counters, as the dictionary says; every write changes its one row.
    t.Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    server.Risultato(QStringLiteral("UPDATE "), {{}, {{1}}});
    server.Risultato(QStringLiteral("INSERT INTO "), {{}, {{1}}});
    // Every request for a counter gets 501, so the head's key and the keys of both journal lines
    // are all 501 in the expected statements.
    server.Risultato(QStringLiteral("spGetContatore"), {{ColIIncSS("Contatore")}, {{501}}});
    server.Risultato(QStringLiteral("FROM FVAgenti"),
                     {{ColTIncSS("IdAgente"), ColTIncSS("IdAutomezzo"), ColTIncSS("IdContoIncassi"),
                       ColTIncSS("IdCausaleRegInc")},
                      {{QStringLiteral("A01"), QString(), QStringLiteral("0103"), QStringLiteral("INC")}}});
    // The options text is the part of the causal that the callers vary; it decides whether the
    // lines are grouped or written per collection row.
    server.Risultato(
        QStringLiteral("FROM CausaliContab"),
        {{ColTIncSS("IdCausale"), ColTIncSS("DsCausale"), ColTIncSS("FormatoDsRigo"), ColTIncSS("Opzioni"),
          ColTIncSS("Segno"), ColIIncSS("FlPartite"), ColIIncSS("FlMovPartite")},
         {{QStringLiteral("INC"), QStringLiteral("Incasso"), QString(), opzioni, QStringLiteral("A"), 1,
           2}}});
    server.Risultato(QStringLiteral("KMovCon <> 0 OR"), {{ColIIncSS("KScadenze")}, {}});
    // One date gives one head and one protocol number for the whole run.
    server.Risultato(QStringLiteral("SELECT DataMovimento"), {{ColOIncSS("DataMovimento")}, {{giorno}}});
    // The date of every key, read once for the run.
    server.Risultato(QStringLiteral("SELECT KScadenze, DataMovimento"),
                     {{ColIIncSS("KScadenze"), ColOIncSS("DataMovimento")}, {{7001, giorno}, {7002, giorno}}});
    server.Risultato(QStringLiteral("SELECT IdConto, FlScadVista"), gruppi);
    // The other open item, document 12 with protocol 12. In the grouped case it supplies the note
    // "DOC. 12 DEL 15/03/2025 " and the protocol in the two updates of KEffetto.
    server.Risultato(QStringLiteral("SELECT NumDocumento, DataDocumento, Esercizio"),
                     {{ColTIncSS("NumDocumento"), ColOIncSS("DataDocumento"), ColIIncSS("Esercizio"),
                       ColIIncSS("Protocollo"), ColIIncSS("NumRata")},
                      {{QStringLiteral("12"), giorno, 2025, 12, 1}}});
    // The reference due date.
    server.Risultato(QStringLiteral("FROM Scadenze"),
                     {colonne({"IdContoTp", "IdConto", "IdTipoMovimento", "IdDivisa", "NumDocumento", "Note",
                               "IdAgente1", "IdAgente2"},
                              {"KScadenze", "TipoScadenza", "Esercizio", "Protocollo", "NumRata"}, {"Cambio"},
                              {"DataDocumento", "DataMovimento", "DataValuta", "DataCambio"}),
                      {{QStringLiteral("CL"), QStringLiteral("C'01"), QStringLiteral("AC"),
                        QStringLiteral("EUR"), QStringLiteral("11"), QString(), QStringLiteral("A01"),
                        QString(), 7001, 1, 2025, 11, 1, 1.0, giorno, giorno, giorno, QVariant()}}});
    // The last protocol used is 41, so the posting must take 42 and write it back. The year runs
    // from 1 January to 31 December 2025, which contains the posting date.
    server.Risultato(QStringLiteral("FROM ProtContabili"),
                     {colonne({},
                              {"Esercizio", "NumeroMesi", "EsercizioPrec", "EsercizioSucc", "FlChiusura",
                               "FlApertura", "ProtStGiornale", "Progressivo"},
                              {}, {"DataStGiornale", "DataInizio", "DataFine"}),
                      {{2025, 12, 2024, 0, 0, 0, 0, 41, QVariant(), QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                        QDateTime(QDate(2025, 12, 31), QTime(0, 0))}}});
    // The head read back after its insert, as the server holds it.
    const QList<TServerTDSFinto::TColonna> testa =
        colonne({"IdCausale", "NumDocumento"},
                {"KMovConT", "Esercizio", "Protocollo", "AnnoCompetenza", "MeseCompetenza"}, {},
                {"DataMovimento", "DataCompetenza", "DataDocumento"});
    // Answers the lookup by table name with the key column, the same one the read-back in the next
    // answer filters on.
    server.Risultato(QStringLiteral("T.Name = 'MovContabiliT'"),
                     {{ColTIncSS("Name")}, {{QStringLiteral("KMovConT")}}});
    // The values must agree with what the run itself produces: key 501 from the counter, protocol
    // 42 as 41 plus one, year 2025 and month 3 from the posting date.
    server.Risultato(QStringLiteral("KMovConT = 501"), {testa,
                                                        {{QStringLiteral("INC"), QStringLiteral("11"), 501,
                                                          2025, 42, 2025, 3, giorno, giorno, giorno}}});
    // The general read of the head table finds nothing, unlike the read by key above. Its column
    // order is also the column order of the expected INSERT, so moving a name here changes that
    // text.
    server.Risultato(QStringLiteral("FROM MovContabiliT"),
                     {colonne({"IdCausale", "NumDocumento"},
                              {"KMovConT", "Esercizio", "Protocollo", "AnnoCompetenza", "MeseCompetenza"}, {},
                              {"DataMovimento", "DataCompetenza", "DataDocumento"}),
                      {}});
    // This fragment is also contained in "FROM MovContabiliT", and the answers for the head table
    // are registered before it. The table is empty but declares all its columns, which the
    // expected INSERT lists in this same order.
    server.Risultato(
        QStringLiteral("FROM MovContabili"),
        {colonne({"IdCausale", "Descrizione1", "Descrizione2", "IdDivisa", "NumDocumento", "IdAgente1",
                  "IdAgente2", "IdContoTp", "IdConto", "IdContropartitaTp", "IdContropartita", "Note"},
                 {"KMovCon", "KMovConT", "Esercizio", "Protocollo", "NumOrdine", "EsercizioComp",
                  "FlTipoPartita", "EsercizioPart", "ProtocolloPart", "KEffetto"},
                 {"Cambio", "Dare", "Avere", "DareDivisa", "AvereDivisa"},
                 {"DataMovimento", "DataCambio", "DataDocumento", "DataValuta"}),
         {}});
    // No balance exists yet, so both accounts get an INSERT and not an UPDATE. The balance is
    // debit minus credit: 0 and 150 give -150 for the customer, 150 and 0 give 150 for the
    // collections account.
    server.Risultato(QStringLiteral("FROM ContiSaldi"),
                     {colonne({"IdContoTp", "IdConto"}, {"Esercizio"},
                              {"DareCorrente", "AvereCorrente", "SaldoCorrente"}, {}),
                      {}});
    std::unique_ptr<TDMISFvb> fvb(CreaDataModule<TDMISFvb>(nullptr));
    fvb->SetDatabase(&t.Db);
    // The four tables that receive the new records are opened on the empty or prepared answers
    // before the posting starts.
    for (const char *n : {"TRSMovContabiliT", "TRSMovContabili", "TRSProtContabili", "TRSContiSaldi"})
        fvb->DataSetModulo(QLatin1String(n))->Open();
    // The log is cleared after the opening, so what is collected below comes from the posting
    // alone.
    server.AzzeraRegistro();
    const bool esito = fvb->ContabilizzaIncassi(QStringLiteral("D01"), QStringLiteral("A01"),
                                                {QStringLiteral("7001"), QStringLiteral("7002")});
    // The messages are joined and shown if the posting fails, since a false result alone would not
    // tell at which step it stopped.
    QStringList mostrati;
    for (const auto &m : t.Ui.MessaggiPersonalizzati)
        mostrati << m.testo;
    EXPECT_TRUE(esito) << mostrati.join(QLatin1Char('|')).toStdString();
    QStringList scritture;
    // All the requests are taken and then filtered by their first word, which keeps the order
    // across tables. A DELETE or a procedure call would not show up in the returned list.
    for (const QString &s : t.Istruzioni(QString()))
        if (s.startsWith(QLatin1String("UPDATE")) || s.startsWith(QLatin1String("INSERT")))
            scritture << s;
    return scritture;
}

// The columns of the group query in the order in which it selects them. A caller's row is
// therefore account, sight flag, movement type, payment reference, value date, the two amounts,
// reference key and number of due dates.
QList<TServerTDSFinto::TColonna> ColonneGruppiSS()
{
    return {ColTIncSS("IdConto"),    ColIIncSS("FlScadVista"), ColTIncSS("IdTipoMovimento"),
            ColTIncSS("EstremiPag"), ColOIncSS("DataValuta"),  ColDIncSS("Incasso"),
            ColDIncSS("IncassoDiv"), ColIIncSS("KScadenze"),   ColIIncSS("NK")};
}
} // namespace

// Two cheques of one customer and date under one reference, grouped: the protocol taken, the head
// and its payment reference, the customer line of the group with the cheque summary, the balances,
// the other open item's instalments and journal lines under the grouping key, the due dates linked
// to their own group's line, the payment kind cleared.
TEST_F(IncassiAftSQLServer, ScrittureDellaContabilizzazioneRaggruppata)
{
    const QDateTime giorno(QDate(2025, 3, 15), QTime(0, 0));
    // One group of two due dates worth 150, represented by key 7001. The apostrophes in the
    // account and in the payment reference are there to show that each one is doubled in the
    // literals.
    const QStringList scritture =
        ScrittureIncassiSS(*this, QString(),
                           {ColonneGruppiSS(),
                            {{QStringLiteral("C'01"), 0, QStringLiteral("AC"), QStringLiteral("RIC 'B'"),
                              giorno, 150.0, 150.0, 7001, 2}}});
    // The order counts as much as the text. KEffetto is the year followed by the protocol on five
    // digits: 2025 and 11 give 202500011, and the items of protocol 12 receive it before the
    // journal is written. The head goes in with document 11 and then takes the payment reference.
    // The customer is credited 150 against DIVERSI, and account 0103 is debited the same 150, so
    // the entry balances.
    EXPECT_EQ(
        scritture,
        (QStringList{
            QStringLiteral("UPDATE ProtContabili SET Progressivo = 42 WHERE Esercizio = 2025"),
            QStringLiteral(
                "UPDATE Scadenze SET KEffetto = 202500011 WHERE TipoScadenza = 1 AND Esercizio = 2025 AND "
                "Protocollo = 12"),
            QStringLiteral(
                "UPDATE MovContabili SET KEffetto = 202500011 WHERE FlTipoPartita = 1 AND EsercizioPart = "
                "2025 AND ProtocolloPart = 12"),
            QStringLiteral(
                "INSERT INTO MovContabiliT ( IdCausale, NumDocumento, KMovConT, Esercizio, Protocollo, "
                "AnnoCompetenza, MeseCompetenza, DataMovimento, DataCompetenza, DataDocumento ) VALUES( "
                "N'INC', N'11', 501, 2025, 42, 2025, 3, '03/15/2025', '03/15/2025', '03/15/2025' )"),
            QStringLiteral("UPDATE MovContabiliT SET NumDocumento = N'RIC ''B''' WHERE KMovConT = 501"),
            QStringLiteral(
                "INSERT INTO MovContabili ( IdCausale, Descrizione1, Descrizione2, IdDivisa, NumDocumento, "
                "IdAgente1, IdAgente2, IdContoTp, IdConto, IdContropartitaTp, IdContropartita, Note, "
                "KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, EsercizioComp, FlTipoPartita, "
                "EsercizioPart, ProtocolloPart, KEffetto, Cambio, Dare, Avere, DareDivisa, AvereDivisa, "
                "DataMovimento, DataCambio, DataDocumento, DataValuta ) VALUES( N'INC', N'Incasso', N'DOC. "
                "11 DEL 15/03/2025', N'EUR', N'11', N'A01', N'', N'CL', N'C''01', N'', N'DIVERSI', N'DOC. 12 "
                "DEL 15/03/2025 ', 501, 501, 2025, 42, 1024, 2025, 1, 2025, 11, 202500011, 1, 0, 150, 0, "
                "150, '03/15/2025', NULL, '03/15/2025', '03/15/2025' )"),
            QStringLiteral(
                "INSERT INTO ContiSaldi ( IdContoTp, IdConto, Esercizio, DareCorrente, AvereCorrente, "
                "SaldoCorrente ) VALUES( N'CL', N'C''01', 2025, 0, 150, -150 )"),
            QStringLiteral(
                "UPDATE Scadenze SET KMovCon = 501 , Descrizione1 = N'Incasso' , Descrizione2 = N'DOC. 11 "
                "DEL 15/03/2025' WHERE IdContoTp = 'CL' AND IdConto = N'C''01' AND TipoScadenza = 1 AND "
                "KScadenze IN ( 7001, 7002 ) AND DataMovimento = '03/15/2025' AND IdTipoMovimento = N'AC' "
                "AND FlScadVista = 0 AND EstremiPag = N'RIC ''B'''"),
            QStringLiteral(
                "INSERT INTO MovContabili ( IdCausale, Descrizione1, Descrizione2, IdDivisa, NumDocumento, "
                "IdAgente1, IdAgente2, IdContoTp, IdConto, IdContropartitaTp, IdContropartita, Note, "
                "KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, EsercizioComp, FlTipoPartita, "
                "EsercizioPart, ProtocolloPart, KEffetto, Cambio, Dare, Avere, DareDivisa, AvereDivisa, "
                "DataMovimento, DataCambio, DataDocumento, DataValuta ) VALUES( N'INC', N'Incasso', N'DOC. "
                "11 DEL 15/03/2025', N'EUR', N'11', N'A01', N'', N'SC', N'0103', N'', N'DIVERSI', N'DOC. 12 "
                "DEL 15/03/2025 ', 501, 501, 2025, 42, 2048, 2025, 0, 0, 0, 0, 1, 150, 0, 150, 0, "
                "'03/15/2025', NULL, '03/15/2025', '03/15/2025' )"),
            QStringLiteral(
                "INSERT INTO ContiSaldi ( IdContoTp, IdConto, Esercizio, DareCorrente, AvereCorrente, "
                "SaldoCorrente ) VALUES( N'SC', N'0103', 2025, 150, 0, 150 )"),
            QStringLiteral(
                "UPDATE Scadenze SET FlScadVista = 0 WHERE TipoScadenza = 1 AND KScadenze IN ( 7001, 7002 ) "
                "AND DataMovimento = '03/15/2025'")}))
        << scritture.join(QLatin1Char('\n')).toStdString();
}

// A line per collection row: the customer line and its own counterpart, the due date linked by key.
TEST_F(IncassiAftSQLServer, ScrittureDellaContabilizzazionePerRiga)
{
    const QDateTime giorno(QDate(2025, 3, 15), QTime(0, 0));
    // The two options, one per line, ask for a counterpart on each line. The group has one due
    // date and an empty payment reference.
    const QStringList scritture = ScrittureIncassiSS(
        *this, QStringLiteral("FlContropartitaIncPag=1\r\nFlTipoContIncPag=1"),
        {ColonneGruppiSS(),
         {{QStringLiteral("C'01"), 0, QStringLiteral("AC"), QString(), giorno, 150.0, 150.0, 7001, 1}}});
    // Each line names the other's account as counterpart instead of DIVERSI. There is no update of
    // KEffetto, which stays 0, and the head keeps document 11. The due date is linked by KScadenze
    // = 7001 alone, while the closing update of the payment kind still covers both keys passed to
    // the posting.
    EXPECT_EQ(
        scritture,
        (QStringList{
            QStringLiteral("UPDATE ProtContabili SET Progressivo = 42 WHERE Esercizio = 2025"),
            QStringLiteral(
                "INSERT INTO MovContabiliT ( IdCausale, NumDocumento, KMovConT, Esercizio, Protocollo, "
                "AnnoCompetenza, MeseCompetenza, DataMovimento, DataCompetenza, DataDocumento ) VALUES( "
                "N'INC', N'11', 501, 2025, 42, 2025, 3, '03/15/2025', '03/15/2025', '03/15/2025' )"),
            QStringLiteral(
                "INSERT INTO MovContabili ( IdCausale, Descrizione1, Descrizione2, IdDivisa, NumDocumento, "
                "IdAgente1, IdAgente2, IdContoTp, IdConto, IdContropartitaTp, IdContropartita, Note, "
                "KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, EsercizioComp, FlTipoPartita, "
                "EsercizioPart, ProtocolloPart, KEffetto, Cambio, Dare, Avere, DareDivisa, AvereDivisa, "
                "DataMovimento, DataCambio, DataDocumento, DataValuta ) VALUES( N'INC', N'Incasso', N'DOC. "
                "11 DEL 15/03/2025', N'EUR', N'11', N'A01', N'', N'CL', N'C''01', N'SC', N'0103', N'', 501, "
                "501, 2025, 42, 1024, 2025, 1, 2025, 11, 0, 1, 0, 150, 0, 150, '03/15/2025', NULL, "
                "'03/15/2025', '03/15/2025' )"),
            QStringLiteral(
                "INSERT INTO ContiSaldi ( IdContoTp, IdConto, Esercizio, DareCorrente, AvereCorrente, "
                "SaldoCorrente ) VALUES( N'CL', N'C''01', 2025, 0, 150, -150 )"),
            QStringLiteral(
                "UPDATE Scadenze SET KMovCon = 501 , Descrizione1 = N'Incasso' , Descrizione2 = N'DOC. 11 "
                "DEL 15/03/2025' WHERE KScadenze = 7001"),
            QStringLiteral(
                "INSERT INTO MovContabili ( IdCausale, Descrizione1, Descrizione2, IdDivisa, NumDocumento, "
                "IdAgente1, IdAgente2, IdContoTp, IdConto, IdContropartitaTp, IdContropartita, Note, "
                "KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, EsercizioComp, FlTipoPartita, "
                "EsercizioPart, ProtocolloPart, KEffetto, Cambio, Dare, Avere, DareDivisa, AvereDivisa, "
                "DataMovimento, DataCambio, DataDocumento, DataValuta ) VALUES( N'INC', N'Incasso', N'DOC. "
                "11 DEL 15/03/2025', N'EUR', N'11', N'A01', N'', N'SC', N'0103', N'CL', N'C''01', N'', 501, "
                "501, 2025, 42, 2048, 2025, 0, 0, 0, 0, 1, 150, 0, 150, 0, '03/15/2025', NULL, '03/15/2025', "
                "'03/15/2025' )"),
            QStringLiteral(
                "INSERT INTO ContiSaldi ( IdContoTp, IdConto, Esercizio, DareCorrente, AvereCorrente, "
                "SaldoCorrente ) VALUES( N'SC', N'0103', 2025, 150, 0, 150 )"),
            QStringLiteral(
                "UPDATE Scadenze SET FlScadVista = 0 WHERE TipoScadenza = 1 AND KScadenze IN ( 7001, 7002 ) "
                "AND DataMovimento = '03/15/2025'")}))
        << scritture.join(QLatin1Char('\n')).toStdString();
}

// The collections import on the server: the staged payments read with the device as a bound value,
// each staging row deleted by its key and the device as an N-literal, the payment document of two
// payments deleted once; payments applied to nothing go to the report.
TEST_F(IncassiAftSQLServer, EliminazioniDegliIncassi)
{
    std::unique_ptr<TDMISFvb> fvb(CreaDataModule<TDMISFvb>(nullptr));
    fvb->SetDatabase(&Db);
    // The two preliminary checks find no irregular payment, so the import goes on to read the
    // staged rows.
    Server.Risultato(QStringLiteral("ID.KIncassoDoc IS NULL"), {{ColIIncSS("KIncasso")}, {}});
    Server.Risultato(QStringLiteral("NOT EXISTS"), {{ColIIncSS("KIncasso")}, {}});
    // The run's tables open empty on their keys.
    const std::pair<const char *, QList<TServerTDSFinto::TColonna>> tabelle[] = {
        {"FROM BolleCliTeste", {ColIIncSS("KBolleCliT")}},
        {"FROM BolleCliTot", {ColIIncSS("KBolleCliT"), ColTIncSS("TipoRecord"), ColIIncSS("Progressivo")}},
        {"FROM FattureCliTeste", {ColIIncSS("KFattCliT")}},
        {"FROM FattureCliTot", {ColIIncSS("KFattCliT"), ColTIncSS("TipoRecord"), ColIIncSS("Progressivo")}},
        {"FROM Scadenze", {ColIIncSS("KScadenze")}},
        {"FROM MovContabiliT", {ColIIncSS("KMovConT")}},
        {"FROM MovContabili", {ColIIncSS("KMovCon")}},
        {"FROM ProtContabili", {ColIIncSS("Esercizio")}},
        {"FROM ContiSaldi", {ColTIncSS("IdContoTp"), ColTIncSS("IdConto"), ColIIncSS("Esercizio")}}};
    // Each table answers with its key columns and no rows, so nothing is found to which the
    // payments could be applied.
    for (const auto &[frammento, colonne] : tabelle)
        Server.Risultato(QLatin1String(frammento), {colonne, {}});
    const QDateTime data(QDate(2025, 3, 15), QTime(0, 0));
    // Two payments, 1 and 2, share the document 42. That is the case in which the document could
    // be deleted twice by mistake. Their amounts are 12.00 and 8.00, and the due date is NULL in
    // both.
    Server.Risultato(
        QStringLiteral("INNER JOIN FVTMPIncassiDoc ID"),
        {{ColIIncSS("KIncasso"), ColIIncSS("FlTipoOrigine"), ColIIncSS("KRigo"), ColTIncSS("IdCliente"),
          ColOIncSS("DataDocumento"), ColOIncSS("DataScadenza"), ColDIncSS("ImportoIncassato"),
          ColTIncSS("IdTipoMovimento"), ColIIncSS("KIncassoDoc"), ColTIncSS("NumeroDocumento"), ColOIncSS("DataValuta"),
          ColOIncSS("DataIncasso"), ColDIncSS("ImportoAssegno"), ColTIncSS("Note")},
         {{1, 7, 0, QStringLiteral("C001"), data, QVariant(), QStringLiteral("12.00"), QStringLiteral("AC"), 42,
           QStringLiteral("X1"), data, data, QStringLiteral("0"), QString()},
          {2, 0, 0, QStringLiteral("C001"), data, QVariant(), QStringLiteral("8.00"), QStringLiteral("AC"), 42,
           QStringLiteral("X1"), data, data, QStringLiteral("0"), QString()}}});
    // The result is false because nothing could be applied, yet the run does not stop there: the
    // staging rows are still deleted. The apostrophe in the device name tests both ways of sending
    // it.
    EXPECT_FALSE(fvb->EseguiImportazioneIncassi(QStringLiteral("D'1"), QStringLiteral("A01")));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 6);
    // The report line is in fixed columns: the customer and the document number each fill ten
    // characters before the date.
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.value(3).testo.startsWith(QStringLiteral("C001      X1        15/03/2025")));
    const QStringList lettura = Istruzioni(QStringLiteral("INNER JOIN FVTMPIncassiDoc ID"));
    ASSERT_EQ(lettura.size(), 1);
    // The device shows as a question mark in the text and unchanged in the brackets, D'1 with a
    // single apostrophe, because a bound value needs no escaping.
    EXPECT_TRUE(lettura[0].endsWith(QStringLiteral("AND I.IdDispositivo = ? INNER JOIN FVTMPIncassiDoc ID ON "
                                                   "ID.IdDispositivo = I.IdDispositivo AND ID.KIncassoDoc = "
                                                   "I.KIncassoDoc [D'1]")))
        << lettura[0].toStdString();
    // Here the device is a literal and its apostrophe is doubled. The payments go first, one
    // statement each, and their document follows once with the key 42 listed a single time.
    EXPECT_EQ(Istruzioni(QStringLiteral("DELETE")),
              (QStringList{QStringLiteral("DELETE FVTMPIncassi WHERE KIncasso = 1 AND IdDispositivo = N'D''1'"),
                           QStringLiteral("DELETE FVTMPIncassi WHERE KIncasso = 2 AND IdDispositivo = N'D''1'"),
                           QStringLiteral("DELETE FVTMPIncassiDoc WHERE IdDispositivo = N'D''1' AND KIncassoDoc IN ( "
                                          "42 )")}));
    // Both payments are in the report's data set, even though their staging rows have been
    // deleted.
    EXPECT_EQ(fvb->cdsIncassiStampa()->RecordCount(), 2);
}
