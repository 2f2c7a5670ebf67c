// Bill generation's statements as SQL Server receives them, through the tests' TDS stand-in: the
// selection of the instalment rows for the work table (the screen's condition as written) and the
// regrouping of an open item under its bill.
#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"

#include "data/connection.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "ditta_sql_server_finta.h"
#include "percorsi_prova.h"
#include "server_tds_finto.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

struct EffettiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TDS Server;
    TXDatabase Db;
    TXDatabase Locale;
    QTemporaryDir Dir;
    TDMIBCge Cge;
    TDMIBPCF Modulo;
    EffettiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaEffettiTDS"));
        Cge.SetDatabase(&Db);
        Modulo.SetDatabase(&Db);
        Modulo.SetCge(&Cge);
        QFile f(PercorsoProva(ppRisorse, "/schema/locale.sql"));
        f.open(QIODevice::ReadOnly);
        CreaDatabaseSQLite(Dir.filePath(QStringLiteral("locale.db")), QString::fromUtf8(f.readAll()));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), Dir.filePath(QStringLiteral("locale.db")));
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Open();
    }
};
} // namespace

TEST_F(EffettiSQLServer, SelezioneDelleScadenzeERaggruppamento)
{
    const auto intero = [](const char *n) { return TDS::TColonna{QLatin1String(n), TDS::tcIntero}; };
    const auto data = [](const char *n) { return TDS::TColonna{QLatin1String(n), TDS::tcDataOra}; };
    Server.Risultato(QStringLiteral("FROM Scadenze S"),
                     {{intero("KScadenze"), intero("FlScadenza"), intero("FlgEffetto"), intero("FlgEsposizione")}, {}});
    Server.Risultato(QStringLiteral("FROM ProtContabili"),
                     {{intero("Esercizio"), data("DataStGiornale"), data("DataInizio"), data("DataFine"), intero("NumeroMesi"),
                       intero("EsercizioPrec"), intero("EsercizioSucc"), intero("FlChiusura"), intero("FlApertura"),
                       intero("ProtStGiornale")},
                      {{2024, QVariant(), QDateTime(QDate(2024, 1, 1), QTime()), QDateTime(QDate(2024, 12, 31), QTime()), 12,
                        0, 0, 0, 0, 0}}});
    Server.Risultato(QStringLiteral("FROM ProtPartite"), {{intero("Esercizio"), intero("ProgrEffettoCli")}, {{2024, 14}}});
    Server.Risultato(QStringLiteral("FROM TipiMovScadenze"), {{intero("FlScadenza")}, {}});
    TXTable lavoro;
    lavoro.SetDatabase(&Locale);
    lavoro.SetTableName(QStringLiteral("t_GenEffetti"));
    ASSERT_TRUE(Modulo.PreparaTempGenEff(QString(), QStringLiteral("S.TipoScadenza = 1 AND S.IdConto = 'C1'"), &lavoro, 0,
                                         EncodeDate(2024, 3, 10)));
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM Scadenze S")),
              QStringList{QStringLiteral(
                  "SELECT S.*, TS.FlScadenza, TS.FlEffetto AS FlgEffetto, CS.FlEsposizione AS FlgEsposizione FROM Scadenze S "
                  "INNER JOIN TipiMovScadenze TS ON( TS.IdTipoMovimento = S.IdTipoMovimento) LEFT JOIN CfgMovScadenze CS ON "
                  "(CS.IdTipoPagamento = S.IdTipoMovimento AND CS.TipoPartita = 1 AND CS.FlEffetto = 1) WHERE S.TipoScadenza = 1 "
                  "AND S.IdConto = 'C1' ORDER BY S.IdConto, TS.FlScadenza, S.DataScadenza, S.IdDivisa")});
    // The counter is read, never raised, by the preparation.
    EXPECT_TRUE(Server.TestiUniformi(QStringLiteral("UPDATE ProtPartite")).isEmpty());

    // A bill over two open items gathers both under the first one's code, rows and journal.
    Server.Risultato(QStringLiteral("UPDATE "), {{}, {{}}});
    EXPECT_TRUE(Modulo.RaggruppaScadenze(2024, 10, 0, 1, 2024, 11, 0));
    EXPECT_TRUE(Cge.RaggruppaPartiteContabili(2024, 10, 1, 2024, 11, false));
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("KEffetto = 2024")),
              (QStringList{QStringLiteral("UPDATE Scadenze SET KEffetto = 202400010 WHERE TipoScadenza = 1 AND Esercizio = 2024 "
                                          "AND Protocollo = 11"),
                           QStringLiteral("UPDATE MovContabili SET KEffetto = 202400010 WHERE FlTipoPartita = 1 AND "
                                          "EsercizioPart = 2024 AND ProtocolloPart = 11")}));
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}
