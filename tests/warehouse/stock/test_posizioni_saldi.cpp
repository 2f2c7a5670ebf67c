// The causal flags and the stock balance columns stand at the positions of one table.
#include "ditta_magazzino.h"

#include "warehouse/stock/posizioni_saldi.h"

namespace
{

using PosizioniSaldi = DittaMagazzino;

TEST_F(PosizioniSaldi, FlagEColonneAlloStessoPosto)
{
    auto colonne = [this](const char *tabella, const char *prima) {
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(QLatin1String(tabella)));
        while (q.next())
            r << q.value(0).toString();
        return r.mid(r.indexOf(QLatin1String(prima)), NumeroPosizioniSaldo);
    };
    const QStringList flag = colonne("CausaliMagaz", "FlEsistenza");
    const QStringList saldi = colonne("EsistenzeArt", "Esistenza");
    ASSERT_EQ(flag.size(), NumeroPosizioniSaldo);
    ASSERT_EQ(saldi.size(), NumeroPosizioniSaldo);
    for (const TPosizioneSaldo &p : PosizioniSaldo()) {
        EXPECT_EQ(flag[p.Posizione], QString::fromLatin1(p.Flag)) << p.Posizione;
        EXPECT_EQ(saldi[p.Posizione], QString::fromLatin1(p.Colonna)) << p.Posizione;
        // The flag of a column is named after it.
        EXPECT_EQ(QString::fromLatin1(p.Flag), QStringLiteral("Fl") + QString::fromLatin1(p.Colonna)) << p.Posizione;
    }
    EXPECT_EQ(flag.last(), QStringLiteral("FlLibero10"));
    // The positions the rules pin.
    const auto &t = PosizioniSaldo();
    EXPECT_STREQ(t[6].Colonna, "DataUltCarico");
    EXPECT_STREQ(t[13].Flag, "FlPrezzoMedio");
    EXPECT_EQ(t[29].ImportoLotto, TImportoLotto::QuantitaSottratta);
    EXPECT_STREQ(t[32].Flag, "FlLibero1");
}

} // namespace
