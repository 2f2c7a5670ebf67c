/*
 * Checks how the module writes a document's reference text from the rows of CfgRifDocs, and how
 * AttivaFiltroMovDoc limits, orders and opens a table of document heads. Every test builds its own
 * SQLite company in a temporary directory, from the schema file plus a few series rows. Formato
 * rewrites a format row, and the next call to ImpostaRiferimentoDoc has to follow it. The filter
 * test works through the global ConfigDitta, which it points at a local store and sets back to
 * null before that store is destroyed.
 */
#include "registries/dmib_bas.h"
#include "percorsi_prova.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Throws when the file cannot be opened, so the fixture stops there instead of creating a company
// without tables.
QString Schema()
{
    QFile f(PercorsoProva(ppRisorse, "/schema/azienda.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Schema dell'azienda non trovato"));
    return QString::fromUtf8(f.readAll());
}

// A company with the reference formats, the VAT registers' and the documents' series.
struct DittaDocumenti : ::testing::Test {
    // Members are destroyed in reverse order: Proprietario first, then Db, and last the directory
    // that holds the database file.
    QTemporaryDir Dir;
    TXDatabase Db;
    QObject Proprietario;
    TDMIBbas *Modulo = nullptr;

    DittaDocumenti()
    {
        const QString file = Dir.filePath(QStringLiteral("azienda.db"));
        // Series 2 has an empty description among the VAT registers and no row at all among the
        // documents, so both kinds of missing description are met. 'Non questa' shares year and
        // series with 'Nord' under another FlTipoDocumento: it would show up in a reference if the
        // lookup ignored the type.
        CreaDatabaseSQLite(file, Schema() + QStringLiteral(R"(
INSERT INTO ProtIva (Anno, Serie, DsSerie) VALUES (2025, 1, 'Italia');
INSERT INTO ProtIva (Anno, Serie, DsSerie) VALUES (2025, 2, '');
INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie) VALUES (0, 2025, 1, 'Nord');
INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, DsSerie) VALUES (1, 2025, 1, 'Non questa');
)"));
        Db.SetDatabaseName(QStringLiteral("DittaDocumenti"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
    }

    // Replaces the format of one type and causal; a negative formato only deletes the row.
    // Deleting first lets a test call it repeatedly for the same key. The causal goes into the SQL
    // unescaped, so it must not contain a quote.
    void Formato(int tipo, const char *causale, int formato)
    {
        Db.ExecuteDirect(
            QStringLiteral("DELETE FROM CfgRifDocs WHERE FlTipoDocumento = %1 AND IdCausale = '%2'")
                .arg(tipo)
                .arg(QLatin1String(causale)));
        if (formato >= 0)
            Db.ExecuteDirect(QStringLiteral("INSERT INTO CfgRifDocs VALUES (%1, '%2', %3)")
                                 .arg(tipo)
                                 .arg(QLatin1String(causale))
                                 .arg(formato));
    }
};

} // namespace

TEST_F(DittaDocumenti, RiferimentoPerFormatoConESenzaDescrizioneSerie)
{
    struct Caso {
        int formato;
        int tipo;  // 1: the VAT register's series; 0: the documents' series
        int serie; // 1 has a description, 2 has none
        const char *atteso;
    };
    // With number 1234, format 2 gives "1.234/Italia" for series 1 but "1.234" for series 2:
    // without a description the separator goes too. Formats 0 and 8 keep the original text where
    // the series has a description and give the bare number where it has none.
    const Caso casi[] = {
        {1, 1, 1, "FV/1.234"},   {1, 1, 2, "FV/1.234"}, {2, 1, 1, "1.234/Italia"}, {2, 1, 2, "1.234"},
        {3, 0, 1, "Nord/1.234"}, {3, 0, 2, "1.234"},    {4, 1, 1, "1.234"},        {5, 1, 2, "2/1.234"},
        {6, 0, 1, "1.234/1"},    {7, 1, 1, "1.234/FV"}, {0, 1, 1, "originale"},    {0, 1, 2, "1.234"},
        {8, 0, 1, "originale"},  {8, 0, 2, "1.234"},
    };
    for (const Caso &c : casi) {
        Formato(c.tipo, "FV", c.formato);
        EXPECT_EQ(Modulo->ImpostaRiferimentoDoc(c.tipo, QStringLiteral("FV"), 2025, c.serie, 1234,
                                                QStringLiteral("originale"), true),
                  QLatin1String(c.atteso))
            << "formato " << c.formato << " tipo " << c.tipo << " serie " << c.serie;
    }
    // Without formatting, and through the services the other modules call.
    Formato(1, "FV", 4);
    // Format 4 would give "1.234"; with the last argument false the number comes without the
    // thousands separator, and "x" is not used.
    EXPECT_EQ(ImpostaRiferimentoDoc(1, QStringLiteral("FV"), 2025, 1, 1234, QStringLiteral("x"), false),
              QStringLiteral("1234"));
}

TEST_F(DittaDocumenti, FormatoDellaCausaleDelTipoODiOgniDocumento)
{
    // Three levels, from the narrowest: type and causal, type with an empty causal, then type -1
    // with an empty causal. Each has a different format, so the text shows which row was used.
    Formato(1, "FV", 1);
    Formato(1, "", 4);
    Formato(-1, "", 6);
    const auto rif = [&](int tipo, const char *causale) {
        return Modulo->ImpostaRiferimentoDoc(tipo, QLatin1String(causale), 2025, 1, 42,
                                             QStringLiteral("originale"), true);
    };
    EXPECT_EQ(rif(1, "FV"), QStringLiteral("FV/42")); // the causal's own
    EXPECT_EQ(rif(1, "NC"), QStringLiteral("42"));    // the type's
    EXPECT_EQ(rif(11, "FA"), QStringLiteral("42/1")); // every document's
    // A type the dictionary does not list for the formats keeps the document's own text.
    EXPECT_EQ(rif(7, "FV"), QStringLiteral("originale"));
    // Removes the row of type -1. The two rows of type 1 are still there and must not serve type
    // 11.
    Formato(-1, "", -1);
    EXPECT_EQ(rif(11, "FA"), QStringLiteral("originale")); // no format at all
}

TEST_F(DittaDocumenti, SenzaTabelleDeiFormatiIlRiferimentoOriginale)
{
    Db.ExecuteDirect(QStringLiteral("DROP TABLE CfgRifDocs"));
    EXPECT_EQ(
        Modulo->ImpostaRiferimentoDoc(1, QStringLiteral("FV"), 2025, 1, 1, QStringLiteral("FV-1"), true),
        QStringLiteral("FV-1"));
}

TEST_F(DittaDocumenti, FiltroDelleTesteDeiDocumenti)
{
    // Odd numbers get DT and even ones RE; key and number are equal because arg replaces both %1
    // markers.
    for (int i = 1; i <= 5; ++i)
        Db.ExecuteDirect(
            QStringLiteral("INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Serie, Numero) "
                           "VALUES (%1, '%2', 2025, 1, %1)")
                .arg(i)
                .arg(i % 2 ? QStringLiteral("DT") : QStringLiteral("RE")));
    TXTable teste;
    teste.SetDatabase(&Db);
    teste.SetTableName(QStringLiteral("BolleCliTeste"));
    // Lists the numbers in the order the table returns them, so one comparison covers both the
    // filter and the sorting.
    const auto numeri = [&] {
        QStringList n;
        for (teste.First(); !teste.Eof(); teste.Next())
            n << teste.FieldByName(QStringLiteral("Numero"))->AsString();
        return n.join(QLatin1Char(','));
    };
    const QString vuoto = QStringLiteral("KBolleCliT = -1");
    const QString ordine = QStringLiteral("Numero DESC");

    // Without a configuration store: the latest 100.
    AttivaFiltroMovDoc(&teste, QString(), vuoto, ordine, QString());
    EXPECT_EQ(numeri(), QStringLiteral("5,4,3,2,1"));
    // Five rows cannot show a limit of 100, so the limit itself is read.
    EXPECT_EQ(teste.XFiltro().MaxRecord, 100);

    TXKP7Config config(&Db);
    ConfigDitta = &config;
    struct Caso {
        const char *maxRecDoc;
        const char *filtroW;
        const char *filtroFisso;
        const char *atteso;
    };
    const Caso casi[] = {
        {"2", "", "", "5,4"}, // the latest, in the order given
        {"2", "", "IdCausale = 'DT'", "5,3"},
        {"2", "Numero < 3", "", "1,2"},     // a condition: no limit, no order, no fixed condition
        {"-1", "", "IdCausale = 'DT'", ""}, // nothing on opening: the empty condition
        {"-1", "Numero = 4", "", "4"},
        {"0", "", "", "5,4,3,2,1"}, // no limit, still in the order given
    };
    for (const Caso &c : casi) {
        Db.ExecuteDirect(QStringLiteral("DELETE FROM Configurazioni"));
        Db.ExecuteDirect(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES "
                                        "('BBAS', '07', 'MaxRecDoc=%1')")
                             .arg(QLatin1String(c.maxRecDoc)));
        // The stored row has just been replaced, so the store is cleared before the call that
        // reads it.
        config.Clear();
        AttivaFiltroMovDoc(&teste, QLatin1String(c.filtroW), vuoto, ordine, QLatin1String(c.filtroFisso));
        // The table must be open even when the empty condition leaves it without rows.
        EXPECT_TRUE(teste.Active());
        EXPECT_EQ(numeri(), QLatin1String(c.atteso))
            << c.maxRecDoc << " " << c.filtroW << " " << c.filtroFisso;
    }
    // The global must not outlive the local store it points to.
    ConfigDitta = nullptr;

    // Only a table: a query is left alone, with the warning.
    TXQuery q;
    q.SetDatabase(&Db);
    q.SetSQL(QStringLiteral("SELECT * FROM BolleCliTeste"));
    UiScriptata ui;
    AttivaFiltroMovDoc(&q, QStringLiteral("Numero = 1"), vuoto, ordine, QString());
    EXPECT_FALSE(q.Active());
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Il parametro \"TabTesta\" deve essere di tipo TXTable"));
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
}
