// The demo company's customers, as the demo makes them: valid VAT numbers and tax codes by the
// routines the client itself checks them with.

#include "context/routine_numeriche.h"
#include "data/connection.h"
#include "data/script_sql.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString Risorsa(const char *nome)
{
    QFile f(QStringLiteral(KP7_RESOURCES_DIR "/") + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return QString::fromUtf8(f.readAll());
}
}  // namespace

TEST(DemoClienti, PartiteIvaECodiciFiscaliValidiCodiciUniciENoteSuDueRighe)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    CreaDatabaseSQLite(file, Risorsa("schema/azienda.sql") + QLatin1Char('\n') + Risorsa("demo/clienti.sql"));
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();

    QSqlQuery q = db.Esegui(QStringLiteral(
        "SELECT IdConto, RagioneSociale, TipoCliente, PartitaIva, CodFiscale, IdCap, IdProvincia, Note FROM Clienti"));
    int righe = 0, persone = 0, aziende = 0, noteDueRighe = 0;
    QSet<QString> partite;
    while (q.next()) {
        ++righe;
        const QString codice = q.value(0).toString();
        const QString tipo = q.value(2).toString();
        const QString piva = q.value(3).toString();
        const QString cf = q.value(4).toString();
        EXPECT_EQ(codice.size(), 5) << codice.toStdString();
        EXPECT_FALSE(q.value(1).toString().isEmpty());
        EXPECT_EQ(q.value(5).toString().size(), 5) << codice.toStdString();  // CAP
        EXPECT_EQ(q.value(6).toString().size(), 2) << codice.toStdString();  // province
        if (tipo == QLatin1String("P")) {
            ++persone;
            EXPECT_TRUE(piva.isEmpty());
            EXPECT_TRUE(ControllaCodiceFiscale(cf)) << codice.toStdString() << ' ' << cf.toStdString();
        } else {
            ++aziende;
            EXPECT_EQ(ControllaPartitaIva(piva, QStringLiteral("IT")), 0) << codice.toStdString() << ' ' << piva.toStdString();
            EXPECT_EQ(cf, piva);
            EXPECT_FALSE(partite.contains(piva)) << piva.toStdString();
            partite.insert(piva);
        }
        const QString note = q.value(7).toString();
        if (!note.isEmpty()) {
            EXPECT_EQ(note.count(QStringLiteral("\r\n")), 1) << codice.toStdString();
            ++noteDueRighe;
        }
    }
    EXPECT_GE(righe, 2000);
    EXPECT_GT(persone, 500);
    EXPECT_GT(aziende, 1000);
    EXPECT_GT(noteDueRighe, 100);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = '00123'")).toString().isEmpty(), false);
    // A changed check digit is refused: the test sees real checks, not a routine that says yes.
    const QString cf = db.ValoreSQL(QStringLiteral("SELECT CodFiscale FROM Clienti WHERE TipoCliente = 'P' ORDER BY IdConto")).toString();
    QString sbagliato = cf;
    sbagliato[15] = QChar(cf.at(15) == u'A' ? u'B' : u'A');
    EXPECT_FALSE(ControllaCodiceFiscale(sbagliato));
}
