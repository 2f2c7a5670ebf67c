// The load price procedure and the unload price reads as SQL Server receives them, through the
// tests' TDS stand-in.
#include "warehouse/stock/dmib_mag.h"

#include "base/string_list.h"
#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

struct PrezziSQLServerMag : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;

    PrezziSQLServerMag()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaPrezziTDS"));
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(&Db);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BMAG")});
        // The procedure call carries this date as its eighth parameter, just after DataTest. The
        // two dates differ, 10 and 5 March, so a swap would show.
        UtenteCorrente().Data = EncodeDate(2026, 3, 10);
    }
    ~PrezziSQLServerMag() override { UtenteCorrente() = TUtenteCorrente(); }

    QList<TServerTDSFinto::TRichiesta> RichiestePrz(const QString &frammento) const
    {
        return Server.RichiesteUniformi(frammento);
    }
    // Flattens the parameters into one comparable string. A null prints as the word null while an
    // empty string leaves nothing between two bars, so the two stay distinct; a date and time
    // loses its time. For example "S1", 2, an empty string and 5 March 2026 give S1|2||2026-03-05.
    static QString ValoriPrz(const QVariantList &v)
    {
        QStringList r;
        for (const QVariant &x : v)
            r << (x.isNull()                                  ? QStringLiteral("null")
                  : x.metaType().id() == QMetaType::QDateTime ? x.toDateTime().date().toString(Qt::ISODate)
                                                              : x.toString());
        return r.join(QLatin1Char('|'));
    }
};

// Only the name and type vary from column to column; the size figures are the same for every type
// used here.
TServerTDSFinto::TColonna ColonnaPrz(const char *nome, TServerTDSFinto::TTipoColonna tipo)
{
    return {QLatin1String(nome), tipo, 20, 18, 4};
}

} // namespace

// The procedure by its name, its fifteen inputs in the order it declares them, and the row it
// answers read back; the date call with its fixed flags.
TEST_F(PrezziSQLServerMag, LaProceduraDelPrezzoDiCarico)
{
    // One canned row serves both calls below: the price call reads 1.25 from Prezzo and the date
    // call reads 1 March from DataPrezzo.
    Server.Risultato(QStringLiteral("spCalcoloPrezzoCarico"),
                     {{ColonnaPrz("Prezzo", TServerTDSFinto::tcDecimale),
                       ColonnaPrz("DataPrezzo", TServerTDSFinto::tcDataOra),
                       ColonnaPrz("TipoPrezzo", TServerTDSFinto::tcIntero)},
                      {{QStringLiteral("1.2500"), QDateTime(QDate(2026, 3, 1), QTime()), 1}}});
    TXParamCalcoloPrezzoCarico p;
    p.Inizializza();
    p.IdStabilimento = QStringLiteral("S1");
    p.IdMagazzino = 2;
    // The apostrophe travels unchanged because the code is a parameter of a remote call, not part
    // of a statement's text.
    p.IdProdotto = QStringLiteral("O'NEIL");
    p.IdVariante = QStringLiteral("ROSSO");
    p.IdLotto = QStringLiteral("L1");
    p.IdFase = QStringLiteral("F1");
    p.DataTest = EncodeDate(2026, 3, 5);
    p.TipoPrezzo = 1;
    p.Esercizio = 2026;
    p.FlValoriPrec = false;
    p.FlEuro = false;
    p.FlRicMagazzino = 1;
    p.IdDimensioneD = QStringLiteral("D1");
    p.IdProgetto = QStringLiteral("PR");
    EXPECT_DOUBLE_EQ(Modulo->CalcoloPrezzoCarico(p), 1.25);
    EXPECT_EQ(Modulo->CalcoloDataPrezzoCarico(p), EncodeDate(2026, 3, 1));
    const auto chiamate = RichiestePrz(QStringLiteral("spCalcoloPrezzoCarico"));
    ASSERT_EQ(chiamate.size(), 2);
    EXPECT_EQ(chiamate[0].Tipo, TServerTDSFinto::trRPC);
    EXPECT_EQ(chiamate[0].Testo, QStringLiteral("spCalcoloPrezzoCarico"));
    // No lot-level averages without the configuration: the lot goes empty.
    EXPECT_EQ(ValoriPrz(chiamate[0].Parametri),
              QStringLiteral("S1|2|O'NEIL|ROSSO||F1|2026-03-05|2026-03-10|1|2026|0|0|1|D1|PR"));
    // The same p is passed, yet the three flags that went as 0|0|1 for the price go as 1|1|0 for
    // the date: the date call does not take them from the caller. Everything else is equal.
    EXPECT_EQ(ValoriPrz(chiamate[1].Parametri),
              QStringLiteral("S1|2|O'NEIL|ROSSO||F1|2026-03-05|2026-03-10|1|2026|1|1|0|D1|PR"));
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

// The last unload price is one statement with TOP 1, the product, year and date bound; the average
// sale price's condition written with the product as a Unicode literal.
TEST_F(PrezziSQLServerMag, IPrezziDiScaricoComeTesto)
{
    // The two canned answers are keyed on fragments found in only one of the two statements each,
    // so the last-price read cannot receive the grouped row, nor the reverse.
    Server.Risultato(QStringLiteral("SELECT TOP 1"),
                     {{ColonnaPrz("DataUltScaric", TServerTDSFinto::tcDataOra),
                       ColonnaPrz("PrezzoScarico", TServerTDSFinto::tcDecimale),
                       ColonnaPrz("Esercizio", TServerTDSFinto::tcIntero)},
                      {{QDateTime(QDate(2026, 2, 1), QTime()), QStringLiteral("5.0000"), 2026}}});
    // One year with 4 sold for 20 and no customer returns: 20 / 4 is the 5 expected below.
    Server.Risultato(QStringLiteral("GROUP BY E.Esercizio"),
                     {{ColonnaPrz("Esercizio", TServerTDSFinto::tcIntero),
                       ColonnaPrz("VenditeQta", TServerTDSFinto::tcDecimale),
                       ColonnaPrz("VenditeVal", TServerTDSFinto::tcDecimale),
                       ColonnaPrz("PrezzoUltScarico", TServerTDSFinto::tcDecimale),
                       ColonnaPrz("ResiCliQta", TServerTDSFinto::tcDecimale),
                       ColonnaPrz("ResiCliVal", TServerTDSFinto::tcDecimale)},
                      {{2026, QStringLiteral("4.0000"), QStringLiteral("20.0000"), QStringLiteral("5.0000"),
                        QStringLiteral("0.0000"), QStringLiteral("0.0000")}}});
    // The empty string arguments add no condition to the statement; only the product, year and
    // date are bound.
    EXPECT_EQ(Modulo->CalcoloDataPrezzoScarico(QString(), QString(), QStringLiteral("VITE"), QString(),
                                               EncodeDate(2026, 3, 5), 2, 2026),
              EncodeDate(2026, 2, 1));
    auto letture = RichiestePrz(QStringLiteral("FROM EsistenzeArt"));
    ASSERT_EQ(letture.size(), 1);
    EXPECT_EQ(letture[0].Testo,
              QStringLiteral(
                  "SELECT TOP 1 E.DataUltScaric, E.PrezzoScarico, E.Esercizio FROM EsistenzeArt E LEFT JOIN "
                  "Magazzini M ON M.IdMagazzino = E.IdMagazzino LEFT JOIN ProtMagazzino P ON P.Esercizio = "
                  "E.Esercizio WHERE E.IdProdotto = ? AND E.Esercizio <= ? AND E.DataUltScaric <= ? AND "
                  "M.FlTipoMagazzino = 0 AND E.PrezzoScarico <> 0 ORDER BY E.DataUltScaric DESC"));
    EXPECT_EQ(ValoriPrz(letture[0].Parametri), QStringLiteral("VITE|2026|2026-03-05"));

    // Both reads match FROM EsistenzeArt, so the log is emptied to let the size check below count
    // the second read alone. The queued results stay in place.
    Server.AzzeraRegistro();
    // No registries here: the amounts stay as read.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaPrezzoScarico(1, 2025, 2026, 0, 3, QStringLiteral("O'NEIL"), 0, true), 5);
    letture = RichiestePrz(QStringLiteral("FROM EsistenzeArt"));
    ASSERT_EQ(letture.size(), 1);
    // Only the tail is compared, which leaves the select list free to change. The years and the
    // warehouse are written as plain numbers, and the apostrophe is doubled inside the literal:
    // O'NEIL becomes N'O''NEIL'.
    EXPECT_TRUE(letture[0].Testo.endsWith(QStringLiteral(
        "WHERE M.FlTipoMagazzino = 0 AND E.Esercizio >= 2025 AND E.Esercizio <= 2026 AND E.IdMagazzino "
        "<= 3 AND E.IdProdotto = N'O''NEIL' GROUP BY E.Esercizio")))
        << letture[0].Testo.toStdString();
}
