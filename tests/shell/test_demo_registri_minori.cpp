// The demo's reclassified balance and courier movements as their modules read them: every courier
// movement is what the courier module writes again for its delivery note (tariff, bracket, fee,
// number), the collected one is told apart, and the indices evaluate over the demo's quarters.

#include "accounting/bilancio/dmib_abi.h"
#include "accounting/registri/dmib_cor.h"
#include "context/dmi_base.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "demo_condivisa.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace
{
// Drives the courier and balance-index modules on the demo company's database and compares their
// results with the rows already stored there. SetUp opens the connections and then refills the
// process-wide list of movement types, which needs a query; TearDown empties that list and resets
// the current user, so neither leaks into later tests. Expected and actual data meet as lists of
// strings built by Righe, while Tabella supplies the live datasets that the courier module reads
// and writes.
class DemoRegistriMinori : public ProvaSuDemo<DemoRegistriMinori> {
protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        TipiMovScadenza().Clear();
        // Entries take the form type=flag. The list is cleared first because leftovers from an
        // earlier test would otherwise mix with the rows read here.
        QSqlQuery q = Connessioni->Azienda->Esegui(
            QStringLiteral("SELECT IdTipoMovimento, FlTipoPagamento FROM TipiMovScadenze WHERE FlScadenza = 1"));
        while (q.next())
            TipiMovScadenza().Add(q.value(0).toString() + QLatin1Char('=') + q.value(1).toString());
        Formati().SetDecimali(fnValoreIT, 2);
    }
    void TearDown() override
    {
        TipiMovScadenza().Clear();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Flattens a result to one string per row with fields joined by a blank, so a whole query can
    // be checked with a single comparison. A NULL field becomes an empty string, which leaves two
    // blanks in a row.
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Connessioni->Azienda->Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    std::unique_ptr<TXClientTable> Tabella(const QString &nome, const QString &chiave)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(Connessioni->Azienda.get());
        t->SetXTableName(nome);
        t->SetIndexFieldNames(chiave);
        t->SetXWhereVuoto(chiave + QStringLiteral(" = -1"));
        t->Open();
        return t;
    }
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
};

TEST_F(DemoRegistriMinori, MovimentiCorrieriComeLiScriveIlModulo)
{
    const QString movimenti = QStringLiteral(
        "SELECT KBolleCliT, AnnoMovimento, NumMovimento, IdSpedizione, IdTariffa, PesoLordo, NumeroColli, "
        "ImpDirittoFisso, Tariffa, Inoltro, ImpContrassegno, PercIncasso, DirittoIncasso, ImpMinimoGar, "
        "NumContrassegno FROM MovCorrieri ORDER BY KBolleCliT");
    // Snapshot taken before the module touches the table; ordering by note key keeps it comparable
    // row by row with the second reading.
    const QStringList prima = Righe(movimenti);
    ASSERT_EQ(prima.size(), 4);
    // One by cash on delivery.
    EXPECT_EQ(Righe(QStringLiteral("SELECT COUNT(*) FROM MovCorrieri WHERE ImpContrassegno > 0")),
              QStringList{QStringLiteral("1")});

    TDMIBCor cor;
    cor.SetDatabase(Connessioni->Azienda.get());
    auto mov = Tabella(QStringLiteral("MovCorrieri"), QStringLiteral("KMovCorrieri"));
    auto teste = Tabella(QStringLiteral("BolleCliTeste"), QStringLiteral("KBolleCliT"));
    // The LEFT JOIN keeps a note that has a courier but no movement, with a cash amount of 0. Such
    // a note would raise the count below above 4 instead of passing unnoticed.
    QSqlQuery q = Connessioni->Azienda->Esegui(
        QStringLiteral("SELECT B.KBolleCliT, COALESCE(M.ImpContrassegno, 0) FROM BolleCliTeste B LEFT JOIN MovCorrieri M "
                       "ON M.KBolleCliT = B.KBolleCliT WHERE B.IdSpedizione1 <> '' ORDER BY B.KBolleCliT"));
    int note = 0;
    while (q.next()) {
        ++note;
        // The module works on the row where the header table stands, so a failed Locate has to
        // stop the test before another note's movement is rewritten.
        ASSERT_TRUE(teste->Locate(QStringLiteral("KBolleCliT"), q.value(0).toInt(), {}));
        EXPECT_TRUE(cor.AggiornaMovCorrieri(mov.get(), teste.get(), 0, q.value(1).toDouble())) << q.value(0).toInt();
    }
    EXPECT_EQ(note, 4);
    // The snapshot includes NumMovimento and NumContrassegno, so rewriting must keep the numbers
    // already given as well as the amounts.
    EXPECT_EQ(Righe(movimenti), prima);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
    const int anno = QDate::currentDate().year();
    // Four movements, counter still at 4: the second writing has drawn no new number.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Progressivo FROM ProtSpedizioni WHERE Anno = %1").arg(anno)),
              QStringList{QStringLiteral("4")});

    ASSERT_TRUE(teste->Locate(QStringLiteral("KBolleCliT"), 10, {}));
    EXPECT_EQ(cor.TestMovCorrieri(0, anno, teste->FieldByName(QStringLiteral("Serie"))->AsInteger(),
                                  teste->FieldByName(QStringLiteral("Numero"))->AsInteger()),
              2);
    ASSERT_TRUE(teste->Locate(QStringLiteral("KBolleCliT"), 1, {}));
    EXPECT_EQ(cor.TestMovCorrieri(0, anno, teste->FieldByName(QStringLiteral("Serie"))->AsInteger(),
                                  teste->FieldByName(QStringLiteral("Numero"))->AsInteger()),
              1);
}

TEST_F(DemoRegistriMinori, IndiciSuiTrimestri)
{
    TDMIBAbi abi;
    abi.SetDatabase(Connessioni->Azienda.get());
    const int anno = QDate::currentDate().year();
    // Periods are named year plus quarter: in 2025 these two would be 2025T1 and 2024T4, adjacent
    // quarters across the year's end.
    const QString primo = QString::number(anno) + QStringLiteral("T1");
    const QString ultimo = QString::number(anno - 1) + QStringLiteral("T4");
    const auto saldo = [&](const QString &periodo) {
        return Connessioni->Azienda
            ->ValoreSQL(QStringLiteral("SELECT Saldo FROM RBValoriBil WHERE IdModello = 'CEE' AND IdVoce = 'RIC' AND "
                                       "IdPeriodo = '%1'")
                            .arg(periodo))
            .toDouble();
    };
    // A missing row reads as 0, so this guards both against absent data and against the division
    // below.
    ASSERT_GT(saldo(primo), 0);
    EXPECT_NEAR(abi.CalcolaValoreIndice(QStringLiteral("CEE"), primo, 0, QStringLiteral("CRESC")), saldo(ultimo) / saldo(primo),
                1e-9);
    // The four-quarter window ends with the period asked for and reaches back into the previous
    // year, so the average must cross the year boundary.
    const QString anni[] = {QString::number(anno - 1) + QStringLiteral("T2"), QString::number(anno - 1) + QStringLiteral("T3"),
                            ultimo, primo};
    double somma = 0;
    for (const QString &p : anni)
        somma += saldo(p);
    EXPECT_NEAR(abi.CalcolaValoreIndice(QStringLiteral("CEE"), primo, 0, QStringLiteral("MEDIA4")), somma / 4, 1e-6);
    EXPECT_GT(abi.CalcolaValoreIndice(QStringLiteral("CEE"), primo, 0, QStringLiteral("MOL")), 0);
}
} // namespace
