// The demo company's customers in a grid inside an MDI child, as a list form shows them: sorted
// by a title click, filtered on a column, with the corner menu open. With KP7_SCREENSHOT_DIR set,
// the screen is also saved there as griglia.png (the picture in docs/immagini, taken under Xvfb).

#include "dati_prova.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include "data/connection.h"
#include "data/filtri_griglia.h"
#include "data/script_sql.h"
#include "data/xdataset.h"
#include "ui/controls/filtri_regole.h"
#include "ui/controls/griglia.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, "/") + QLatin1String(nome));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Does the header paint, inside the given section, a pixel of this colour (the icons' own).
bool ColoreNellaSezione(QHeaderView *h, int sezione, QColor colore)
{
    const QImage img = h->grab().toImage();
    const int x0 = h->sectionViewportPosition(sezione);
    for (int x = std::max(0, x0); x < std::min(img.width(), x0 + h->sectionSize(sezione)); ++x)
        for (int y = 0; y < img.height(); ++y) {
            const QColor c = img.pixelColor(x, y);
            if (std::abs(c.red() - colore.red()) + std::abs(c.green() - colore.green()) +
                    std::abs(c.blue() - colore.blue()) < 24)
                return true;
        }
    return false;
}

}  // namespace

TEST(GrigliaDemo, ClientiOrdinatiFiltratiConIlMenuAperto)
{
    UiScriptata ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("demo.db"));
    const QString clienti = Risorsa("demo/clienti.sql");
    ASSERT_FALSE(clienti.isEmpty());
    CreaDatabaseSQLite(file, Risorsa("schema/azienda.sql") + QLatin1Char('\n') + clienti);
    TXDatabase db;
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
    db.Open();
    TXDataSet ds;
    ds.SetDatabase(&db);
    // The credit limit is kept with the balances.
    ds.SetCommandText(QStringLiteral("SELECT C.*, S.Fido FROM Clienti C LEFT JOIN SaldiCliFor S ON S.IdContoTp = "
                                     "C.IdContoTp AND S.IdConto = C.IdConto"));
    TXDataSource sorgente;
    sorgente.SetDataSet(&ds);

    QMainWindow principale;
    principale.setWindowTitle(QStringLiteral("KP7 Lirra"));
    auto *area = new QMdiArea(&principale);
    principale.setCentralWidget(area);
    auto *form = new QWidget;
    form->setWindowTitle(QStringLiteral("Clienti"));
    auto *griglia = new TKDBGriglia(form);
    griglia->setObjectName(QStringLiteral("GrigliaClienti"));
    auto *l = new QVBoxLayout(form);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(griglia);
    // The columns as the list form designs them.
    const struct {
        const char *Campo, *Titolo;
        int Larghezza;
        Qt::Alignment Allineamento;
    } colonne[] = {
        {"IdConto", "Codice", 74, Qt::AlignLeft},          {"RagioneSociale", "Ragione sociale", 226, Qt::AlignLeft},
        {"Localita", "Località", 120, Qt::AlignLeft},      {"IdProvincia", "Prov.", 42, Qt::AlignLeft},
        {"PartitaIVA", "Partita IVA", 96, Qt::AlignLeft}, {"Telefono1", "Telefono", 96, Qt::AlignLeft},
        {"Fido", "Fido", 80, Qt::AlignRight},
    };
    for (const auto &c : colonne) {
        TColonnaGriglia &col = griglia->Columns().Add(QString::fromUtf8(c.Campo));
        col.Title = QString::fromUtf8(c.Titolo);
        col.Width = c.Larghezza;
        col.Alignment = c.Allineamento;
    }
    griglia->SetOpzioni(griglia->Opzioni() | ogOrdinamento | ogFiltro);
    griglia->SetDataSource(&sorgente);
    QMdiSubWindow *figlia = area->addSubWindow(form);
    principale.setGeometry(30, 30, 860, 520);
    figlia->setGeometry(10, 10, 820, 420);
    ds.Open();
    ASSERT_EQ(griglia->model()->rowCount(), 3000);
    // Exposed is enough: under Xvfb with no window manager the window may never become active.
    principale.show();
    principale.activateWindow();
    QApplication::setActiveWindow(&principale);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
    figlia->show();
    area->setActiveSubWindow(figlia);

    // A click on the town's title sorts by it: the arrow shows in that title.
    const int citta = griglia->IndiceColonna(QStringLiteral("Localita"));
    QHeaderView *h = griglia->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(citta) + h->sectionSize(citta) / 2, h->height() / 2));
    EXPECT_EQ(ds.SortFieldName(), QStringLiteral("Localita"));
    EXPECT_EQ(ds.SortType(), dstAscending);
    const QString prima = griglia->model()->index(0, citta).data().toString();
    const QString ultima = griglia->model()->index(griglia->model()->rowCount() - 1, citta).data().toString();
    EXPECT_LE(prima.compare(ultima, Qt::CaseInsensitive), 0) << prima.toStdString() << " " << ultima.toStdString();
    EXPECT_TRUE(ColoreNellaSezione(h, citta, QColor(64, 64, 64)));

    // Only the limited companies: the filter icon shows in the name's title.
    const int nome = griglia->IndiceColonna(QStringLiteral("RagioneSociale"));
    TXFilters filtri;
    filtri.AddFilter(std::make_unique<TXStringFilter>(ds.FieldByName(QStringLiteral("RagioneSociale")), fotSimileA,
                                                      QStringLiteral("S.r.l.")));
    ApplicaFiltriGriglia(&ds, filtri);
    const int filtrate = griglia->model()->rowCount();
    EXPECT_GT(filtrate, 0);
    EXPECT_LT(filtrate, 3000);
    EXPECT_TRUE(griglia->model()->index(0, nome).data().toString().contains(QStringLiteral("S.r.l.")));
    EXPECT_TRUE(ColoreNellaSezione(h, nome, QColor(30, 90, 200)));
    EXPECT_FALSE(ColoreNellaSezione(h, citta, QColor(30, 90, 200)));
    EXPECT_EQ(ds.SortFieldName(), QStringLiteral("Localita"));  // the filter keeps the order

    // The corner menu, open as the user opens it.
    griglia->setFocus();
    // The menu opens at the pointer: the pointer goes to the button first, as the user's would.
    QCursor::setPos(griglia->PulsanteMenu()->mapToGlobal(griglia->PulsanteMenu()->rect().center()));
    QTest::mouseClick(griglia->PulsanteMenu(), Qt::LeftButton);
    QMenu *menu = griglia->Menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    EXPECT_TRUE(menu->actions().at(3)->isEnabled());  // "Filtra dati..."

    const QString cartella = qEnvironmentVariable("KP7_SCREENSHOT_DIR");
    if (!cartella.isEmpty()) {
        menu->setActiveAction(menu->actions().at(1));
        QTest::qWait(400);  // the window manager and the painting settle
        const QRect zona = principale.frameGeometry().united(menu->geometry()).adjusted(-10, -10, 10, 10);
        const QPixmap foto = QGuiApplication::primaryScreen()->grabWindow(0, zona.x(), zona.y(), zona.width(),
                                                                           zona.height());
        EXPECT_TRUE(QDir().mkpath(cartella));
        EXPECT_TRUE(foto.save(QDir(cartella).filePath(QStringLiteral("griglia.png"))));
    }
    menu->hide();
}
