#include "ui/controls/routine_controlli.h"

#include "griglia_prova.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"

#include <gtest/gtest.h>

TEST(RoutineControlli, EliminaValoreComboPerValoreNonPerDescrizione)
{
    TKComboBox c;
    c.SetStyle(TKComboBox::csDropDownList);
    c.SetItems({QStringLiteral("A"), QStringLiteral("Bonifico"), QStringLiteral("Contanti")});
    c.SetValues({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")});
    // "A" is the stored value of the second item, the caption of the first.
    EliminaValoreCombo(c, QStringLiteral("A"));
    EXPECT_EQ(c.Items(), (QStringList{QStringLiteral("A"), QStringLiteral("Contanti")}));
    EXPECT_EQ(c.Values(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    EliminaValoreCombo(c, QStringLiteral("Z"));
    EXPECT_EQ(c.count(), 2);
}

TEST(RoutineControlli, NascondiColonnaGriglia)
{
    TClientiProva dati;
    TXDataSource sorgente;
    sorgente.SetDataSet(&dati);
    TKDBGriglia g;
    g.SetDataSource(&sorgente);
    NascondiColonnaGriglia(g, QStringLiteral("Nome"), true);
    EXPECT_FALSE(g.isColumnHidden(g.IndiceColonna(QStringLiteral("Nome"))));
    EXPECT_TRUE(g.CampiNascosti.isEmpty());
    NascondiColonnaGriglia(g, QStringLiteral("Nome"), false);
    EXPECT_TRUE(g.isColumnHidden(g.IndiceColonna(QStringLiteral("Nome"))));
    // A field without a column is listed all the same, so that no column is made for it later.
    NascondiColonnaGriglia(g, QStringLiteral("Sconto"), false);
    NascondiColonnaGriglia(g, QStringLiteral("nome"), false);
    EXPECT_EQ(g.CampiNascosti, (QStringList{QStringLiteral("Nome"), QStringLiteral("Sconto")}));
    EXPECT_EQ(g.AggiungiColonna(QStringLiteral("Nome")), -1);
}
