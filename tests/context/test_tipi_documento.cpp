/*
 * Checks the lists of document types that are loaded from two database views, one for accounting
 * and one for invoices. Each test builds a temporary SQLite company from the schema plus its own
 * script, then constructs the lists on that connection and looks types up by code. Loading happens
 * in the constructor, so duplicate codes and a missing view show up there as exceptions, while an
 * unknown code gives a shared null type.
 */
#include "context/tipi_documento.h"
#include "percorsi_prova.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/script_sql.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, "/") + QString::fromLatin1(nome));
    // A non-fatal check, because ASSERT_TRUE cannot be used in a function that returns a value. If
    // the file does not open, the test is marked failed and the text comes back empty.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return QString::fromUtf8(f.readAll());
}

// The directory is declared before the database, so it is destroyed after it and the file outlives
// the connection object.
struct Azienda {
    QTemporaryDir dir;
    TXDatabase db;
    explicit Azienda(const QString &sql)
    {
        const QString file = dir.filePath(QStringLiteral("azienda.db"));
        // The schema runs first, so the added script can fill its tables. The newline keeps the
        // two texts from joining on one line.
        CreaDatabaseSQLite(file, Risorsa("schema/azienda.sql") + QLatin1Char('\n') + sql);
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
    }
};

} // namespace

TEST(TipiDocumento, ElenchiDellaDemo)
{
    Azienda a(Risorsa("demo/tipi_documento.sql"));
    TXElencoTipiDocContab contab(&a.db);
    EXPECT_EQ(contab.Count(), 7);
    // The receipts of retail sales: neither an invoice nor a credit note.
    EXPECT_FALSE(contab.GetTipoDocumento(7).FlFattura || contab.GetTipoDocumento(7).FlNotaCredito);
    EXPECT_TRUE(contab.GetTipoDocumento(12).FlNotaCredito);
    const TXTipoDocumentoContab &nc = contab.GetTipoDocumento(3);
    EXPECT_EQ(nc.FlTipoDocumento, 3);
    EXPECT_EQ(nc.DsTipoDocumento, QStringLiteral("Nota di credito vendita"));
    EXPECT_TRUE(nc.FlNotaCredito);
    EXPECT_FALSE(nc.FlFattura);
    EXPECT_EQ(nc.FlSegno, -1);
    EXPECT_TRUE(contab.GetTipoDocumento(13).FlTrasformaIva);

    TXElencoTipiDocFatture fatture(&a.db);
    EXPECT_EQ(fatture.Count(), 3);
    EXPECT_TRUE(fatture.GetTipoDocumento(101).FlFattura);
    // Comparing addresses shows that lookups return the stored object itself, not a copy made for
    // each call.
    EXPECT_EQ(&fatture.GetTipoDocumento(1), &fatture.GetTipoDocumento(1));

    // An unknown code: the null type, also after the list is emptied.
    for (const TXTipoDocumentoFatture *t : {&fatture.GetTipoDocumento(999), &fatture.GetTipoDocumento(-1)}) {
        EXPECT_EQ(t->FlTipoDocumento, -1);
        EXPECT_TRUE(t->DsTipoDocumento.isEmpty());
        EXPECT_EQ(t->FlSegno, 1);
        EXPECT_FALSE(t->FlFattura || t->FlNotaCredito || t->FlNotaDebito || t->FlDifferita);
    }
    fatture.Clear();
    EXPECT_EQ(fatture.Count(), 0);
    // Code 1 was known before Clear; now it gives the same null object as any unknown code.
    EXPECT_EQ(&fatture.GetTipoDocumento(1), &fatture.TipoNullo());
    const TXTipoDocumentoContab &nullo = contab.GetTipoDocumento(999);
    EXPECT_EQ(nullo.FlSegno, 1);
    EXPECT_FALSE(nullo.FlFattura || nullo.FlNotaCredito || nullo.FlDifferita || nullo.FlSplitPay || nullo.FlStorno ||
                 nullo.FlTrasformaIva);
}

TEST(TipiDocumento, SoloUnoEVeroEDoppioniRifiutati)
{
    // The rows carry values other than 0 and 1 to pin how flags are read. The accounting view adds
    // a second row with code 1, while the invoice view stays without duplicates and loads.
    Azienda a(QStringLiteral(R"(
CREATE TABLE Tipi (FlTipoDocumento INTEGER, DsTipoDocumento VARCHAR(40), FlFattura INTEGER, FlNotaCredito INTEGER,
  FlNotaDebito INTEGER, FlSegno INTEGER, FlDifferita VARCHAR(5));
INSERT INTO Tipi VALUES (1, 'Fattura', 2, NULL, 1, 1, 'x');
INSERT INTO Tipi VALUES (4, NULL, 1, 0, 0, NULL, '1');
CREATE VIEW vTipiDocumentoFatture AS SELECT * FROM Tipi;
CREATE VIEW vTipiDocumentoContab AS SELECT FlTipoDocumento, DsTipoDocumento, FlFattura, FlNotaCredito, FlSegno,
  FlDifferita, 0 AS FlSplitPay, 0 AS FlStorno, 0 AS FlTrasformaIva FROM Tipi
UNION ALL SELECT 1, 'B', 0, 0, 1, 0, 0, 0, 0;
)"));
    TXElencoTipiDocFatture fatture(&a.db);
    const TXTipoDocumentoFatture &f = fatture.GetTipoDocumento(1);
    EXPECT_FALSE(f.FlFattura);  // 2 is not 1
    EXPECT_FALSE(f.FlNotaCredito);
    EXPECT_TRUE(f.FlNotaDebito);
    // The text 'x' reads as false, while '1' in the other row reads as true.
    EXPECT_FALSE(f.FlDifferita);
    const TXTipoDocumentoFatture &g = fatture.GetTipoDocumento(4);
    EXPECT_TRUE(g.FlFattura);
    EXPECT_TRUE(g.FlDifferita);
    // A NULL sign becomes 0 and does not fall back to the 1 of the null type.
    EXPECT_EQ(g.FlSegno, 0);  // as read

    try {
        TXElencoTipiDocContab contab(&a.db);
        // Reached only if the constructor accepts the duplicate. The try block is used instead of
        // EXPECT_THROW so that the message can be compared too.
        ADD_FAILURE() << "doppione accettato";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il tipo documento 1 compare più volte in vTipiDocumentoContab"));
    }
    a.db.Esegui(QStringLiteral("DROP VIEW vTipiDocumentoFatture"));
    // The list is built anew, so its constructor has to query the dropped view.
    EXPECT_THROW(TXElencoTipiDocFatture{&a.db}, EXError);
}
