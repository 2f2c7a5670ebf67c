// The purchasing documents of the demo company against the fulfilment rules, on a copy of it: every
// line of a request, quotation, order and fee note recomputed by the line engine keeps its state and
// fulfilled values, every head keeps the state the head rule gives from its lines, the quantity
// details show what was ordered of them, and the quotation lines still to order become supplier
// orders, simulated then stored, with the quotations and requests behind them following.
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "documents/services/dmis_bas.h"
#include "erp/purchasing/dmis_off.h"
#include "erp/purchasing/dmis_raf.h"
#include "erp/purchasing/evasione_acquisti.h"
#include "registries/dmib_bas.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "ui/controls/controlli_comuni.h"
#include "warehouse/stock/dmib_mag.h"

#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "stato_ditta.h"
#include "ui_scriptata.h"

namespace
{
// One document of the family: its lines table and key, how its heads are read, the field through
// which a fulfilling line names its line, and the columns the line engine writes.
struct TDocumentoDemo {
    const TMembroEvasioneAcq &(*Membro)();
    const char *Righe, *Chiave, *Teste, *ChiaveTesta, *Riferimento;
    int TipoDoc;
    const char *Colonne;
};

const TDocumentoDemo Documenti[] = {
    {MembroRichieste, "RDARighe", "KRDAR", "RDATeste", "KRDAT", "KRDARifR", 12, "FlStato, QuantitaSpe, QuantitaSal"},
    {MembroOfferteFor, "OfferteForRighe", "KOfferteForR", "OfferteForTeste", "KOfferteForT", "KOffertaR", 12,
     "FlStato, QuantitaSpe, QuantitaSal, ImportoSpedito, ControvSpedito"},
    {MembroOrdiniFor, "OrdiniForRighe", "KOrdiniForR", "OrdiniForTeste", "KOrdiniForT", "KOrdineR", 0,
     "FlStato, QuantitaSpe, QuantitaSal, ImportoSpedito, ControvSpedito, ImportoSpeditoL, ControvSpeditoL"},
    {MembroParcelle, "PAParcelleRighe", "KParcellaR", "PAParcelleTeste", "KParcellaT", "KParcellaR", 0,
     "FlStato, QuantitaSpe, QuantitaSal, ImportoSpedito, ControvSpedito"},
};

QStringList Righe(TXDatabase &db, const QString &sql)
{
    QStringList r;
    QSqlQuery q = db.Esegui(sql);
    while (q.next()) {
        QStringList campi;
        for (int i = 0; i < q.record().count(); ++i)
            campi << q.value(i).toString();
        r << campi.join(QLatin1Char('|'));
    }
    return r;
}

struct DemoEvasioneAcquisti : ::testing::Test {
    QTemporaryDir Dir;
    TAmbienteDemo Demo;
    StatoDittaSalvato StatoDitta;
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> C;
    std::unique_ptr<TDMIBase> Contesto;

    void SetUp() override
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.filePath(QStringLiteral("impostazioni")));
        Demo = PreparaAmbienteDemo(Dir.path());
        C = ApriConnessioniDemo(Demo);
        ImpostaUtenteDemo(Demo, *C->Azienda);
        Contesto = CreaContestoDitta();
        ASSERT_TRUE(InizializzaContestoDitta(*Contesto, false));
    }
    TXDatabase &Db() { return *C->Azienda; }
};

// The demo's purchasing documents as the engines see them: each line recomputed keeps its state and
// values, each head has the state of its counted lines, an order's lines carried nowhere follow it.
void VerificaStatiAcquisti(TXDatabase &db)
{
    for (const TDocumentoDemo &d : Documenti) {
        const TMembroEvasioneAcq &m = d.Membro();
        const QString righe = QLatin1String(d.Righe), chiave = QLatin1String(d.Chiave);
        SCOPED_TRACE(righe.toStdString());
        // Lines nothing refers to have no key of their own: on this copy they get one, so that the
        // engine can find them.
        db.ExecuteDirect(QStringLiteral("UPDATE %1 SET %2 = -rowid WHERE %2 IS NULL").arg(righe, chiave));
        const QString elenco = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(chiave, QLatin1String(d.Colonne), righe);
        const QStringList prima = Righe(db, elenco);
        ASSERT_FALSE(prima.isEmpty());

        // Every line that carries goods and is not closed by the maintenance, recomputed as it stands.
        TXQuery evase;
        evase.SetDatabase(&db);
        // A request line reached through a quotation would go whole: these come through no quotation.
        const QString riferimento = QLatin1String(d.Riferimento);
        evase.SetSQL(QStringLiteral("SELECT R.%1 AS %2, 0 AS FlSaldoRigo%3 FROM %4 R "
                                    "INNER JOIN TipiRigoCfg C ON C.TipoRigo = R.TipoRigo AND C.FlTipoDocumento = %5 AND "
                                    "C.IdCausale = '' WHERE C.FlClasseRigo <> 2 AND R.FlStato IN (0, 1, 2) "
                                    "AND R.TipoRigo NOT IN (36, 37, 40)%6")
                         .arg(chiave, riferimento,
                              riferimento == QLatin1String("KOffertaR") ? QString() : QStringLiteral(", 0 AS KOffertaR"),
                              righe)
                         .arg(m.TipoDocumento)
                         .arg(m.TipoDocumento == 12 ? QStringLiteral(" AND (C.FlEsportaOrd = 1 OR C.FlEsportaBol = 1 OR "
                                                                     "C.FlEsportaFat = 1)")
                                                    : m.TipoDocumento == 14 ? QStringLiteral(" AND C.FlEsportaOrd = 1")
                                                                            : QString()));
        evase.Open();
        TXClientTable linee;
        linee.SetDBConnection(&db);
        linee.SetXTableName(righe);
        linee.SetIndexFieldNames(chiave);
        linee.SetXWhereVuoto(chiave + QStringLiteral(" = -1"));
        linee.Open();
        int n = 0;
        for (evase.First(); !evase.Eof(); evase.Next(), ++n)
            ASSERT_TRUE(AggiornaRigoEvasoAcq(m, 0, d.TipoDoc, 0, &evase, &linee, 0, 0))
                << evase.FieldByName(riferimento)->AsInteger();
        EXPECT_GT(n, 0);
        EXPECT_EQ(Righe(db, elenco), prima);

        // Every head in the state its counted lines give it.
        int trRAE = 0, trConai = 0, trConaiSA = 0;
        TipiRigoTasseAcq(trRAE, trConai, trConaiSA);
        EXPECT_EQ(trRAE, 40);
        EXPECT_EQ(trConai, 36);
        EXPECT_EQ(trConaiSA, 37);
        QSqlQuery teste = db.Esegui(QStringLiteral("SELECT %1, FlStato FROM %2 ORDER BY %1")
                                          .arg(QLatin1String(d.ChiaveTesta), QLatin1String(d.Teste)));
        QStringList diverse;
        int nTeste = 0;
        while (teste.next()) {
            ++nTeste;
            const int k = teste.value(0).toInt();
            int conti[4] = {0, 0, 0, 0};
            QSqlQuery stati = db.Esegui(TestoStatiRigheAcq(m, k, trRAE, trConai, trConaiSA));
            while (stati.next()) {
                const int s = stati.value(0).toInt();
                if (s >= 0 && s <= 3)
                    ++conti[s];
            }
            if (StatoTestaAcq(m, conti) != teste.value(1).toInt())
                diverse << QStringLiteral("%1: %2 invece di %3").arg(k).arg(teste.value(1).toInt()).arg(StatoTestaAcq(m, conti));
        }
        EXPECT_GT(nTeste, 0);
        EXPECT_EQ(diverse, QStringList());
    }
    // An order's lines that go into no other document follow their head.
    EXPECT_EQ(Righe(db, QStringLiteral("SELECT R.KOrdiniForT, R.NumOrdine, R.FlStato, T.FlStato FROM OrdiniForRighe R "
                                         "INNER JOIN OrdiniForTeste T ON T.KOrdiniForT = R.KOrdiniForT "
                                         "INNER JOIN TipiRigoCfg C ON C.TipoRigo = R.TipoRigo AND C.FlTipoDocumento = 12 "
                                         "AND C.IdCausale = '' WHERE C.FlEsportaOrd = 0 AND C.FlEsportaBol = 0 AND "
                                         "C.FlEsportaFat = 0 AND R.FlStato <> CASE WHEN T.FlStato = 2 THEN 2 ELSE 0 END")),
              QStringList());
}

} // namespace

TEST_F(DemoEvasioneAcquisti, RigheETesteNelloStatoDelleRegole) { VerificaStatiAcquisti(Db()); }

TEST_F(DemoEvasioneAcquisti, RichiesteOfferteEOrdiniDellaCommessa)
{
    // Each state the jobs' office's documents show: requests done, partly and not yet ordered; the
    // first quotation half ordered; the orders open.
    EXPECT_EQ(Righe(Db(), QStringLiteral("SELECT KRDAT, FlStato FROM RDATeste WHERE KRDAT BETWEEN 991003 AND 991005 "
                                         "UNION ALL SELECT KOfferteForT, FlStato FROM OfferteForTeste WHERE KOfferteForT "
                                         "BETWEEN 991021 AND 991024 UNION ALL SELECT KOrdiniForT, FlStato FROM "
                                         "OrdiniForTeste WHERE KOrdiniForT IN (991041, 991042) UNION ALL SELECT "
                                         "KParcellaT, FlStato FROM PAParcelleTeste WHERE KParcellaT IN (991071, 991072) "
                                         "ORDER BY 1")),
              (QStringList{QStringLiteral("991003|2"), QStringLiteral("991004|1"), QStringLiteral("991005|0"),
                           QStringLiteral("991021|1"), QStringLiteral("991022|0"), QStringLiteral("991023|0"),
                           QStringLiteral("991024|0"), QStringLiteral("991041|0"), QStringLiteral("991042|0"),
                           QStringLiteral("991071|2"), QStringLiteral("991072|1")}));
    // The quantity details fulfilled are what the order details took of them; the request line reached
    // through a quotation is wholly fulfilled, its details too.
    EXPECT_EQ(Righe(Db(), QStringLiteral(
                              "SELECT D.KDettQta, D.QuantitaSpe, COALESCE((SELECT SUM(O.Quantita) FROM DettQtaDoc O "
                              "WHERE O.FlTipoDocumento = 12 AND O.KDettDocEva = D.KDettQta), 0) FROM DettQtaDoc D "
                              "WHERE D.FlTipoDocumento IN (14, 15) AND D.KDettQta BETWEEN 991003 AND 991999 ORDER BY 1")),
              (QStringList{QStringLiteral("991201|20|0"), QStringLiteral("991202|6|6"), QStringLiteral("991203|0|0"),
                           QStringLiteral("991211|12|12"), QStringLiteral("991212|8|8"), QStringLiteral("991213|0|0"),
                           QStringLiteral("991214|0|0")}));
    // The history of the first request line: assigned, sent for a quotation, ordered, each noted.
    const QStringList storia = Righe(Db(), QStringLiteral("SELECT FlTipoMovCrono, DsOperazione, NoteOperazione FROM "
                                                          "RDACronologia WHERE KRDAR = 991011 ORDER BY KCronologia"));
    ASSERT_EQ(storia.size(), 3);
    EXPECT_TRUE(storia[0].startsWith(QStringLiteral("30|Assegnazione ufficio acquisti|Assegnato utente ufficio acquisti. "
                                                    "Assegnatario: Giulia Ferraris")));
    EXPECT_TRUE(storia[1].contains(QStringLiteral("\r\nRichiesta di offerta "))) << storia[1].toStdString();
    EXPECT_TRUE(storia[1].endsWith(QStringLiteral(" - Quantità: 20,000"))) << storia[1].toStdString();
    EXPECT_TRUE(storia[2].startsWith(QStringLiteral("4|Generato ordine a fornitore|Riga ordinata al fornitore\r\nOrdine ")))
        << storia[2].toStdString();
    // The order numbers stay within what the numbering gives next.
    EXPECT_EQ(Righe(Db(), QStringLiteral("SELECT COUNT(*) FROM OrdiniForTeste T WHERE T.Numero > (SELECT P.Progressivo "
                                         "FROM ProtDocumenti P WHERE P.FlTipoDocumento = 12 AND P.Anno = T.Anno AND "
                                         "P.Serie = T.Serie)")),
              QStringList{QStringLiteral("0")});
}

TEST_F(DemoEvasioneAcquisti, OrdiniDalleOfferteInSimulazioneEPoiDefinitivi)
{
    QObject proprietario;
    TDMIBbas *registri = InizializzaDMIBbas(&proprietario);
    registri->SetDatabase(&Db());
    TDMISBas *servizi = CreaDataModule<TDMISBas>(&proprietario);
    servizi->SetDatabase(&Db());
    TDMIBMag *magazzino = CreaDataModule<TDMIBMag>(&proprietario);
    magazzino->SetDatabase(&Db());
    std::unique_ptr<TDMISRaf> richieste(CreaDataModule<TDMISRaf>(nullptr));
    richieste->SetDatabase(&Db());
    std::unique_ptr<TDMISOff> offerte(CreaDataModule<TDMISOff>(nullptr));
    offerte->SetDatabase(&Db());
    const auto sceltaPrima = ProcSceltaMenu;
    QStringList scelte;
    ProcSceltaMenu = [&scelte](const QString &m, const QString &c) { scelte << m + QLatin1Char('|') + c; };
    struct TRipristino {
        std::function<void(const QString &, const QString &)> Prima;
        ~TRipristino() { ProcSceltaMenu = Prima; }
    } ripristino{sceltaPrima};
    const QDate oggi = QDate::currentDate();
    UtenteCorrente().Codice = 1;
    UtenteCorrente().Data = EncodeDate(oggi.year(), oggi.month(), oggi.day());
    const auto valore = [this](const QString &sql) { return Db().ValoreSQL(sql).toString(); };
    const QString anno = QString::number(oggi.year());
    const QString ordiniPrima = valore(QStringLiteral("SELECT COUNT(*) FROM OrdiniForTeste"));
    const QString protocolli = QStringLiteral("SELECT GROUP_CONCAT(Serie || '=' || Progressivo, ' ') FROM (SELECT Serie, "
                                              "Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = 12 AND Anno = %1 "
                                              "AND Serie IN (1, 3) ORDER BY Serie)").arg(anno);
    const QString protocolliPrima = valore(protocolli);
    const int ultimoOA = valore(QStringLiteral("SELECT Progressivo FROM ProtDocumenti WHERE FlTipoDocumento = 12 AND "
                                               "Anno = %1 AND Serie = 1").arg(anno)).toInt();
    const QString statiOfferte = QStringLiteral("SELECT GROUP_CONCAT(K || ':' || S, ' ') FROM (SELECT KOfferteForR AS K, "
                                                "FlStato || '/' || QuantitaSpe AS S FROM OfferteForRighe WHERE "
                                                "KOfferteForR BETWEEN 991031 AND 991038 UNION ALL SELECT KOfferteForT, "
                                                "FlStato FROM OfferteForTeste WHERE KOfferteForT BETWEEN 991021 AND 991024 "
                                                "ORDER BY 1)");
    const QString offertePrima = valore(statiOfferte);
    // Every line of the office's quotations chosen: those under evaluation or of a provisional product
    // type are not ordered.
    const QString lista = QStringLiteral("991031, 991032, 991033, 991034, 991035, 991036, 991037, 991038, ");

    // Simulated: the would-be orders in the caller's datasets, nothing stored, nothing shown.
    TXClientDataSet simT, simR, simD;
    for (TXClientDataSet *d : {&simT, &simR, &simD})
        d->SetDBConnection(&Db());
    simT.SetCommandText(QStringLiteral("SELECT * FROM OrdiniForTeste WHERE 1 = 0"));
    simR.SetCommandText(QStringLiteral("SELECT * FROM OrdiniForRighe WHERE 1 = 0"));
    simD.SetCommandText(QStringLiteral("SELECT * FROM DettQtaDoc WHERE 1 = 0"));
    offerte->GeneraOrdiniFornitori(false, QString(), lista, &simT, &simR, &simD);
    QStringList teste, righe, dettagli;
    for (simT.First(); !simT.Eof(); simT.Next())
        teste << simT.FieldByName(QStringLiteral("IdFornitore"))->AsString() + QLatin1Char(' ') +
                     simT.FieldByName(QStringLiteral("IdCausale"))->AsString() + QLatin1Char(' ') +
                     simT.FieldByName(QStringLiteral("Serie"))->AsString() + QLatin1Char('/') +
                     simT.FieldByName(QStringLiteral("Numero"))->AsString();
    for (simR.First(); !simR.Eof(); simR.Next())
        if (simR.FieldByName(QStringLiteral("KOffertaR"))->AsInteger() != 0)
            righe << simR.FieldByName(QStringLiteral("KOffertaR"))->AsString() + QLatin1Char(' ') +
                         simR.FieldByName(QStringLiteral("QuantitaOrd"))->AsString();
    for (simD.First(); !simD.Eof(); simD.Next())
        dettagli << simD.FieldByName(QStringLiteral("KDettDocEva"))->AsString() + QLatin1Char(' ') +
                        simD.FieldByName(QStringLiteral("IdLotto"))->AsString() + QLatin1Char(' ') +
                        simD.FieldByName(QStringLiteral("Quantita"))->AsString();
    // The cable supplier's two quotations make one order; the metalwork supplier's one order each,
    // numbered on from its series' protocol in memory.
    EXPECT_EQ(teste, (QStringList{QStringLiteral("00000002 OA 1/%1").arg(ultimoOA + 1), QStringLiteral("00000005 OQ 3/1"),
                                  QStringLiteral("00000005 OQ 3/2")}));
    EXPECT_EQ(righe, (QStringList{QStringLiteral("991032 10"), QStringLiteral("991033 15"), QStringLiteral("991037 4"),
                                  QStringLiteral("991038 40")}));
    EXPECT_TRUE(dettagli.contains(QStringLiteral("991213 0150-2026-3 6"))) << dettagli.join(QLatin1String("; ")).toStdString();
    EXPECT_TRUE(dettagli.contains(QStringLiteral("991214 0150-2026-4 4"))) << dettagli.join(QLatin1String("; ")).toStdString();
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM OrdiniForTeste")), ordiniPrima);
    EXPECT_EQ(valore(protocolli), protocolliPrima);
    EXPECT_EQ(valore(statiOfferte), offertePrima);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty()) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();

    // Definitive: the three orders stored and summarised, printing declined.
    Ui.RispondiIndice(0);
    Ui.RispondiIndice(1);
    offerte->GeneraOrdiniFornitori(true, QString(), lista, nullptr, nullptr, nullptr);
    const auto &m = Ui.MessaggiPersonalizzati;
    ASSERT_EQ(m.size(), 2) << m.value(0).testo.toStdString();
    EXPECT_TRUE(m[0].testo.startsWith(QStringLiteral("Sono stati generati i seguenti ordini:"))) << m[0].testo.toStdString();
    EXPECT_EQ(m[0].testo.count(QStringLiteral(" - ")), 1) << m[0].testo.toStdString();
    EXPECT_EQ(m[1].testo, QStringLiteral("Effettuo stampa ordini generati? "));
    EXPECT_TRUE(scelte.isEmpty());
    EXPECT_FALSE(Db().InTransaction());
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM OrdiniForTeste")).toInt(), ordiniPrima.toInt() + 3);
    EXPECT_EQ(valore(protocolli), QStringLiteral("1=%1 3=2").arg(ultimoOA + 1));
    // The quotation lines ordered are fulfilled, with their lot details; the heads follow: the cable
    // supplier's second quotation keeps its line under evaluation and the provisional product open.
    EXPECT_EQ(valore(statiOfferte),
              QStringLiteral("991021:2 991022:1 991023:2 991024:2 991031:2/20.0 991032:2/10.0 991033:2/15.0 "
                             "991034:0/0.0 991035:0/0.0 991036:0/0.0 991037:2/4.0 991038:2/40.0"));
    EXPECT_EQ(valore(QStringLiteral("SELECT GROUP_CONCAT(QuantitaSpe, ' ') FROM (SELECT QuantitaSpe FROM DettQtaDoc "
                                    "WHERE KDettQta IN (991213, 991214) ORDER BY KDettQta)")),
              QStringLiteral("6.0 4.0"));
    // The switchboards' request line came through its quotation: wholly ordered, its history noted.
    EXPECT_EQ(valore(QStringLiteral("SELECT FlStato || '/' || QuantitaSpe || '/' || FlIter FROM RDARighe WHERE KRDAR = 991013")),
              QStringLiteral("2/4.0/4"));
    EXPECT_EQ(valore(QStringLiteral("SELECT FlStato FROM RDATeste WHERE KRDAT = 991004")), QStringLiteral("1"));
    EXPECT_TRUE(valore(QStringLiteral("SELECT NoteOperazione FROM RDACronologia WHERE KRDAR = 991013 AND "
                                      "FlTipoMovCrono = 4"))
                    .contains(QStringLiteral(" - Quantità: 4,000")));
    // The orders have their totals, and every purchasing document is still as the rules give it.
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM OrdiniForTeste T WHERE T.KOrdiniForT IN (SELECT R.KOrdiniForT FROM "
                                    "OrdiniForRighe R WHERE R.KOffertaR IN (991032, 991033, 991037, 991038)) AND EXISTS "
                                    "(SELECT 1 FROM OrdiniForTot O WHERE O.KOrdiniForT = T.KOrdiniForT AND O.TipoRecord = 'TDC')")),
              QStringLiteral("3"));
    VerificaStatiAcquisti(Db());
}
