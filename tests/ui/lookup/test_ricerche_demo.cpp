/*
 * Builds a SQLite database from the schema and the demo customers, then checks the shipped search
 * descriptors against it. Each descriptor is read as lines, its SELECT is run, and its column
 * count and key are compared with the query and the dictionary. A second pass looks for accounts
 * whose province or nation is not in its table.
 */
#include "base/testo_ansi.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/script_sql.h"
#include "data/query.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a file that cannot
// be read is reported under its name. Skipping empty parts drops the piece after the last line
// end.
QStringList Righe(const QString &nome)
{
    QString testo;
    EXPECT_TRUE(LeggiFileTesto(PercorsoProva(ppRisorse, "/dictionary/") + nome, testo)) << nome.toStdString();
    return testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
}  // namespace

// The demo's descriptors run as the window will run them: every column named, the SELECT valid on
// the demo company.
TEST(RicercheDemo, DescrittoriDellaDittaDemoSonoEseguibili)
{
    QTemporaryDir dir;
    QFile schema(PercorsoProva(ppRisorse, "/schema/azienda.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    QString script = QString::fromUtf8(schema.readAll());
    QFile clienti(PercorsoProva(ppRisorse, "/demo/clienti.sql"));
    ASSERT_TRUE(clienti.open(QIODevice::ReadOnly));
    // The customers come after the schema in one script, since their rows need the tables to
    // exist.
    script += QLatin1Char('\n') + QString::fromUtf8(clienti.readAll());
    CreaDatabaseSQLite(file, script);
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    db.Open();

    int conFiltro = 0, chiuse = 0;
    for (const QString &codice : {QStringLiteral("Clienti"), QStringLiteral("Nazioni"), QStringLiteral("Province"),
                                   QStringLiteral("TestiFissi")}) {
        const QStringList r = Righe(codice + QStringLiteral(".ric"));
        const int n = NumeroColonneRicerca(r, codice);
        const QString select = ValoreRicerca(r, QStringLiteral("Select"));
        // Pins the count from both sides: with n = 2, index 1 must have a name and index 2 must
        // not.
        EXPECT_FALSE(NomeColonnaSelect(select, n - 1).isEmpty()) << codice.toStdString();
        EXPECT_TRUE(NomeColonnaSelect(select, n).isEmpty()) << codice.toStdString();
        // The bool adds 1 only when the filter and its description are both present, so a filter
        // without a description is not counted.
        conFiltro += !ValoreRicerca(r, QStringLiteral("Filtro")).isEmpty() &&
                     !ValoreRicerca(r, QStringLiteral("DsFiltro")).isEmpty();
        chiuse += ValoreRicerca(r, QStringLiteral("AutoOpen")) == QLatin1String("0");
        TXQuery q;
        q.SetDatabase(&db);
        q.UsaDizionario = false;
        QString sql = QStringLiteral("SELECT ") + select;
        // The parentheses make NOT cover the whole filter, even one that contains an OR.
        if (!ValoreRicerca(r, QStringLiteral("Filtro")).isEmpty())
            sql += QStringLiteral(" WHERE NOT ( ") + ValoreRicerca(r, QStringLiteral("Filtro")) + QLatin1Char(')');
        q.SetSQL(sql);
        EXPECT_NO_THROW(q.Open()) << codice.toStdString();
        EXPECT_EQ(q.Fields().size(), n) << codice.toStdString();
        // The dictionary's search code of the key field names this descriptor.
        auto def = db.GetTabellaDef(codice, QStringLiteral(".deft"));
        ASSERT_TRUE(def) << codice.toStdString();
        // The table's code: the last field of its unique key (the kind before it, when there is one).
        const QString chiave = def->Chiavi().value(0).split(QLatin1Char(';')).last();
        const QString descrittore = GetDescrittoreRicerca(def.get(), chiave);
        // Takes what follows the bar: "X|Clienti" gives "Clienti". Without a bar indexOf returns
        // -1, so mid starts at 0 and keeps the whole text.
        EXPECT_EQ(descrittore.mid(descrittore.indexOf(QLatin1Char('|')) + 1), codice);
    }
    EXPECT_EQ(conFiltro, 1);
    // Every province and nation of the demo's accounts and their destinations is in its table.
    for (const char *tabella : {"Clienti", "Fornitori", "ClientiProvv", "FornitoriProvv", "Destinazioni"}) {
        TXQuery orfani;
        orfani.SetDatabase(&db);
        orfani.UsaDizionario = false;
        // A null code is reported too, because an equality with NULL matches no row and NOT EXISTS
        // is then true.
        orfani.SetSQL(QStringLiteral("SELECT IdConto FROM %1 C WHERE NOT EXISTS (SELECT 1 FROM Province P WHERE "
                                     "P.IdProvincia = C.IdProvincia) OR NOT EXISTS (SELECT 1 FROM Nazioni N WHERE "
                                     "N.IdNazione = C.IdNazione)")
                          .arg(QLatin1String(tabella)));
        orfani.Open();
        EXPECT_TRUE(orfani.IsEmpty()) << tabella;
    }
    EXPECT_EQ(chiuse, 1);
    const QStringList ricx = Righe(QStringLiteral("Clienti.ricx"));
    EXPECT_EQ(ricx, (QStringList{"CampoKey=IdConto", "CampoDsc=RagioneSociale", "Tabella=Clienti"}));
    EXPECT_EQ(db.GetNomeDescrittore(QStringLiteral("Clienti"), QStringLiteral(".ricx")),
              PercorsoProva(ppRisorse, "/dictionary/Clienti.ricx"));
}
