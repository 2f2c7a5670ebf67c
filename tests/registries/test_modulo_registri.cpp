// The frame of the base-registries rules module (its table of datasets, the login database's
// dataset, the lists made with it) and the application event log.
#include "ditta_registri.h"

#include "data/client_table.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "platform/cartelle_speciali.h"

#include <QSet>

namespace
{
using ModuloRegistri = DittaRegistri;
} // namespace

// Walks the table of datasets and checks that each entry became a closed child of the module,
// under its own name and reachable through the accessor of its kind. The names are collected on
// the way and then compared with those the rules ask for. The last part changes the company
// connection and opens one client table on it.
TEST_F(ModuloRegistri, DatasetDellaTabellaFigliConNomeEGenere)
{
    QSet<QString> nomi;
    for (const TDefDatasetBbas &d : DefinizioniDatasetBbas()) {
        const QString nome = QLatin1String(d.Nome);
        // Compared in lower case, so two entries that differ only in case count as duplicates.
        EXPECT_FALSE(nomi.contains(nome.toLower())) << d.Nome;
        nomi.insert(nome.toLower());
        TDataSet *ds = Modulo->DataSet(nome);
        ASSERT_TRUE(ds) << d.Nome;
        EXPECT_EQ(ds->objectName(), nome);
        EXPECT_EQ(ds->parent(), Modulo);
        EXPECT_FALSE(ds->Active()) << d.Nome;
        // A new kind needs its own case here, otherwise only the checks above apply to it.
        switch (d.Genere) {
        case TGenereDatasetBbas::Lookup:
            EXPECT_TRUE(Modulo->Lookup(nome)) << d.Nome;
            EXPECT_EQ(Modulo->Lookup(nome)->TableName(), QLatin1String(d.Tabella));
            break;
        case TGenereDatasetBbas::Query: EXPECT_TRUE(Modulo->Query(nome)) << d.Nome; break;
        case TGenereDatasetBbas::SQL: EXPECT_TRUE(Modulo->SQL(nome)) << d.Nome; break;
        case TGenereDatasetBbas::TabellaClient:
            ASSERT_TRUE(Modulo->TabellaClient(nome)) << d.Nome;
            EXPECT_EQ(Modulo->TabellaClient(nome)->XTableName(), QLatin1String(d.Tabella));
            // A client table needs both a key and an empty selection, the filter that lets it open
            // on no records, as TProtDocumenti does below.
            EXPECT_FALSE(QLatin1String(d.Chiave).isEmpty());
            EXPECT_FALSE(QLatin1String(d.FiltroVuoto).isEmpty());
            break;
        case TGenereDatasetBbas::Procedura: EXPECT_TRUE(Modulo->Procedura(nome)) << d.Nome; break;
        }
    }
    // The ones the rules of these families name, among them.
    for (const char *n : {"qTemp",
                          "QPdc",
                          "QCheckCodice",
                          "spCalcolaSaldiCliFor",
                          "QCercaControp",
                          "qLeggiContatore",
                          "LkClientiProvv",
                          "TRSEventiAppl",
                          "XSQLAggEventiLog",
                          "tConfigContiCR",
                          "lkCLVFasi",
                          "LkArticoliProvv",
                          "XSQLCopiaContatti",
                          "TRSContatti",
                          "XSQLCopiaDestinazioni",
                          "TRSDestinazioni",
                          "XSQLCopiaRecapiti",
                          "TRSRecapiti",
                          "lkCopiaClienti",
                          "lkCopiaFornitori",
                          "XSQLCopiaPrestazioni",
                          "TRSPrestazioni",
                          "XSQLCopiaMaterialiCLI",
                          "TRSCLAMaterialiCliente",
                          "XSQLCopiaMaterialiFOR",
                          "TRSPRDMaterialiTerzista",
                          "XSQLGetISONazione",
                          "XSQLCercaNazioneDaIso",
                          "QTestPiva",
                          "TProtDocumenti",
                          "XSQLLeggiUtentiKP7"})
        EXPECT_TRUE(nomi.contains(QString::fromLatin1(n).toLower())) << n;
    // A name outside the table gives null, not a new dataset.
    EXPECT_FALSE(Modulo->DataSet(QStringLiteral("TContatori")));
    // Every company dataset on the module's connection, which follows a change of it.
    EXPECT_EQ(Modulo->Query(QStringLiteral("qTemp"))->Database(), &Db);
    EXPECT_EQ(Modulo->Lookup(QStringLiteral("LkClientiProvv"))->SQLConnection(), &Db);
    TXDatabase altra;
    // altra is never opened, as only its address is compared. Db has to be back before altra is
    // destroyed and before the table below is opened.
    Modulo->SetDatabase(&altra);
    EXPECT_EQ(Modulo->TabellaClient(QStringLiteral("TRSRecapiti"))->Database(), &altra);
    Modulo->SetDatabase(&Db);
    EXPECT_EQ(Modulo->TabellaClient(QStringLiteral("TRSRecapiti"))->Database(), &Db);
    // The offers module's series: a client table on its key, opening on its empty selection.
    TXClientTable *serie = Modulo->TabellaClient(QStringLiteral("TProtDocumenti"));
    serie->Open();
    EXPECT_EQ(serie->RecordCount(), 0);
    // The values follow the order of the field names, so 2026 is Anno. On an empty table the
    // search returns false and does not raise.
    EXPECT_TRUE(serie->Locate(QStringLiteral("FlTipoDocumento;Anno;Serie"), QVariantList{0, 2026, 1}, {}) ==
                false);
    serie->Close();
}

TEST_F(ModuloRegistri, UtentiDellaSuiteSulDatabaseDiAccesso)
{
    // Made without a login database, the module finds it when it appears.
    EXPECT_EQ(Modulo->SQL(QStringLiteral("XSQLLeggiUtentiKP7"))->SQLConnection(), nullptr);
    // Declared before logon and so destroyed after it: the file outlives the database object that
    // uses it.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("logon.db"));
    // User 1 has a row with application 1 and group 1. User 2 has two rows for the same company,
    // each wrong in one column: group 0 in the first, application 90 in the second. Neither is
    // accepted below, so the query has to look at both columns.
    CreaDatabaseSQLite(
        file,
        QStringLiteral(
            "CREATE TABLE Utenti (IdUtente INTEGER PRIMARY KEY, DsUtente VARCHAR(50));"
            "CREATE TABLE UtentiDitte (IdApplicazione INTEGER, IdDitta VARCHAR(5), IdUtente INTEGER,"
            " IdGruppoUtenti INTEGER);"
            "INSERT INTO Utenti VALUES (1, 'Amministratore'), (2, 'Ospite');"
            "INSERT INTO UtentiDitte VALUES (1, 'DEMO', 1, 1), (1, 'DEMO', 2, 0), (90, 'DEMO', 2, 1);"));
    TXDatabase logon;
    logon.SetDatabaseName(QStringLiteral("DBLogon"));
    logon.SetTipoDataBase(tdbSQLite);
    logon.Params().SetValues(QStringLiteral("Database"), file);
    logon.Open();
    TXSQLDataSet *utenti = Modulo->SQL(QStringLiteral("XSQLLeggiUtentiKP7"));
    // Nothing here hands logon to the module; asking for the dataset again finds it connected. The
    // queries below depend on that, hence the assertion.
    ASSERT_EQ(utenti->SQLConnection(), &logon);
    for (int utente : {1, 2}) {
        // Closed first, so that the next Open runs with the new parameters.
        utenti->Close();
        utenti->Params.ParamByName(QStringLiteral("IdDitta")).SetAsString(QStringLiteral("DEMO"));
        utenti->Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(utente);
        utenti->Open();
        EXPECT_EQ(utenti->Eof(), utente == 2) << utente;
    }
    utenti->Close();
    // A module made while it exists takes it at once.
    QObject altro;
    TDMIBbas *secondo = InizializzaDMIBbas(&altro);
    EXPECT_EQ(secondo->DatabaseLogon(), &logon);
    EXPECT_EQ(secondo->ElencoListiniMod, nullptr);
    // The fixture continues with a new module, whose company connection has to be set again.
    Modulo = InizializzaDMIBbas(&Proprietario);
    Modulo->SetDatabase(&Db);
}

// An event not yet known gets a row in EventiAppl, described from its code, besides the entry in
// EventiLog with the state passed. RegistraLogEventiInfo puts user, time and computer before the
// message, while RegistraLogEventi writes just the lines it is given.
TEST_F(ModuloRegistri, RegistroEventiConUtenteOraEComputer)
{
    // A fixed clock makes the text exact: the day plus the fraction for 14:05:09 is printed as
    // 02/03/2026 14:05:09.
    Modulo->Orologio = [] { return EncodeDate(2026, 3, 2) + EncodeTime(14, 5, 9, 0); };
    Modulo->RegistraLogEventiInfo(QStringLiteral("TOT"), 2,
                                  QStringLiteral("Totali da verificare\r\nFattura 12"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdEvento, DsEvento FROM EventiAppl")),
              QStringLiteral("TOT,Evento TOT"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdEvento, FlStato FROM EventiLog")), QStringLiteral("TOT,2"));
    // The computer's name is read at run time because it differs by machine. Lines end with CR LF,
    // the last one too.
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT Log FROM EventiLog")).toString(),
              QStringLiteral("Utente=7 Mario Rossi\r\nData/Ora: 02/03/2026 14:05:09\r\nNome PC: ") +
                  CartelleSpeciali().NomeComputer() +
                  QStringLiteral("\r\nMessaggio: \r\nTotali da verificare\r\nFattura 12\r\n"));
    // A known event adds an entry only; a long text is kept whole.
    const QString lungo(100000, QLatin1Char('x'));
    // State 0 sets this entry apart from the first, which has 2, so the query below can pick it
    // out. The quote in the second line must arrive unchanged.
    Modulo->RegistraLogEventi(QStringLiteral("TOT"), 0, {lungo, QStringLiteral("D'Angelo")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM EventiAppl")), QStringLiteral("1"));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT Log FROM EventiLog WHERE FlStato = 0")).toString(),
              lungo + QStringLiteral("\r\nD'Angelo\r\n"));
    // No event, no entry and no word.
    Modulo->RegistraLogEventiInfo(QString(), 1, QStringLiteral("niente"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM EventiLog")), QStringLiteral("2"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    // A failure is told, not raised, and the entry is lost.
    Esegui(QStringLiteral("DROP TABLE EventiLog"));
    Modulo->RegistraLogEventi(QStringLiteral("NEW"), 1, {QStringLiteral("riga")});
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    // Only the opening line is compared; what follows it depends on the reason for the failure.
    EXPECT_TRUE(Ui.Messaggi[0].testo.startsWith(QLatin1String("Errore in registrazione log evento NEW\r\n")))
        << Ui.Messaggi[0].testo.toStdString();
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
}
