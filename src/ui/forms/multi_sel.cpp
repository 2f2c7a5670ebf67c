/*
 * Lets the user tick rows of a table in a list and hands the ticked keys back as a comma-separated
 * list of quoted SQL literals. A caller's parameter block goes first through InitParametri, which
 * saves the earlier selection and resets the block, then through InitForm, which runs the query
 * built from it and fills the list, and finally through GetListaElementi, which writes the new
 * selection into it. The saved list is the state that links the first two steps. Quoting and
 * parsing of keys mirror each other, so a returned list can be passed in again to restore the same
 * ticks.
 */
#include "ui/forms/multi_sel.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/pannelli.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"

#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

QString SQLMultiSel(const TParametriMultiSel &p)
{
    // With NumCampi 0 or negative the query still reads the key alone; values above MaxCampi are
    // cut so that the index stays inside Campi.
    const int n = std::clamp(p.NumCampi, 1, TParametriMultiSel::MaxCampi);
    QString sql = QStringLiteral("SELECT ") + p.Chiave + QStringLiteral(", ");
    // Starts at 1 because column 0 is Chiave itself: Campi[0] gives only its label and width. With
    // Chiave "Cod", NumCampi 2 and Campi[1] "Descr" the result is "SELECT Cod, Descr FROM ...".
    for (int i = 1; i < n; ++i)
        sql += p.Campi[i].NomeCampo + QStringLiteral(", ");
    // Every column was added with a trailing ", ", so there are always two characters to drop,
    // even when the key stands alone.
    sql.chop(2);
    sql += QStringLiteral(" FROM ") + p.NomeTabella;
    if (!p.WhereFiltro.isEmpty())
        sql += QStringLiteral(" WHERE ") + p.WhereFiltro;
    return sql + QStringLiteral(" ORDER BY ") + p.Chiave;
}

// Doubles inner apostrophes, then wraps the key: D'X becomes 'D''X'.
QString ChiaveQuotata(const QString &chiave)
{
    QString k = chiave;
    k.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + k + QLatin1Char('\'');
}

// Scans for quoted literals and skips whatever lies between them, so spaces and commas are
// free-form but unquoted keys are ignored. The list 'A', 'D''X' gives A and D'X; duplicates merge
// in the set.
QSet<QString> ChiaviSelezionate(const QString &lista)
{
    QSet<QString> chiavi;
    const qsizetype n = lista.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (lista[i] != QLatin1Char('\''))
            continue;
        QString k;
        for (++i; i < n; ++i) {
            if (lista[i] == QLatin1Char('\'')) {
                // A doubled apostrophe is one character of the key; the extra step skips its
                // second half, which would otherwise end the literal.
                if (i + 1 < n && lista[i + 1] == QLatin1Char('\'')) {
                    k += QLatin1Char('\'');
                    ++i;
                    continue;
                }
                break;
            }
            k += lista[i];
        }
        // Also reached when the text ends before a closing apostrophe: what was read so far counts
        // as a key.
        chiavi.insert(k);
    }
    return chiavi;
}

TFDlgMultiSel::TFDlgMultiSel(QWidget *owner) : TfdlgBase(owner), XSQLLeggiDati(std::make_unique<TXSQLDataSet>())
{
    setObjectName(QStringLiteral("FDlgMultiSel"));
    setWindowTitle(QStringLiteral("Selezione manuale multipla"));
    resize(444, 321);
    pDati = new TXZEVPanel(this);
    pDati->setObjectName(QStringLiteral("pDati"));
    pDati->setGeometry(0, 0, 444, 283);
    lvSelezione = new QTreeWidget(pDati);
    lvSelezione->setObjectName(QStringLiteral("lvSelezione"));
    lvSelezione->setGeometry(4, 4, 436, 275);
    lvSelezione->setRootIsDecorated(false);
    lvSelezione->setAllColumnsShowFocus(true);
    lvSelezione->setContextMenuPolicy(Qt::CustomContextMenu);

    sbSelezionaTutto = new QToolButton(this);
    sbSelezionaTutto->setObjectName(QStringLiteral("sbSelezionaTutto"));
    sbSelezionaTutto->setToolTip(QStringLiteral("Seleziona tutto"));
    sbSelezionaTutto->setGeometry(4, 290, 25, 25);
    sbDeselezionaTutto = new QToolButton(this);
    sbDeselezionaTutto->setObjectName(QStringLiteral("sbDeselezionaTutto"));
    sbDeselezionaTutto->setToolTip(QStringLiteral("Deseleziona tutto"));
    sbDeselezionaTutto->setGeometry(31, 290, 25, 25);
    btOk->setGeometry(277, 290, 77, 25);
    btAnnulla->setGeometry(359, 290, 77, 25);

    pmListView = new QMenu(this);
    pmListView->setObjectName(QStringLiteral("pmListView"));
    QAction *tutti = pmListView->addAction(QStringLiteral("&Seleziona tutto"));
    tutti->setShortcut(QKeySequence(Qt::Key_F11));
    QAction *nessuno = pmListView->addAction(QStringLiteral("&Deseleziona tutto"));
    nessuno->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
    // Adding the actions to the list as well makes their shortcuts work while the menu is closed.
    lvSelezione->addAction(tutti);
    lvSelezione->addAction(nessuno);
    const auto seleziona = [this](bool v) { ProteggiEvento([this, v] { SelezionaTutto(v); }); };
    connect(tutti, &QAction::triggered, this, [seleziona] { seleziona(true); });
    connect(nessuno, &QAction::triggered, this, [seleziona] { seleziona(false); });
    connect(sbSelezionaTutto, &QToolButton::clicked, this, [seleziona] { seleziona(true); });
    connect(sbDeselezionaTutto, &QToolButton::clicked, this, [seleziona] { seleziona(false); });
    connect(lvSelezione, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmListView->popup(lvSelezione->viewport()->mapToGlobal(p)); });

    if (TXDatabase *db = ZEVSession().GetDatabase(QStringLiteral("GlobalDatabase")))
        XSQLLeggiDati->SetSQLConnection(db);
}

// Defined where TXSQLDataSet is a complete type, as deleting it through a unique_ptr requires.
TFDlgMultiSel::~TFDlgMultiSel() = default;

// Clears the saved selection, so it has to run before InitParametri.
void TFDlgMultiSel::FormCreate()
{
    TfdlgBase::FormCreate();
    vValoriSel.clear();
    try {
        // A picture that cannot be set is no reason to fail: the buttons still work and keep their
        // tooltips.
        NewLook().SetButtonImage(QStringLiteral("Misc/Checked"), sbSelezionaTutto, palette().color(QPalette::Button));
        NewLook().SetButtonImage(QStringLiteral("Misc/Unchecked"), sbDeselezionaTutto,
                                 palette().color(QPalette::Button));
    } catch (const std::exception &) {
    }
}

void TFDlgMultiSel::SelezionaTutto(bool valore)
{
    for (int i = 0; i < lvSelezione->topLevelItemCount(); ++i)
        lvSelezione->topLevelItem(i)->setCheckState(0, valore ? Qt::Checked : Qt::Unchecked);
}

// Copies the list before the reset wipes it. The caller must fill in table, key and fields
// afterwards, since anything set earlier is lost.
void TFDlgMultiSel::InitParametri(TParametriMultiSel &p)
{
    vValoriSel = p.ListaElementiSelezione;
    p = TParametriMultiSel();
}

bool TFDlgMultiSel::InitForm(TParametriMultiSel &p)
{
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + p.Titolo);
    const int n = std::clamp(p.NumCampi, 1, TParametriMultiSel::MaxCampi);
    XSQLLeggiDati->Close();
    XSQLLeggiDati->SetCommandText(SQLMultiSel(p));
    XSQLLeggiDati->Open();
    lvSelezione->clear();
    lvSelezione->setColumnCount(n);
    QStringList titoli;
    for (int i = 0; i < n; ++i)
        titoli << p.Campi[i].Etichetta;
    lvSelezione->setHeaderLabels(titoli);
    for (int i = 0; i < n; ++i)
        lvSelezione->setColumnWidth(i, ScalaValore(p.Campi[i].Larghezza));
    const QSet<QString> selezionati = ChiaviSelezionate(vValoriSel);
    // The result set may have fewer fields than the columns asked for; the surplus columns stay
    // blank.
    const int colonne = std::min(n, XSQLLeggiDati->FieldCount());
    for (; !XSQLLeggiDati->Eof(); XSQLLeggiDati->Next()) {
        auto *item = new QTreeWidgetItem(lvSelezione);
        for (int c = 0; c < colonne; ++c)
            item->setText(c, XSQLLeggiDati->Fields().at(c)->AsString());
        // Column 0 holds the key, so its text is compared with the unquoted saved keys. Setting a
        // state, even unchecked, is what gives the row its check box.
        item->setCheckState(0, selezionati.contains(item->text(0)) ? Qt::Checked : Qt::Unchecked);
    }
    XSQLLeggiDati->Close();
    // False tells the caller that the query found no rows to choose from.
    return lvSelezione->topLevelItemCount() > 0;
}

// Reads keys from column 0 in list order. With nothing ticked it still overwrites the block, with
// an empty list and count 0, and returns false.
bool TFDlgMultiSel::GetListaElementi(TParametriMultiSel &p)
{
    QStringList chiavi;
    for (int i = 0; i < lvSelezione->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvSelezione->topLevelItem(i);
        if (item->checkState(0) == Qt::Checked)
            chiavi << ChiaveQuotata(item->text(0));
    }
    p.ListaElementiSelezione = chiavi.join(QStringLiteral(", "));
    p.NumElementiSelezione = int(chiavi.size());
    return !chiavi.isEmpty();
}
