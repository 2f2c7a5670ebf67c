// A production unit's Gantt settings: the row read with its colours (named entries and plain
// values), switches and templates, the defaults without a row, and what the scheduling module
// gives a chart from them.
#include "ditta_erp.h"

#include "data/script_sql.h"
#include "data/sql_testo.h"
#include "erp/production/configura_gantt.h"
#include "erp/production/dmis_prp.h"
#include "ui/controls/gantt.h"
#include "ui/dati_ini.h"

#include <QApplication>
#include <QPalette>
#include <QScrollBar>

namespace
{
struct PrpGantt : DittaErp {
    std::unique_ptr<TDMISPrp> Modulo;

    PrpGantt()
    {
        EseguiScriptSQL(Db, RisorsaErp("/schema/cicli.sql"));
        Modulo.reset(CreaDataModule<TDMISPrp>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~PrpGantt() override { Modulo.reset(); }

    // A row where every colour, size and switch differs from the chart's defaults.
    void RigaCompleta(const QString &unita)
    {
        Esegui(QStringLiteral(
                   "INSERT INTO PRPGanttCfg (IdUnitaProd, ClBordoColonna, ClPerChiusura, ClPerPausa, "
                   "ClSfondoGruppo, "
                   "ClSfondoSx, ClSfondoDx, ClSfondoExtraDx, ClTitoloSx, ClTitoloDx, ClSfondoElem, "
                   "ClBordoEstElem, "
                   "ClBordoSelElem, ClBordoUnSelElem, DimBordoElem, DimColonna, FormatoDate, AltezzaRiga, "
                   "AltezzaTitolo, "
                   "FlMostraGGChiusura, DimTestoSx, ClTestoSx, DimTestoElem, ClTestoElem, DimTestoTitoloSx, "
                   "ClTestoTitoloSx, DimTestoTitoloDx, ClTestoTitoloDx, ClBarraCompl, ClBordoEviden, "
                   "FlMostraStatoODL) "
                   "VALUES (%1, 1, 9, 8, 19, 18, 15, 16, 4, 6, 11, 0, 13, 7, 2, 90, 'ddd dd/mm', 24, 40, 0, "
                   "9, 4, 8, "
                   "12, 10, 15, 11, 14, 2, 17, 1)")
                   .arg(QuotedStr(unita)));
    }
};

QColor Rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}
} // namespace

// Without a row every default stays and the chart is left as it was.
TEST_F(PrpGantt, SenzaRigaValgonoIPredefinitiEIlGrafficoNonCambia)
{
    RigaCompleta(QStringLiteral("UP9"));
    const TXPRPConfiguraGantt c(QStringLiteral("UP1"), &Db);
    EXPECT_FALSE(c.CFGValida);
    EXPECT_EQ(c.CaptionGanttR, QStringLiteral("[KODL]"));
    EXPECT_EQ(c.HintGanttR, QStringLiteral("ODL N. [KODL] - ODP N.  [KODP] - Fase  [IdFase]"));
    EXPECT_EQ(c.CaptionGanttO, QStringLiteral("[KODL]"));
    EXPECT_EQ(c.HintGanttO, QStringLiteral("Risorsa [IdRisorsa]- Fase  [IdFase] [DsFase]"));
    EXPECT_EQ((std::vector<int>{c.ClSfondoSimula, c.ClSfondoProv, c.ClSfondoPian, c.ClSfondoLanc,
                                c.ClSfondoInCor, c.ClSfondoEvaso, c.ClSfondoEsterna}),
              (std::vector<int>{13882323, 65535, 65280, 128, 255, 32768, 16711680}));
    EXPECT_EQ((std::vector<int>{c.DimODP, c.DimRisorsa, c.DimDesRisorsa}), (std::vector<int>{150, 120, 350}));
    EXPECT_TRUE(c.FlMostraBarraCompl);
    EXPECT_TRUE(c.FlMostraStatoODL);
    EXPECT_FALSE(c.FlMostraGGChiusura);
    EXPECT_EQ(c.ClBordoColonna, 0);
    EXPECT_TRUE(c.FormatoDate.isEmpty());

    TGantt g;
    g.ShowClosedDate = true;
    Modulo->AssegnaConfigGantt(&c, &g);
    EXPECT_EQ(g.RidisegniPannelli(), 0);
    EXPECT_EQ(g.Colors()->BorderGrid(), Rgb(128, 128, 128));
    EXPECT_EQ(g.RowHeight(), 32);
    EXPECT_EQ(g.DateFormat(), QStringLiteral("dd/mm/yyyy"));
    EXPECT_TRUE(g.ShowClosedDate);
    EXPECT_FALSE(g.ShowStatus);
}

// Colours 0 to 24 are the named colours' entries, others the colour itself; the switches hold only
// for 1; blank templates keep their default, others are kept as stored; ClBordoEviden gives the
// linked-bar border; NULL columns read as nothing.
TEST_F(PrpGantt, LaRigaLettaColoriInterruttoriEModelli)
{
    Esegui(
        QStringLiteral("INSERT INTO PRPGanttCfg (IdUnitaProd, ClPerChiusura, ClPerPausa, ClSfondoGruppo, "
                       "ClSfondoDx, ClBordoEviden, "
                       "FlMostraGGChiusura, FlMostraBarraCompl, FlMostraStatoODL, CaptionGanttR, HintGanttR, "
                       "CaptionGanttO, HintGanttO, "
                       "FormatoDate, DimColonna, ClSfondoLanc, ClBordoColonna, DimODP) VALUES ('UP1', 9, "
                       "255, 25, 20, 17, 1, 0, 2, '   ', "
                       "' Fase [IdFase] ', NULL, '[KODL]/[NumSequenza]', 'ddd dd/mm', 90, -1, NULL, NULL)"));
    const TXPRPConfiguraGantt c(QStringLiteral("UP1"), &Db);
    ASSERT_TRUE(c.CFGValida);
    EXPECT_EQ(c.ClPerChiusura, 0x0000FF); // entry 9, red
    EXPECT_EQ(c.ClPerPausa, 255);
    EXPECT_EQ(c.ClSfondoGruppo, 25);
    EXPECT_EQ(c.ClSfondoDx, static_cast<int>(clAppWorkSpace));
    EXPECT_EQ(c.ClBordoEvidElem, static_cast<int>(TabellaColori[17].Colore));
    EXPECT_EQ(c.ClSfondoLanc, -1);
    EXPECT_EQ(c.ClBordoColonna, 0); // NULL: entry 0, black
    EXPECT_EQ(c.DimODP, 0);
    EXPECT_TRUE(c.FlMostraGGChiusura);
    EXPECT_FALSE(c.FlMostraBarraCompl);
    EXPECT_FALSE(c.FlMostraStatoODL);
    EXPECT_EQ(c.CaptionGanttR, QStringLiteral("[KODL]"));
    EXPECT_EQ(c.HintGanttR, QStringLiteral(" Fase [IdFase] "));
    EXPECT_EQ(c.CaptionGanttO, QStringLiteral("[KODL]"));
    EXPECT_EQ(c.HintGanttO, QStringLiteral("[KODL]/[NumSequenza]"));
    EXPECT_EQ(c.FormatoDate, QStringLiteral("ddd dd/mm"));
    EXPECT_EQ(c.DimColonna, 90);

    // A code with a quote is a literal, not SQL; a missing table is the database's error.
    const TXPRPConfiguraGantt apice(QStringLiteral("U'1"), &Db);
    EXPECT_FALSE(apice.CFGValida);
    Esegui(QStringLiteral("DROP TABLE PRPGanttCfg"));
    EXPECT_ANY_THROW(TXPRPConfiguraGantt(QStringLiteral("UP1"), &Db));
}

// The chart takes the 26 settings; the same settings again repaint nothing, since every setter
// ignores an equal value (the row height among them, whose scroll step stays).
TEST_F(PrpGantt, IlGraficoPrendeLeImpostazioni)
{
    RigaCompleta(QStringLiteral("UP1"));
    const TXPRPConfiguraGantt c(QStringLiteral("UP1"), &Db);
    ASSERT_TRUE(c.CFGValida);
    TGantt g;
    const int dimensioneTitoloDx = g.Fonts()->RightTitle().pointSize();
    Modulo->AssegnaConfigGantt(&c, &g);
    TGanttColors *k = g.Colors();
    const auto voce = [](int i) {
        const unsigned v = TabellaColori[i].Colore;
        return Rgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    };
    EXPECT_EQ(k->BorderGrid(), voce(1));
    EXPECT_EQ(k->ClosedPeriod(), voce(9));
    EXPECT_EQ(k->StoppedPeriod(), voce(8));
    EXPECT_EQ(k->GroupsBackground(), voce(19));
    EXPECT_EQ(k->LeftBackground(), voce(18));
    EXPECT_EQ(k->RightBackground(), voce(15));
    EXPECT_EQ(k->RightExtraBackground(), voce(16));
    EXPECT_EQ(k->LeftTitle(), voce(4));
    EXPECT_EQ(k->RightTitle(), voce(6));
    EXPECT_EQ(k->ItemsBackground(), voce(11));
    EXPECT_EQ(k->ItemsExternBorder(), voce(0));
    EXPECT_EQ(k->ItemsSelectedBorder(), voce(13));
    EXPECT_EQ(k->ItemsUnselectedBorder(), voce(7));
    EXPECT_EQ(g.ItemsBorderWidth(), 2);
    EXPECT_EQ(k->ItemsLinkedBorder(), voce(17));
    EXPECT_EQ(k->ItemsFinished(), voce(2));
    EXPECT_EQ(g.DateCellWidth(), 90);
    EXPECT_EQ(g.DateFormat(), QStringLiteral("ddd dd/mm"));
    EXPECT_EQ(g.RowHeight(), 24);
    EXPECT_EQ(g.TitleHeight(), 40);
    EXPECT_FALSE(g.ShowClosedDate);
    EXPECT_TRUE(g.ShowStatus);
    TGanttFonts *f = g.Fonts();
    EXPECT_EQ(f->Left().pointSize(), 9);
    EXPECT_EQ(f->LeftColor, voce(4));
    EXPECT_EQ(f->Items().pointSize(), 8);
    EXPECT_EQ(f->ItemsColor, voce(12));
    EXPECT_EQ(f->LeftTitle().pointSize(), 10);
    EXPECT_TRUE(f->LeftTitle().bold());
    EXPECT_EQ(f->LeftTitleColor, voce(15));
    EXPECT_EQ(f->RightTitle().pointSize(), 11);
    EXPECT_EQ(f->RightTitleColor, voce(14));
    EXPECT_NE(dimensioneTitoloDx, 11);

    const int ridisegni = g.RidisegniPannelli();
    EXPECT_GT(ridisegni, 0);
    Modulo->AssegnaConfigGantt(&c, &g);
    EXPECT_EQ(g.RidisegniPannelli(), ridisegni);

    // A row height equal to the chart's leaves the row pane's scroll step where it was (40 until a
    // row height is set); another one makes it the step.
    Esegui(QStringLiteral("UPDATE PRPGanttCfg SET AltezzaRiga = 32"));
    TGantt uguale;
    Modulo->AssegnaConfigGantt(std::make_unique<TXPRPConfiguraGantt>(QStringLiteral("UP1"), &Db).get(),
                               &uguale);
    EXPECT_EQ(uguale.FScrollBoxLeft->verticalScrollBar()->singleStep(), 40);
    EXPECT_EQ(g.FScrollBoxLeft->verticalScrollBar()->singleStep(), 24);

    // A font size of 0 leaves the platform's size; a system colour is the palette's.
    Esegui(QStringLiteral("UPDATE PRPGanttCfg SET DimTestoSx = 0, ClSfondoDx = 20"));
    const TXPRPConfiguraGantt zero(QStringLiteral("UP1"), &Db);
    TGantt h;
    const int dimensione = h.Fonts()->Left().pointSize();
    Modulo->AssegnaConfigGantt(&zero, &h);
    EXPECT_EQ(h.Fonts()->Left().pointSize(), dimensione);
    EXPECT_EQ(h.Colors()->RightBackground(), QApplication::palette().color(QPalette::Dark));
}

// A row of NULLs gives a chart of zero sizes, black colours and no date pattern: it still lays out
// and paints its bars.
TEST_F(PrpGantt, UnaRigaVuotaNonRompeIlGrafico)
{
    Esegui(QStringLiteral("INSERT INTO PRPGanttCfg (IdUnitaProd) VALUES ('UP1')"));
    Esegui(
        QStringLiteral("UPDATE PRPGanttCfg SET DimColonna = NULL, AltezzaRiga = NULL, AltezzaTitolo = NULL, "
                       "FormatoDate = NULL, DimBordoElem = -3, ClSfondoDx = -1"));
    const TXPRPConfiguraGantt c(QStringLiteral("UP1"), &Db);
    ASSERT_TRUE(c.CFGValida);
    TGantt g;
    g.SetFromDate(EncodeDate(2026, 12, 14));
    g.SetToDate(EncodeDate(2026, 12, 18));
    TGanttRowItem *it = g.Rows()->AddRow()->Items()->Add();
    it->SetStartDate(EncodeDate(2026, 12, 15));
    it->SetEndDate(EncodeDate(2026, 12, 16));
    it->SetEndValue(500);
    Modulo->AssegnaConfigGantt(&c, &g);
    EXPECT_EQ(g.DateCellWidth(), 0);
    EXPECT_EQ(g.RowHeight(), 0);
    EXPECT_TRUE(g.DateFormat().isEmpty());
    g.resize(600, 300);
    g.show();
    EXPECT_FALSE(g.grab().isNull());
}
