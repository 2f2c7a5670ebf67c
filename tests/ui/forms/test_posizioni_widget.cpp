// Layouts on real windows: an MDI child clamped to its area, a dialog-bordered form, a frame that
// keeps its grids under its own class name, the grids of the form without the frame's.

#include "data/azienda_prova.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ui/controls/scala.h"
#include "ui/dati_ini.h"
#include "ui/forms/posizioni_widget.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A widget grid with one column per field given.
class GrigliaProva : public QWidget, public TGrigliaLayout {
public:
    // Campi and Larghezze are filled in step, one 64 pixel width per field, so a width other than
    // 64 in a test comes from a stored layout or from the test itself. The object name doubles as
    // the grid's section name, as in "[DBGrid1]".
    GrigliaProva(QWidget *parent, const QString &nome, const QStringList &campi) : QWidget(parent), Campi(campi)
    {
        setObjectName(nome);
        for (int i = 0; i < campi.size(); ++i)
            Larghezze << 64;
    }
    QStringList Campi;
    QList<int> Larghezze;
    QString NomeGriglia() const override { return objectName(); }
    bool SalvaColonne() const override { return true; }
    int NumeroColonne() const override { return Campi.size(); }
    QString CampoColonna(int i) const override { return Campi[i]; }
    int LarghezzaColonna(int i) const override { return Larghezze[i]; }
    bool ColonnaVisibile(int) const override { return true; }
    // Gives -1 for a field the grid lacks, the same answer AggiungiColonna gives because this grid
    // cannot grow.
    int IndiceColonna(const QString &campo) const override { return Campi.indexOf(campo); }
    int AggiungiColonna(const QString &) override { return -1; }
    // The visibility flag is dropped, in line with ColonnaVisibile, which answers true for every
    // column.
    void ImpostaColonna(int i, int larghezza, bool) override { Larghezze[i] = larghezza; }
    void SpostaColonna(int da, int a) override
    {
        // Both lists must move together, or a width would end up under another field.
        Campi.move(da, a);
        Larghezze.move(da, a);
    }
};
}  // namespace

namespace prova {
// The class name is the key of the stored row. The namespace is not part of it: the first test
// expects plain "TFProvaMdi".
class TFProvaMdi : public QWidget {
    Q_OBJECT
public:
    TFProvaMdi()
    {
        setMinimumSize(120, 90);
        Griglia = new GrigliaProva(this, QStringLiteral("DBGrid1"), {QStringLiteral("Codice")});
    }
    GrigliaProva *Griglia;
};

// Its grid is called DBGrid1 like the form's on purpose: with equal section names, the class name
// alone keeps the two stored layouts apart.
class TFrameRighe : public TFXZEVFrame {
    Q_OBJECT
public:
    explicit TFrameRighe(QWidget *parent) : TFXZEVFrame(parent)
    {
        Griglia = new GrigliaProva(this, QStringLiteral("DBGrid1"), {QStringLiteral("Riga"), QStringLiteral("Qta")});
    }
    GrigliaProva *Griglia;
};
}  // namespace prova

namespace {
class PosizioniWidget : public ::testing::Test {
protected:
    // Declared before Db so that it is destroyed after it: the database object is gone before the
    // folder holding its file is removed.
    QTemporaryDir Dir;
    TXDatabase Db;

    void SetUp() override
    {
        // The settings are global to the process, so they are reset before the two saving flags
        // are switched on, and reset again in TearDown.
        DatiINI() = TIDatiINI();
        DatiINI().SalvaPosizioni = true;
        DatiINI().SalvaGriglie = true;
        SetFattoreScala(100);
        // Matches the 3 in the rows the tests insert; with another user those rows would belong to
        // somebody else.
        UtenteCorrente().Codice = 3;
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), CreaAziendaDiProva(Dir, QString()));
        Db.Open();
        // The manager is a single shared instance, so it has to be pointed at the new database of
        // each test.
        TXFormGridsAndPosManager::Instance().Initialize(&Db);
    }
    void TearDown() override
    {
        DatiINI() = TIDatiINI();
        UtenteCorrente().Codice = 0;
    }
    QString Letto(const QString &programma)
    {
        // Filtering on Programma is enough, since a test works with one user and one row per
        // class.
        return Db.ValoreSQL(QStringLiteral("SELECT Parametri FROM ParametriEsecuzione WHERE Programma = '%1'").arg(programma))
            .toString();
    }
};
}  // namespace

TEST_F(PosizioniWidget, FiglioMdiRiportatoNellAreaESalvatoAllaChiusura)
{
    // SQLite has no backslash escapes in string literals, hence char(13) and char(10) for the line
    // breaks. The position is far outside the area to force the clamp.
    Db.ExecuteDirect(QStringLiteral("INSERT INTO ParametriEsecuzione VALUES ('TFProvaMdi', 3, -1, 'Posizione e griglie', "
                                    "'[Finestra]' || char(13) || char(10) || 'Posizione=5000,4000' || char(13) || "
                                    "char(10) || 'Dimensione=300,200' || char(13) || char(10) || '[DBGrid1]' || "
                                    "char(13) || char(10) || 'Codice=99,1')"));
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto *form = new prova::TFProvaMdi;
    EXPECT_EQ(NomeClasseLayout(form), QStringLiteral("TFProvaMdi"));
    // Called while the form is still without a parent; the layout must nevertheless reach the
    // subwindow that wraps it later.
    GestisciLayoutForm(form);
    QMdiSubWindow *sub = area.addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    const QSize vista = area.viewport()->size();
    // The size is kept and the position pulled back, leaving 2 pixels on the right and 50 below.
    // With a viewport of 800 by 600 the corner would be at 498,350.
    EXPECT_EQ(sub->geometry(), QRect(vista.width() - 302, vista.height() - 250, 300, 200));
    EXPECT_EQ(form->Griglia->Larghezze, QList<int>({99}));

    sub->setGeometry(10, 20, 330, 210);
    form->Griglia->Larghezze[0] = 70;
    // WA_DeleteOnClose disposes of the subwindow and the form inside it, so from here on the test
    // looks at the stored text and no longer at the form.
    EXPECT_TRUE(sub->close());
    const QString testo = Letto(QStringLiteral("TFProvaMdi"));
    EXPECT_TRUE(testo.contains(QStringLiteral("Posizione=10,20\r\nDimensione=330,210"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Codice=70,1"))) << testo.toStdString();
}

TEST_F(PosizioniWidget, BordoDialogoNonRidimensionabileESenzaPosizione)
{
    // The stored 500 by 400 is bait: a form with a dialog border has to stay at its own 200 by
    // 150.
    Db.ExecuteDirect(QStringLiteral("INSERT INTO ParametriEsecuzione VALUES ('TFProvaMdi', 3, -1, 'Posizione e griglie', "
                                    "'[Finestra]' || char(13) || char(10) || 'Dimensione=500,400')"));
    prova::TFProvaMdi form;
    form.setProperty("BordoDialogo", true);
    form.resize(200, 150);
    GestisciLayoutForm(&form);
    form.show();
    EXPECT_EQ(form.size(), QSize(200, 150));
    // Equal minimum and maximum sizes are how Qt expresses a window that cannot be resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    form.close();
    EXPECT_FALSE(Letto(QStringLiteral("TFProvaMdi")).contains(QStringLiteral("200,150")));
}

TEST_F(PosizioniWidget, FrameTieneLeSueGriglieSottoLaSuaClasse)
{
    // Qta alone is stored, although it is the frame's second column. It must come first with width
    // 40, while Riga, unknown to the row, follows with its initial 64.
    Db.ExecuteDirect(QStringLiteral("INSERT INTO ParametriEsecuzione VALUES ('TFrameRighe', 3, -1, 'Posizione e griglie', "
                                    "'[DBGrid1]' || char(13) || char(10) || 'Qta=40,1')"));
    auto *form = new prova::TFProvaMdi;
    auto *frame = new prova::TFrameRighe(form);
    const QList<TGrigliaLayout *> proprie = GriglieLayout(form);
    ASSERT_EQ(proprie.size(), 1);  // the frame's grid is the frame's
    EXPECT_EQ(proprie[0], static_cast<TGrigliaLayout *>(form->Griglia));
    GestisciLayoutForm(form);
    form->show();
    EXPECT_EQ(frame->Griglia->Campi, QStringList({QStringLiteral("Qta"), QStringLiteral("Riga")}));
    EXPECT_EQ(frame->Griglia->Larghezze, QList<int>({40, 64}));
    // Changed after loading, so the 77 found below proves that closing the form also saves the
    // frame.
    frame->Griglia->Larghezze[1] = 77;
    form->close();
    // The whole text is compared: a frame stores its grids and no window section.
    EXPECT_EQ(Letto(QStringLiteral("TFrameRighe")), QStringLiteral("[DBGrid1]\r\nQta=40,1\r\nRiga=77,1\r\n"));
    EXPECT_TRUE(Letto(QStringLiteral("TFProvaMdi")).contains(QStringLiteral("[DBGrid1]\r\nCodice=64,1")));
    // Without WA_DeleteOnClose, closing merely hides the form. Deleting it also frees the frame
    // and both grids, which are its descendants.
    delete form;
}

TEST_F(PosizioniWidget, ChiusuraRifiutataNonSalvaNemmenoNellaDistruzione)
{
    // Has no Q_OBJECT, so its meta-object still reports the base class name.
    class Rifiuta : public prova::TFProvaMdi {
    protected:
        void closeEvent(QCloseEvent *e) override { e->ignore(); }
    };
    {
        Rifiuta form;
        GestisciLayoutForm(&form);
        form.show();
        EXPECT_FALSE(form.close());
        // This test inserts no rows, so a count above zero could only come from a save.
        EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(), 0);
    }
    // The form was still visible when its scope ended, so its destruction hid it; that must not
    // pass for a close.
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(), 0);
    {
        Rifiuta form;
        GestisciLayoutForm(&form);
        form.show();
        EXPECT_FALSE(form.close());
        // Lets work queued by the refused close run before the form is hidden.
        QCoreApplication::processEvents();
        form.hide();  // a plain hide after the refused close
    }
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ParametriEsecuzione")).toInt(), 0);
}

#include "test_posizioni_widget.moc"
