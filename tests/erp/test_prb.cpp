// The production rules module: its creation and datasets, the settings it reads, the job-event
// check, and the conventions its operations share for key lists and failures.
#include "ditta_erp.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "erp/production/dmis_prb.h"
#include "ui/forms/messaggi.h"

#include <stdexcept>

namespace
{
struct PrbModulo : DittaErp {
    std::unique_ptr<TDMISPrb> Modulo;
    PrbModulo()
    {
        for (const char *schema : {"/schema/calendari.sql", "/schema/cicli.sql", "/schema/matricole.sql", "/schema/matricole_produzione.sql",
                                   "/schema/terzisti.sql"})
            EseguiScriptSQL(Db, RisorsaErp(schema));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~PrbModulo() override { Modulo.reset(); }
};

// A replacing rule: every activity has events.
class TDMISPrbProva : public TDMISPrb {
public:
    using TDMISPrb::TDMISPrb;
    bool CheckEventiJob(int, int) override { return true; }
};
} // namespace

TEST_F(PrbModulo, CreazioneEGlobale)
{
    EXPECT_EQ(DMISPrb(), Modulo.get());
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMISPrb"));
    EXPECT_EQ(Modulo->FFTick, 0u);
    {
        TDMISPrbProva sostituto;
        sostituto.SetDatabase(&Db);
        ASSERT_EQ(DMISPrb(), &sostituto);
        EXPECT_TRUE(DMISPrb()->CheckEventiJob(1, 0));
    }
    EXPECT_EQ(DMISPrb(), nullptr);
}

// Every dataset of the table is made under its name; the production orders' lookup alone keeps its
// row; the client tables open on a condition that selects nothing.
TEST_F(PrbModulo, DatasetDelModulo)
{
    int lookup = 0;
    for (const TDefDatasetModulo &d : DefinizioniDatasetPrb()) {
        ASSERT_NE(Modulo->DataSetModulo(QLatin1String(d.Nome)), nullptr) << d.Nome;
        if (d.Genere == TGenereDatasetModulo::Lookup) {
            ++lookup;
            TXlkTable *lk = Modulo->Datasets().Lookup(QLatin1String(d.Nome));
            ASSERT_NE(lk, nullptr) << d.Nome;
            EXPECT_EQ(lk->Ottimizza(), QLatin1String(d.Nome) == QLatin1String("lkPRDODP")) << d.Nome;
        }
        if (d.Genere == TGenereDatasetModulo::TabellaClient) {
            ASSERT_NE(Modulo->Datasets().TabellaClient(QLatin1String(d.Nome)), nullptr) << d.Nome;
            const QString chiave = QString::fromLatin1(d.Chiave).section(QLatin1Char(';'), 0, 0);
            EXPECT_EQ(QLatin1String(d.FiltroVuoto), chiave + QStringLiteral(" = -1")) << d.Nome;
            TXClientTable *t = Modulo->Datasets().TabellaClient(QLatin1String(d.Nome));
            EXPECT_NO_THROW(t->Open()) << d.Nome;
            EXPECT_TRUE(t->Active() && t->Eof()) << d.Nome;
            t->Close();
        }
        // The production tables the module reads are in the company schema (the phase registry
        // and the production document reasons come with the registries).
        if (*d.Tabella && QLatin1String(d.Tabella) != QLatin1String("CLVFasi") &&
            QLatin1String(d.Tabella) != QLatin1String("PRDCausaliBP"))
            EXPECT_NO_THROW(Esegui(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(d.Tabella))) << d.Nome;
    }
    EXPECT_EQ(lookup, 17);
    EXPECT_NE(Modulo->Datasets().DatasetClient(QStringLiteral("cdsPRDTempiConsegna")), nullptr);
    EXPECT_NE(Modulo->Datasets().Query(QStringLiteral("TRSQAppo")), nullptr);
}

// Without settings the defaults hold; the company's rows of SPRB 01 to 03 and SLOT 01 replace them.
TEST_F(PrbModulo, Impostazioni)
{
    TImpostazioniPrb s = LeggiImpostazioniPrb();
    EXPECT_TRUE(s.IdUnitaProd.isEmpty());
    EXPECT_FALSE(s.FlUnitaProdMultiple);
    EXPECT_FALSE(s.FlCodCicloAuto);
    EXPECT_FALSE(s.FlOrdiniAperti);
    EXPECT_EQ(s.FlGesCostoForf, 0);
    EXPECT_TRUE(s.IdLottoBase.isEmpty());

    Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'SPRB'"));
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES "
                          "('SPRB', '01', 'IdUnitaProd=UP1\r\nFlUnitaProdMultiple=1\r\nIdClienteMagazzino=C0001'), "
                          "('SPRB', '02', 'FlGesAlternative=1\r\nFlCodCicloAuto=1'), "
                          "('SPRB', '03', 'FlOrdiniAperti=1\r\nFlGesCostoForf=2')"));
    Config(QStringLiteral("SLOT"), QStringLiteral("IdLottoBase=BASE"));
    s = LeggiImpostazioniPrb();
    EXPECT_EQ(s.IdUnitaProd, QStringLiteral("UP1"));
    EXPECT_TRUE(s.FlUnitaProdMultiple);
    EXPECT_FALSE(s.FlUPCollegate);
    EXPECT_EQ(s.IdClienteMagazzino, QStringLiteral("C0001"));
    EXPECT_TRUE(s.FlGesAlternative);
    EXPECT_FALSE(s.FlTipoAltPref);
    EXPECT_TRUE(s.FlCodCicloAuto);
    EXPECT_TRUE(s.FlOrdiniAperti);
    EXPECT_EQ(s.FlGesCostoForf, 2);
    EXPECT_EQ(s.IdLottoBase, QStringLiteral("BASE"));
}

// Events count for their own work order and activity only: activity 0 is the events recorded
// without one, not "any activity"; the statement is closed after every answer.
TEST_F(PrbModulo, CheckEventiJob)
{
    Esegui(QStringLiteral("INSERT INTO PRDEventiJob (KEvento, KODL, KODLSK) VALUES (1, 5, 0), (2, 5, 7), (3, 6, 7)"));
    struct Caso {
        int KODL, KODLSK;
        bool atteso;
    };
    const Caso casi[] = {{5, 0, true}, {5, 7, true}, {6, 7, true}, {6, 0, false}, {7, 0, false}, {5, 8, false}, {0, 0, false},
                         {-1, -1, false}};
    TXSQLDataSet *q = Modulo->Datasets().SQL(QStringLiteral("XSQLCheckEventiJob"));
    for (const Caso &c : casi) {
        EXPECT_EQ(Modulo->CheckEventiJob(c.KODL, c.KODLSK), c.atteso) << c.KODL << "/" << c.KODLSK;
        EXPECT_FALSE(q->Active());
    }
}

// A company without the job events table: the error reaches the caller and the statement is closed.
TEST_F(PrbModulo, CheckEventiJobSenzaTabella)
{
    Esegui(QStringLiteral("DROP TABLE PRDEventiJob"));
    EXPECT_THROW(Modulo->CheckEventiJob(1, 0), std::exception);
    EXPECT_FALSE(Modulo->Datasets().SQL(QStringLiteral("XSQLCheckEventiJob"))->Active());
}

TEST(PrbChiavi, ElencoCostruito)
{
    EXPECT_EQ(ElencoChiaviPrb({}), QString());
    EXPECT_EQ(ElencoChiaviPrb({7}), QStringLiteral("7"));
    EXPECT_EQ(ElencoChiaviPrb({7, -2, 9000000000LL}), QStringLiteral("7, -2, 9000000000"));
}

// A received list is trimmed and loses one final ","; anything but integers between the commas
// refuses the whole list, so nothing of it reaches a statement.
TEST(PrbChiavi, ListaRicevuta)
{
    struct Caso {
        const char *lista;
        const char *atteso; // nullptr: refused
    };
    const Caso casi[] = {
        {"1,2,3", "1, 2, 3"},      {" 1, 2 ,3 ", "1, 2, 3"}, {"4,", "4"},      {"4, ", "4"},   {"", ""},
        {"  ", ""},                {",", ""},                {"1,,2", nullptr}, {"1;2", nullptr}, {"1,a", nullptr},
        {"1,2,,", nullptr},        {"1) OR (1=1", nullptr},  {"1.5", nullptr}, {"-3,0", "-3, 0"},
    };
    for (const Caso &c : casi) {
        const std::optional<QString> r = ListaChiaviSQLPrb(QLatin1String(c.lista));
        if (c.atteso) {
            ASSERT_TRUE(r.has_value()) << c.lista;
            EXPECT_EQ(*r, QLatin1String(c.atteso)) << c.lista;
        } else {
            EXPECT_FALSE(r.has_value()) << c.lista;
        }
    }
    EXPECT_EQ(MessaggioListaNonValidaPrb(QStringLiteral("1;2")), QStringLiteral("Elenco chiavi non valido <1;2>"));
}

// With an error text: cleared first, the failure's message left in it, nothing shown. Without: the
// failure shown as a warning, false.
TEST(PrbErrori, ErrMsgEAvviso)
{
    UiScriptata ui;
    QString err = QStringLiteral("vecchio");
    EXPECT_TRUE(EseguiConErrMsgPrb(err, [] { return true; }));
    EXPECT_TRUE(err.isEmpty());
    err = QStringLiteral("vecchio");
    EXPECT_FALSE(EseguiConErrMsgPrb(err, []() -> bool { throw EXError(QStringLiteral("Ordine non trovato")); }));
    EXPECT_EQ(err, QStringLiteral("Ordine non trovato"));
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());

    EXPECT_FALSE(EseguiConAvvisoPrb([]() -> bool { throw std::runtime_error("guasto"); }));
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(ui.MessaggiPersonalizzati[0].testo, QStringLiteral("guasto"));
    EXPECT_EQ(ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_TRUE(EseguiConAvvisoPrb([] { return true; }));
    EXPECT_EQ(ui.MessaggiPersonalizzati.size(), 1);
}
