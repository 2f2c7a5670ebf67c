// The stock module's statements as SQL Server receives them, through the tests' TDS stand-in.
#include "warehouse/stock/dmib_mag.h"

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

// Runs the module against a fake server that answers from canned results and records what it is
// sent. A test queues results by a fragment of the statement, calls the module, then compares the
// recorded text. The members are destroyed in reverse order, so the module's owner goes before the
// connection, and the connection before the server.
struct MagazzinoSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;

    // The connection is set up against the fake server before the module receives it, so every
    // statement the module issues through it ends in the record.
    MagazzinoSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaMagazzinoTDS"));
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(&Db);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BMAG")});
    }
    // The current user lives outside the fixture, so the module list set above would leak into
    // later tests without this reset.
    ~MagazzinoSQLServer() override { UtenteCorrente() = TUtenteCorrente(); }

    // The requests about the warehouse years and the transactions around them, in order, blanks and
    // placeholders made uniform.
    QStringList Passi() const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.Richieste()) {
            // Transaction steps are kept whatever they concern, while other requests must name
            // ProtMagazzino, so unrelated reads by the module do not disturb the comparison.
            if (q.Tipo == TServerTDSFinto::trTransazione) {
                r << q.Testo.trimmed();
            } else if (q.Testo.contains(QLatin1String("ProtMagazzino"), Qt::CaseInsensitive)) {
                QString s = q.Testo.simplified();
                // Parameter numbers vary with the way a statement is prepared; @P1 and @P2 both
                // become a plain question mark, and the bound values follow in square brackets.
                s.replace(QRegularExpression(QStringLiteral("@P\\d+")), QStringLiteral("?"));
                QStringList valori;
                for (const QVariant &v : q.Parametri)
                    valori << v.toString();
                r << (valori.isEmpty() ? s : s + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
            }
        }
        return r;
    }
};

TServerTDSFinto::TColonna Intero(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna DataOra(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }

} // namespace

TEST_F(MagazzinoSQLServer, AnnoDellaDataEProtocollo)
{
    // One year, 2026, whose last assigned number is 41, so the next one must be 42.
    const TServerTDSFinto::TRisultato anno{
        {Intero("Esercizio"), DataOra("DataInizio"), DataOra("DataFine"), Intero("Progressivo"), Intero("FlChiusura"),
         DataOra("DataValutazione"), DataOra("DataStGiornale")},
        {{2026, QDateTime(QDate(2026, 1, 1), QTime()), QDateTime(QDate(2026, 12, 31), QTime()), 41, 0, QVariant(),
          QVariant()}}};
    // This query also contains FROM ProtMagazzino, the broader fragment queued below. Its own
    // entry gives it the columns without a row.
    Server.Risultato(QStringLiteral("Esercizio = -1"), {anno.Colonne, {}});
    Server.Risultato(QStringLiteral("UPDATE ProtMagazzino"), {{}, {{}}});
    Server.Risultato(QStringLiteral("FROM ProtMagazzino"), anno);
    int numero = 0;
    // Year 0 makes the module find the year from the date, which is why a BETWEEN query opens the
    // expected list.
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(0, EncodeDate(2026, 5, 4), numero));
    EXPECT_EQ(numero, 42);
    // The year's row read and rewritten inside the call's own transaction (what the driver does
    // after the commit is its own business).
    QStringList passi = Passi();
    // If no COMMIT was recorded the loop empties the list, and the comparison fails instead of
    // accepting an unfinished transaction.
    while (!passi.isEmpty() && passi.last() != QLatin1String("COMMIT"))
        passi.removeLast();
    // The order matters: the lookup by date runs unlocked before BEGIN, then the row is read again
    // by its year, without NOLOCK, inside the transaction. The 42 that is written therefore comes
    // from the second read.
    EXPECT_EQ(passi,
              (QStringList{QStringLiteral("SELECT * FROM ProtMagazzino WITH (NOLOCK) WHERE ? BETWEEN DataInizio AND "
                                          "DataFine ORDER BY Esercizio [2026-05-04T00:00:00.000]"),
                           QStringLiteral("SELECT * FROM ProtMagazzino WHERE Esercizio = -1"), QStringLiteral("BEGIN"),
                           QStringLiteral("SELECT * FROM ProtMagazzino WHERE Esercizio = 2026"),
                           QStringLiteral("UPDATE ProtMagazzino SET Progressivo = 42 WHERE Esercizio = 2026"),
                           QStringLiteral("COMMIT")}));

    // Inside the caller's transaction the number is read and written in it, with no transaction of
    // its own.
    Server.AzzeraRegistro();
    Db.StartTransaction();
    // With the year given and the date 0 there is no search by date. The canned row still says 41,
    // because the fake server does not apply the earlier UPDATE, so the number is 42 again.
    EXPECT_TRUE(Modulo->SetProtocolloMagazzino(2026, 0, numero));
    Db.Commit();
    passi = Passi();
    while (!passi.isEmpty() && passi.last() != QLatin1String("COMMIT"))
        passi.removeLast();
    // The single BEGIN and COMMIT are those of the calls on Db above; a second pair would mean the
    // module had opened its own transaction.
    EXPECT_EQ(passi, (QStringList{QStringLiteral("BEGIN"), QStringLiteral("SELECT * FROM ProtMagazzino WHERE Esercizio = 2026"),
                                  QStringLiteral("UPDATE ProtMagazzino SET Progressivo = 42 WHERE Esercizio = 2026"),
                                  QStringLiteral("COMMIT")}));
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << (Ui.Messaggi.isEmpty() ? std::string() : Ui.Messaggi[0].testo.toStdString());
}

// The adjustment's search for an earlier row and the deletion of a head left without rows, as the
// server receives them: codes quoted as national text, the date as the server's literal, the
// head's key bound.
TEST_F(MagazzinoSQLServer, RettificaCercaRigaECancellaTestaVuota)
{
    Server.Risultato(QStringLiteral("SELECT TOP 1 M.KMovMag"), {{Intero("KMovMag")}, {{77}}});
    TParamMovRetInvFis p;
    // The apostrophes here and in the inventory code check the quoting: each must arrive doubled,
    // as in N'O''NEIL'.
    p.IdProdotto = QStringLiteral("O'NEIL");
    p.IdCausaleMov = QStringLiteral("RI");
    p.IdInventario = QStringLiteral("INV'1");
    p.Magazzino = 3;
    p.DataMov = EncodeDate(2026, 3, 31);
    EXPECT_EQ(Modulo->CercaMovRettifica(p, true), 77);
    // The inventory code is matched against RifDocumento. The inner join on DettQtaDoc drops
    // movements without a detail row of type 99, and the 77 returned above is the key in the first
    // column.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("SELECT TOP 1 M.KMovMag")),
              QStringList{QStringLiteral(
                  "SELECT TOP 1 M.KMovMag FROM MovMagazzino M INNER JOIN MovMagazzinoT T ON ( T.Esercizio = M.Esercizio "
                  "AND T.Protocollo = M.Protocollo ) INNER JOIN DettQtaDoc D ON ( D.FlTipoDocumento = 99 AND D.KTestaDoc "
                  "= 0 AND D.KRigoDoc = M.KMovMag ) WHERE M.IdProdotto = N'O''NEIL' AND M.DataMovimento = '03/31/2026' "
                  "AND M.IdCausale = N'RI' AND M.IdMagazzino1 = 3 AND T.FlOrigine = 3 AND M.RifDocumento = N'INV''1'")});

    Server.Risultato(QStringLiteral("DELETE T FROM MovMagazzinoT"), {{}, {}});
    // The left join with KMovMag IS NULL lets the server test and delete in one statement, so a
    // head that still has a row stays in place.
    Modulo->CancellaTestaMovMagVuota(2026, 41);
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("DELETE T FROM MovMagazzinoT")),
              QStringList{QStringLiteral("DELETE T FROM MovMagazzinoT T LEFT JOIN MovMagazzino M ON ( M.Esercizio = "
                                         "T.Esercizio AND M.Protocollo = T.Protocollo ) WHERE T.Esercizio = ? AND "
                                         "T.Protocollo = ? AND M.KMovMag IS NULL")});
    const auto cancellazioni = Server.RichiesteUniformi(QStringLiteral("DELETE T FROM MovMagazzinoT"));
    ASSERT_EQ(cancellazioni.size(), 1);
    // The order of the values counts: the year binds to the first placeholder and the protocol to
    // the second.
    EXPECT_EQ(cancellazioni[0].Parametri, (QVariantList{2026, 41}));
}
