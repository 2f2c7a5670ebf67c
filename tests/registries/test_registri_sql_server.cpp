// The statements of the base-registries rules as SQL Server receives them, through the tests' TDS
// stand-in: codes as Unicode literals with their quotes doubled, dates as the server's literal.
#include "registries/dmib_bas.h"

#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

struct RegistriSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;

    RegistriSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaRegistriTDS"));
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
    }

    // The statements that arrived holding the fragment, blanks and placeholders made uniform.
    QStringList Testi(const QString &frammento) const
    {
        return Server.TestiUniformi(frammento);
    }
};

// Width 20 is enough for the codes and descriptions returned in these tests.
TServerTDSFinto::TColonna Testo(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcTesto, 20};
}
TServerTDSFinto::TColonna Intero(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcIntero};
}

} // namespace

// Follows three rules that read the accounts: the type of an account, the accounting year of a
// date and the counterpart of a document row. Codes with a quote are used throughout, so a literal
// that isn't escaped would show up in the compared text.
TEST_F(RegistriSQLServer, TipoContoEsercizioEContropartita)
{
    Server.Risultato(QStringLiteral("FROM PianoConti"), {{Testo("IdContoTp")}, {{QStringLiteral("CL")}}});
    EXPECT_EQ(Modulo->AssegnaTipoConto(nullptr, QStringLiteral("D'Angelo")), QStringLiteral("CL"));
    EXPECT_EQ(Testi(QStringLiteral("FROM PianoConti")),
              QStringList{QStringLiteral("SELECT IdContoTp FROM PianoConti WHERE IdConto = N'D''Angelo'")});

    // Only two of the ten columns selected are in the answer; the year is 2026 and it isn't
    // closed.
    Server.Risultato(QStringLiteral("FROM ProtContabili"),
                     {{Intero("Esercizio"), Intero("FlChiusura")}, {{2026, 0}}});
    // Half a day is added to the date, yet the statement holds 06/15/2026 without a time. With the
    // time kept, noon on the last day of a year would fall after DataFine.
    EXPECT_EQ(Modulo->LeggiEsercizio(EncodeDate(2026, 6, 15) + 0.5, true, true), 2026);
    EXPECT_EQ(Testi(QStringLiteral("FROM ProtContabili")),
              QStringList{QStringLiteral(
                  "SELECT Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, "
                  "EsercizioPrec, EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale FROM "
                  "ProtContabili WHERE DataInizio <= '06/15/2026' AND DataFine >= '06/15/2026'")});

    // A provisional customer's group and activity, then the counterparts of the row.
    Server.Risultato(QStringLiteral("FROM ClientiProvv"),
                     {{Testo("IdConto"), Testo("IdMastro"), Testo("IdAttivita")},
                      {{QStringLiteral("O'K"), QStringLiteral("0200"), QStringLiteral("ING")}}});
    // The row is generic for group and warehouse, empty and 0, but specific for activity ING, so
    // it suits a customer with group 0200 and a row in warehouse 2.
    Server.Risultato(
        QStringLiteral("FROM Contropartite"),
        {{Testo("IdTipo"), Testo("IdMastro"), Testo("IdAttivita"), Intero("IdMagazzino"), Testo("IdConto"),
          Testo("IdContoStorno"), Testo("IdContoCCR"), Testo("IdVoceCR"), Testo("IdCommessa")},
         {{QStringLiteral("ME'"), QString(), QStringLiteral("ING"), 0, QStringLiteral("0701003"),
           QStringLiteral("0701901"), QString(), QString(), QString()}}});
    QString ricavo, ccr, voce, commessa;
    // Type CP sends the method to ClientiProvv first; the group 0200 and activity ING found there
    // go into the condition on Contropartite.
    EXPECT_TRUE(Modulo->TrovaContropartita(QStringLiteral("ME'"), QStringLiteral("CP"), QStringLiteral("O'K"),
                                           2, ricavo, ccr, voce, commessa, 0, false));
    // The revenue account is wanted, not 0701901, the reversal account of the same row.
    EXPECT_EQ(ricavo, QStringLiteral("0701003"));
    // Each condition accepts the exact value or the empty one, so a single request brings back
    // both specific and generic rows.
    EXPECT_EQ(Testi(QStringLiteral("FROM Contropartite")),
              QStringList{QStringLiteral(
                  "SELECT * FROM Contropartite WHERE IdTipo = N'ME''' AND (IdMastro = N'0200' OR "
                  "IdMastro = '') AND (IdAttivita = N'ING' OR IdAttivita = '') AND (IdMagazzino "
                  "= 2 OR IdMagazzino = 0)")});
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

// An account can be deleted when neither CTM_Impegni nor CTM_Opportunita mentions it; its profile
// rows in three tables then go together. The second half writes an event to the log.
TEST_F(RegistriSQLServer, GuardieDelCRMEVoceDelRegistroEventi)
{
    // One prepared count of 0 answers both tables, since the two statements share this beginning.
    Server.Risultato(QStringLiteral("SELECT COUNT( IdContoTP )"), {{Intero("N")}, {{0}}});
    // True here means that no rows were found for the account, the reverse of what the method's
    // name suggests.
    EXPECT_TRUE(Modulo->CMT_CheckContoMovimentato(QStringLiteral("CL"), QStringLiteral("D'Angelo")));
    Modulo->CMT_DeleteConto(QStringLiteral("CL"), QStringLiteral("D'Angelo"));
    const QString condizione = QStringLiteral(" WHERE IdContoTp = N'CL' AND IdConto = N'D''Angelo'");
    EXPECT_EQ(Testi(QStringLiteral("CTM_")),
              (QStringList{QStringLiteral("SELECT COUNT( IdContoTP ) FROM CTM_Impegni") + condizione,
                           QStringLiteral("SELECT COUNT( IdContoTP ) FROM CTM_Opportunita") + condizione,
                           QStringLiteral("DELETE FROM CTM_Profilazione") + condizione,
                           QStringLiteral("DELETE FROM CTM_ProfilazioneAss") + condizione,
                           QStringLiteral("DELETE FROM CTM_ProfilazioneCont") + condizione}));
    // The three deletions in one transaction of their own (what the driver does after the commit is
    // its own business).
    QStringList passi;
    // Keeps transaction requests and deletions in order of arrival. For a deletion section picks
    // the third word, so DELETE FROM CTM_Profilazione WHERE becomes CTM_Profilazione.
    for (const TServerTDSFinto::TRichiesta &r : Server.Richieste())
        if (r.Tipo == TServerTDSFinto::trTransazione || r.Testo.contains(QLatin1String("DELETE FROM CTM_")))
            passi << (r.Tipo == TServerTDSFinto::trTransazione ? r.Testo.trimmed()
                                                               : r.Testo.section(QLatin1Char(' '), 2, 2));
    // Cuts what follows the last COMMIT. Without any COMMIT the list would end up empty and the
    // comparison below would fail, as it should.
    while (!passi.isEmpty() && passi.last() != QLatin1String("COMMIT"))
        passi.removeLast();
    EXPECT_EQ(passi, (QStringList{QStringLiteral("BEGIN"), QStringLiteral("CTM_Profilazione"),
                                  QStringLiteral("CTM_ProfilazioneAss"),
                                  QStringLiteral("CTM_ProfilazioneCont"), QStringLiteral("COMMIT")}));

    // The event's row exists: the entry alone is written, its values bound.
    Server.Risultato(
        QStringLiteral("FROM EventiAppl"),
        {{Testo("IdEvento"), Testo("DsEvento")}, {{QStringLiteral("EVT"), QStringLiteral("Evento EVT")}}});
    // The event's lines are passed as a list and stored as one text, each line closed by a
    // carriage return and line feed, the last one included.
    Modulo->RegistraLogEventi(QStringLiteral("EVT"), 3, {QStringLiteral("D'Angelo"), QStringLiteral("riga")});
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
    TServerTDSFinto::TRichiesta log;
    // Keeps the last matching request; if none arrived, log stays empty and the comparison of the
    // text fails.
    for (const TServerTDSFinto::TRichiesta &r : Server.Richieste())
        if (r.Testo.contains(QLatin1String("INSERT INTO EventiLog")))
            log = r;
    QString testo = log.Testo.simplified();
    // The placeholders are numbered on the wire, @P1, @P2 and so on; they are made uniform here
    // because the request is kept whole for its values.
    testo.replace(QRegularExpression(QStringLiteral("@P\\d+")), QStringLiteral("?"));
    EXPECT_EQ(testo, QStringLiteral("INSERT INTO EventiLog ( IdEvento, FlStato, Log ) VALUES( ?, ?, ? )"));
    // The quote in D'Angelo isn't doubled, because the text travels as a bound value and not as a
    // literal.
    EXPECT_EQ(log.Parametri,
              (QVariantList{QStringLiteral("EVT"), 3, QStringLiteral("D'Angelo\r\nriga\r\n")}));
    // The event was already in EventiAppl, so it must not be inserted a second time.
    EXPECT_TRUE(Testi(QStringLiteral("INSERT INTO EventiAppl")).isEmpty());
}
