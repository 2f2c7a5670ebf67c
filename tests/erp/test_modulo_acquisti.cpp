// The purchasing module: its creation, its datasets and the account check of the postings.
#include "ditta_erp.h"

#include "data/dataset.h"
#include "data/lookup_table.h"
#include "erp/purchasing/dmis_acq.h"

#include <QSet>

namespace
{
// Creates the purchasing module on the company of DittaErp. The destructor releases it explicitly,
// before the base fixture and its database go.
struct ModuloAcquisti : DittaErp {
    std::unique_ptr<TDMISAcq> Modulo;
    ModuloAcquisti()
    {
        Modulo.reset(CreaDataModule<TDMISAcq>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~ModuloAcquisti() override { Modulo.reset(); }
};
}  // namespace

TEST_F(ModuloAcquisti, CreatoConNomeEAccesso)
{
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMISAcq"));
    // The global accessor follows the life of the module: it gives this instance while it exists
    // and null once it is destroyed.
    EXPECT_EQ(DMISAcq(), Modulo.get());
    Modulo.reset();
    EXPECT_EQ(DMISAcq(), nullptr);
}

TEST_F(ModuloAcquisti, DatasetDellaTabellaSulleLoroConnessioni)
{
    QSet<QString> nomi;
    for (const TDefDatasetModulo &d : DefinizioniDatasetAcq()) {
        const QString nome = QLatin1String(d.Nome);
        // Names are compared in lower case, so two that differ just by case count as duplicates.
        EXPECT_FALSE(nomi.contains(nome.toLower())) << d.Nome;
        nomi.insert(nome.toLower());
        EXPECT_NE(Modulo->DataSetModulo(nome), nullptr) << d.Nome;
        // Only the simulation's journal rows live in the local work database.
        EXPECT_EQ(QLatin1String(d.Alias) == QLatin1String("LocalDatabase"), nome == QLatin1String("tmpMovCon")) << d.Nome;
        // Each client table on the company must declare the condition that opens it empty; the
        // local tmpMovCon is exempt.
        if (d.Genere == TGenereDatasetModulo::TabellaClient && nome != QLatin1String("tmpMovCon")) {
            EXPECT_STRNE(d.FiltroVuoto, "") << d.Nome;
        }
    }
    EXPECT_EQ(Modulo->DataSetModulo(QStringLiteral("lkNessuno")), nullptr);
    // The purchase documents' lookups read the company.
    for (const char *nome : {"lkBolleForTeste", "lkFattureForTeste", "lkFattureForTot"}) {
        TXlkTable *lk = Modulo->Datasets().Lookup(QLatin1String(nome));
        ASSERT_NE(lk, nullptr) << nome;
        lk->Open();
        EXPECT_TRUE(lk->Active()) << nome;
        lk->Close();
    }
}

// An account is valid when its type and code exist together and its state is below the limit. O'K
// has state 1, so limit 1 refuses it and limit 2 accepts it; 0501 exists under SC, so asking for
// it under CL fails whatever the limit.
TEST_F(ModuloAcquisti, ContoValidoPerEsistenzaEStato)
{
    Esegui(QStringLiteral("CREATE TABLE ContiAcqProva (IdContoTp VARCHAR(2), IdConto VARCHAR(10), IdStato SMALLINT)"));
    Esegui(QStringLiteral("INSERT INTO ContiAcqProva VALUES ('SC', '0501', 0), ('SC', 'O''K', 1), ('FO', 'F001', 3)"));
    TXlkTable lk;
    lk.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    lk.SetTableName(QStringLiteral("ContiAcqProva"));
    struct Caso {
        const char *tp, *conto;
        int limite;
        bool atteso;
    };
    const Caso casi[] = {
        {"SC", "0501", 1, true},  {"SC", "O'K", 1, false}, {"SC", "O'K", 2, true},
        {"FO", "F001", 3, false}, {"CL", "0501", 9, false}, {"SC", "9999", 9, false},
    };
    for (const Caso &c : casi) {
        // Each case starts with a closed lookup, because the call is expected to open it and to
        // leave it open.
        lk.Close();
        // The second lookup is never read: a closed one over no table does not matter.
        TXlkTable secondo;
        EXPECT_EQ(Modulo->ContoValido(&lk, &secondo, QLatin1String(c.tp), QString::fromUtf8(c.conto), c.limite), c.atteso)
            << c.tp << " " << c.conto << " " << c.limite;
        EXPECT_TRUE(lk.Active());
        EXPECT_FALSE(secondo.Active());
    }
}
