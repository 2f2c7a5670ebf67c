// The customers import's matching, counter, coding and deletion statements as SQL Server receives
// them, through the tests' TDS stand-in.
#include "erp/salesforce/dmis_fvb.h"

#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
TServerTDSFinto::TColonna ColTFvb(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcTesto};
}
TServerTDSFinto::TColonna ColIFvb(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcIntero};
}

struct FvbClientiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISFvb> Modulo;
    // Copied by its initializer before the constructor body runs, so it holds the settings as they
    // were before the test changed anything.
    TApplConfig ApplPrima = ApplConfig;

    FvbClientiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaFvbTDS"));
        Db.Open();
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~FvbClientiSQLServer() override
    {
        // The module goes first, while its database is still open and the settings it ran under
        // are still in place.
        Modulo.reset();
        ApplConfig = ApplPrima;
        UtenteCorrente() = TUtenteCorrente();
    }
    // Returns the recorded requests matching the fragment, in the order the server lists them.
    // Bound values follow the text in brackets, as in "... [IT,0123'4567]"; a statement without
    // parameters stays bare, which shows that its values were written inline. Values are joined by
    // plain commas, so an empty one shows as ",," and "Via Roma, 1" is still a single value.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << (valori.isEmpty()
                      ? q.Testo
                      : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};
} // namespace

// The three matching statements with their values bound, the counter read and raised with the key
// as an N-literal.
TEST_F(FvbClientiSQLServer, RicercheEContatore)
{
    Server.Risultato(QStringLiteral("PartitaIva ="), {{ColTFvb("IdConto")}, {{QStringLiteral("00000007")}}});
    // Columns but no rows: the search finds nobody, which the module must answer with an empty
    // string.
    Server.Risultato(QStringLiteral("CodiceFiscale ="), {{ColTFvb("IdConto")}, {}});
    Server.Risultato(QStringLiteral("RagioneSociale ="),
                     {{ColTFvb("IdConto")}, {{QStringLiteral("00000009")}}});
    Server.Risultato(QStringLiteral("FROM Contatori"), {{ColIFvb("Contatore")}, {{41}}});
    EXPECT_EQ(Modulo->CercaClientePartitaIva(QStringLiteral("IT"), QStringLiteral("0123'4567")),
              QStringLiteral("00000007"));
    EXPECT_EQ(Modulo->CercaClienteCodiceFiscale(QStringLiteral("RSSMRA70A01H501U")), QString());
    EXPECT_EQ(Modulo->CercaClienteRagioneSociale(QStringLiteral("D'Amico"), QString(),
                                                 QStringLiteral("Via Roma, 1"), QStringLiteral("Verona")),
              QStringLiteral("00000009"));
    // The stored counter is 41 and the call answers the next number, 42, without writing it;
    // raising the counter is the separate call below.
    EXPECT_EQ(Modulo->LeggiContatoreClienti(), 42);
    Modulo->ScriviContatoreClienti(42);
    // The apostrophes in the values stay single because they travel as parameters. With several
    // matches, TOP 1 with the descending date picks the customer created last.
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM Clienti")),
              (QStringList{
                  QStringLiteral(
                      "SELECT TOP 1 IdConto FROM Clienti WHERE IdIso = ? AND PartitaIva = ? AND IdStato < 10 "
                      "ORDER BY DataCreazione DESC [IT,0123'4567]"),
                  QStringLiteral(
                      "SELECT TOP 1 IdConto FROM Clienti WHERE CodiceFiscale = ? AND IdStato < 10 ORDER BY "
                      "DataCreazione DESC [RSSMRA70A01H501U]"),
                  QStringLiteral(
                      "SELECT TOP 1 IdConto FROM Clienti WHERE RagioneSociale = ? AND DatiAggiuntivi = ? AND "
                      "Indirizzo = ? AND Localita = ? AND IdStato < 10 ORDER BY DataCreazione DESC "
                      "[D'Amico,,Via Roma, 1,Verona]")}));
    // The condition "Contatore < 42" means the update can only raise the counter: one already at
    // 42 or beyond is left alone.
    EXPECT_EQ(
        Istruzioni(QStringLiteral("Contatori")),
        (QStringList{
            QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = N'Clienti_CP'"),
            QStringLiteral(
                "UPDATE Contatori SET Contatore = 42 WHERE Tabella = N'Clienti_CP' AND Contatore < 42")}));
}

// A whole run of one staged customer under manual coding whose code is taken: the next of the
// device's series (its wildcards escaped, its quote doubled), the staged documents of this device
// moved, the staged row deleted, all on one transaction.
TEST_F(FvbClientiSQLServer, IstruzioniDellImportazione)
{
    ApplConfig.FlTipoCodifica = false;
    Server.Risultato(QStringLiteral("INSERT INTO"), {{}, {{1}}});
    Server.Risultato(
        QStringLiteral("FROM FVTMPClienti"),
        {{ColTFvb("IdDispositivo"), ColTFvb("IdContoTp"), ColTFvb("IdConto"), ColTFvb("RagioneSociale"),
          ColTFvb("CodiceFiscale"), ColTFvb("IdUG")},
         {{QStringLiteral("D'1"), QStringLiteral("CP"), QStringLiteral("D'1_0001"),
           QStringLiteral("Bar Sport"), QStringLiteral("RSSMRA70A01H501U"), QStringLiteral("ug-1")}}});
    // The prefix holds both a quote and a LIKE wildcard, so the statements built from it need both
    // kinds of escaping.
    Server.Risultato(QStringLiteral("FROM FVDispositivi"),
                     {{ColTFvb("IdDispositivo"), ColTFvb("PrefissoNuoviClienti")},
                      {{QStringLiteral("D'1"), QStringLiteral("D'%")}}});
    // No customer has this fiscal code, so the staged one has to be inserted as new. This
    // statement and the MAX one below also contain "FROM Clienti", the fragment of the broader
    // answer that follows them.
    Server.Risultato(QStringLiteral("CodiceFiscale ="), {{ColTFvb("IdConto")}, {}});
    Server.Risultato(QStringLiteral("ISNULL( MAX("), {{ColTFvb("Massimo")}, {{QStringLiteral("00041")}}});
    // This existing customer already holds the staged code D'1_0001, which forces the import to
    // look for another.
    Server.Risultato(
        QStringLiteral("FROM Clienti"),
        {{ColTFvb("IdContoTp"), ColTFvb("IdConto"), ColTFvb("RagioneSociale"), ColTFvb("IdAgente1")},
         {{QStringLiteral("CL"), QStringLiteral("D'1_0001"), QStringLiteral("Preso"), QString()}}});
    Server.Risultato(
        QStringLiteral("FROM Destinazioni"),
        {{ColTFvb("IdContoTp"), ColTFvb("IdConto"), ColIFvb("IdDestinazione"), ColTFvb("RagioneSociale")},
         {}});
    Server.Risultato(
        QStringLiteral("FROM FVClienti"),
        {{ColTFvb("IdConto"), ColIFvb("IdDestinazione"), ColTFvb("IdCausale"), ColTFvb("IdUG")}, {}});
    // Empties the record so that the checks see only what the import itself sends; the answers
    // above must still serve the run.
    Server.AzzeraRegistro();
    const bool esito = Modulo->EseguiImportazioneClienti(QStringLiteral("D'1"), QStringLiteral("A01"));
    QStringList mostrati;
    for (const auto &m : Ui.MessaggiPersonalizzati)
        mostrati << m.testo;
    EXPECT_TRUE(esito) << mostrati.join(QLatin1Char('|')).toStdString();

    // Keeps only the staging, series and fiscal code statements, so index 0 below means the first
    // of these, not the first request of the run.
    QStringList testi;
    for (const QString &t : Server.TestiUniformi(QString()))
        if (t.contains(QLatin1String("FVTMP")) || t.contains(QLatin1String("MAX( SUBSTRING")) ||
            t.contains(QLatin1String("CodiceFiscale =")))
            testi << t;
    EXPECT_EQ(testi.value(0), QStringLiteral("SELECT * FROM FVTMPClienti WHERE IdDispositivo = ?"));
    EXPECT_TRUE(testi.contains(
        QStringLiteral("SELECT TOP 1 IdConto FROM Clienti WHERE CodiceFiscale = ? AND IdStato < 10 ORDER BY "
                       "DataCreazione DESC")))
        << testi.join(QLatin1Char('\n')).toStdString();
    // The prefix D'% is three characters long, so the numeric tail starts at position 4 and takes
    // five. In the pattern the first % is escaped and belongs to the prefix, while the second is
    // the wildcard. The upper bound is a plain comparison, so its % needs no escape.
    EXPECT_TRUE(testi.contains(
        QStringLiteral("SELECT ISNULL( MAX( SUBSTRING( IdConto, 4, 5 )), 0 ) FROM Clienti WHERE IdConto "
                       "LIKE N'D''\\%%' ESCAPE N'\\' AND IdConto <= N'D''%99999'")))
        << testi.join(QLatin1Char('\n')).toStdString();
    // The series' next code: tail 00041 + 1 after the device's prefix.
    const QStringList inserimenti = Istruzioni(QStringLiteral("INSERT INTO Clienti"));
    // Comparing the whole list also proves that there is just one insert. The agent A01 comes from
    // the call's second argument, and the columns are the four declared in the "FROM Clienti"
    // answer.
    EXPECT_EQ(inserimenti, QStringList{QStringLiteral(
                               "INSERT INTO Clienti ( IdContoTp, IdConto, RagioneSociale, IdAgente1 ) "
                               "VALUES( N'CL', N'D''%00042', N'Bar Sport', N'A01' )")});
    // The staged row is deleted by the code it arrived with, D'1_0001, not by the newly assigned
    // D'%00042, which would match nothing in staging.
    EXPECT_TRUE(testi.contains(
        QStringLiteral("DELETE FROM FVTMPClienti WHERE IdConto = N'D''1_0001' AND IdDispositivo = N'D''1'")))
        << testi.join(QLatin1Char('\n')).toStdString();
}
