// The demo's customer bills as the open-items module reads them: the open bank receipts due next
// month prepare into bills by each customer's grouping, the bill of last month covers both
// instalments of its invoice with exposure, the settled one sits in its bank list, the bills'
// settings and fixed accounts are there, and the bills' journal entries are what posting the same
// bills writes.

#include "accounting/generale/dmib_cge.h"
#include "accounting/partite/dmib_pcf.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "context/record_condivisi.h"
#include "percorsi_prova.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "stampa_qt.h"
#include "stato_ditta.h"

#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace
{
class DemoEffetti : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete Demo;
        delete Dir;
    }
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Cge = std::make_unique<TDMIBCge>();
        Cge->SetDatabase(Connessioni->Azienda.get());
        Modulo = std::make_unique<TDMIBPCF>();
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Modulo->SetCge(Cge.get());
        Config = std::make_unique<TXKP7Config>(Connessioni->Azienda.get());
        ConfigDitta = Config.get();
    }
    void TearDown() override
    {
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Modulo.reset();
        Cge.reset();
        // The settings' datasets go before the connections they read.
        Config.reset();
        Connessioni.reset();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    QStringList Righe(TXDatabase &db, const QString &sql)
    {
        QStringList r;
        QSqlQuery q = db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }

    static QTemporaryDir *Dir;
    static TAmbienteDemo *Demo;
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TDMIBPCF> Modulo;
    std::unique_ptr<TXKP7Config> Config;
};
QTemporaryDir *DemoEffetti::Dir = nullptr;
TAmbienteDemo *DemoEffetti::Demo = nullptr;

TEST_F(DemoEffetti, ScadenzePronteEdEffettiGenerati)
{
    // The open receipts prepare into bills: Vernici Gatti's two due on the same day share one.
    QFile f(PercorsoProva(ppRisorse, "/schema/locale.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    CreaDatabaseSQLite(Dir->filePath(QStringLiteral("locale.db")), QString::fromUtf8(f.readAll()));
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbLocale);
    locale.Params().SetValues(QStringLiteral("Database"), Dir->filePath(QStringLiteral("locale.db")));
    locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    locale.Open();
    TXTable lavoro;
    lavoro.SetDatabase(&locale);
    lavoro.SetTableName(QStringLiteral("t_GenEffetti"));
    ASSERT_TRUE(Modulo->PreparaTempGenEff(QStringLiteral("RB"),
                                          QStringLiteral("S.TipoScadenza = 1 AND S.FlStato = 0 AND S.EsercizioEP = 0 AND "
                                                         "S.KScadenze BETWEEN 5000 AND 5999"),
                                          &lavoro, 0, EncodeDate(QDate::currentDate().year(), QDate::currentDate().month(), 1)))
        << Ui.MessaggiPersonalizzati.size();
    const QStringList bills = Righe(locale, QStringLiteral("SELECT IdConto, COUNT(*) FROM t_GenEffetti GROUP BY ProtocolloEP "
                                                            "ORDER BY IdConto, COUNT(*)"));
    EXPECT_EQ(bills, (QStringList{QStringLiteral("00000005 1"), QStringLiteral("00000005 2"), QStringLiteral("00000007 1")}));

    // Last month's bill over both instalments: two bill rows, exposure open, one code on the item.
    EXPECT_EQ(Righe(*Connessioni->Azienda,
                    QStringLiteral("SELECT NumRata, Avere, Esposizione, FlStato, FlEsposizione, KEffetto = Esercizio * 100000 + "
                                   "5003 FROM Scadenze WHERE FlEffetto = 1 AND Protocollo = 5003 ORDER BY NumRata")),
              (QStringList{QStringLiteral("1 500 500 0 1 1"), QStringLiteral("2 300 300 0 1 1")}));
    // The settled one: positive outcome, in its printed bank list, instalment closed.
    EXPECT_EQ(Righe(*Connessioni->Azienda,
                    QStringLiteral("SELECT S.EsitoEffetto, S.FlEsito, S.FlStato, D.TipoDistinta, D.FlStampata FROM Scadenze S "
                                   "INNER JOIN DistinteEffetti D ON D.KDistinta = S.KDistinta WHERE S.ProtocolloEP = 102")),
              QStringList{QStringLiteral("1 1 1 1 1")});
    // The documents behind bill 101: its invoice.
    const int anno = Valore(QStringLiteral("SELECT EsercizioEP FROM Scadenze WHERE ProtocolloEP = 101 LIMIT 1")).toInt();
    ASSERT_TRUE(Modulo->ElencoDocumentiEffetto(anno, 101, 1));
    EXPECT_EQ(Modulo->DataSet(QStringLiteral("qElencoDocEP"))->FieldByName(QStringLiteral("NumDocumento"))->AsString() +
                  Modulo->DataSet(QStringLiteral("qElencoDocEP"))->FieldByName(QStringLiteral("_TipoDoc"))->AsString(),
              QStringLiteral("E-5003Fattura"));
    // Counters past the demo's bills; the fixed codes and the causal's side.
    EXPECT_GE(Valore(QStringLiteral("SELECT ProgrEffettoCli FROM ProtPartite WHERE Esercizio = %1").arg(anno)).toInt(), 101);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Segno FROM CausaliContab WHERE IdCausale = 'EFF'")).toString(), QStringLiteral("A"));
    EXPECT_EQ(Config->GetConfigVar(QStringLiteral("BPCF"), QStringLiteral("01"), QStringLiteral("FlContabEffetti"), -1), 0);
    EXPECT_EQ(Config->GetConfigVar(QStringLiteral("BNAM"), QStringLiteral("01"), QStringLiteral("FlRaggrNAM"), -1), 0);
    const QString bbas = Valore(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BBAS' AND NumConfig = '03'"))
                             .toString();
    for (const char *c : {"IdCausContEff=EFF", "IdCliContoEffetti=", "IdDiffCambiAtt=", "IdDiffCambiPas=", "IdErarioRASubite=",
                          "IdErarioRASubiteAgg="})
        EXPECT_TRUE(bbas.contains(QLatin1String(c))) << c;
    // Every account the bills' postings name is in the chart of accounts.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM PianoConti WHERE IdContoTp = 'SC' AND IdConto IN ('01030001', "
                                    "'01030002', '01030003', '08030001', '08030002', '02050001', '02050002')"))
                  .toInt(),
              7);
}

TEST_F(DemoEffetti, RigheDiRiemissioneDalLatoDellaConfigurazione)
{
    // A re-issue row credits the customer's instalment and carries the bill as exposure: the demo's
    // rows stand where the configuration puts the ones the manual bills' assignment writes.
    EXPECT_EQ(Righe(*Connessioni->Azienda, QStringLiteral("SELECT FlDare, FlAvere, FlEsposizione FROM CfgMovScadenze WHERE "
                                                          "IdTipoPagamento = 'RS' AND TipoPartita = 1 AND FlEffetto = 0")),
              QStringList{QStringLiteral("0 1 1")});
    EXPECT_GT(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE IdTipoMovimento = 'RS' AND FlEffetto = 0")).toInt(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE IdTipoMovimento = 'RS' AND FlEffetto = 0 AND "
                                    "(IFNULL(Dare, 0) <> 0 OR IFNULL(Avere, 0) <= 0)"))
                  .toInt(),
              0);
}

// Every column of the journal rows (or heads) of the given keys but the keys and the journal number,
// which a posting made today takes afresh.
QStringList ScrittureEffettiDemo(TXDatabase &db, const QString &tabella, const QString &condizione)
{
    QStringList colonne;
    QSqlQuery info = db.Esegui(QStringLiteral("PRAGMA table_info(%1)").arg(tabella));
    while (info.next()) {
        const QString c = info.value(1).toString();
        if (c.compare(QLatin1String("KMovCon"), Qt::CaseInsensitive) != 0 &&
            c.compare(QLatin1String("KMovConT"), Qt::CaseInsensitive) != 0 && c != QLatin1String("Protocollo"))
            colonne << c;
    }
    QStringList r;
    QSqlQuery q = db.Esegui(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY DataMovimento, KMovConT%4")
                                .arg(colonne.join(QStringLiteral(", ")), tabella, condizione,
                                     tabella == QLatin1String("MovContabili") ? QStringLiteral(", NumOrdine") : QString()));
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < colonne.size(); ++i)
            c << colonne[i] + QLatin1Char('=') + q.value(i).toString();
        r << c.join(QLatin1Char(' '));
    }
    return r;
}

TEST_F(DemoEffetti, ScrittureDegliEffettiComeLaContabilizzazione)
{
    TXDatabase &db = *Connessioni->Azienda;
    const QString demo = QStringLiteral("KMovConT BETWEEN 53000 AND 53099");
    const QStringList righeDemo = ScrittureEffettiDemo(db, QStringLiteral("MovContabili"), demo);
    const QStringList testeDemo = ScrittureEffettiDemo(db, QStringLiteral("MovContabiliT"), demo);
    ASSERT_EQ(righeDemo.size(), 4);
    ASSERT_EQ(testeDemo.size(), 2);
    // The demo's journal numbers come after the year's others, one each, within the year's counter.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT T WHERE %1 AND (T.Protocollo > (SELECT Progressivo "
                                    "FROM ProtContabili P WHERE P.Esercizio = T.Esercizio) OR (SELECT COUNT(*) FROM "
                                    "MovContabiliT A WHERE A.Esercizio = T.Esercizio AND A.Protocollo = T.Protocollo) <> 1)")
                         .arg(demo))
                  .toInt(),
              0);
    // The balances count the entries: each account's balance is the sum of its rows.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM ContiSaldi S WHERE EXISTS (SELECT 1 FROM MovContabili M WHERE "
                                    "M.%1 AND M.IdContoTp = S.IdContoTp AND M.IdConto = S.IdConto AND M.EsercizioComp = "
                                    "S.Esercizio) AND ROUND(S.DareCorrente - (SELECT SUM(Dare) FROM MovContabili R WHERE "
                                    "R.IdContoTp = S.IdContoTp AND R.IdConto = S.IdConto AND R.EsercizioComp = S.Esercizio), "
                                    "2) <> 0")
                         .arg(demo))
                  .toInt(),
              0);
    // Each bill row carries its entry's customer row and that row's descriptions.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze S INNER JOIN MovContabili M ON M.KMovCon = S.KMovCon "
                                    "WHERE S.FlEffetto = 1 AND S.ProtocolloEP IN (101, 102) AND S.KScadenze BETWEEN 5000 AND "
                                    "5999 AND M.%1 AND M.NumOrdine = 1024 AND M.Descrizione1 = S.Descrizione1 AND "
                                    "M.Descrizione2 = S.Descrizione2 AND M.DataValuta = S.DataValuta AND M.DataMovimento = "
                                    "S.DataMovimento")
                         .arg(demo))
                  .toInt(),
              3);

    // Bill 101 covers two instalments: every journal row of its open item carries the item's code.
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili M INNER JOIN Scadenze S ON S.KScadenze = 5010 WHERE "
                                    "M.FlTipoPartita = 1 AND M.EsercizioPart = S.Esercizio AND M.ProtocolloPart = S.Protocollo "
                                    "AND M.KEffetto <> S.Esercizio * 100000 + S.Protocollo"))
                  .toInt(),
              0);

    // The same bills posted again, as the generation posts them, on the demo inside a transaction
    // that goes back at the end. The journal of two months ago was printed after the older bill was
    // posted: the print date is taken back to let the posting see the year as it was then.
    // As the demo's user logged in: the company's currency, fixed accounts and user, given
    // back at the end.
    StatoDittaSalvato statoDitta;
    struct Ripristina {
        TContiFissi Fissi = ContiFissi;
        ~Ripristina()
        {
            ContiFissi = Fissi;
            UtenteCorrente() = TUtenteCorrente();
        }
    } ripristina;
    ImpostaUtenteDemo(*Demo, db);
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    // The context deletes the settings it finds when it goes: the test's own stay the test's.
    struct Scollega {
        TXKP7Config *Config;
        ~Scollega()
        {
            if (ConfigDitta == Config)
                ConfigDitta = nullptr;
        }
    } scollega{Config.get()};
    ASSERT_TRUE(contesto->LeggiConfigBase(nullptr));
    ASSERT_TRUE(contesto->LeggiContiFissi(nullptr));
    db.StartTransaction();
    struct Annulla {
        TXDatabase *Db;
        ~Annulla() { Db->Rollback(); }
    } annulla{&db};
    db.ExecuteDirect(QStringLiteral("UPDATE ProtContabili SET DataStGiornale = NULL"));
    const int ultima = Valore(QStringLiteral("SELECT MAX(KMovCon) FROM MovContabili")).toInt();
    const int ultimaTesta = Valore(QStringLiteral("SELECT MAX(KMovConT) FROM MovContabiliT")).toInt();
    const auto effetto = [&](int numero, bool esito) {
        QSqlQuery q = db.Esegui(
            QStringLiteral("SELECT S.EsercizioEP, S.IdTipoMovimento, S.IdContoTp, S.IdConto, S.IdDivisa, S.DataScadenza, "
                           "S.IdContoPres, S.Cambio, S.Esercizio, S.Protocollo, S.NumRata, S.IdAgente1, S.IdAgente2, S.KEffetto, "
                           "S.NumRegistro, S.NumDocumento, S.DataDocumento, (SELECT SUM(T.Dare - T.Avere) FROM Scadenze T WHERE "
                           "T.ProtocolloEP = S.ProtocolloEP AND T.EsercizioEP = S.EsercizioEP AND T.FlEffetto = 0), (SELECT "
                           "SUM(T.DareDiv - T.AvereDiv) FROM Scadenze T WHERE T.ProtocolloEP = S.ProtocolloEP AND T.EsercizioEP "
                           "= S.EsercizioEP AND T.FlEffetto = 0), (SELECT MIN(B.DataMovimento) FROM Scadenze B WHERE "
                           "B.ProtocolloEP = S.ProtocolloEP AND B.EsercizioEP = S.EsercizioEP AND B.FlEffetto = 1) "
                           "FROM Scadenze S WHERE S.ProtocolloEP = %1 AND S.FlEffetto = 0 AND S.KScadenze BETWEEN 5000 AND "
                           "5999 ORDER BY S.Esercizio, S.Protocollo, S.NumRata")
                .arg(numero));
        EXPECT_TRUE(q.next());
        const auto data = [&q](int i) {
            const QDateTime d = QDateTime::fromString(q.value(i).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return EncodeDate(d.date().year(), d.date().month(), d.date().day());
        };
        TContEffetti e;
        e.DataMovimento = data(19);
        e.IdCausale = QStringLiteral("EFF");
        e.EsercizioEP = q.value(0).toInt();
        e.ProtocolloEP = numero;
        e.IdTipoMovimento = q.value(1).toString();
        e.IdContoTp = q.value(2).toString();
        e.IdConto = q.value(3).toString();
        e.IdDivisa = q.value(4).toString();
        e.DataScadenza = data(5);
        e.IdContoPres = q.value(6).toString();
        e.Cambio = q.value(7).toDouble();
        e.EsercizioPart = q.value(8).toInt();
        e.ProtocolloPart = q.value(9).toInt();
        e.NumRataPart = q.value(10).toInt();
        e.IdAgente1 = q.value(11).toString();
        e.IdAgente2 = q.value(12).toString();
        e.KEffetto = q.value(13).toInt();
        e.NumRegistro = q.value(14).toInt();
        e.NumDocumento = q.value(15).toString();
        e.DataDocumento = data(16);
        e.Importo = q.value(17).toDouble();
        e.ImportoDiv = q.value(18).toDouble();
        e.FlEsitoEff = esito;
        e.FlContabEffetto = true;
        e.tMovCon = Modulo->DataSet(QStringLiteral("TRSMovCon"));
        e.tMovConT = Modulo->DataSet(QStringLiteral("TRSMovConT"));
        e.tSaldiCon = Modulo->DataSet(QStringLiteral("TRSContiSaldi"));
        return e;
    };
    int k = 0;
    ASSERT_TRUE(Modulo->ContabEffetto(effetto(102, false), k))
        << (Ui.MessaggiPersonalizzati.isEmpty() ? QString() : Ui.MessaggiPersonalizzati[0].testo).toStdString();
    ASSERT_TRUE(Modulo->ContabEffetto(effetto(101, false), k))
        << (Ui.MessaggiPersonalizzati.isEmpty() ? QString() : Ui.MessaggiPersonalizzati[0].testo).toStdString();
    // Bill 101 covers two instalments: the generation gathers its open item's journal rows.
    const TContEffetti e101 = effetto(101, false);
    ASSERT_TRUE(Cge->RaggruppaPartiteContabili(e101.EsercizioPart, e101.ProtocolloPart, 1, e101.EsercizioPart,
                                               e101.ProtocolloPart, false));
    const QString nuove = QStringLiteral("KMovConT > %1").arg(ultimaTesta);
    EXPECT_EQ(ScrittureEffettiDemo(db, QStringLiteral("MovContabili"), nuove), righeDemo);
    EXPECT_EQ(ScrittureEffettiDemo(db, QStringLiteral("MovContabiliT"), nuove), testeDemo);

    // The settled bill's outcome: posted at issue without a transit account, it has no account to
    // post on, and is refused with nothing written.
    Ui.MessaggiPersonalizzati.clear();
    const int prima = Valore(QStringLiteral("SELECT MAX(KMovCon) FROM MovContabili")).toInt();
    EXPECT_GT(prima, ultima);
    EXPECT_FALSE(Modulo->ContabEffetto(effetto(102, true), k));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Conto di transito clienti c/effetti non specificato"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT MAX(KMovCon) FROM MovContabili")).toInt(), prima);
}
} // namespace
