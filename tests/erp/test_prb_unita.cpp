// The production rules module's users and operators of production units.
#include "ditta_erp.h"

#include "data/script_sql.h"
#include "erp/production/dmis_prb.h"

namespace
{
struct PrbUnita : DittaErp {
    std::unique_ptr<TDMISPrb> Modulo;
    PrbUnita()
    {
        EseguiScriptSQL(Db, RisorsaErp("/schema/cicli.sql"));
        Esegui(QStringLiteral("INSERT INTO PRDUnitaProdUtenti (IdUtente, IdUnitaProd) VALUES (1, 'VR'), (2, 'PD'), (2, 'VR')"));
        Esegui(QStringLiteral("INSERT INTO PRDUnitaProdOperatori (IdOperatore, IdUnitaProd) VALUES (10, 'PD')"));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~PrbUnita() override { Modulo.reset(); }
};
} // namespace

TEST_F(PrbUnita, UtentiEOperatoriAbilitati)
{
    EXPECT_TRUE(Modulo->TestUtenteXUnitaProd(1, QStringLiteral("VR")));
    EXPECT_TRUE(Modulo->TestUtenteXUnitaProd(1, QStringLiteral("vr")));
    EXPECT_FALSE(Modulo->TestUtenteXUnitaProd(1, QStringLiteral("PD")));
    EXPECT_FALSE(Modulo->TestUtenteXUnitaProd(3, QStringLiteral("VR")));
    EXPECT_FALSE(Modulo->TestUtenteXUnitaProd(1, QString()));
    EXPECT_FALSE(Modulo->TestUtenteXUnitaProd(1, QStringLiteral("VR' OR 1=1 --")));
    EXPECT_TRUE(Modulo->TestOperatoreXUnitaProd(10, QStringLiteral("PD")));
    EXPECT_FALSE(Modulo->TestOperatoreXUnitaProd(10, QStringLiteral("VR")));
    EXPECT_FALSE(Modulo->TestOperatoreXUnitaProd(11, QStringLiteral("PD")));
}

// With several units off the default unit whatever the user; with them on the user's own unit, the
// default for a user without one.
TEST_F(PrbUnita, UnitaProposta)
{
    Config(QStringLiteral("SPRB"), QStringLiteral("IdUnitaProd=PD\nFlUnitaProdMultiple=0"));
    EXPECT_EQ(Modulo->ProponiUnitaProdXUtente(1), QStringLiteral("PD"));
    EXPECT_EQ(Modulo->ProponiUnitaProdXUtente(3), QStringLiteral("PD"));
    Config(QStringLiteral("SPRB"), QStringLiteral("IdUnitaProd=PD\nFlUnitaProdMultiple=1"));
    EXPECT_EQ(Modulo->ProponiUnitaProdXUtente(1), QStringLiteral("VR"));
    EXPECT_EQ(Modulo->ProponiUnitaProdXUtente(3), QStringLiteral("PD"));
}
