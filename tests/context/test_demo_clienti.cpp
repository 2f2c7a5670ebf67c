// The demo company's accounts, as the demo makes them: valid VAT numbers and tax codes by the
// routines the client itself checks them with, codes of eight digits, rows that point at rows
// that exist, and the dictionary describing every column the tables have.

#include "context/routine_numeriche.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, "/") + QString::fromLatin1(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return QString::fromUtf8(f.readAll());
}

// Every account of the four kinds, one select.
const QString Conti = QStringLiteral(
    "(SELECT 'CL' AS Tp, IdConto, IdContoTp, RagioneSociale, PartitaIVA, IdStato, IdAgente1, IdAgente2 FROM Clienti "
    "UNION ALL SELECT 'FO', IdConto, IdContoTp, RagioneSociale, PartitaIVA, IdStato, IdAgente1, IdAgente2 FROM Fornitori "
    "UNION ALL SELECT 'CP', IdConto, IdContoTp, RagioneSociale, PartitaIVA, IdStato, IdAgente1, IdAgente2 "
    "FROM ClientiProvv "
    "UNION ALL SELECT 'FP', IdConto, IdContoTp, RagioneSociale, PartitaIVA, IdStato, IdAgente1, IdAgente2 "
    "FROM FornitoriProvv)");

struct DemoConti : ::testing::Test {
    QTemporaryDir Dir;
    TXDatabase Db;
    void SetUp() override
    {
        const QString file = Dir.filePath(QStringLiteral("demo.db"));
        CreaDatabaseSQLite(file, Risorsa("schema/azienda.sql") + QLatin1Char('\n') + Risorsa("demo/clienti.sql"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
    }
    int Conta(const QString &sql) { return Db.ValoreSQL(sql).toInt(); }
    QDate Data(const char *sql)
    {
        return QDate::fromString(Db.ValoreSQL(QString::fromLatin1(sql)).toString().left(10), Qt::ISODate);
    }
};
}  // namespace

TEST_F(DemoConti, PartiteIvaECodiciFiscaliValidiENoteSuDueRighe)
{
    // The provisional accounts already defined repeat the VAT number of the account they became.
    QSqlQuery q = Db.Esegui(QStringLiteral(
        "SELECT 'CL', IdConto, FlPrivato, PartitaIVA, CodiceFiscale, IdCap, IdProvincia, Note01, IdContoRif FROM Clienti "
        "UNION ALL SELECT 'FO', IdConto, FlPrivato, PartitaIVA, CodiceFiscale, IdCap, IdProvincia, Note01, IdContoRif "
        "FROM Fornitori "
        "UNION ALL SELECT 'CP', IdConto, 0, PartitaIVA, CodiceFiscale, IdCap, IdProvincia, Note01, '' FROM ClientiProvv "
        "WHERE IdCliente = '' "
        "UNION ALL SELECT 'FP', IdConto, 0, PartitaIVA, CodiceFiscale, IdCap, IdProvincia, Note01, '' "
        "FROM FornitoriProvv WHERE IdFornitore = ''"));
    const QRegularExpression otto(QStringLiteral("^\\d{8}$"));
    QSet<QString> partite;
    int persone = 0, aziende = 0, noteDueRighe = 0;
    while (q.next()) {
        const std::string conto = QString(q.value(0).toString() + q.value(1).toString()).toStdString();
        const QString piva = q.value(3).toString();
        const QString cf = q.value(4).toString();
        EXPECT_TRUE(otto.match(q.value(1).toString()).hasMatch()) << conto;
        EXPECT_EQ(q.value(5).toString().size(), 5) << conto;  // CAP
        EXPECT_EQ(q.value(6).toString().size(), 2) << conto;  // province
        if (piva.isEmpty()) {
            ++persone;
            EXPECT_TRUE(ControllaCodiceFiscale(cf)) << conto << ' ' << cf.toStdString();
        } else {
            ++aziende;
            EXPECT_EQ(q.value(2).toInt(), 0) << conto;
            EXPECT_EQ(ControllaPartitaIva(piva, QStringLiteral("IT")), 0) << conto << ' ' << piva.toStdString();
            EXPECT_EQ(cf, piva);
            // One VAT number is one company: only a customer and the supplier it points at share one.
            if (q.value(8).toString().isEmpty()) {
                EXPECT_FALSE(partite.contains(piva)) << conto << ' ' << piva.toStdString();
            }
            partite.insert(piva);
        }
        const QString note = q.value(7).toString();
        if (!note.isEmpty()) {
            EXPECT_EQ(note.count(QStringLiteral("\r\n")), 1) << conto;
            ++noteDueRighe;
        }
    }
    EXPECT_GT(persone, 500);
    EXPECT_GT(aziende, 2000);
    EXPECT_GT(noteDueRighe, 100);
    // A changed check digit is refused: the test sees real checks, not a routine that says yes.
    const QString cf =
        Db.ValoreSQL(QStringLiteral("SELECT CodiceFiscale FROM Clienti WHERE FlPrivato = 1 ORDER BY IdConto")).toString();
    QString sbagliato = cf;
    sbagliato[15] = QChar(cf.at(15) == u'A' ? u'B' : u'A');
    EXPECT_FALSE(ControllaCodiceFiscale(sbagliato));
}

TEST_F(DemoConti, QuantiECollegatiARigheCheEsistono)
{
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti")), 3000);
    EXPECT_GE(Conta(QStringLiteral("SELECT COUNT(*) FROM Fornitori")), 200);
    EXPECT_GE(Conta(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv WHERE IdCliente = '' AND DataDefStato IS NULL")),
              24);
    EXPECT_GE(Conta(QStringLiteral("SELECT COUNT(*) FROM FornitoriProvv WHERE IdFornitore = '' AND DataDefStato IS NULL")),
              12);
    EXPECT_GE(Conta(QStringLiteral("SELECT COUNT(DISTINCT IdContoTp || IdConto) FROM Destinazioni")), 300);
    EXPECT_GE(Conta(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE EMail LIKE '%_@_%._%'")), 2000);

    // Each table holds its own kind only.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ") + Conti + QStringLiteral(" WHERE Tp <> IdContoTp")), 0);
    // No destination nor contact person without its account; numbered 1, 2, ... per account.
    for (const char *t : {"Destinazioni", "Contatti"}) {
        const QString tabella = QString::fromLatin1(t);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM %1 D WHERE NOT EXISTS (SELECT 1 FROM %2 A WHERE "
                                       "A.Tp = D.IdContoTp AND A.IdConto = D.IdConto)")
                            .arg(tabella, Conti)),
                  0)
            << t;
        const QString numero = tabella == QLatin1String("Contatti") ? QStringLiteral("Progressivo")
                                                                    : QStringLiteral("IdDestinazione");
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT MIN(%1) AS A, MAX(%1) AS B, COUNT(*) AS N FROM %2 "
                                       "GROUP BY IdContoTp, IdConto) WHERE A <> 1 OR B <> N")
                            .arg(numero, tabella)),
                  0)
            << t;
    }
    // Contact persons are found by their e-mail: one address, one person.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT EMail) FROM Contatti")), 0);
    // At most one legal seat in use per account.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Destinazioni WHERE FlTipo = 1 AND "
                                   "FlUtilizzo = 0 GROUP BY IdContoTp, IdConto HAVING COUNT(*) > 1)")),
              0);
    // Agents and states are in their tables.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ") + Conti +
                    QStringLiteral(" A WHERE (A.IdAgente1 <> '' AND A.IdAgente1 NOT IN (SELECT IdAgente FROM Agenti)) OR "
                                   "(A.IdAgente2 <> '' AND A.IdAgente2 NOT IN (SELECT IdAgente FROM Agenti)) OR "
                                   "A.IdStato NOT IN (SELECT IdStato FROM StatoConti)")),
              0);
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdStato = 9")), 0);

    // An obsolete account has its date, the others none; its alternative is a customer in use.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE (IdStato = 10) <> (DataObsoleto IS NOT NULL)")), 0);
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdContoAlter <> ''")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti C WHERE IdContoAlter <> '' AND NOT EXISTS (SELECT 1 FROM "
                                   "Clienti A WHERE A.IdConto = C.IdContoAlter AND A.IdStato = 0)")),
              0);
    // A customer that also supplies: each points at the other, with one VAT number.
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdContoRif <> ''")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti C WHERE IdContoRif <> '' AND NOT EXISTS (SELECT 1 FROM "
                                   "Fornitori F WHERE F.IdConto = C.IdContoRif AND F.IdContoRif = C.IdConto AND "
                                   "F.IdIso = C.IdIso AND F.PartitaIVA = C.PartitaIVA)")),
              0);
    // A defined provisional account names the account it became, with the same VAT number.
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv WHERE IdCliente <> ''")), 0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv P WHERE IdCliente <> '' AND (DataDefStato IS NULL "
                                   "OR NOT EXISTS (SELECT 1 FROM Clienti C WHERE C.IdConto = P.IdCliente AND "
                                   "C.PartitaIVA = P.PartitaIVA))")),
              0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM FornitoriProvv P WHERE IdFornitore <> '' AND (DataDefStato IS "
                                   "NULL OR NOT EXISTS (SELECT 1 FROM Fornitori F WHERE F.IdConto = P.IdFornitore AND "
                                   "F.PartitaIVA = P.PartitaIVA))")),
              0);
    // Each customer has its balances row, with the credit limit.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti C INNER JOIN SaldiCliFor S ON S.IdContoTp = "
                                   "C.IdContoTp AND S.IdConto = C.IdConto")),
              3000);
    EXPECT_GT(Conta(QStringLiteral("SELECT COUNT(*) FROM SaldiCliFor WHERE Fido >= 1000")), 500);

    // A new account of any kind is offered a code after the last one; the provisional customers'
    // counter stands past it, as after prospects deleted.
    for (const char *t : {"Clienti", "Fornitori", "ClientiProvv", "FornitoriProvv"}) {
        const QString tabella = QString::fromLatin1(t);
        const int contatore =
            Conta(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = '%1_CP'").arg(tabella));
        const int ultimo = Conta(QStringLiteral("SELECT MAX(CAST(IdConto AS INTEGER)) FROM %1").arg(tabella));
        if (tabella == QLatin1String("ClientiProvv"))
            EXPECT_GT(contatore, ultimo);
        else
            EXPECT_EQ(contatore, ultimo) << t;
    }
}

// Dates are of the day the demo is made: the newest customers are of these days, nothing is later.
TEST_F(DemoConti, DateRelativeAlGiornoDellaDemo)
{
    const QDate oggi = QDate::currentDate();
    const QDate ultima = Data("SELECT MAX(DataCreazione) FROM Clienti");
    EXPECT_LE(ultima, oggi);
    EXPECT_GE(ultima, oggi.addDays(-7));
    EXPECT_LE(Data("SELECT MIN(DataCreazione) FROM Clienti"), oggi.addYears(-10));
    for (const char *sql : {"SELECT MAX(DataModifica) FROM Clienti", "SELECT MAX(DataObsoleto) FROM Clienti",
                            "SELECT MAX(DataCreazione) FROM Contatti", "SELECT MAX(DataDefStato) FROM ClientiProvv",
                            "SELECT MAX(DataCreazione) FROM Destinazioni"}) {
        const QDate d = Data(sql);
        EXPECT_TRUE(d.isValid()) << sql;
        EXPECT_LE(d, oggi) << sql;
    }
    // Nothing changed before it was made, no person or seat before its account.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE DataModifica < DataCreazione OR "
                                   "DataObsoleto < DataCreazione")),
              0);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM Contatti P INNER JOIN Clienti C ON P.IdContoTp = 'CL' AND "
                                   "C.IdConto = P.IdConto WHERE P.DataCreazione < C.DataCreazione")),
              0);
}

// The dictionary describes each table as it is: every column, with its size, and the kind of
// account a new row takes.
TEST_F(DemoConti, DizionarioUgualeAlleTabelle)
{
    const struct {
        const char *Tabella, *Tipo;
    } tabelle[] = {{"Clienti", "CL"},      {"Fornitori", "FO"},   {"ClientiProvv", "CP"},
                   {"FornitoriProvv", "FP"}, {"Destinazioni", ""}, {"Contatti", ""},
                   {"SaldiCliFor", ""},    {"Agenti", ""},        {"StatoConti", ""}};
    const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)"), QRegularExpression::CaseInsensitiveOption);
    for (const auto &t : tabelle) {
        const QString tabella = QString::fromLatin1(t.Tabella);
        auto def = Db.GetTabellaDef(tabella, QStringLiteral(".deft"));
        ASSERT_TRUE(def) << t.Tabella;
        QStringList colonne;
        QSqlQuery q = Db.Esegui(QStringLiteral("PRAGMA table_info(%1)").arg(tabella));
        while (q.next()) {
            const QString nome = q.value(1).toString();
            colonne << nome;
            const TXRigoTabDef *c = def->GetCampo(nome);
            ASSERT_NE(c, nullptr) << t.Tabella << '.' << nome.toStdString();
            const auto m = varchar.match(q.value(2).toString());
            EXPECT_EQ(c->TipoDati() == 0, m.hasMatch()) << t.Tabella << '.' << nome.toStdString();
            if (m.hasMatch()) {
                EXPECT_EQ(c->Lunghezza(), m.captured(1).toInt()) << t.Tabella << '.' << nome.toStdString();
            }
        }
        QStringList descritte;
        for (const auto &c : def->Lista())
            descritte << c->NomeCampo();
        EXPECT_EQ(descritte, colonne) << t.Tabella;
        if (*t.Tipo) {
            EXPECT_EQ(GetDefaultCampo(def.get(), QStringLiteral("IdContoTp")), QString::fromLatin1(t.Tipo));
        }
    }
}
