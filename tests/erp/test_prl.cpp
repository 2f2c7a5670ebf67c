// The production-forecast module: its datasets, the start-up's global, and the keeping of a forecast
// protocol's last number on a company table of protocols.
#include "ditta_erp.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "erp/production/dmis_prl.h"
#include "ui/forms/messaggi.h"

#include <QSqlQuery>

namespace
{
struct PrlProtocolli : DittaErp {
    std::unique_ptr<TDMISPRL> Modulo;
    std::unique_ptr<TXClientTable> Protocolli;
    PrlProtocolli()
    {
        EseguiScriptSQL(Db, RisorsaErp("/schema/cicli.sql"));
        Esegui(QStringLiteral("INSERT INTO ProtPrevProd (Anno, Serie, Progressivo) VALUES (2025, 1, 7), (2025, 2, 3)"));
        Modulo.reset(CreaDataModule<TDMISPRL>(nullptr));
        Modulo->SetDatabase(&Db);
        Protocolli = std::make_unique<TXClientTable>();
        Protocolli->SetDatabase(&Db);
        Protocolli->SetXTableName(QStringLiteral("ProtPrevProd"));
        Protocolli->SetIndexFieldNames(QStringLiteral("Anno;Serie"));
    }
    ~PrlProtocolli() override
    {
        Protocolli.reset();
        Modulo.reset();
    }
    int Progressivo(int serie)
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT Progressivo FROM ProtPrevProd WHERE Anno = 2025 AND Serie = %1").arg(serie));
        return q.next() ? q.value(0).toInt() : -1;
    }
};
} // namespace

TEST_F(PrlProtocolli, ModuloEDataset)
{
    EXPECT_EQ(DMISPRL(), Modulo.get());
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMISPRL"));
    for (const char *nome : {"lkCausaliPrevProd", "lkPrevProduzTeste", "lkProtPrevProd"})
        EXPECT_NE(dynamic_cast<TXlkTable *>(Modulo->DataSetModulo(QLatin1String(nome))), nullptr) << nome;
    TDataSet *causali = Modulo->DataSetModulo(QStringLiteral("lkCausaliPrevProd"));
    ASSERT_NE(causali->FindField(QStringLiteral("DsCausaleEstesa")), nullptr);
    EXPECT_EQ(causali->FindField(QStringLiteral("DsCausaleEstesa"))->Size(), 60);
    EXPECT_EQ(causali->FindField(QStringLiteral("IdCausale"))->Size(), 3);
    EXPECT_NE(causali->FindField(QStringLiteral("kTrasferimento")), nullptr);
    Modulo.reset();
    EXPECT_EQ(DMISPRL(), nullptr);
}

// A number used below the last leaves it; only the last can be given back; other kinds only check;
// the other series is never touched.
TEST_F(PrlProtocolli, ProgressivoNonScendeESoloLUltimoSiRestituisce)
{
    struct {
        int Numero, TipoAgg, Atteso;
    } casi[] = {
        {5, 0, 7}, {5, 1, 7}, {7, 1, 6}, {6, 1, 5}, {9, 0, 9}, {9, 2, 9}, {12, -1, 9}, {8, 0, 9},
    };
    for (const auto &c : casi) {
        EXPECT_TRUE(Modulo->SetProtocolloPrev(Protocolli.get(), 2025, 1, c.Numero, c.TipoAgg)) << c.Numero << "/" << c.TipoAgg;
        EXPECT_EQ(Progressivo(1), c.Atteso) << c.Numero << "/" << c.TipoAgg;
    }
    EXPECT_EQ(Progressivo(2), 3);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

// A year and series without a row: the warning, false, nothing changed; no table: the same, no crash.
TEST_F(PrlProtocolli, ProtocolloMancante)
{
    EXPECT_FALSE(Modulo->SetProtocolloPrev(Protocolli.get(), 2026, 1, 1, 0));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Aggiornamento protocolli disposizioni. Protocolli disposizioni non "
                                                   "trovati per anno <2026> serie <1>"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_EQ(Progressivo(1), 7);
    QSqlQuery q = Db.Esegui(QStringLiteral("SELECT COUNT(*) FROM ProtPrevProd"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);

    EXPECT_FALSE(Modulo->SetProtocolloPrev(nullptr, 2025, 1, 1, 0));
    EXPECT_EQ(Ui.MessaggiPersonalizzati.size(), 2);
}
