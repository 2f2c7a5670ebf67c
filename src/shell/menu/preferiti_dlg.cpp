#include "shell/menu/preferiti_dlg.h"

#include "base/ui_services.h"
#include "shell/menu/modello_menu.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TXFavoriteListView::TXFavoriteListView(QWidget *parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("ListView"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
}

void TXFavoriteListView::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->source() == this && currentRow() >= 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TXFavoriteListView::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->source() == this && currentRow() >= 0)
        e->acceptProposedAction();
    else
        e->ignore();
}

void TXFavoriteListView::dropEvent(QDropEvent *e)
{
    // Qt's own move would put the row below the target when dropped on its lower half.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    const QListWidgetItem *su = itemAt(e->position().toPoint());
    if (e->source() != this || !su || currentRow() < 0)
        return;
    const int da = currentRow(), arrivo = row(su);
    ProteggiEvento([&] {
        if (OnTrascina)
            OnTrascina(da, arrivo);
    });
}

// ---------------------------------------------------------------------------------------------

namespace {
QPushButton *Pulsante(QWidget *parent, const char *nome, const QString &testo)
{
    auto *b = new QPushButton(testo, parent);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

// The line of a favourite, as read, with the caption given in the organiser. A ";" would split the caption
// into the next fields and change the favourite's command: it becomes ",".
QString LineaConDescrizione(const TXMenuItem *voce, QString descrizione)
{
    QStringList campi = voce->LineaOriginale().split(QLatin1Char(';'));
    descrizione.replace(QLatin1Char(';'), QLatin1Char(','));
    if (campi.size() > 1)
        campi[1] = descrizione;
    return campi.join(QLatin1Char(';'));
}
}  // namespace

TOrganizeFavoritesForm::TOrganizeFavoritesForm(QWidget *parent, TXMenu *menu)
    : QDialog(parent), FMenu(menu ? menu : &XMenu)
{
    setObjectName(QStringLiteral("OrganizeFavoritesForm"));
    setWindowTitle(QStringLiteral("Organizza preferiti"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    resize(518, 289);

    auto *principale = new QHBoxLayout(this);
    principale->setContentsMargins(0, 0, 0, 0);
    principale->setSpacing(0);

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("LeftPanel"));
    auto *ll = new QVBoxLayout(left);
    ll->setContentsMargins(8, 8, 5, 0);
    FIcona = new QLabel(left);
    FIcona->setObjectName(QStringLiteral("ApplicationIconImage"));
    ll->addWidget(FIcona);
    ll->addStretch();
    principale->addWidget(left);

    auto *center = new QWidget(this);
    center->setObjectName(QStringLiteral("CenterPanel"));
    auto *cl = new QVBoxLayout(center);
    cl->setContentsMargins(0, 8, 0, 12);
    FListView = new TXFavoriteListView(center);
    FListView->setIconSize(QSize(16, 18));
    cl->addWidget(FListView);
    principale->addWidget(center, 1);

    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("RightPanel"));
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(right);
    top->setObjectName(QStringLiteral("TopPanel"));
    auto *tl = new QVBoxLayout(top);
    tl->setContentsMargins(4, 8, 8, 0);
    tl->setSpacing(4);
    FDelete = Pulsante(top, "DeleteButton", QStringLiteral("&Elimina"));
    FRename = Pulsante(top, "RenameButton", QStringLiteral("&Rinomina"));
    FMoveUp = Pulsante(top, "MoveUpButton", QStringLiteral("S&posta in alto"));
    FMoveDown = Pulsante(top, "MoveDownButton", QStringLiteral("Sposta in &basso"));
    for (QPushButton *b : {FDelete, FRename, FMoveUp, FMoveDown})
        tl->addWidget(b);
    rl->addWidget(top);
    rl->addStretch();
    auto *bottom = new QWidget(right);
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    auto *bl = new QVBoxLayout(bottom);
    bl->setContentsMargins(4, 0, 8, 12);
    bl->setSpacing(4);
    FConfirm = Pulsante(bottom, "ConfirmButton", QStringLiteral("&Ok"));
    FCancel = Pulsante(bottom, "CancelButton", QStringLiteral("&Annulla"));
    FConfirm->setDefault(true);
    bl->addWidget(FConfirm);
    bl->addWidget(FCancel);
    rl->addWidget(bottom);
    principale->addWidget(right);

    connect(FDelete, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Elimina(); }); });
    connect(FRename, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Rinomina(); }); });
    connect(FMoveUp, &QPushButton::clicked, this, [this] {
        FItems.SpostaSu();
        MostraRighe();
    });
    connect(FMoveDown, &QPushButton::clicked, this, [this] {
        FItems.SpostaGiu();
        MostraRighe();
    });
    connect(FConfirm, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Conferma(); }); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FListView, &QListWidget::currentRowChanged, this, [this](int riga) {
        if (!FRiempendo) {
            FItems.Selezionata = riga;
            UpdateButtons();
        }
    });
    connect(FListView, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!FRiempendo) {
            FItems.Rinomina(FListView->row(item), item->text());
            UpdateButtons();
        }
    });
    FListView->OnTrascina = [this](int da, int su) {
        if (FItems.Trascina(da, su))
            MostraRighe();
    };

    ScalaForm(this);
    setFixedSize(size());
    FIcona->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    for (int i = 2; i <= 6; ++i)
        FImmagini.emplace_back(QPixmap(QStringLiteral(":/kp7/menu/Menu%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    if (NewLook().UseNewLook())
        LoadNewLookImages();
    FillList();
}

void TOrganizeFavoritesForm::LoadNewLookImages()
{
    const int lato = ScalaValore(20);
    TXResource &pacchetto = NewLook().MainMenu();
    std::vector<QIcon> icone;
    for (int i = 2; i <= 6; ++i) {
        QImage img;
        pacchetto.AssignTo(QStringLiteral("Icon%1").arg(i, 2, 10, QLatin1Char('0')), img);
        icone.emplace_back(QPixmap::fromImage(img.scaled(lato, lato, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    FImmagini = std::move(icone);
    FListView->setIconSize(QSize(lato, lato));
}

void TOrganizeFavoritesForm::FillList()
{
    FItems = TListaPreferiti();
    if (TXMenuItem *cartella = FMenu->FavoritesItem())
        for (TXMenuItem *voce : cartella->Items())
            FItems.Righe.push_back({voce, voce->Description(), voce->ImageIndex() - 1});
    FItems.Selezionata = FItems.Righe.empty() ? -1 : 0;
    MostraRighe();
}

void TOrganizeFavoritesForm::MostraRighe()
{
    FRiempendo = true;
    FListView->clear();
    for (const TXMenuFavorite &r : FItems.Righe) {
        auto *item = new QListWidgetItem(r.Description);
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
        if (r.Immagine >= 0 && r.Immagine < int(FImmagini.size()))
            item->setIcon(FImmagini[std::size_t(r.Immagine)]);
        FListView->addItem(item);
    }
    FListView->setCurrentRow(FItems.Selezionata);
    if (FItems.Selezionata >= 0)
        FListView->scrollToItem(FListView->item(FItems.Selezionata));
    FRiempendo = false;
    UpdateButtons();
}

void TOrganizeFavoritesForm::UpdateButtons()
{
    const TPulsantiPreferiti p = FItems.Pulsanti();
    FDelete->setEnabled(p.Elimina);
    FRename->setEnabled(p.Rinomina);
    FMoveUp->setEnabled(p.Su);
    FMoveDown->setEnabled(p.Giu);
}

void TOrganizeFavoritesForm::Elimina()
{
    const int riga = FItems.Selezionata;
    if (riga < 0 || riga >= int(FItems.Righe.size()))
        return;
    const QString testo =
        QStringLiteral("Eliminare la scelta \"%1\"?.").arg(FItems.Righe[std::size_t(riga)].Description);
    if (Ui().Domanda(testo, TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) != TRispostaUi::Si)
        return;
    FItems.Elimina();
    MostraRighe();
}

void TOrganizeFavoritesForm::Rinomina()
{
    if (QListWidgetItem *item = FListView->currentItem())
        FListView->editItem(item);
}

void TOrganizeFavoritesForm::Conferma()
{
    QStringList linee;
    for (const TXMenuFavorite &r : FItems.Righe)
        linee.append(LineaConDescrizione(r.MenuItem, r.Description));
    FMenu->ClearFavorites();
    for (const QString &l : linee) {
        const TXMenuItem temporanea(l);
        FMenu->AddToFavorites(&temporanea);
    }
    accept();
}

bool TOrganizeFavoritesForm::ShowDialog(TXMenu *menu)
{
    TOrganizeFavoritesForm form(nullptr, menu);
    return form.exec() == QDialog::Accepted;
}
