// The fashion-variants module: its creation, its datasets, the size-grid hook in the company
// context.
#include "erp/support/ditta_mbas.h"

#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "erp/erp.h"
#include "ui/forms/registri_classi.h"

#include <QSet>

namespace
{
// A replacing class: its own size-grid operation is what the hook must call.
class TDMIMBasSostitutoProva : public TDMIMBas {
public:
    QStringList Chiamate;
    bool VMRegistraDettaglioMulti(int TipoDoc, int TipoOp, TDataSet *) override
    {
        Chiamate << QStringLiteral("%1/%2").arg(TipoDoc).arg(TipoOp);
        return TipoDoc == 7;
    }
};
}  // namespace

TEST_F(DittaMBas, ModuloCreatoConNomeEAccesso)
{
    Crea();
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMIMBas"));
    EXPECT_EQ(DMIMBas(), Modulo.get());
    Modulo.reset();
    EXPECT_EQ(DMIMBas(), nullptr);
}

TEST_F(DittaMBas, ModuloRegistratoSottoIlNomeDiClasse)
{
    RegistraModuliErp();
    const QMetaObject *classe = ClasseDataModuleRegistrata(QStringLiteral("TDMIMBas"));
    ASSERT_NE(classe, nullptr);
    std::unique_ptr<TDMIMBas> m(CreaDataModule<TDMIMBas>(nullptr));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(DMIMBas(), m.get());
}

TEST_F(DittaMBas, DatasetDellaTabellaSulleLoroConnessioni)
{
    Crea();
    QSet<QString> nomi;
    for (const TDefDatasetModulo &d : DefinizioniDatasetMBas()) {
        const QString nome = QLatin1String(d.Nome);
        EXPECT_FALSE(nomi.contains(nome.toLower())) << d.Nome;
        nomi.insert(nome.toLower());
        EXPECT_NE(Modulo->DataSetModulo(nome), nullptr) << d.Nome;
        const bool locale = nome == QLatin1String("qOrdiniBCTmp") || nome.startsWith(QLatin1String("XSQLTestPrezzo"));
        EXPECT_EQ(QLatin1String(d.Alias) == QLatin1String("LocalDatabase"), locale) << d.Nome;
    }
    // The thirteen lookups, twenty queries, tables and the price procedure, the eleven procedures of
    // the size grid, the sizes' titles query and the three plain SQL datasets.
    EXPECT_EQ(nomi.size(), 13 + 20 + 11 + 4);
    for (const char *nome : {"lkVMDimensioniT", "lkVMSettori", "lkVMDimensioniD", "lkVMStagioni"}) {
        TXlkTable *lk = Modulo->Datasets().Lookup(QLatin1String(nome));
        ASSERT_NE(lk, nullptr) << nome;
        lk->Open();
        EXPECT_TRUE(lk->Active()) << nome;
        lk->Close();
    }
    // The structure of a sector: its variant dimensions in sequence, without the size grid.
    TXQuery *q = Modulo->Datasets().Query(QStringLiteral("qVMStrSettore"));
    q->Params().ParamByName(QStringLiteral("IdSettore")).SetAsString(QStringLiteral("A"));
    q->Open();
    QStringList tipi;
    for (; !q->Eof(); q->Next())
        tipi << q->FieldByName(QStringLiteral("IdDimensioneT"))->AsString() + QLatin1Char('/') +
                    q->FieldByName(QStringLiteral("Lunghezza"))->AsString();
    EXPECT_EQ(tipi, (QStringList{QStringLiteral("COL/3"), QStringLiteral("TES/4")}));
    q->Close();
}

TEST_F(DittaMBas, AggancioConModuloAttivoAncheDiUnSostituto)
{
    // Inactive: nothing hooked, the dispatcher answers true.
    UtenteCorrente().Moduli = TStringList();
    Crea();
    EXPECT_FALSE(bool(DMIBase->fnVMProtoRegDettMulti));
    EXPECT_TRUE(DMIBase->VMProtoRegDettMulti(5, 1, nullptr));
    Modulo.reset();

    // Active: the instance's own operation, the replacing class's override.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("MBAS")});
    {
        TDMIMBasSostitutoProva sostituto;
        ASSERT_TRUE(bool(DMIBase->fnVMProtoRegDettMulti));
        EXPECT_TRUE(DMIBase->VMProtoRegDettMulti(7, 1, nullptr));
        EXPECT_FALSE(DMIBase->VMProtoRegDettMulti(0, 2, nullptr));
        EXPECT_EQ(sostituto.Chiamate, (QStringList{QStringLiteral("7/1"), QStringLiteral("0/2")}));
    }
    // Its going clears the hook it set, never one set after it.
    EXPECT_FALSE(bool(DMIBase->fnVMProtoRegDettMulti));
    Crea();
    DMIBase->fnVMProtoRegDettMulti = [](int, int, TDataSet *) { return false; };
    Modulo.reset();
    ASSERT_TRUE(bool(DMIBase->fnVMProtoRegDettMulti));
    EXPECT_FALSE(DMIBase->VMProtoRegDettMulti(0, 1, nullptr));
    DMIBase->fnVMProtoRegDettMulti = nullptr;
}
