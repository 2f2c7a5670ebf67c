#include "base/testo_ansi.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/script_sql.h"
#include "data/query.h"
#include "ui/lookup/descrittore_ricerca.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QStringList Righe(const QString &nome)
{
    QString testo;
    EXPECT_TRUE(LeggiFileTesto(QStringLiteral(KP7_RESOURCES_DIR "/dictionary/") + nome, testo)) << nome.toStdString();
    return testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
}  // namespace

// The demo's descriptors run as the window will run them: every column named, the SELECT valid on
// the demo company.
TEST(RicercheDemo, DescrittoriDellaDittaDemoSonoEseguibili)
{
    QTemporaryDir dir;
    QFile schema(QStringLiteral(KP7_RESOURCES_DIR "/schema/azienda.sql"));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    QString script = QString::fromUtf8(schema.readAll());
    // The customers' table may come with the demo rows of another change; the lookup needs its columns.
    if (!script.contains(QStringLiteral("CREATE TABLE Clienti")))
        script += QStringLiteral("\nCREATE TABLE Clienti (IdConto VARCHAR(10), RagioneSociale VARCHAR(80), Citta "
                                 "VARCHAR(50), IdProvincia VARCHAR(2), PartitaIva VARCHAR(16), Telefono VARCHAR(30), "
                                 "FlBloccato SMALLINT);");
    CreaDatabaseSQLite(file, script);
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.SetPathDizionario(QStringLiteral(KP7_RESOURCES_DIR "/dictionary/"));
    db.Open();

    int conFiltro = 0, chiuse = 0;
    for (const QString &codice : {QStringLiteral("Clienti"), QStringLiteral("Nazioni"), QStringLiteral("Province")}) {
        const QStringList r = Righe(codice + QStringLiteral(".ric"));
        const int n = NumeroColonneRicerca(r, codice);
        const QString select = ValoreRicerca(r, QStringLiteral("Select"));
        EXPECT_FALSE(NomeColonnaSelect(select, n - 1).isEmpty()) << codice.toStdString();
        EXPECT_TRUE(NomeColonnaSelect(select, n).isEmpty()) << codice.toStdString();
        conFiltro += !ValoreRicerca(r, QStringLiteral("Filtro")).isEmpty() &&
                     !ValoreRicerca(r, QStringLiteral("DsFiltro")).isEmpty();
        chiuse += ValoreRicerca(r, QStringLiteral("AutoOpen")) == QLatin1String("0");
        TXQuery q;
        q.SetDatabase(&db);
        q.UsaDizionario = false;
        QString sql = QStringLiteral("SELECT ") + select;
        if (!ValoreRicerca(r, QStringLiteral("Filtro")).isEmpty())
            sql += QStringLiteral(" WHERE NOT ( ") + ValoreRicerca(r, QStringLiteral("Filtro")) + QLatin1Char(')');
        q.SetSQL(sql);
        EXPECT_NO_THROW(q.Open()) << codice.toStdString();
        EXPECT_EQ(q.Fields().size(), n) << codice.toStdString();
        // The dictionary's search code of the key field names this descriptor.
        auto def = db.GetTabellaDef(codice, QStringLiteral(".deft"));
        ASSERT_TRUE(def) << codice.toStdString();
        const QString chiave = def->Campo(0)->NomeCampo();
        const QString descrittore = GetDescrittoreRicerca(def.get(), chiave);
        EXPECT_EQ(descrittore.mid(descrittore.indexOf(QLatin1Char('|')) + 1), codice);
    }
    EXPECT_EQ(conFiltro, 1);
    EXPECT_EQ(chiuse, 1);
    const QStringList ricx = Righe(QStringLiteral("Clienti.ricx"));
    EXPECT_EQ(ricx, (QStringList{"CampoKey=IdConto", "CampoDsc=RagioneSociale", "Tabella=Clienti"}));
    EXPECT_EQ(db.GetNomeDescrittore(QStringLiteral("Clienti"), QStringLiteral(".ricx")),
              QStringLiteral(KP7_RESOURCES_DIR "/dictionary/Clienti.ricx"));
}
