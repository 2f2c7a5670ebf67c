// The production rules module's statements of cycles, sheets and subcontractor rows as SQL Server
// receives them, through the tests' TDS stand-in: the cycle-code counter, the associations' batch
// with its variables, the alternatives and semi-finished reads, the settlement's updates.
#include "erp/production/dmis_prb.h"

#include "context/dmi_base.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_terzisti.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
// Checks the exact SQL text and bound values that the production rules module sends over a SQL
// Server connection, with a scripted server in place of a real one. The fixture ties the
// connection to that server and the module to the connection. Each test first scripts answers
// keyed by a fragment of the statement, then calls the module, and last compares the recorded
// requests, which Istruzioni turns into plain text. Answers must be scripted before the call that
// reads them, since the module's results are derived from them.
TServerTDSFinto::TColonna ColIPrb(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColTPrb(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }

// Answers yes to the head state request, so a settlement gets past that step and reaches the
// commitments. It registers itself on construction and leaves no service installed on destruction,
// so it has to live as long as the calls that need it.
struct TTerzistiSiPrb : IServiziTerzisti {
    TTerzistiSiPrb() { InstallaServiziTerzisti(this); }
    ~TTerzistiSiPrb() override { InstallaServiziTerzisti(nullptr); }
    bool AggiornaStatoTestaOT(int, TDataSet *, bool) override { return true; }
};

struct PrbCicliTerzistiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISPrb> Modulo;

    PrbCicliTerzistiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaPrbTDS"));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~PrbCicliTerzistiSQLServer() override
    {
        // The module was given a pointer to Db, so it goes first, while the connection and the
        // server still exist.
        Modulo.reset();
        // The current user is shared by the whole program; a blank one keeps this fixture's
        // company from reaching later tests.
        UtenteCorrente() = TUtenteCorrente();
    }
    // Returns the recorded requests containing the fragment, with bound values appended in
    // brackets in binding order, as in "... [10,2026-06-01]". An empty value leaves nothing
    // between its commas.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction requests are left out, so the expected lists hold statements only.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            // Date-times are cut to their ISO date, so a time of day bound by mistake would not
            // show in these comparisons.
            for (const QVariant &v : q.Parametri)
                valori << (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate)
                                                                      : v.toString());
            r << (valori.isEmpty() ? q.Testo
                                   : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};
} // namespace

// The counter row read, made when missing, and raised only upwards, by its Unicode name.
TEST_F(PrbCicliTerzistiSQLServer, ContatoreDeiCicli)
{
    // Columns without rows: the counter row is missing, which leads to the INSERT with 0 expected
    // below.
    Server.Risultato(QStringLiteral("SELECT Contatore"), {{ColIPrb("Contatore")}, {}});
    // A count of 0 means the first candidate code is free, so a single COUNT is sent.
    Server.Risultato(QStringLiteral("COUNT( * )"), {{ColIPrb("N")}, {{0}}});
    // The new counter starts from 0, so the code is 1, padded with zeros to eight digits.
    EXPECT_EQ(Modulo->CalcolaCodiceCiclo(), QStringLiteral("00000001"));
    Modulo->SetContatoreCodiceCiclo(7);
    // The value 7 is bound twice, once to be set and once for the "Contatore < ?" guard, which
    // leaves a counter already at 7 or more untouched. Computing the code sends no UPDATE of its
    // own.
    EXPECT_EQ(Istruzioni(QStringLiteral("Contatori")),
              (QStringList{QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = N'PRDCicli_CP'"),
                           QStringLiteral("INSERT INTO Contatori ( Tabella, Contatore ) VALUES( N'PRDCicli_CP', 0 )"),
                           QStringLiteral("UPDATE Contatori SET Contatore = ? WHERE Tabella = N'PRDCicli_CP' AND "
                                          "Contatore < ? [7,7]")}));
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM PRDCicli")),
              QStringList{QStringLiteral("SELECT COUNT( * ) FROM PRDCicli WHERE IdCiclo = ? [00000001]")});
}

// A copy's code reads its candidates as a Unicode pattern with the base's quotes doubled.
TEST_F(PrbCicliTerzistiSQLServer, CandidatiDelCodice)
{
    // The existing code differs from the base in case and ends in 0; the new code keeps the
    // capitals of the base and takes 1.
    Server.Risultato(QStringLiteral("IdCiclo LIKE"), {{ColTPrb("IdCiclo")}, {{QStringLiteral("o'k0")}}});
    EXPECT_EQ(Modulo->GetNewCodiceCiclo(QStringLiteral("O'K")), QStringLiteral("O'K1"));
    EXPECT_EQ(Istruzioni(QStringLiteral("IdCiclo LIKE")),
              QStringList{QStringLiteral("SELECT IdCiclo FROM PRDCicli WHERE IdCiclo LIKE N'O''K%'")});
}

// The associations from a date: the suite's batch, its variables set from the values bound.
TEST_F(PrbCicliTerzistiSQLServer, BatchDelleAssociazioni)
{
    // With no associations to copy the call still succeeds, and the read is the only statement on
    // this table.
    Server.Risultato(QStringLiteral("FROM PRDArticoliSchedeT"), {{ColIPrb("KArtSktT")}, {}});
    TXCustomClientDataSet associazioni, segnaposti;
    QString errore;
    EXPECT_TRUE(Modulo->DuplicaAssociazioniSK(10, 11, EncodeDate(2026, 6, 1), &associazioni, &segnaposti, errore))
        << errore.toStdString();
    // Declarations, assignments and SELECT must travel as one request, because T-SQL variables
    // last only until the end of their batch. With 2026-06-01, an association running from January
    // to December is read, and so is one starting in July, but one that ended on 2026-05-31 is
    // not.
    EXPECT_EQ(Istruzioni(QStringLiteral("PRDArticoliSchedeT")),
              QStringList{QStringLiteral("DECLARE @KSchedaTO integer DECLARE @DataDup datetime SET @KSchedaTO = ? SET "
                                         "@DataDup = ? SELECT * FROM PRDArticoliSchedeT WHERE KSchedaTecT = @KSchedaTO "
                                         "AND ( ( DataInizio < @DataDup AND DataFine >= @DataDup ) OR ( DataInizio >= "
                                         "@DataDup ) ) [10,2026-06-01]")});
}

// The alternatives' and the semi-finished reads keep ISNULL and the HAVING of the suite.
TEST_F(PrbCicliTerzistiSQLServer, AlternativeESemilavorati)
{
    // The highest alternative is 2, so the next one expected is 3.
    Server.Risultato(QStringLiteral("MaxAlternativa"), {{ColIPrb("MaxAlternativa")}, {{2}}});
    Server.Risultato(QStringLiteral("FlTipoUtilizzoSL"), {{ColIPrb("Minimo"), ColIPrb("Massimo")}, {{1, 1}}});
    const TDateTime data = EncodeDate(2026, 6, 1);
    EXPECT_EQ(Modulo->CalcolaMaxAlternativa(QStringLiteral("CAL"), QString(), data), 3);
    EXPECT_FALSE(Modulo->IsSemilavorato(QStringLiteral("KIT"), QStringLiteral("R"), data));
    // An aggregate without GROUP BY returns a row even when nothing matches; HAVING COUNT(*) > 0
    // makes that case return none. The empty variant is still bound, hence the two adjacent
    // commas.
    EXPECT_EQ(Istruzioni(QStringLiteral("MaxAlternativa")),
              QStringList{QStringLiteral("SELECT ISNULL( MAX( IdAlternativa ), 0 ) AS MaxAlternativa FROM "
                                         "PRDArticoliSchedeT WHERE IdProdotto = ? AND IdVariante = ? AND ? BETWEEN "
                                         "DataInizio AND DataFine HAVING COUNT(*) > 0 [CAL,,2026-06-01]")});
    const QStringList semilavorato = Istruzioni(QStringLiteral("FlTipoUtilizzoSL"));
    // Stops the test here if the count differs, since the checks below index the first element.
    ASSERT_EQ(semilavorato.size(), 1);
    EXPECT_TRUE(semilavorato[0].startsWith(QStringLiteral("SELECT ISNULL( MIN( D.FlTipoUtilizzoSL ), -1 ), ISNULL( MAX( "
                                                          "D.FlTipoUtilizzoSL ), -1 ) FROM PRDArticoliSchedeT A")))
        << semilavorato[0].toStdString();
    // Article and variant are bound twice, ahead of a single date.
    EXPECT_TRUE(semilavorato[0].endsWith(QStringLiteral("[KIT,R,KIT,R,2026-06-01]"))) << semilavorato[0].toStdString();
}

// The settlement's row found by its work order and its remainders written as the suite writes them.
TEST_F(PrbCicliTerzistiSQLServer, AggiornamentiDelSaldo)
{
    TTerzistiSiPrb terzisti;
    // No stock module, whatever an earlier test of the program left installed.
    struct TSenzaMagazzino {
        // This initializer runs before the constructor's body, so the installed module is saved
        // before it is replaced by null, and the destructor can put it back.
        IServiziMagazzino *Prima = ServiziMagazzino();
        TSenzaMagazzino() { InstallaServiziMagazzino(nullptr); }
        ~TSenzaMagazzino() { InstallaServiziMagazzino(Prima); }
    } senzaMagazzino;
    // Work order 400 leads to order 4, row 40: these keys select the row in the dataset below and
    // appear in the UPDATE statements.
    Server.Risultato(QStringLiteral("FROM CLVRichiesteLav"), {{ColIPrb("KOrdTT"), ColIPrb("KOrdTR")}, {{4, 40}}});
    TXCustomClientDataSet righe;
    for (const char *c : {"KOrdTR", "FlStatoRie"})
        righe.FieldDefs.Add(QLatin1String(c), ftInteger);
    for (const char *c : {"QuantitaOrd", "QuantitaRie", "QuantitaRieSal"})
        righe.FieldDefs.Add(QLatin1String(c), ftFloat);
    righe.CreateDataSet();
    // Row 40 has 10 ordered and 4 returned, with nothing closed yet.
    righe.AppendRecord({40, 0, 10.0, 4.0, 0.0});
    QString errore;
    // Without the stock module the commitments cannot be refreshed: the statements ran before.
    EXPECT_FALSE(Modulo->SaldoODLAggiornaDatiCLV(&righe, &righe, false, 400, errore));
    EXPECT_EQ(errore, QStringLiteral("Errore in aggiornamento impegni da ordine terzista"));
    // 10 - 4 = 6 is written to the caller's row, and it stays there although the call failed.
    EXPECT_DOUBLE_EQ(righe.FieldByName(QStringLiteral("QuantitaRieSal"))->AsFloat(), 6);
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM CLVRichiesteLav")),
              QStringList{QStringLiteral("SELECT O.KOrdTT, O.KOrdTR FROM CLVRichiesteLav R INNER JOIN CLVOrdiniRighe O ON "
                                         "( O.KOrdTR = R.KOrdTR ) WHERE R.FlTipoDoc = 32 AND R.KRigoDoc = ? [400]")});
    // The quantity decimals in force (an earlier test of the program may have set the company's).
    const QString n = QString::number(Formati().GetDecimali(fnQuantita));
    // The order is part of the check: the row's type 22 details, its detail rows, then their type
    // 97 details. These last are stored under head 0 and the detail row's key, so they are reached
    // through the subquery on KOrdTD.
    EXPECT_EQ(Istruzioni(QStringLiteral("UPDATE")),
              (QStringList{QStringLiteral("UPDATE DettQtaDoc SET QuantitaRieSal = ROUND( Quantita - QuantitaRie, %1 ) WHERE "
                                          "FlTipoDocumento = 22 AND KTestaDoc = 4 AND KRigoDoc = 40")
                               .arg(n),
                           QStringLiteral("UPDATE CLVOrdiniDet SET QuantitaRieSal = ROUND( Quantita - QuantitaRie, %1 ) WHERE "
                                          "KOrdTT = 4 AND KOrdTR = 40")
                               .arg(n),
                           QStringLiteral("UPDATE DettQtaDoc SET QuantitaRieSal = ROUND( Quantita - QuantitaRie, %1 ) WHERE "
                                          "FlTipoDocumento = 97 AND KTestaDoc = 0 AND KRigoDoc IN ( SELECT KOrdTD FROM "
                                          "CLVOrdiniDet WHERE KOrdTT = 4 AND KOrdTR = 40 )")
                               .arg(n)}));
}
