// The retail posting's collection and breakdown statements as SQL Server receives them, through the
// tests' TDS stand-in.
#include "erp/retail/dmis_ved.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "stampa_qt.h"
#include "ui_scriptata.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
TServerTDSFinto::TColonna ColTVedSql(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColIVedSql(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColDVedSql(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 20, 18, 4};
}
TServerTDSFinto::TColonna ColOVedSql(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }

// Ties a TDMISVed to a scripted server. Risultato pairs a fragment of SQL with the columns and
// rows to send back, the module under test then issues its statements, and Istruzioni returns
// their text for comparison. The assertions are therefore on the SQL itself, with no real database
// behind it.
struct VedSqlServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISVed> Modulo;
    std::unique_ptr<TXKP7Config> Config;

    VedSqlServer()
    {
        // The connection and its answers come before the module and the configuration, which are
        // both handed Db further down. An answer has to be in place before the statement that asks
        // for it is sent.
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{ColTVedSql("Modulo"), ColTVedSql("NumConfig"), ColTVedSql("Opzioni")},
                          {{QStringLiteral("BCAN"), QStringLiteral("01"), QStringLiteral("FlGesCommesse=1")}}});
        // One group row feeds the filters of the statements below: CO becomes N'CO', 14 March 2025
        // becomes '03/14/2025', and the two zero flags become conditions on FlGenPartite and
        // FlTipoIncasso. The apostrophe in C'02 is deliberate, as it must come out doubled, as
        // N'C''02'.
        Server.Risultato(QStringLiteral("FROM VedGruppo"),
                         {{ColTVedSql("IdCausaleCont"), ColOVedSql("DataDocumento"), ColIVedSql("FlGenPartite"),
                           ColIVedSql("FlTipoIncasso"), ColTVedSql("IdCliente"), ColIVedSql("KVenditaDettT")},
                          {{QStringLiteral("CO"), QDateTime(QDate(2025, 3, 14), QTime(0, 0)), 0, 0, QStringLiteral("C'02"),
                            0}}});
        Modulo.reset(CreaDataModule<TDMISVed>(nullptr));
        Modulo->SetDatabase(&Db);
        Config = std::make_unique<TXKP7Config>(&Db);
        // ConfigDitta is a plain global pointer; the object still belongs to Config, so the
        // destructor has to clear the global before deleting it.
        ConfigDitta = Config.get();
        // The module's own qSel is opened here by hand, so that its current row is the group whose
        // values the statements take.
        TXQuery *sel = Modulo->Datasets().Query(QStringLiteral("qSel"));
        sel->SetSQL(QStringLiteral("SELECT * FROM VedGruppo"));
        sel->Open();
        // The list goes into the SQL as it is written, giving IN ( 980901, 980902 ).
        Modulo->ListaChiavi = QStringLiteral("980901, 980902");
        // This customer differs from the C'02 of the group row. The expected breakdown filters on
        // C'02, so a statement built from the wrong one of the two would show up.
        Modulo->IdClienteTp = QStringLiteral("SC");
        Modulo->IdCliente = QStringLiteral("0120");
    }
    ~VedSqlServer() override
    {
        // The global is cleared just when it still points at this fixture's configuration; one set
        // by somebody else is left alone. It has to happen before Config.reset(), or the pointer
        // would dangle.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        Modulo.reset();
        // The current user is shared by the whole process, so it goes back to its default for the
        // tests that follow.
        UtenteCorrente() = TUtenteCorrente();
    }
    // Gives the statements containing the fragment in the order the server received them.
    // Comparing the whole list checks their number and order as well as their text.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        // Transaction requests are left out, so that they don't count as statements of the
        // posting.
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento))
            if (q.Tipo != TServerTDSFinto::trTransazione)
                r << q.Testo;
        return r;
    }
};
}  // namespace

TEST_F(VedSqlServer, IncassiPerTipoEInBlocco)
{
    // Both answers have columns but no rows: the statements run, and there is nothing to turn into
    // posting lines.
    Server.Risultato(QStringLiteral("FROM VenditeDettInc D"), {{ColTVedSql("IdConto"), ColDVedSql("Incasso")}, {}});
    Server.Risultato(QStringLiteral("FROM VenditeDettTot TT"), {{ColTVedSql("IdCliente"), ColDVedSql("Importo3")}, {}});
    // The first call runs with FlRaggIncassi as the module leaves it and the second with it set.
    // The expected list holds the statement by type first and the single block after it.
    Modulo->ScriviRigheIncassi();
    Modulo->FlRaggIncassi = true;
    Modulo->ScriviRigheIncassi();
    // The pieces are glued together without separators and compared character by character, so the
    // trailing spaces here and in the join belong to the expected text.
    const QString restrizione = QStringLiteral("AND T.KVenditaDettT IN ( 980901, 980902 ) AND C.IdCausaleCont = N'CO' "
                                               "AND T.DataDocumento = '03/14/2025' ");
    const QString join = QStringLiteral("FROM VenditeDettInc D INNER JOIN VenditeDettT T ON ( T.KVenditaDettT = "
                                        "D.KVenditaDettT ) INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale ) "
                                        "INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont ) ");
    QString blocco;
    // Builds the expected block: one SELECT for each of the five column suffixes, in this order,
    // joined by UNION ALL. With Cont, for example, %1 gives D.IdContoCont, D.NotePagCont and SUM(
    // D.IncassoContN ).
    for (const char *s : {"Cont", "AS", "POS", "CDC", "TIK"}) {
        const QString set = QLatin1String(s);
        // TIK alone joins VDTipiIncasso and tests FlBuonoPasto. The join is a LEFT JOIN, so a type
        // with no match gives NULL, which ISNULL turns into 0 and the row is kept.
        const bool tik = set == QLatin1String("TIK");
        if (!blocco.isEmpty())
            blocco += QStringLiteral(" UNION ALL ");
        blocco += QStringLiteral("SELECT D.IdConto%1 AS IdConto, D.NotePag%1 AS Note, SUM( D.Incasso%1N ) AS Incasso, "
                                 "SUM( D.CVLIncasso%1N ) AS CVLIncasso ")
                      .arg(set) +
                  join +
                  (tik ? QStringLiteral("LEFT JOIN VDTipiIncasso VD ON VD.IdTipoIncasso = D.IdTipoIncasso ") : QString()) +
                  QStringLiteral("WHERE D.FlTipoIncasso <> 5 ") + restrizione +
                  QStringLiteral("AND D.IdConto%1 <> '' AND D.Incasso%1N <> 0").arg(set) +
                  (tik ? QStringLiteral(" AND ISNULL( VD.FlBuonoPasto, 0 ) = 0") : QString()) +
                  QStringLiteral(" AND C.FlGenPartite = 0 GROUP BY D.IdConto%1, D.NotePag%1").arg(set);
    }
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM VenditeDettInc D")),
              (QStringList{
                  QStringLiteral("SELECT D.FlTipoIncasso, D.IdContoCont, D.IdContoAS, D.IdContoPOS, D.IdContoCDC, "
                                 "D.IdContoTIK, D.NotePagCont, D.NotePagAS, D.NotePagPOS, D.NotePagCDC, D.NotePagTIK, "
                                 "SUM( D.IncassoContN ) AS IncassoCont, SUM( D.CVLIncassoContN ) AS CVLIncassoCont, "
                                 "SUM( D.IncassoASN ) AS IncassoAS, SUM( D.CVLIncassoASN ) AS CVLIncassoAS, "
                                 "SUM( D.IncassoPOSN ) AS IncassoPOS, SUM( D.CVLIncassoPOSN ) AS CVLIncassoPOS, "
                                 "SUM( D.IncassoCDCN ) AS IncassoCDC, SUM( D.CVLIncassoCDCN ) AS CVLIncassoCDC, "
                                 "SUM( D.IncassoTIKN ) AS IncassoTIK, SUM( D.CVLIncassoTIKN ) AS CVLIncassoTIK ") +
                      join +
                      QStringLiteral("LEFT JOIN VDTipiIncasso VD ON VD.IdTipoIncasso = D.IdTipoIncasso WHERE "
                                     "D.FlTipoIncasso NOT IN ( 5, 6, 99 ) AND D.FlTipoIncasso = 0 AND ISNULL( "
                                     "VD.FlBuonoPasto, 0 ) = 0 ") +
                      restrizione +
                      QStringLiteral("AND C.FlGenPartite = 0 GROUP BY D.FlTipoIncasso, D.IdContoCont, D.IdContoAS, "
                                     "D.IdContoPOS, D.IdContoCDC, D.IdContoTIK, D.NotePagCont, D.NotePagAS, "
                                     "D.NotePagPOS, D.NotePagCDC, D.NotePagTIK"),
                  blocco}));
    // Two calls were made and one statement is expected, so just one of them may read the totals.
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM VenditeDettTot TT")),
              QStringList{QStringLiteral(
                  "SELECT T.FlTipoIncasso, T.IdCliente, TT.TipoRecord, SUM( TT.Importo3 ) AS Importo3, "
                  "SUM( TT.ControValore3 ) AS ControValore3 FROM VenditeDettTot TT INNER JOIN VenditeDettT T ON "
                  "( T.KVenditaDettT = TT.KVenditaDettT ) INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale ) "
                  "INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont ) WHERE T.FlTipoIncasso = 5 AND "
                  "TT.TipoRecord IN ( 'SCD' ) AND TT.KVenditaDettT IN ( 980901, 980902 ) AND C.IdCausaleCont = N'CO' "
                  "AND T.DataDocumento = '03/14/2025' AND C.FlGenPartite = 0 GROUP BY T.FlTipoIncasso , T.IdCliente , "
                  "TT.TipoRecord ORDER BY T.FlTipoIncasso , T.IdCliente , TT.TipoRecord")});
}

TEST_F(VedSqlServer, ScomposizioneDelRicavo)
{
    // A company context has to exist during the breakdown, and it is held by a pointer of its own
    // so that the test decides when it goes.
    TDMIBase *contesto = CreaDataModule<TDMIBase>(nullptr);
    std::unique_ptr<TDMIBase> proprietario(contesto);
    // The account is the same SC 0602 that the movement row carries below, flagged for analytic
    // accounting.
    Server.Risultato(QStringLiteral("FROM PianoConti"),
                     {{ColTVedSql("IdContoTp"), ColTVedSql("IdConto"), ColIVedSql("FlContAnalitica")},
                      {{QStringLiteral("SC"), QStringLiteral("0602"), 1}}});
    Server.Risultato(QStringLiteral("FROM VenditeDettR R"),
                     {{ColTVedSql("IdContoCCR"), ColTVedSql("IdVoceCR"), ColTVedSql("IdCommessa"), ColDVedSql("Importo")},
                      {}});
    Server.Risultato(QStringLiteral("FROM MovContabili"),
                     {{ColIVedSql("KMovcon"), ColTVedSql("IdContoTp"), ColTVedSql("IdConto")}, {}});
    TDataSet *rigo = Modulo->DataSetModulo(QStringLiteral("trsMovCon"));
    rigo->Open();
    rigo->Append();
    rigo->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("SC"));
    rigo->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("0602"));
    // The module reads the account to break down from the current row of tRigheCont; its 0602
    // comes back in the statement as R.IdConto = N'0602'.
    Modulo->tRigheCont = rigo;
    Modulo->FlCommesse = true;
    Modulo->GeneraAnaliticaRicavo();
    // The row was appended and not posted, so cancelling drops it without writing a movement.
    rigo->Cancel();
    // The company context frees the company's configuration with itself.
    Config.release();
    // With Config released beforehand there is one owner left, and the configuration is deleted
    // once. The fixture's destructor then finds Config empty and its reset does nothing.
    proprietario.reset();
    const QString righe = QStringLiteral(
        "FROM VenditeDettR R LEFT JOIN AliquoteIva A ON ( A.IdIva = R.IdIva ) INNER JOIN VenditeDettT T ON "
        "( T.KVenditaDettT = R.KVenditaDettT ) INNER JOIN CausaliVendita C ON ( C.IdCausale = T.IdCausale ) "
        "INNER JOIN CausaliContab CC ON ( CC.IdCausale = C.IdCausaleCont ) WHERE R.IdConto = N'0602' AND "
        "R.ControvaloreNN <> 0 AND R.KVenditaDettT IN ( 980901, 980902 ) AND C.IdCausaleCont = N'CO' AND "
        "T.DataDocumento = '03/14/2025' ");
    // The first half sums amounts as they stand, for FlScorporo = 0. The second, for FlScorporo =
    // 1, takes the tax out of gross amounts: 122 at a rate of 22 gives 122 * 100 / 122 = 100. The
    // closing ORDER BY sorts the result of the whole union.
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM VenditeDettR R")),
              QStringList{QStringLiteral("SELECT R.IdContoCCR, R.IdVoceCR, R.IdCommessa, SUM( R.ControvaloreNN ) AS "
                                         "Importo ") +
                          righe +
                          QStringLiteral("AND C.FlScorporo = 0 AND C.FlGenPartite = 0 AND T.FlTipoIncasso = 0 AND "
                                         "T.IdClienteTp = 'CL' AND T.IdCliente = N'C''02' GROUP BY R.IdContoCCR, "
                                         "R.IdVoceCR, R.IdCommessa UNION ALL SELECT R.IdContoCCR, R.IdVoceCR, "
                                         "R.IdCommessa, SUM( R.ControvaloreNN * 100 / ( 100 + A.Aliquota ) ) AS Importo ") +
                          righe +
                          QStringLiteral("AND T.FlTipoIncasso = 0 AND T.IdClienteTp = 'CL' AND T.IdCliente = N'C''02' "
                                         "AND C.FlScorporo = 1 AND C.FlGenPartite = 0 AND T.DataDocumento = '03/14/2025' "
                                         "GROUP BY R.IdContoCCR, R.IdVoceCR, R.IdCommessa ORDER BY R.IdContoCCR, "
                                         "R.IdVoceCR, R.IdCommessa")});
}
