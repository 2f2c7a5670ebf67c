// The price-list check and the balance recalculation of the registries' rules module.

#include "registries/dmib_bas.h"

#include "base/errori.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/procedure_sqlite.h"
#include "data/script_sql.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks a price-list code against its type and runs the balance recalculation through a procedure
// registered in C++. The constructor builds a small SQLite file in a temporary directory, opens it
// and gives the connection to the module, which must happen before a test calls the functions.
// Messages collect in Ui, where the tests read them back.
struct ListiniSaldi : ::testing::Test {
    // Members are destroyed in reverse order, so Proprietario goes before Db, and Db before the
    // directory holding its file.
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;
    UiScriptata Ui;

    ListiniSaldi()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // NOCASE on the key is what lets the lower-case l1 find L1, and the doubled apostrophe
        // stores the code X'1.
        CreaDatabaseSQLite(file, QStringLiteral(
                                     "CREATE TABLE TipiListino (IdListino VARCHAR(3) COLLATE NOCASE PRIMARY KEY, "
                                     "DsListino VARCHAR(50), FlTipoListino VARCHAR(1));"
                                     "INSERT INTO TipiListino VALUES ('L1', 'Vendita', 'V'), ('A1', 'Acquisto', 'A'),"
                                     "('X''1', 'Con apice', 'V');"));
        Db.SetDatabaseName(QStringLiteral("DittaListini"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
    }
    // The registered lambda holds a reference to a local of the test body, so the registration
    // must not outlive the test, even when an ASSERT ends it early.
    ~ListiniSaldi() override { RimuoviProceduraSQLite(QStringLiteral("spCalcolaSaldiCliFor")); }
};

} // namespace

TEST_F(ListiniSaldi, CodiceListinoPerTipo)
{
    // Type 0 accepts V, type 1 accepts A and type 2 accepts both; nullo decides whether an empty
    // code passes.
    const struct {
        const char *codice;
        int tipo;
        bool nullo, atteso;
        const char *avviso;
    } casi[] = {
        {"", 0, true, true, ""},
        {"", 0, false, false, "Codice listino <> non valido"},
        {"ZZ", 2, true, false, "Codice listino <ZZ> non trovato"},
        {"L1", 0, true, true, ""},
        {"A1", 0, true, false, "Tipo listino <A> non valido"},
        {"L1", 1, true, false, "Tipo listino <V> non valido"},
        {"A1", 1, true, true, ""},
        {"A1", 2, true, true, ""},
        {"l1", 2, true, true, ""},
        {"X'1", 0, true, true, ""},
    };
    for (const auto &c : casi) {
        // Without this, a row expecting no message would read the one left by the row before.
        Ui.Messaggi.clear();
        EXPECT_EQ(TestCodiceListino(QLatin1String(c.codice), c.tipo, c.nullo), c.atteso) << c.codice << c.tipo;
        const QString avviso = QLatin1String(c.avviso);
        EXPECT_EQ(Ui.Messaggi.isEmpty() ? QString() : Ui.Messaggi.last().testo, avviso) << c.codice << c.tipo;
    }
}

TEST_F(ListiniSaldi, RicalcoloDeiSaldiPerLaProcedura)
{
    TCalcolaSaldiCF p;
    p.FlMonteOrdini = p.FlScaduto = true;
    p.IdContoTp = QStringLiteral("CL");
    p.IdConto = QStringLiteral("00000001");
    // Balances not managed: nothing runs.
    EXPECT_EQ(CalcolaSaldiCF(p, 1), 0);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    // Without the procedure: the information message and -1.
    EXPECT_EQ(CalcolaSaldiCF(p, 2), -1);
    // ASSERT rather than EXPECT, because the next check indexes the first message.
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_TRUE(Ui.Messaggi[0].testo.startsWith(
        QLatin1String("Errore in aggiornamento saldi clienti/fornitori. Codice: <CL> <00000001>. Errore: ")));
    // The inputs as the procedure receives them, and its Risultato.
    QStringList ricevuti;
    RegistraProceduraSQLite(QStringLiteral("spCalcolaSaldiCliFor"), [&ricevuti](TChiamataProcedura &c) {
        for (const char *n : {"FlTipoDoc", "FlMonteOrdini", "FlDaFatturare", "FlFatturato", "FlScoperto", "FlInsoluto",
                              "FlScaduto", "IdContoTp", "IdConto", "FlDefinitivo", "Decimali"})
            ricevuti << c.Valore(QLatin1String(n)).toString();
        c.ImpostaUscita(QStringLiteral("Risultato"), 3);
    });
    EXPECT_EQ(CalcolaSaldiCF(p, 2), 3);
    // FlTipoDoc at -1 and FlDefinitivo at 1 are defaults the test never sets. Decimali is
    // collected too, but mid leaves it out of the comparison.
    EXPECT_EQ(ricevuti.mid(0, 10), (QStringList{QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("0"),
                                                QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                                QStringLiteral("1"), QStringLiteral("CL"), QStringLiteral("00000001"),
                                                QStringLiteral("1")}));
}
