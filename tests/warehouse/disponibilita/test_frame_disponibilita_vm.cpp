// The apparel availability frame in a test host: registered in place of the base one, the size grid
// of the current variant with its titled columns, the quantity chosen by a click on the analysis,
// the sizes of a month against those of a day, the variant code without its sector, and the host's
// condition on the variant structure.
#include "ditta_disponibilita.h"

#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/forms/registri_classi.h"
#include "warehouse/disponibilita/frame_disponibilita_vm.h"
#include "warehouse/registra_magazzino.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

// The apparel module's tables, as far as the analysis reads them: the size type of a sector, the
// size scale of a product, the sizes of a scale by position with their descriptions, and the
// structure of the apparel variants; vVMVariantiStr is our view over that structure.
QString TabelleModa()
{
    return QStringLiteral(R"(
CREATE TABLE VMVarianti (IdVariante VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    IdDimensioneT01 VARCHAR(10) NOT NULL DEFAULT '', IdDimensione01 VARCHAR(10) NOT NULL DEFAULT '',
    IdDimensioneT02 VARCHAR(10) NOT NULL DEFAULT '', IdDimensione02 VARCHAR(10) NOT NULL DEFAULT '',
    IdDimensioneT03 VARCHAR(10) NOT NULL DEFAULT '', IdDimensione03 VARCHAR(10) NOT NULL DEFAULT '',
    IdDimensioneT04 VARCHAR(10) NOT NULL DEFAULT '', IdDimensione04 VARCHAR(10) NOT NULL DEFAULT '',
    IdDimensioneT05 VARCHAR(10) NOT NULL DEFAULT '', IdDimensione05 VARCHAR(10) NOT NULL DEFAULT '');
CREATE VIEW vVMVariantiStr AS SELECT IdVariante, IdDimensioneT01, IdDimensione01, IdDimensioneT02, IdDimensione02,
    IdDimensioneT03, IdDimensione03, IdDimensioneT04, IdDimensione04, IdDimensioneT05, IdDimensione05 FROM VMVarianti;
INSERT INTO VMSettori (IdSettore, DsSettore, IdDimensioneT) VALUES ('UOM', 'Uomo', 'T1');
INSERT INTO Articoli (IdProdotto, DsProdotto, FlGesVarianti, IdSettore, IdDimensione) VALUES ('MODA', 'Camicia', 1, 'UOM', 'TG');
INSERT INTO VMDimensioniD (IdDimensioneT, IdDimensione, IdDimensioneD, NumSequenza) VALUES ('T1', 'TG', '38', 1), ('T1', 'TG', '40', 2), ('T1', 'TG', '42', 3), ('T1', 'TG', '44', 4),
    ('T1', 'TG', '46', 5), ('T1', 'TG', '48', 6), ('T1', 'TG', '50', 7), ('T1', 'TG', '52', 8), ('T1', 'TG', '54', 9),
    ('T1', 'TG', '56', 10), ('T1', 'TG', '58', 11), ('T1', 'TG', '60', 12), ('T1', 'TG', '00', 0), ('T1', 'TG', '99', 21);
INSERT INTO VMDimensioniDSC (IdDimensioneD, DsDimensioneD) VALUES ('38', 'Tg.38'), ('40', 'Tg.40'), ('42', 'Tg.42'), ('44', 'Tg.44'), ('46', 'Tg.46'),
    ('48', 'Tg.48'), ('50', 'Tg.50'), ('52', 'Tg.52'), ('54', 'Tg.54'), ('56', 'Tg.56'), ('58', 'Tg.58'), ('60', 'Tg.60'),
    ('00', 'Zero'), ('99', 'Oltre');
INSERT INTO VMVarianti (IdVariante, IdDimensioneT01, IdDimensione01) VALUES ('UOM   RED', 'COL', 'ROSSO'), ('UOM   BLU', 'COL', 'BLU');
INSERT INTO LottiSaldi (IdProdotto, Variante, IdDimensioneD, Esercizio, IdMagazzino, Esistenza) VALUES
    ('MODA', 'UOM   RED', '40', 2026, 1, 4), ('MODA', 'UOM   RED', '42', 2026, 1, 6), ('MODA', 'UOM   BLU', '40', 2026, 1, 2);
INSERT INTO MovImpegno (FlTipoDoc, KTestaDoc, IdProdotto, IdMagazzino, IdVariante, IdDimensioneD, DataConsegna, ImpegnatoCli)
    VALUES (2, 20, 'MODA', 1, 'UOM   RED', '42', '2026-04-15 00:00:00', 1);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('MBAS', '01', 'LungSettore=3');
)");
}

// The registries as the variant display asks them: only MODA is an apparel product (kind 0).
class RegistriModa : public IServiziRegistri
{
  public:
    bool MBASTestProdotto(int tipo, const QString &prodotto) override
    {
        return tipo == 0 && prodotto == QLatin1String("MODA");
    }
};

struct FrameModa : DittaDisponibilita {
    RegistriModa Registri;
    QWidget Ospite;
    TfVMDlgAnDispTempofr *Frame = nullptr;
    FrameModa()
    {
        Esegui(TabelleModa());
        InstallaServiziRegistri(&Registri);
        RegistraFrameDisponibilita();
        RegistraFrameDisponibilitaModa();
        Ospite.resize(1000, 600);
        Frame = qobject_cast<TfVMDlgAnDispTempofr *>(TXFrame::CreateFrame<TfDlgAnDispTempofr>(&Ospite));
        EXPECT_TRUE(Frame);
        Frame->SetDatabase(&Db);
        Ospite.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Ospite));
    }
    ~FrameModa() override
    {
        delete Frame;
        RimuoviClasseFrame(QStringLiteral("TfDlgAnDispTempofr"));
        InstallaServiziRegistri(nullptr);
    }
    bool Analizza(const QString &prodotto)
    {
        if (!Frame->InitFrame(nullptr, prodotto, 0, true))
            return false;
        TDlgAnDispParametri p;
        InitDlgAnDispParametri(p);
        p.IdProdotto = prodotto;
        return Frame->InitParametri(p);
    }
    // Moves the analysis to the record of that variant (the grid's row).
    void ClicVariante(const QString &variante, const char *campo = "IdVariante")
    {
        TXCustomClientDataSet *d = Frame->cdsDati;
        int riga = 0;
        for (d->First(); !d->Eof(); d->Next(), ++riga)
            if (d->FieldByName(QStringLiteral("IdVariante"))->AsString() == variante)
                break;
        ASSERT_FALSE(d->Eof()) << variante.toStdString();
        TKDBGriglia *g = Frame->grDati;
        const QRect r = g->visualRect(g->model()->index(riga, g->IndiceColonna(QLatin1String(campo))));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center(), QApplication::doubleClickInterval() + 20);
    }
    // The size grid's visible columns: title=value of the current row.
    QStringList Taglie()
    {
        QStringList r;
        TColonneGriglia &c = Frame->grDettaglioMulti->Columns();
        for (int i = 0; i < c.Count(); ++i)
            if (c[i].Visible)
                r << c[i].Title + QLatin1Char('=') + Frame->qVMDettaglio->FieldByName(c[i].FieldName)->AsString();
        return r;
    }
};

TEST_F(FrameModa, LeTaglieDellaVarianteELaQuantitaScelta)
{
    ASSERT_TRUE(Analizza(QStringLiteral("MODA")));
    // The month record of the red shirt: every delivery date summed, 12 sizes titled.
    ClicVariante(QStringLiteral("UOM   RED"));
    ASSERT_TRUE(Frame->grDettaglioMulti->isVisible());
    EXPECT_EQ(Taglie(), (QStringList{"Tg.38=0", "Tg.40=4", "Tg.42=6", "Tg.44=0", "Tg.46=0", "Tg.48=0", "Tg.50=0",
                                     "Tg.52=0", "Tg.54=0", "Tg.56=0", "Tg.58=0", "Tg.60=0"}));
    EXPECT_EQ(Frame->qVMDettaglio->FieldByName(QStringLiteral("ImpegnatoCliD03"))->AsFloat(), 1);
    EXPECT_EQ(Frame->qVMDettaglio->FieldByName(QStringLiteral("_DisponibileD03"))->AsFloat(), 5);
    EXPECT_EQ(Frame->qVMDettaglio->FieldByName(QStringLiteral("IdDimensione01"))->AsString(), QStringLiteral("ROSSO"));
    // The variant shows without its sector.
    EXPECT_EQ(Frame->cdsDati->FieldByName(QStringLiteral("IdVariante"))->DisplayText(), QStringLiteral("RED"));
    if (const QString cartella = qEnvironmentVariable("KP7_SCHERMATE"); !cartella.isEmpty()) {
        QDir().mkpath(cartella);
        Ospite.grab().save(cartella + QStringLiteral("/disponibilita_taglie.png"));
    }

    // The click on "Disponibile" shows the availability by size, in blue; on the variant, the stock.
    ClicVariante(QStringLiteral("UOM   RED"), "_Disponibile");
    EXPECT_EQ(Frame->TipoQta, 6);
    EXPECT_EQ(Taglie().mid(1, 2), (QStringList{"Tg.40=4", "Tg.42=5"}));
    EXPECT_EQ(Frame->grDettaglioMulti->Columns()[0].FieldName, QStringLiteral("_DisponibileD01"));
    ClicVariante(QStringLiteral("UOM   RED"), "IdVariante");
    EXPECT_EQ(Frame->TipoQta, 0);
    EXPECT_EQ(Frame->grDettaglioMulti->Columns()[19].FieldName, QStringLiteral("GiacenzaD20"));

    // The day record of the working date: only what is dated that day.
    Frame->tvPeriodi->expandAll();
    const auto giorno = Frame->tvPeriodi->findItems(QStringLiteral("10/03/2026"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(giorno.size(), 1);
    QTest::mouseClick(Frame->tvPeriodi->viewport(), Qt::LeftButton, {},
                      Frame->tvPeriodi->visualItemRect(giorno.first()).center());
    ClicVariante(QStringLiteral("UOM   RED"));
    EXPECT_EQ(Frame->qVMDettaglio->FieldByName(QStringLiteral("ImpegnatoCliD03"))->AsFloat(), 0);
    EXPECT_EQ(Frame->qVMDettaglio->FieldByName(QStringLiteral("GiacenzaD03"))->AsFloat(), 6);

    // A product with variants that is not an apparel one shows its codes as they are, without sizes.
    ASSERT_TRUE(Analizza(QStringLiteral("VAR")));
    ClicVariante(QStringLiteral("ROSSO"));
    EXPECT_EQ(Frame->cdsDati->FieldByName(QStringLiteral("IdVariante"))->DisplayText(), QStringLiteral("ROSSO"));
    EXPECT_FALSE(Frame->grDettaglioMulti->isVisible());
}

TEST_F(FrameModa, LeCondizioniDellOspite)
{
    Frame->InitParametriVM(QStringLiteral("VV.IdDimensione01 = 'ROSSO'"), QStringLiteral("VV.IdDimensioneT01 = 'COL'"));
    ASSERT_TRUE(Analizza(QStringLiteral("MODA")));
    QStringList varianti;
    for (Frame->cdsSel->First(); !Frame->cdsSel->Eof(); Frame->cdsSel->Next())
        varianti << Frame->cdsSel->FieldByName(QStringLiteral("IdVariante"))->AsString();
    varianti.removeDuplicates();
    EXPECT_EQ(varianti, QStringList{QStringLiteral("UOM   RED")});
    ClicVariante(QStringLiteral("UOM   RED"));
    EXPECT_TRUE(Frame->grDettaglioMulti->isVisible());
    EXPECT_TRUE(Frame->qVMDettaglio->SQL().join(QLatin1Char(' ')).contains(QStringLiteral("AND ( VV.IdDimensioneT01 = 'COL' )")));

    // A condition the server refuses: told as information, nothing to analyse.
    Frame->InitParametriVM(QStringLiteral("VV.NonEsiste = 1"), QString());
    EXPECT_FALSE(Frame->InitFrame(nullptr, QStringLiteral("MODA"), 0, false));
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("I:")));
}

} // namespace
