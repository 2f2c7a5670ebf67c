// The purchasing documents of the demo company against the fulfilment rules, on a copy of it: every
// line of a request, quotation, order and fee note recomputed by the line engine keeps its state and
// fulfilled values, every head keeps the state the head rule gives from its lines, and the quantity
// details show what was ordered of them.
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "erp/purchasing/evasione_acquisti.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"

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

} // namespace

TEST_F(DemoEvasioneAcquisti, RigheETesteNelloStatoDelleRegole)
{
    for (const TDocumentoDemo &d : Documenti) {
        const TMembroEvasioneAcq &m = d.Membro();
        const QString righe = QLatin1String(d.Righe), chiave = QLatin1String(d.Chiave);
        SCOPED_TRACE(righe.toStdString());
        // Lines nothing refers to have no key of their own: on this copy they get one, so that the
        // engine can find them.
        Db().ExecuteDirect(QStringLiteral("UPDATE %1 SET %2 = -rowid WHERE %2 IS NULL").arg(righe, chiave));
        const QString elenco = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(chiave, QLatin1String(d.Colonne), righe);
        const QStringList prima = Righe(Db(), elenco);
        ASSERT_FALSE(prima.isEmpty());

        // Every line that carries goods and is not closed by the maintenance, recomputed as it stands.
        TXQuery evase;
        evase.SetDatabase(&Db());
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
        linee.SetDBConnection(&Db());
        linee.SetXTableName(righe);
        linee.SetIndexFieldNames(chiave);
        linee.SetXWhereVuoto(chiave + QStringLiteral(" = -1"));
        linee.Open();
        int n = 0;
        for (evase.First(); !evase.Eof(); evase.Next(), ++n)
            ASSERT_TRUE(AggiornaRigoEvasoAcq(m, 0, d.TipoDoc, 0, &evase, &linee, 0, 0))
                << evase.FieldByName(riferimento)->AsInteger();
        EXPECT_GT(n, 0);
        EXPECT_EQ(Righe(Db(), elenco), prima);

        // Every head in the state its counted lines give it.
        int trRAE = 0, trConai = 0, trConaiSA = 0;
        TipiRigoTasseAcq(trRAE, trConai, trConaiSA);
        EXPECT_EQ(trRAE, 40);
        EXPECT_EQ(trConai, 36);
        EXPECT_EQ(trConaiSA, 37);
        QSqlQuery teste = Db().Esegui(QStringLiteral("SELECT %1, FlStato FROM %2 ORDER BY %1")
                                          .arg(QLatin1String(d.ChiaveTesta), QLatin1String(d.Teste)));
        QStringList diverse;
        int nTeste = 0;
        while (teste.next()) {
            ++nTeste;
            const int k = teste.value(0).toInt();
            int conti[4] = {0, 0, 0, 0};
            QSqlQuery stati = Db().Esegui(TestoStatiRigheAcq(m, k, trRAE, trConai, trConaiSA));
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
    EXPECT_EQ(Righe(Db(), QStringLiteral("SELECT R.KOrdiniForT, R.NumOrdine, R.FlStato, T.FlStato FROM OrdiniForRighe R "
                                         "INNER JOIN OrdiniForTeste T ON T.KOrdiniForT = R.KOrdiniForT "
                                         "INNER JOIN TipiRigoCfg C ON C.TipoRigo = R.TipoRigo AND C.FlTipoDocumento = 12 "
                                         "AND C.IdCausale = '' WHERE C.FlEsportaOrd = 0 AND C.FlEsportaBol = 0 AND "
                                         "C.FlEsportaFat = 0 AND R.FlStato <> CASE WHEN T.FlStato = 2 THEN 2 ELSE 0 END")),
              QStringList());
}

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
