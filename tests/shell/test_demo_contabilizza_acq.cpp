// Posting every unposted supplier and subcontractor invoice of a copy of the demo company: sound
// entries, VAT heads equal to their rows, protocols that follow the demo's own without a gap, and
// the refusals the demo's cases are made for.
#include "erp/support/ditta_contabile_erp.h"

#include "base/formato.h"
#include "base/string_list.h"
#include "data/client_table.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "erp/purchasing/dmis_acq.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

#include <QDate>
#include <QSettings>
#include <QSqlQuery>
#include <map>

#include "stampa_qt.h"
#include "stato_ditta.h"

namespace
{
// Holds the outcome of one posting run: the run's return value and the message lines it left, so
// that several runs can be compared together afterwards.
struct PassaggioDemoAcq {
    bool Esito = false;
    QStringList Righe;
};

// Takes the parameters by value, so the two fields forced here never reach the caller's object,
// which the test reuses with other number ranges. The fiscal year, the number range and the
// last-document outputs are dropped: the test reads the result from the tables instead.
PassaggioDemoAcq ContabilizzaDemoAcq(TDMISAcq &modulo, TParamContabilizzaAcq p)
{
    p.FlDefinitiva = true;
    p.Programma = QStringLiteral("DEMOACQ");
    PassaggioDemoAcq r;
    TStringList risultato;
    int esercizio = 0, da = 0, a = 0, num = 0;
    QString ultimo;
    r.Esito = modulo.ContabilizzaFatturaAcq(p, risultato, esercizio, da, a, num, ultimo);
    r.Righe = risultato.Lista();
    return r;
}

// Reads only the first column of each row, which is why queries needing two values join them with
// a space and the callers split them again. A query without rows gives an empty list.
QStringList RigheDemoAcq(TXDatabase &db, const QString &sql)
{
    QStringList r;
    QSqlQuery q = db.Esegui(sql);
    while (q.next())
        r << q.value(0).toString();
    return r;
}
}  // namespace

// The order matters: counters, waiting invoices and expected refusals are read first, because the
// runs change the same tables. The supplier runs follow, then the checks of messages, entries and
// numbering, and last the subcontractor run, which needs datasets handed to it.
TEST(DemoContabilizzaAcq, OgniFatturaNonContabilizzataDellaDemo)
{
    QTemporaryDir dir;
    // setPath affects only QSettings objects created afterwards, so it comes before the demo
    // environment is prepared.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());
    StatoDittaSalvato statoDitta;
    UiScriptata ui;
    auto c = ApriConnessioniDemo(demo);
    ImpostaUtenteDemo(demo, *c->Azienda);
    std::unique_ptr<TDMIBase> contesto = CreaContestoDitta();
    ASSERT_TRUE(InizializzaContestoDitta(*contesto, false));
    // This reference points into the connections held by c, so c has to outlive everything that
    // uses db.
    TXDatabase &db = *c->Azienda;
    ServiziContabiliErp servizi;
    servizi.CgeModulo = std::make_unique<TDMIBCge>();
    servizi.CgeModulo->SetDatabase(&db);
    servizi.PcfModulo = std::make_unique<TDMIBPCF>();
    servizi.PcfModulo->SetDatabase(&db);
    servizi.CanModulo = std::make_unique<TDMIBCan>();
    servizi.CanModulo->SetDatabase(&db);
    // Only the address of a local object is installed, so it must be taken out again before
    // servizi leaves scope, as the last line of the test does.
    InstallaServiziContabilita(&servizi);
    std::unique_ptr<TDMISAcq> modulo(CreaDataModule<TDMISAcq>(nullptr));
    modulo->SetDatabase(&db);

    // The register is written in date order and the runs go by number: an invoice of the three years'
    // documents that the making dated among the cases' last eight days (which day it falls on follows the
    // calendar) would be refused after them for its date alone. It is taken to the day before the cases.
    db.Esegui(QStringLiteral("UPDATE FattureForTeste SET DataDocumento = datetime(date('now', 'localtime', '-9 days')) "
                             "WHERE FlContab = 0 AND Numero < 9000 AND "
                             "DataDocumento > datetime(date('now', 'localtime', '-9 days'))"));
    // What the demo's counters stand at, and which invoices wait.
    std::map<int, int> protocolli, registrazioni;
    // Each row is a year and its last protocol: "2024 120" becomes protocolli[2024] = 120. These
    // are the starting points for the sequence check after the runs.
    for (const QString &r : RigheDemoAcq(db, QStringLiteral("SELECT Esercizio || ' ' || Progressivo FROM ProtContabili")))
        protocolli[r.section(QLatin1Char(' '), 0, 0).toInt()] = r.section(QLatin1Char(' '), 1, 1).toInt();
    // The same snapshot for the last purchase registration number of each year, limited to series
    // 1 because the later check reads register number 1 only.
    for (const QString &r :
         RigheDemoAcq(db, QStringLiteral("SELECT Anno || ' ' || NumUltFatturaA FROM ProtIva WHERE Serie = 1")))
        registrazioni[r.section(QLatin1Char(' '), 0, 0).toInt()] = r.section(QLatin1Char(' '), 1, 1).toInt();
    // The keys are kept now because FlContab is what posting changes; afterwards this query would
    // no longer find the posted invoices.
    const QStringList attesa = RigheDemoAcq(db, QStringLiteral("SELECT KFattForT FROM FattureForTeste WHERE FlContab = 0"));
    // Guards against a demo with too few waiting invoices, on which the later checks would pass
    // while proving little.
    ASSERT_GT(attesa.size(), 8);

    // The refusals the cases are made for, and those of documents in a journal already printed.
    const auto prefisso = [&db](int chiave) {
        // Builds the opening of a refusal message from the document's own head, for example
        // "Documento: 2024-X-9006" for year 2024, causal X and number 9006.
        return db.ValoreSQL(QStringLiteral("SELECT 'Documento: ' || Anno || '-' || IdCausale || '-' || Numero FROM "
                                           "FattureForTeste WHERE KFattForT = %1")
                                .arg(chiave))
            .toString();
    };
    // The registration number quoted in the first message is read before the runs, while MovIva
    // holds only the demo's rows. The descending order puts the latest matching registration
    // first.
    QStringList attese = {
        prefisso(961006) + QStringLiteral(" : già presente su registro Iva 1/") +
            db.ValoreSQL(QStringLiteral("SELECT M.NRegistrazione FROM MovIva M INNER JOIN FattureForTeste F ON "
                                        "F.NumDocEsterno = M.NumDocumento AND F.DataDocEsterno = M.DataDocumento AND "
                                        "M.IdConto = F.IdFornitore WHERE F.KFattForT = 961006 ORDER BY M.KRegiva DESC"))
                .toString(),
        prefisso(961007) + QStringLiteral(" : Fornitore bloccato")};
    // The other helpers' demo documents that cannot be posted: a date in a printed journal, a head
    // without causal, one without totals.
    for (const QString &r : RigheDemoAcq(
             db, QStringLiteral("SELECT F.KFattForT || ' ' || P.Esercizio FROM FattureForTeste F INNER JOIN ProtContabili P "
                                "ON F.DataDocumento BETWEEN P.DataInizio AND P.DataFine WHERE F.FlContab = 0 AND "
                                "P.DataStGiornale IS NOT NULL AND F.DataDocumento <= P.DataStGiornale")))
        attese << prefisso(r.section(QLatin1Char(' '), 0, 0).toInt()) + QStringLiteral(" : Esercizio <") +
                      r.section(QLatin1Char(' '), 1, 1) + QStringLiteral(">: libro giornale già stampato");
    for (const QString &k : RigheDemoAcq(db, QStringLiteral("SELECT KFattForT FROM FattureForTeste F WHERE FlContab = 0 AND "
                                                            "NOT EXISTS (SELECT 1 FROM CausaliFattFor C WHERE C.IdCausale = "
                                                            "F.IdCausale)")))
        attese << prefisso(k.toInt()) + QStringLiteral(" : Causale non esistente");
    // The conditions on date and causal leave out invoices already expected with one of the two
    // messages above, so none is listed twice. IFNULL is needed because a comparison with a null
    // print date is never true in SQL and would drop the years whose journal is not printed.
    for (const QString &k : RigheDemoAcq(
             db, QStringLiteral("SELECT KFattForT FROM FattureForTeste F INNER JOIN ProtContabili P ON F.DataDocumento "
                                "BETWEEN P.DataInizio AND P.DataFine WHERE F.FlContab = 0 AND F.DataDocumento > "
                                "IFNULL(P.DataStGiornale, '') AND EXISTS (SELECT 1 FROM CausaliFattFor C WHERE C.IdCausale "
                                "= F.IdCausale) AND NOT EXISTS (SELECT 1 FROM FattureForTot T WHERE T.KFattForT = "
                                "F.KFattForT AND T.TipoRecord = 'TDC')")))
        attese << prefisso(k.toInt()) + QStringLiteral(" : Errore in lettura totale documento");

    // The document already registered is asked about alone and refused; the rest in two runs.
    TParamContabilizzaAcq p;
    p.TipoDoc = 11;
    p.NumeroDa = p.NumeroA = 9006;
    // The answer has to be queued before the run, since the question is raised inside it. With
    // this answer the test expects the document to be refused.
    ui.RispondiIndice(1);
    const PassaggioDemoAcq gia = ContabilizzaDemoAcq(*modulo, p);
    // Zero leaves that end of the range open. The ranges up to 9005 and from 9007 on skip 9006, so
    // the question about it is not raised again.
    p.NumeroDa = 0;
    p.NumeroA = 9005;
    const PassaggioDemoAcq primi = ContabilizzaDemoAcq(*modulo, p);
    p.NumeroDa = 9007;
    p.NumeroA = 0;
    const PassaggioDemoAcq ultimi = ContabilizzaDemoAcq(*modulo, p);
    EXPECT_FALSE(gia.Esito);
    // Stops the test here if no question was asked, because first() on an empty list is invalid.
    ASSERT_FALSE(ui.MessaggiPersonalizzati.isEmpty());
    EXPECT_EQ(ui.MessaggiPersonalizzati.first().testo, prefisso(961006) + QStringLiteral(" già presente in contabilità. Proseguo ? "));
    EXPECT_FALSE(ultimi.Esito);
    QStringList righe = gia.Righe + primi.Righe + ultimi.Righe;
    // A supplier's date in the year before is only pointed out.
    righe.removeIf([](const QString &r) { return r.contains(QLatin1String("Controllare/Modificare la detrazione Iva")); });
    // Both lists are sorted because the runs report in their own order, while the expected lines
    // were gathered by reason. A message repeated or lacking still makes them differ.
    righe.sort();
    attese.sort();
    EXPECT_EQ(righe, attese);

    // Every other waiting invoice has its entry, sound and numbered after the demo's own.
    const QStringList posted = RigheDemoAcq(db, QStringLiteral("SELECT KFattForT FROM FattureForTeste WHERE FlContab = 1 "
                                                               "AND KFattForT IN (%1)")
                                                    .arg(attesa.join(QLatin1Char(','))));
    // Relies on one expected line per refused invoice: with 20 waiting and 5 refusals, 15 must be
    // posted.
    EXPECT_EQ(posted.size(), attesa.size() - attese.size());
    for (const QString &k : posted) {
        SCOPED_TRACE(k.toStdString());
        // KMovConDoc names a row of the entry, not its head, so the head key is reached through
        // MovContabili. A broken link gives 0, which the next assertion catches.
        const int testa = db.ValoreSQL(QStringLiteral("SELECT M.KMovConT FROM FattureForTeste F INNER JOIN MovContabili M "
                                                      "ON M.KMovCon = F.KMovConDoc WHERE F.KFattForT = %1")
                                           .arg(k))
                              .toInt();
        ASSERT_NE(testa, 0);
        EXPECT_EQ(ControllaRegistrazioneErp(db, testa), QStringList());
    }
    // With 120 as the old counter, the new protocols must read 121, 122 and so on. As they are
    // sorted, a gap or a duplicate shifts a value away from its expected place. A year without new
    // entries passes.
    for (const auto &[anno, prima] : protocolli) {
        const QStringList nuovi = RigheDemoAcq(
            db, QStringLiteral("SELECT Protocollo FROM MovContabiliT WHERE Esercizio = %1 AND Protocollo > %2 ORDER BY 1")
                    .arg(anno)
                    .arg(prima));
        for (int i = 0; i < nuovi.size(); ++i)
            EXPECT_EQ(nuovi[i].toInt(), prima + i + 1) << anno;
    }
    // The same check for the VAT registration numbers, counted on register type 4, number 1.
    for (const auto &[anno, prima] : registrazioni) {
        const QStringList nuove = RigheDemoAcq(db, QStringLiteral("SELECT NRegistrazione FROM MovIvaT WHERE Anno = %1 AND "
                                                                  "TipoRegistro = 4 AND NumRegistro = 1 AND NRegistrazione "
                                                                  "> %2 ORDER BY 1")
                                                       .arg(anno)
                                                       .arg(prima));
        for (int i = 0; i < nuove.size(); ++i)
            EXPECT_EQ(nuove[i].toInt(), prima + i + 1) << anno;
    }
    // The EU invoice and the reverse-charge one are in the EU sales register too.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM MovIvaT T INNER JOIN FattureForTeste F ON F.KMovConDoc <> 0 "
                                          "AND T.KMovConT = (SELECT M.KMovConT FROM MovContabili M WHERE M.KMovCon = "
                                          "F.KMovConDoc) WHERE F.KFattForT IN (961002, 961003) AND T.TipoRegistro = 1 AND "
                                          "T.NumRegistro = 7"))
                  .toInt(),
              2);

    // The subcontractor's invoice, with the datasets its module would hand over.
    TXClientTable teste;
    teste.SetDBConnection(&db);
    teste.SetXTableName(QStringLiteral("CLVFattureTeste"));
    teste.SetIndexFieldNames(QStringLiteral("KFattureTT"));
    teste.SetXWhereVuoto(QStringLiteral("KFattureTT = -1"));
    TXQuery sel, totali, rate, rateS;
    // The queries are locals passed by address, so they must stay alive until the subcontractor
    // run has returned.
    for (TXQuery *q : {&sel, &totali, &rate, &rateS})
        q->SetDatabase(&db);
    sel.SetSQL(QStringLiteral("SELECT T.KFattureTT, T.DataDocumento, T.Anno, T.Serie, T.Numero\nFROM CLVFattureTeste T\n"
                              "LEFT JOIN Pagamenti P ON ( P.IdPagamento = T.IdPagamento )\n"
                              "LEFT JOIN TipiMovScadenze TS ON ( TS.IdTipoMovimento = P.IdTipoMovimento )\n"
                              "WHERE T.FlContab = -1\nORDER BY T.DataDocumento, T.Serie, T.Numero"));
    // Uses the same joins and filter as the head query, so that the totals belong to the same set
    // of invoices.
    totali.SetSQL(QStringLiteral("SELECT TOT.*\nFROM CLVFattureTeste T\nINNER JOIN CLVFattureTot TOT ON (TOT.KFattureTT = "
                                 "T.KFattureTT)\nLEFT JOIN Pagamenti P ON ( P.IdPagamento = T.IdPagamento )\n"
                                 "LEFT JOIN TipiMovScadenze TS ON ( TS.IdTipoMovimento = P.IdTipoMovimento )\n"
                                 "WHERE T.FlContab = -1"));
    for (TXQuery *q : {&rate, &rateS})
        q->SetSQL(QStringLiteral("SELECT T.*\nFROM CLVFattureTot T\nWHERE T.KFattureTT = -1 AND T.NumRata = -1\n"
                                 "ORDER BY T.NumRata, T.Progressivo"));
    TXlkTable causali;
    causali.SetDatabaseName(db.DatabaseName());
    causali.SetTableName(QStringLiteral("CausaliFattFor"));
    TParamContabilizzaAcq t;
    t.TipoDoc = 21;
    t.TTeste = &teste;
    // One dataset fills both head roles, so whatever is done through one pointer is seen through
    // the other.
    t.TRSFattureT = &teste;
    t.qSel = &sel;
    t.qTotali = &totali;
    t.qRate = &rate;
    t.qRateS = &rateS;
    t.LkTabellaCausali = &causali;
    const PassaggioDemoAcq terzisti = ContabilizzaDemoAcq(*modulo, t);
    EXPECT_TRUE(terzisti.Esito) << terzisti.Righe.join(QLatin1Char('\n')).toStdString();
    const int testaTerzista = db.ValoreSQL(QStringLiteral("SELECT M.KMovConT FROM CLVFattureTeste F INNER JOIN MovContabili "
                                                          "M ON M.KMovCon = F.KMovConDoc WHERE F.KFattureTT = 961009"))
                                  .toInt();
    ASSERT_NE(testaTerzista, 0);
    EXPECT_EQ(ControllaRegistrazioneErp(db, testaTerzista), QStringList());

    // The module goes first, while the services and the connection it was given still exist; the
    // services are then uninstalled before their owner is destroyed.
    modulo.reset();
    InstallaServiziContabilita(nullptr);
}
