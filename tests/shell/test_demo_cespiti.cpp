// The demo's fixed assets: the yearly totals and the cards' depreciation, supplier and disposal
// fields are exactly what the asset module gives posting the demo's movements one by one; the
// sold, disposed and tax-credit cards answer the module's state, sale and check rules.

#include "accounting/cespiti/dmib_ces.h"
#include "context/config/config_ditta.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "shell/demo.h"

#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace
{
// Checks the demo company's fixed assets against the asset module working on the same database.
// The demo environment is prepared once for the suite, while connections, module and company
// settings are made anew for each test. One test asks the module for states, dates, movement
// checks and a sale. The other takes a snapshot of totals and cards as text, clears them, posts
// the stored movements again and compares. What that replay writes stays in the shared demo, so it
// has to run after the test that reads the cards.
class DemoCespiti : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        // The redirection comes before the demo is prepared because Qt applies the path only to
        // settings objects created afterwards.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir->filePath(QStringLiteral("impostazioni")));
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete Demo;
        delete Dir;
    }
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Ces = std::make_unique<TDMIBCes>();
        Ces->SetDatabase(Connessioni->Azienda.get());
        Config = std::make_unique<TXKP7Config>(Connessioni->Azienda.get());
        ConfigDitta = Config.get();
        // Three years past the first accounting year: if the journal counters start in 2021, Anno
        // is 2024 and Anno - 3 is 2021 again.
        Anno = Valore(QStringLiteral("SELECT MIN(Esercizio) + 3 FROM ProtContabili")).toInt();
    }
    void TearDown() override
    {
        // The global points into this fixture, so it is cleared before Config dies with it; a
        // pointer set by someone else in the meantime is left alone.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Ces.reset();
        Connessioni.reset();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    // Each row becomes one string with its fields joined by a space, so whole results compare with
    // a single equality. NULL reads as empty text: the fields 1, NULL, 5 give "1", two spaces and
    // "5".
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
        // Only the first key field enters the condition: "IdScheda;Esercizio" gives "IdScheda =
        // -1".
        t->SetXWhereVuoto(chiave.section(QLatin1Char(';'), 0, 0) + QStringLiteral(" = -1"));
        t->Open();
        return t;
    }

    static QTemporaryDir *Dir;
    static TAmbienteDemo *Demo;
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBCes> Ces;
    std::unique_ptr<TXKP7Config> Config;
    int Anno = 0;
};
QTemporaryDir *DemoCespiti::Dir = nullptr;
TAmbienteDemo *DemoCespiti::Demo = nullptr;

TEST_F(DemoCespiti, StatiVenditeEControlliDelleSchede)
{
    int stato = -1;
    // The cards in use, the book printed up to last year, the checks of the sold and disposed cards.
    EXPECT_TRUE(Ces->LeggiStatoCespite(Anno, 1, stato));
    EXPECT_EQ(stato, 0);
    EXPECT_TRUE(Ces->LeggiStatoCespite(Anno, 4, stato));
    EXPECT_EQ(Ces->LeggiEsercizioBase(), Anno);
    TDateTime data = 0;
    int esercizio = 0;
    Ces->CalcoloDataLibro(data, esercizio);
    EXPECT_EQ(esercizio, Anno - 1);
    EXPECT_THROW(Ces->ControllaCausaleMovimentoCespite(QStringLiteral("VEN"), 2, EncodeDate(Anno, 3, 1)), EXError);
    EXPECT_THROW(Ces->ControllaCausaleMovimentoCespite(QStringLiteral("AMO"), 3, EncodeDate(Anno, 3, 1)), EXError);
    EXPECT_NO_THROW(Ces->ControllaCausaleMovimentoCespite(QStringLiteral("AMO"), 1, EncodeDate(Anno, 3, 1)));
    // The press is second-hand: its one year of anticipated depreciation is taken.
    EXPECT_THROW(Ces->ControllaCausaleMovimentoCespite(QStringLiteral("AMA"), 4, EncodeDate(Anno, 3, 1)), EXError);
    // The lathe fully sold now: its funds come back and the proceeds above the residual are a gain.
    std::vector<TDatiVenScheda> righe;
    // The size is asserted because the rows are indexed below. The figures agree: 50000 less 15000
    // of funds leaves 35000, and 40000 of proceeds exceeds that by 5000.
    ASSERT_EQ(Ces->CalcoloVendita(1, Anno - 3, Anno, 2, false, 50000, 0, 40000, righe), 2);
    EXPECT_EQ(righe[0].IdCausale, QStringLiteral("FOS"));
    EXPECT_EQ(righe[0].Importo, 15000);
    EXPECT_EQ(righe[1].IdCausale, QStringLiteral("PLU"));
    EXPECT_EQ(righe[1].Importo, 5000);
}

// Last: it posts the demo's movements again into the demo's own tables.
TEST_F(DemoCespiti, TotaliUgualiAiMovimentiRegistrati)
{
    const QString totali = QStringLiteral("SELECT * FROM TotaliCespiti ORDER BY IdScheda, Esercizio");
    const QString schede = QStringLiteral("SELECT IdScheda, FlStato, DataCessione, DataInizioAmm, IdFornitoreTp, "
                                          "IdFornitore, EsercizioAmmFis, NumEserciziAnt FROM SchedeCespiti ORDER BY "
                                          "IdScheda");
    const QStringList totaliDemo = Righe(totali);
    const QStringList schedeDemo = Righe(schede);
    ASSERT_EQ(schedeDemo.size(), 5);
    ASSERT_FALSE(totaliDemo.isEmpty());
    // Totals and derived card fields are emptied after the snapshot, so the final match can come
    // only from the replay.
    Connessioni->Azienda->Esegui(QStringLiteral("DELETE FROM TotaliCespiti"));
    Connessioni->Azienda->Esegui(QStringLiteral("UPDATE SchedeCespiti SET FlStato = 0, DataCessione = NULL, DataInizioAmm = "
                                                "NULL, IdFornitoreTp = '', IdFornitore = '', EsercizioAmmFis = 0, "
                                                "NumEserciziAnt = 0"));
    // The tables are opened after the clearing, so none can have loaded the old values.
    auto mov = Tabella(QStringLiteral("MovCespiti"), QStringLiteral("KMovCes"));
    auto causali = Tabella(QStringLiteral("CausaliCespiti"), QStringLiteral("IdCausale"));
    auto tot = Tabella(QStringLiteral("TotaliCespiti"), QStringLiteral("IdScheda;Esercizio"));
    auto sch = Tabella(QStringLiteral("SchedeCespiti"), QStringLiteral("IdScheda"));
    for (const QString &k : Righe(QStringLiteral("SELECT KMovCes FROM MovCespiti ORDER BY KMovCes"))) {
        // The posting call takes no movement key, so the table must already stand on the movement;
        // ascending KMovCes fixes the order.
        ASSERT_TRUE(mov->Locate(QStringLiteral("KMovCes"), k.toInt(), {}));
        ASSERT_TRUE(Ces->AggiornaTotaliSchede(false, mov.get(), causali.get(), tot.get(), sch.get()))
            << k.toStdString() << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();
    }
    EXPECT_EQ(Righe(totali), totaliDemo);
    EXPECT_EQ(Righe(schede), schedeDemo);
}
} // namespace
