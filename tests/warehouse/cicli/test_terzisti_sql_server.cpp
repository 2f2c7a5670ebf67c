// The subcontracting statements as SQL Server receives them, through the tests' TDS stand-in: the
// subcontractor's price procedure with its named inputs, the price lists' overlap check, the split of
// a fulfilled quantity over customer orders and the removal of the phase balances to rewrite.
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/terzisti/dmis_clv.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "percorsi_prova.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// These four builders describe the columns of a canned answer; each row passed with them must list
// its values in the same order as its columns.
TServerTDSFinto::TColonna ColT(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColI(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColD(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 20, 18, 4}; }
TServerTDSFinto::TColonna ColO(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }

// Members are destroyed in reverse order of declaration, so Db and Server must stay above
// Proprietario and the modules, which hold a pointer to Db. Magazzino is a raw pointer because it
// is created with Proprietario as its owner, while the other modules are created with nullptr and
// belong to their unique_ptr.
struct TerzistiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBClv> Cicli;
    std::unique_ptr<TDMISClv> Modulo;
    std::unique_ptr<TXKP7Config> Config;
    TDMIBMag *Magazzino = nullptr;

    TerzistiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BMAG"), QStringLiteral("SCLV")});
        UtenteCorrente().Data = EncodeDate(2026, 5, 4);
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Cicli.reset(CreaDataModule<TDMIBClv>(nullptr));
        Cicli->SetDatabase(&Db);
        Modulo.reset(CreaDataModule<TDMISClv>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    // ConfigDitta is a global raw pointer, so it is cleared before Config is freed, and only when
    // it still points at this fixture's object. Resetting UtenteCorrente keeps the enabled modules
    // and the date from leaking into the next test.
    ~TerzistiSQLServer() override
    {
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        Modulo.reset();
        Cicli.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Takes the options as "Name=value" lines separated by newlines and makes them the company
    // configuration. The answer has to be registered before TXKP7Config is built on Db. A test
    // calls this before the code whose behaviour depends on the options.
    void Configurazione(const char *opzioni)
    {
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{ColT("Modulo"), ColT("NumConfig"), ColT("Opzioni")},
                          {{QStringLiteral("SCLV"), QStringLiteral("01"), QString::fromUtf8(opzioni)}}});
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    // Turns the recorded requests that match the fragment into comparable text: the statement,
    // then its parameters in brackets if it has any. An empty value leaves nothing between two
    // commas, so "[O'K,EUR,P1,,,1,100]" holds seven parameters, the fourth and fifth of them
    // empty.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction requests are left out so that the tests can count and index the
            // statements alone.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            // Date parameters are cut to their ISO day, so the expected texts carry no time part.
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

TEST_F(TerzistiSQLServer, ProceduraDelPrezzoTerzista)
{
    Configurazione("FlListiniQta=1");
    // DecPrezzo 3 is what the price rounding checked below depends on.
    Server.Risultato(QStringLiteral("FROM Divise"),
                     {{ColT("IdDivisa"), ColI("DecPrezzo"), ColI("DecValore")}, {{QStringLiteral("EUR"), 3, 2}}});
    Server.Risultato(QStringLiteral("spLeggiPrezzoTerzista"),
                     {{ColT("IdDivisa"), ColD("Prezzo"), ColD("PrezzoForf"), ColT("IdUm"), ColT("IdUm2"), ColD("PrezzoUM2"),
                       ColT("IdUm3"), ColD("PrezzoUM3"), ColD("Sconto1"), ColD("Sconto2"), ColD("Sconto3"), ColD("Sconto4"),
                       ColD("Sconto5"), ColI("TipoListino"), ColI("Quantita")},
                      {{QStringLiteral("EUR"), QStringLiteral("1.2345"), QStringLiteral("0"), QStringLiteral("PZ"), QString(),
                        QStringLiteral("0"), QString(), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("0"),
                        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), 1, 100}}});
    // The context module is created only now, once the configuration and the currency answer are
    // in place.
    Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
    TParamCLVListino p;
    p.Inizializza();
    p.IdFornitore = QStringLiteral("O'K");
    p.IdProdotto = QStringLiteral("P1");
    p.IdVariante = QStringLiteral("V1");
    p.IdFase = QStringLiteral("TOR");
    p.IdDivisa = QStringLiteral("EUR");
    p.IdUm = QStringLiteral("PZ");
    p.DataTest = EncodeDate(2026, 3, 5);
    p.Quantita = 120;
    TDatiCLVListino d;
    Cicli->CLV_LeggiPrezzoTerzista(p, d);
    // The procedure answers 1.2345 and EUR has three price decimals, so the price comes back as
    // 1.235. TipoListino and Quantita of the same row arrive as TipoPrezzo and Quantita, which is
    // why 100 is expected here and not the 120 asked for.
    EXPECT_DOUBLE_EQ(d.Prezzo, 1.235);
    EXPECT_EQ(d.TipoPrezzo, 1);
    EXPECT_EQ(d.Quantita, 100);
    EXPECT_DOUBLE_EQ(d.Sconto1, 5);
    const auto chiamate = Server.RichiesteUniformi(QStringLiteral("spLeggiPrezzoTerzista"));
    // An ASSERT, since the lines below index the first call and would read past an empty list.
    ASSERT_EQ(chiamate.size(), 1);
    EXPECT_EQ(chiamate[0].Tipo, TServerTDSFinto::trRPC);
    // The nine inputs in the order the procedure declares them.
    ASSERT_EQ(chiamate[0].Parametri.size(), 9);
    // As a procedure parameter the code travels with its single quote as it is; the doubled quote
    // appears only where the code is written into the statement text.
    EXPECT_EQ(chiamate[0].Parametri.value(0).toString(), QStringLiteral("O'K"));
    EXPECT_EQ(chiamate[0].Parametri.value(7).toInt(), 1);
    EXPECT_DOUBLE_EQ(chiamate[0].Parametri.value(8).toDouble(), 120);
}

TEST_F(TerzistiSQLServer, ControlloDeiListini)
{
    Configurazione("FlListiniQta=1");
    // The proposal has empty variant, phase and unit, to show that they still reach the overlap
    // check as empty parameters and are not dropped from it. No price list answer is registered,
    // and the proposal is expected to be accepted.
    Server.Risultato(QStringLiteral("FROM Proposte"),
                     {{ColT("IdFornitore"), ColT("IdDivisa"), ColT("IdProdotto"), ColT("IdVariante"), ColT("IdFase"),
                       ColT("IdUm"), ColD("Quantita"), ColO("DataInizio"), ColO("DataFine")},
                      {{QStringLiteral("O'K"), QStringLiteral("EUR"), QStringLiteral("P1"), QString(), QString(), QString(),
                        QStringLiteral("100"), QDateTime(QDate(2026, 6, 1), QTime()), QDateTime(QDate(2100, 12, 31), QTime())}}});
    TXQuery proposte;
    proposte.SetDatabase(&Db);
    proposte.SetCommandText(QStringLiteral("SELECT * FROM Proposte"));
    proposte.Open();
    EXPECT_TRUE(Modulo->RegistraListinoCLV(&proposte)) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();
    const QStringList controllo = Istruzioni(QStringLiteral("FROM CLVListini"));
    // Only the first statement on CLVListini is compared; others may follow it.
    ASSERT_GE(controllo.size(), 1);
    // The last two parameters drive the quantity clause. With 1 and 100 it reads "1 = 0 OR 100 =
    // Quantita", so only lists for the same quantity are compared; a 0 in the first place would
    // make the clause true for every quantity.
    EXPECT_EQ(controllo.first(),
              QStringLiteral("SELECT IdProdotto, IdUm, DataInizio, DataFine FROM CLVListini WHERE IdFornitore = ? AND "
                             "IdDivisa = ? AND IdProdotto = ? AND IdVariante = ? AND IdFase = ? AND ( ? = 0 OR ? = "
                             "Quantita ) ORDER BY DataInizio DESC, DataFine DESC [O'K,EUR,P1,,,1,100]"));
}

// Criterion 1 (delivery date) and criterion 3 descending (number), the product as a Unicode literal.
TEST_F(TerzistiSQLServer, EvasioneOrdiniClientiPerData)
{
    TXQuery q;
    q.SetDatabase(&Db);
    QStringList elenco;
    Configurazione("FlRicOrdine1=1");
    Modulo->CheckEvaOrdiniCli(QStringLiteral("O'K"), 3, elenco, nullptr, nullptr, &q);
    const QStringList testi = Istruzioni(QStringLiteral("t_SelOrdCliBR"));
    ASSERT_EQ(testi.size(), 1);
    // The product is part of the text here, so Istruzioni appends no parameter list and the quote
    // in the code has to be doubled.
    EXPECT_EQ(testi[0], QStringLiteral("SELECT R.*, T.* FROM t_SelOrdCliBR R INNER JOIN t_SelOrdCliBT T ON( T.KOrdiniCliT "
                                       "= R.KOrdiniCliT ) WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = "
                                       "N'O''K' ORDER BY T.DataConsegna"));
}

TEST_F(TerzistiSQLServer, EvasioneOrdiniClientiPerNumero)
{
    TXQuery q;
    q.SetDatabase(&Db);
    QStringList elenco;
    // Two options, one per line: the criterion and its descending flag.
    Configurazione("FlRicOrdine1=3\nFlOrdRicOrdine1=1");
    Modulo->CheckEvaOrdiniCli(QStringLiteral("O'K"), 3, elenco, nullptr, nullptr, &q);
    const QStringList testi = Istruzioni(QStringLiteral("t_SelOrdCliBR"));
    ASSERT_EQ(testi.size(), 1);
    // In SQL a DESC applies only to the column it follows, so the flag has to put it on year,
    // series and number alike. The beginning of the statement is covered by the previous test.
    EXPECT_TRUE(testi[0].endsWith(QStringLiteral("R.IdProdotto = N'O''K' ORDER BY T.Anno DESC, T.Serie DESC, T.Numero DESC")))
        << testi[0].toStdString();
}

TEST_F(TerzistiSQLServer, RicalcoloTogliISaldiConDeleteM)
{
    Server.Risultato(QStringLiteral("M.Esistenza, M.ImpegnatoProd"),
                     {{ColT("IdProdotto"), ColT("IdVariante"), ColT("Gruppo"), ColT("IdLotto"), ColI("Esercizio"),
                       ColI("IdMagazzino"), ColT("IdFase"), ColD("Esistenza"), ColD("ImpegnatoProd"), ColD("OrdinatoProd")},
                      {{QStringLiteral("P1"), QString(), QString(), QString(), 2026, 1, QStringLiteral("TOR"),
                        QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0")}}});
    // No rows, but the columns are still described, so the opened table has its fields.
    Server.Risultato(QStringLiteral("SELECT * FROM CLVEsistenzeArtFase"),
                     {{ColT("IdProdotto"), ColT("IdVariante"), ColT("Gruppo"), ColT("IdLotto"), ColT("IdFase"),
                       ColI("IdMagazzino"), ColI("Esercizio"), ColD("Esistenza")},
                      {}});
    // Declared before the local database so that it is destroyed after it: the folder is removed
    // only once loc and lavoro are gone.
    QTemporaryDir dir;
    const QString diz = dir.filePath(QStringLiteral("diz"));
    QDir().mkpath(diz);
    // The definition of CLVEsistenzeArtFase is copied under the work table's name, which gives
    // TMPEsistenzeFasi the same structure in the local database.
    QFile::copy(PercorsoProva(ppRisorse, "/dictionary/CLVEsistenzeArtFase.deft"), diz + QStringLiteral("/TMPEsistenzeFasi.deft"));
    const QString locale = dir.filePath(QStringLiteral("locale.db"));
    CreaDatabaseSQLite(locale, QString());
    TXDatabase loc;
    loc.SetDatabaseName(QStringLiteral("LavoroLocaleTDS"));
    loc.SetTipoDataBase(tdbLocale);
    loc.SetPathDizionario(diz);
    loc.Params().SetValues(QStringLiteral("Database"), locale);
    TXTable lavoro;
    // The table refers to its database by name, so loc has to exist under that name for as long as
    // lavoro is used.
    lavoro.SetDatabaseName(loc.DatabaseName());
    lavoro.SetTableName(QStringLiteral("TMPEsistenzeFasi"));
    EXPECT_EQ(Modulo->CalcolaSaldiMagazzinoFase(2026, QStringLiteral("O'K"), 1, QString(), true, nullptr, &lavoro), 1)
        << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();
    const QStringList testi = Istruzioni(QStringLiteral("DELETE M"));
    ASSERT_EQ(testi.size(), 1);
    // "DELETE M" names the alias whose rows go, as SQL Server wants when the statement has a join.
    // The LEFT JOIN removes no row from the choice, since the conditions are on M alone: year,
    // product and warehouse, taken from the arguments of the call.
    EXPECT_EQ(testi[0], QStringLiteral("DELETE M FROM CLVEsistenzeArtFase M LEFT JOIN Articoli A ON A.IdProdotto = "
                                       "M.IdProdotto WHERE M.Esercizio = 2026 AND M.IdProdotto = N'O''K' AND "
                                       "M.IdMagazzino = 1"));
}
