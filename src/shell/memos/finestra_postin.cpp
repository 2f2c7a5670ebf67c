/*
 * Runs the memo windows: loading a row into a window, storing it back, sending, deleting,
 * attaching files and linking the memo to a record. ApriPostINFinestra creates a window, or finds
 * the open one, and CaricaPostIN fills it; from then on title, place, size, colour and text live
 * in the window until SalvaPostIN writes them. vKPostIT ties the window to its row, and setting it
 * to -1 before a close keeps closeEvent from storing. The databases must be set with
 * ImpostaDatabasePostIN first. Dialogs and drags run their own event loops, so the code holds
 * windows by QPointer and tests them afterwards.
 */
#include "shell/memos/finestra_postin.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/dati_ini.h"
#include "ui/dialogo_file.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/form_base.h"
#include "ui/forms/form_dati.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both databases belong to the caller: only the pointers are kept here, and they must stay valid
// while memos are open.
TXDatabase *gDitta = nullptr;
TXDatabase *gLogin = nullptr;
// Replaces the real desktop size when set; an empty function goes back to the screen's.
std::function<QSize()> gDesktop;

// The register of open memo windows: the constructor adds, closeEvent and the destructor remove.
// The entries are QPointers, so one whose window has gone reads as null.
QList<QPointer<TfPINMain>> &Aperte()
{
    static QList<QPointer<TfPINMain>> l;
    return l;
}

// The size of the whole virtual desktop, used to keep windows and the title dialog within reach;
// 1024 x 768 when there is no screen.
QSize Desktop()
{
    if (gDesktop)
        return gDesktop();
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->virtualSize() : QSize(1024, 768);
}

// A new memo opens at the right of the main screen; the desktop may span several screens.
int LarghezzaSchermo()
{
    if (gDesktop)
        return gDesktop().width();
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}

// Raises instead of returning null, so the callers can build a TArchivioPostIN on the result
// without a test.
TXDatabase &Ditta()
{
    if (!gDitta)
        throw EXError(QStringLiteral("Database dei memorandum non impostato."));
    return *gDitta;
}

QLabel *Etichetta(const QString &testo, QWidget *parent, bool grassetto)
{
    auto *l = new QLabel(testo, parent);
    QFont f = l->font();
    // 9 points at 96 dpi are 9 * 4 / 3 = 12 pixels. Setting pixels keeps the text within the bars
    // of fixed height at other resolutions.
    f.setPixelSize(9 * 4 / 3);
    f.setBold(grassetto);
    l->setFont(f);
    return l;
}

QFrame *Linea(QWidget *parent)
{
    auto *l = new QFrame(parent);
    l->setFrameShape(QFrame::HLine);
    l->setStyleSheet(QStringLiteral("color: gray"));
    return l;
}

// The attachment's icon: the desktop theme's for its type, else the platform's for the file.
QIcon IconaFile(const QFileInfo &fi)
{
    static QMimeDatabase tipi;
    const QMimeType tipo = tipi.mimeTypeForFile(fi, fi.exists() ? QMimeDatabase::MatchDefault
                                                                  : QMimeDatabase::MatchExtension);
    QIcon icona = QIcon::fromTheme(tipo.iconName());
    if (icona.isNull())
        icona = QIcon::fromTheme(tipo.genericIconName());
    if (icona.isNull())
        icona = fi.exists() ? QFileIconProvider().icon(fi) : QFileIconProvider().icon(QFileIconProvider::File);
    return icona;
}

// The paper clip of a memo with attachments: the theme's, else drawn.
QIcon IconaGraffetta()
{
    QIcon icona = QIcon::fromTheme(QStringLiteral("mail-attachment"));
    if (!icona.isNull())
        return icona;
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(80, 80, 80), 1.4));
    QPainterPath clip;
    clip.moveTo(10.5, 5);
    clip.lineTo(10.5, 12);
    clip.arcTo(5.5, 9.5, 5, 5, 0, -180);
    clip.lineTo(5.5, 3.5);
    clip.arcTo(5.5, 1, 4, 4, 180, -180);
    clip.lineTo(9.5, 11);
    clip.arcTo(7.5, 10, 2, 2, 0, -180);
    clip.lineTo(7.5, 5);
    g.drawPath(clip);
    g.end();
    return QIcon(p);
}

// Actions are let go later: the one being triggered may be among them.
void SvuotaMenu(QMenu *m)
{
    // actions() returns a copy of the list, so removing from the menu inside the loop does not
    // disturb it. Only actions the menu owns are freed; others are just taken out.
    for (QAction *a : m->actions()) {
        m->removeAction(a);
        if (a->parent() == m)
            a->deleteLater();
    }
}

}  // namespace

std::function<void(QDrag *trascinamento)> ProcTrascinaPostIN;

// Red goes in the lowest byte and blue in the third, the order of the stored colour. QColor(255,
// 255, 180) gives 180 << 16 | 255 << 8 | 255 = 0x00B4FFFF.
qint64 TfPINMain::ColoreInIntero(const QColor &c)
{
    return (qint64(c.blue()) << 16) | (qint64(c.green()) << 8) | qint64(c.red());
}

// The inverse of ColoreInIntero: 0x00B4FFFF gives red 255, green 255, blue 180. Bits above the
// third byte are ignored, so the colour is always in range.
QColor TfPINMain::ColoreDaIntero(qint64 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

TfPINMain::TfPINMain(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Memos opened in a group must not take the focus from the window in use; ApriPostINFinestra
    // lifts this for a new memo only.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumSize(180, 180);
    resize(217, 209);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    setFont(f);

    auto *esterno = new QVBoxLayout(this);
    esterno->setContentsMargins(0, 0, 0, 0);
    FContenitore = new QFrame(this);
    FContenitore->setFrameShape(QFrame::Box);
    FContenitore->setAutoFillBackground(true);
    esterno->addWidget(FContenitore);
    auto *v = new QVBoxLayout(FContenitore);
    v->setContentsMargins(1, 1, 1, 1);
    v->setSpacing(0);

    FDa = new QWidget(FContenitore);
    FDa->setFixedHeight(21);
    auto *lblDa = Etichetta(QStringLiteral("Da:"), FDa, false);
    lblDa->move(6, 4);
    FlblUtente = Etichetta(QString(), FDa, true);
    // The name's place is made for Tahoma; a wider substitute font moves it past the "Da:".
    FlblUtente->move(qMax(24, lblDa->x() + lblDa->fontMetrics().horizontalAdvance(lblDa->text()) + 3), 4);
    auto *lineaA = Linea(FDa);
    lineaA->setGeometry(0, 19, 2000, 2);
    v->addWidget(FDa);

    FNote = new QPlainTextEdit(FContenitore);
    FNote->setFrameShape(QFrame::NoFrame);
    FNote->setTabChangesFocus(false);
    FNote->setContextMenuPolicy(Qt::NoContextMenu);
    // A QPlainTextEdit receives mouse, drag and context menu events on its viewport, so the filter
    // has to sit there and not on the editor.
    FNote->viewport()->installEventFilter(this);
    v->addWidget(FNote, 1);

    auto *barra = FBarraData = new QWidget(FContenitore);
    barra->setFixedHeight(21);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(2, 2, 0, 0);
    FData = Etichetta(QString(), barra, false);
    h->addWidget(FData, 1);
    FimgAllegati = new QToolButton(barra);
    FimgAllegati->setFixedSize(21, 20);
    FimgAllegati->setAutoRaise(true);
    FimgAllegati->setIcon(IconaGraffetta());
    FimgAllegati->setFocusPolicy(Qt::NoFocus);
    FimgAllegati->hide();
    connect(FimgAllegati, &QToolButton::clicked, this, [this] { ProteggiEvento([&] { MostraAllegati(); }); });
    h->addWidget(FimgAllegati);
    v->addWidget(Linea(FContenitore));
    v->addWidget(barra);

    FPopupMenu = new QMenu(this);
    FPopupMenu->addAction(QStringLiteral("Titolo memorandum"), this, [this] { ProteggiEvento([&] { TitoloPostIN(this); }); });
    FPopupMenu->addAction(QStringLiteral("Cambia colore"), this, [this] { ProteggiEvento([&] { CambiaColore(); }); });
    FPopupMenu->addSeparator();
    FmnuNuovoAllegato =
        FPopupMenu->addAction(QStringLiteral("Nuovo allegato"), this, [this] { ProteggiEvento([&] { NuovoAllegato(); }); });
    FMenuEliminaAllegato = new QMenu(QStringLiteral("Elimina allegato"), FPopupMenu);
    FmnuEliminaAllegato = FPopupMenu->addMenu(FMenuEliminaAllegato);
    FmnuEliminaAllegato->setEnabled(false);
    FpmAllegati = new QMenu(this);
    FpmAllegati->setToolTipsVisible(true);
    FmnuInviaASep = FPopupMenu->addSeparator();
    FMenuInviaA = new QMenu(QStringLiteral("Invia a"), FPopupMenu);
    FmnuInviaA = FPopupMenu->addMenu(FMenuInviaA);
    // MostraMenu has already prepared the submenu when the popup opens; this covers the submenu
    // being opened in another way, and the flags make a second call cheap.
    connect(FMenuInviaA, &QMenu::aboutToShow, this, [this] { ProteggiEvento([&] { PreparaMenu(); }); });
    FmnuCollegaARecord = FPopupMenu->addAction(QStringLiteral("Collega a record..."), this,
                                               [this] { ProteggiEvento([&] { CollegaARecordClick(); }); });
    FPopupMenu->addSeparator();
    FmnuElimina = FPopupMenu->addAction(QStringLiteral("Elimina"), this, [this] { ProteggiEvento([&] { EliminaPostIN(); }); });
    FmnuElimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Each open memo has its own action with the same key; limiting it to the window and its
    // children makes the key act on the memo that has the focus.
    FmnuElimina->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The window needs the action too, because the shortcut is looked for among the widgets the
    // action was added to.
    addAction(FmnuElimina);
    SetColore(ColoreDaIntero(0x00B4FFFF));
    setAcceptDrops(true);

    // Registered at construction, before any row is loaded: until CaricaPostIN ends, the window is
    // listed without its key.
    Aperte().append(this);
}

TfPINMain::~TfPINMain()
{
    // Entries already null are swept out together with this window's own.
    Aperte().removeAll(QPointer<TfPINMain>());
    Aperte().removeAll(this);
}

// The frame paints with the Window role and the text with Base, so both are set for the memo to
// have one colour. The row is not touched until SalvaPostIN.
void TfPINMain::SetColore(const QColor &c)
{
    FColore = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    FContenitore->setPalette(p);
    FNote->setPalette(p);
}

QString TfPINMain::Testo() const { return FNote->toPlainText(); }

void TfPINMain::SetTesto(const QString &t)
{
    FNote->setPlainText(t);
    QTextCursor c = FNote->textCursor();
    c.movePosition(QTextCursor::Start);
    FNote->setTextCursor(c);
}

// A negative key makes a new memo, which is stored at once so that attachments and links have a
// key to refer to. For other keys false means that the row does not exist, and the window is then
// left as it was.
bool TfPINMain::CaricaPostIN(int kPostIN)
{
    TArchivioPostIN archivio(Ditta());
    std::optional<TRigaPostIN> riga;
    if (kPostIN < 0) {
        TRigaPostIN nuova = NuovaRigaPostIN(UtenteCorrente().Codice, LarghezzaSchermo());
        archivio.Inserisci(nuova);
        riga = nuova;
    } else {
        riga = archivio.Carica(kPostIN);
        if (!riga)
            return false;
    }
    FCollegata = riga->FlCollegata;
    FIdUtenteDa = riga->IdUtenteDa;
    FUtenti.clear();
    // A linked memo is not sent and shows no sender, so its user list stays empty.
    if (!FCollegata && gLogin)
        FUtenti = UtentiDittaPostIN(*gLogin, DatiINI().IdApplicazione, UtenteCorrente().DatiDitta.Id);

    setWindowTitle(riga->Oggetto);
    const QSize desk = Desktop();
    resize(riga->vWidth, riga->vHeight);
    // A memo stored on a larger desktop is brought back inside the present one, each axis by
    // itself with the stored size.
    move(PosizioneEntroDesktop(riga->vLeft, riga->vWidth, desk.width()),
         PosizioneEntroDesktop(riga->vTop, riga->vHeight, desk.height()));
    SetColore(ColoreDaIntero(riga->Colore));
    SetTesto(riga->Messaggio);

    QString nome;
    bool trovato = false;
    if (!FCollegata)
        for (const auto &u : FUtenti)
            if (u.first == riga->IdUtenteDa) {
                nome = u.second;
                trovato = true;
                break;
            }
    FlblUtente->setText(nome);
    FlblUtente->adjustSize();
    // The sender's bar appears only when the memo came from somebody else and that user is among
    // those who can receive memos; a linked memo goes without it.
    FDa->setVisible(riga->IdUtenteDa != riga->IdUtente && trovato && !FCollegata);
    FData->setText(TestoBarraDataPostIN(riga->Data, riga->Ora));
    FmnuInviaA->setVisible(!FCollegata);
    FmnuInviaASep->setVisible(!FCollegata);
    FmnuCollegaARecord->setVisible(!FCollegata);
    FimgAllegati->setVisible(!archivio.Allegati(riga->KPostIN).isEmpty());
    FmnuNuovoAllegato->setEnabled(true);
    // isHidden() tells the state just set on the button. isVisible() would be false here for a
    // window not shown yet, attachments or not.
    FmnuEliminaAllegato->setEnabled(!FimgAllegati->isHidden());
    FmnuNuovoAllegato->setVisible(true);
    FmnuEliminaAllegato->setVisible(true);
    vKPostIT = riga->KPostIN;
    // With the flags down, PreparaMenu and MostraAllegati read users and attachments again for the
    // memo now loaded.
    UtentiInizializzati = false;
    AllegatiInizializzati = false;
    Allegati.clear();
    return true;
}

// Reads the row again and replaces only what the window holds, so date, time and the linked flag
// keep their stored values. Nothing happens without a valid key or when the row has gone
// meanwhile. A recipient moves the memo to that user and closes the window; an empty recipient or
// sender leaves the stored one.
void TfPINMain::SalvaPostIN(std::optional<int> destinatario, bool aperto, std::optional<int> mittente)
{
    if (vKPostIT <= 0)
        return;
    TArchivioPostIN archivio(Ditta());
    std::optional<TRigaPostIN> riga = archivio.Carica(vKPostIT);
    if (!riga)
        return;
    if (destinatario)
        riga->IdUtente = *destinatario;
    if (mittente)
        riga->IdUtenteDa = *mittente;
    riga->Oggetto = windowTitle();
    riga->vLeft = x();
    riga->vTop = y();
    riga->vWidth = width();
    riga->vHeight = height();
    riga->Colore = ColoreInIntero(FColore);
    riga->Messaggio = Testo();
    riga->FlAperta = aperto;
    archivio.Salva(*riga);
    if (destinatario) {
        // The memo now belongs to the recipient. With the key still set, close() would store it
        // again through closeEvent, marked as closed, and the recipient would not find it among
        // the open ones.
        vKPostIT = -1;
        close();
    }
}

// Stored as open, so the recipient gets it with the memos to be shown, and with the current user
// as sender.
void TfPINMain::InviaA(int idUtente) { SalvaPostIN(idUtente, true, UtenteCorrente().Codice); }

// Asks, unlinks the record if there is one, deletes the row with its attachments and closes. False
// means nothing was deleted: the answer was not yes, the window went during the question, or there
// is no row.
bool TfPINMain::EliminaPostIN()
{
    QPointer<TfPINMain> io(this);
    if (Ui().Domanda(QStringLiteral("Eliminare il memorandum?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::No) != TRispostaUi::Si ||
        !io)
        return false;
    if (vKPostIT <= 0)
        return false;
    TArchivioPostIN archivio(Ditta());
    const std::optional<TRigaPostIN> riga = archivio.Carica(vKPostIT);
    if (!riga)
        return false;
    // The record has to let go of the key first: the linked form is called with key 0 and must
    // confirm through associato. With no form, no handler or a refusal the exception leaves before
    // Elimina, so the record does not keep the key of a deleted memo.
    if (riga->FlCollegata) {
        bool associato = false;
        auto *form = qobject_cast<TXForm *>(FormCollegata.data());
        if (form && form->OnXCollegaPostIN)
            form->OnXCollegaPostIN(form, 0, associato);
        if (!associato)
            throw EXError(QStringLiteral("Non è stato possibile scollegare il PostIn dal record. E' possibile che il "
                                         "record sia in fase di modifica."));
    }
    archivio.Elimina(vKPostIT);
    vKPostIT = -1;
    close();
    return true;
}

// Fills the parts of the menu that need the database or the user list, each one once after a load.
// A hidden clip means there are no attachments, so nothing is read for them.
void TfPINMain::PreparaMenu()
{
    if (!AllegatiInizializzati && !FimgAllegati->isHidden())
        CostruisciAllegati();
    if (UtentiInizializzati)
        return;
    FMenuInviaA->clear();
    for (const auto &u : FUtenti) {
        // A memo is not offered to its own reader: the current user is left out of the list.
        if (u.first == UtenteCorrente().Codice)
            continue;
        // The id is copied because the action is triggered long after the loop variable has gone.
        const int id = u.first;
        FMenuInviaA->addAction(u.second, this, [this, id] { ProteggiEvento([&] { InviaA(id); }); });
    }
    UtentiInizializzati = true;
}

void TfPINMain::CambiaColore()
{
    // The colours are in the stored byte order and pass through ColoreDaIntero: 0x0071B8FF becomes
    // red 255, green 184, blue 113.
    static const unsigned personalizzati[] = {0x00B4FFFF, 0x00FFFFB9, 0x00A8FFA8, 0x00FF97FF,
                                              0x0071B8FF, 0x00D4D4D4, 0x00BEBE7C, 0x00FFB9B9};
    // Qt's custom colours are shared by the whole application, so they are set again at each
    // opening; cells from the ninth on are white.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, i < 8 ? ColoreDaIntero(personalizzati[i]) : QColor(Qt::white));
    const QColor c = QColorDialog::getColor(FColore, this);
    // A cancelled dialog returns an invalid colour, and the memo keeps the one it has.
    if (c.isValid())
        SetColore(c);
}

void TfPINMain::MostraMenu(const QPoint &globale)
{
    PreparaMenu();
    FPopupMenu->popup(globale);
}

void TfPINMain::contextMenuEvent(QContextMenuEvent *e)
{
    ProteggiEvento([&] { MostraMenu(e->globalPos()); });
}

// Handles what happens over the text before the editor does: true keeps the event from it, while a
// break hands it on so that typing, selecting and moving the cursor work as usual.
bool TfPINMain::eventFilter(QObject *o, QEvent *e)
{
    if (o != FNote->viewport())
        return QWidget::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::ContextMenu:
        ProteggiEvento([&] { MostraMenu(static_cast<QContextMenuEvent *>(e)->globalPos()); });
        // Consumed here, otherwise the event could go up to contextMenuEvent and open the menu
        // twice.
        return true;
    case QEvent::MouseButtonPress: {
        // A plain left press may become a drag of the whole memo; the text still takes the press.
        auto *m = static_cast<QMouseEvent *>(e);
        // Only a stored memo that is not linked to a record can be dragged, and a press with Shift
        // or Ctrl stays a text selection.
        FTrascinamentoPossibile = m->button() == Qt::LeftButton && m->modifiers() == Qt::NoModifier && !FCollegata &&
                                  vKPostIT > 0;
        FInizioTrascinamento = m->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *m = static_cast<QMouseEvent *>(e);
        // The distance is the sum of both axes: with Qt's default of 10, a move of 6 right and 5
        // down counts 11 and starts the drag, 6 and 3 does not.
        if (FTrascinamentoPossibile && (m->buttons() & Qt::LeftButton) &&
            (m->position().toPoint() - FInizioTrascinamento).manhattanLength() >= QApplication::startDragDistance()) {
            // Lowered before the drag, whose own loop may deliver more moves; the flag still up
            // would start a second one.
            FTrascinamentoPossibile = false;
            ProteggiEvento([&] { AvviaTrascinamento(); });
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        FTrascinamentoPossibile = false;
        break;
    // Files dropped on the text are attachments, not text to insert.
    case QEvent::DragEnter:
    case QEvent::DragMove:
        // Enter and move events both derive from QDropEvent, so one cast serves the two. Without
        // local files the event goes on to the editor, which can take dropped text.
        if (!FileRilasciati(static_cast<QDropEvent *>(e)->mimeData()).isEmpty()) {
            static_cast<QDropEvent *>(e)->acceptProposedAction();
            return true;
        }
        break;
    case QEvent::Drop:
        if (!FileRilasciati(static_cast<QDropEvent *>(e)->mimeData()).isEmpty()) {
            dropEvent(static_cast<QDropEvent *>(e));
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}

// Keeps the local files of the dragged data, in their order. Web addresses are left out, so a drag
// made only of them gives an empty list and is not taken as attachments.
QStringList TfPINMain::FileRilasciati(const QMimeData *dati)
{
    QStringList file;
    if (!dati || !dati->hasUrls())
        return file;
    for (const QUrl &u : dati->urls())
        if (u.isLocalFile() && !u.toLocalFile().isEmpty())
            file << u.toLocalFile();
    return file;
}

void TfPINMain::dragEnterEvent(QDragEnterEvent *e)
{
    if (!FileRilasciati(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TfPINMain::dragMoveEvent(QDragMoveEvent *e)
{
    if (!FileRilasciati(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TfPINMain::dropEvent(QDropEvent *e)
{
    const QStringList file = FileRilasciati(e->mimeData());
    if (file.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    ProteggiEvento([&] { AggiungiAllegati(file); });
}

// Carries the memo key along with the id of this process, which lets a receiver tell a drag of the
// same program instance from another's. The caller takes ownership of the object.
QMimeData *TfPINMain::DatiTrascinamento() const
{
    auto *dati = new QMimeData;
    dati->setData(QString::fromLatin1(kFormatoPostIN), QByteArray::number(vKPostIT));
    dati->setData(QString::fromLatin1(kFormatoPostINProcesso), QByteArray::number(QCoreApplication::applicationPid()));
    return dati;
}

void TfPINMain::AvviaTrascinamento()
{
    QPointer<TfPINMain> io(this);
    auto *trascinamento = new QDrag(this);
    trascinamento->setMimeData(DatiTrascinamento());
    const QPixmap immagine = FContenitore->grab();
    // Shrinks the picture to fit 120 x 120 with its proportions: 240 x 180 becomes 120 x 90.
    // Bounding by its own size keeps a small one from being enlarged.
    trascinamento->setPixmap(immagine.scaled(immagine.size().boundedTo(QSize(120, 120)), Qt::KeepAspectRatio));
    // A function set here replaces the real drag, which would block until the mouse is released.
    if (ProcTrascinaPostIN)
        ProcTrascinaPostIN(trascinamento);
    else
        trascinamento->exec(Qt::LinkAction | Qt::CopyAction, Qt::LinkAction);
    // The drag's own loop may have seen the window go.
    if (io)
        trascinamento->deleteLater();
}

// ---------------------------------------------------------------- attachments

void TfPINMain::CostruisciAllegati()
{
    // On the early returns AllegatiInizializzati stays false, so the next use tries to read the
    // list again.
    if (vKPostIT <= 0)
        return;
    TArchivioPostIN archivio(Ditta());
    if (!archivio.Carica(vKPostIT))
        return;
    Allegati.clear();
    for (const TAllegatoPostIN &a : archivio.Allegati(vKPostIT))
        Allegati << VoceAllegatoPostIN(a);
    AggiornaMenuAllegati();
    AllegatiInizializzati = true;
}

// Rebuilds both menus from Allegati, which must be up to date before the call. The clip and the
// delete entry follow the same list, so they appear with the first attachment and go with the
// last.
void TfPINMain::AggiornaMenuAllegati()
{
    const bool visibile = !Allegati.isEmpty();
    FimgAllegati->setVisible(visibile);
    FmnuEliminaAllegato->setEnabled(visibile);
    SvuotaMenu(FpmAllegati);
    SvuotaMenu(FMenuEliminaAllegato);
    // From the last to the first, so that the attachment added most recently is at the top of both
    // menus.
    for (qsizetype i = Allegati.size() - 1; i >= 0; --i) {
        const TAllegatoPostIN a = AllegatoDaVocePostIN(Allegati.at(i));
        const QFileInfo fi(a.Allegato);
        const QString nome = fi.completeBaseName();
        // A "&" of the name is shown, not taken as the item's accelerator.
        QString caption = nome;
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const QIcon icona = IconaFile(fi);
        QAction *apri = FpmAllegati->addAction(icona, caption);
        apri->setToolTip(a.Allegato);
        apri->setStatusTip(a.Allegato);
        // A file that is no longer on disk cannot be opened, but its entry in the other menu stays
        // enabled so that the reference can be removed.
        apri->setEnabled(fi.exists());
        const QString percorso = a.Allegato;
        connect(apri, &QAction::triggered, this, [this, percorso] { ProteggiEvento([&] { EseguiAllegato(percorso); }); });
        QAction *elimina = FMenuEliminaAllegato->addAction(icona, caption);
        elimina->setToolTip(a.Allegato);
        // The action keeps the attachment's key and not its index, because the indexes shift when
        // another one is deleted.
        const int k = a.KAllegato;
        connect(elimina, &QAction::triggered, this,
                [this, caption, k] { ProteggiEvento([&] { EliminaAllegato(caption, k); }); });
    }
}

void TfPINMain::NuovoAllegato()
{
    // On the heap: the window may be freed while the dialog is open, and the dialog with it.
    QPointer<QFileDialog> dlg =
        new QFileDialog(this, QStringLiteral("Aggiungi allegato"), QString(), QStringLiteral("Tutti i file (*)"));
    dlg->setObjectName(QStringLiteral("XOpenDialog"));
    dlg->setFileMode(QFileDialog::ExistingFile);
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setSizeGripEnabled(true);
    PreparaDialogoFile(*dlg);
    const bool scelto = dlg->exec() == QDialog::Accepted;
    // The dialog was a child of the memo: if it is null, the memo has gone too and no member may
    // be used from here on.
    if (!dlg)
        return;
    const QStringList file = dlg->selectedFiles();
    delete dlg;
    if (scelto && !file.isEmpty())
        AggiungiAllegati({file.first()});
}

// Shared by the file dialog and the drop. It stores one row per path and adds the same entry to
// Allegati, so the menus need no second reading.
void TfPINMain::AggiungiAllegati(const QStringList &percorsi)
{
    if (vKPostIT <= 0 || percorsi.isEmpty())
        return;
    // The stored attachments have to be in the list before the new ones are appended; otherwise
    // the menus would show only the new ones and the flag set below would keep it so.
    if (!AllegatiInizializzati)
        CostruisciAllegati();
    TArchivioPostIN archivio(Ditta());
    try {
        // Backwards, because the menus are backwards as well: A, B, C are stored as C, B, A after
        // the older ones, and the menu then reads A, B, C from the top.
        for (qsizetype i = percorsi.size() - 1; i >= 0; --i) {
            // The memo is looked up for each file, since another session may delete it meanwhile;
            // the remaining files are then dropped without a message.
            if (!archivio.Carica(vKPostIT))
                break;
            // Only the reference is stored: the file is neither copied nor touched.
            const int k = archivio.AggiungiAllegato(vKPostIT, percorsi.at(i));
            Allegati << VoceAllegatoPostIN({k, percorsi.at(i)});
        }
    } catch (...) {
        // The files stored before the failure are already in Allegati, so the menus are brought in
        // line before the error goes on.
        AggiornaMenuAllegati();
        throw;
    }
    AllegatiInizializzati = true;
    AggiornaMenuAllegati();
}

void TfPINMain::EseguiAllegato(const QString &percorso)
{
    const QFileInfo fi(percorso);
    // The menu tested the file when it was built, and it may have been removed since.
    if (!fi.exists())
        throw EXError(QStringLiteral("Il file '") + percorso + QStringLiteral("' non esiste!"));
    // A program or a launcher that may come from someone else is not run at a click.
    const bool memoDiAltroUtente = FIdUtenteDa != UtenteCorrente().Codice;
    // The order matters: a file that must not be opened stops at the first test and does not reach
    // ApriFile. Both cases give the user the same message.
    if (AllegatoDaNonAprire(fi, memoDiAltroUtente) || !Ui().ApriFile(percorso))
        throw EXError(QStringLiteral("Il file '") + percorso +
                      QStringLiteral("' non è associato a nessuna applicazione!"));
}

bool TfPINMain::EliminaAllegato(const QString &caption, int kAllegato)
{
    // The caption serves only for the question; the row to delete is found by kAllegato.
    QString nome = caption;
    nome.remove(QLatin1Char('&'));
    QPointer<TfPINMain> io(this);
    if (Ui().Domanda(QStringLiteral("Eliminare l'allegato '") + nome + QStringLiteral("'?"), TTipoMessaggio::Conferma,
                     puSi | puNo, TRispostaUi::No) != TRispostaUi::Si ||
        !io)
        return false;
    TArchivioPostIN archivio(Ditta());
    // The question may have stayed open for long, so the memo is checked again afterwards. Unlike
    // a refusal, which returns false, a missing memo or attachment raises an error.
    if (vKPostIT <= 0 || !archivio.Carica(vKPostIT))
        throw EXError(QStringLiteral("Memorandum non valido o non trovato!"));
    // The row only: the file is the user's and stays where it is.
    if (!archivio.EliminaAllegato(vKPostIT, kAllegato))
        throw EXError(QStringLiteral("Allegato non valido o non trovato!"));
    // The list changes only after the row has been deleted, so a failure leaves the menus as they
    // were.
    for (qsizetype i = 0; i < Allegati.size(); ++i)
        if (AllegatoDaVocePostIN(Allegati.at(i)).KAllegato == kAllegato) {
            Allegati.removeAt(i);
            break;
        }
    AggiornaMenuAllegati();
    return true;
}

void TfPINMain::MostraAllegati()
{
    if (!AllegatiInizializzati)
        CostruisciAllegati();
    // The clip can still be visible when the stored attachments have gone meanwhile; an empty menu
    // is not opened.
    if (FpmAllegati->isEmpty())
        return;
    // Right-aligned: the menu ends at the bar's top right corner.
    const QPoint angolo = FBarraData->mapToGlobal(FBarraData->rect().topRight());
    // topRight() is the last pixel inside the bar, hence the + 1: with the corner at 299 and a
    // menu 80 wide, it starts at 220 and covers 220 to 299.
    FpmAllegati->popup(QPoint(angolo.x() - FpmAllegati->sizeHint().width() + 1, angolo.y()));
}

// ---------------------------------------------------------------- links to records

void TfPINMain::CollegaRecord(TXForm *form)
{
    if (!form || !form->OnXCollegaPostIN || vKPostIT <= 0)
        return;
    // The key is copied because the form's handler is foreign code that may close or free this
    // window.
    const int k = vKPostIT;
    QPointer<TfPINMain> io(this);
    bool associato = false;
    // The form writes the key into its record first and answers through associato. Only after a
    // yes is the memo marked as linked, so a refusal leaves it as an ordinary memo.
    form->OnXCollegaPostIN(form, k, associato);
    if (!associato || !io)
        return;
    TArchivioPostIN archivio(Ditta());
    if (!archivio.Carica(k))
        return;
    archivio.ImpostaCollegata(k, true);
    // Kept for EliminaPostIN, which needs this form to unlink the record. The lines below hide
    // what CaricaPostIN hides for a memo that is already linked.
    FormCollegata = form;
    FCollegata = true;
    FDa->hide();
    FmnuInviaA->setVisible(false);
    FmnuCollegaARecord->setVisible(false);
    FmnuInviaASep->setVisible(false);
}

void TfPINMain::CollegaARecordClick()
{
    QPointer<TfPINMain> io(this);
    TXForm *form = ScegliFormPostIN(this);
    // Both pointers are tested: null means that nothing was chosen, and the memo may have gone
    // while the dialog was open.
    if (form && io)
        CollegaRecord(form);
}

void TfPINMain::closeEvent(QCloseEvent *e)
{
    // Closing by hand stores the memo as not open, so it does not come back with the open ones at
    // the next start. A key of -1 skips the store, for memos that were deleted, sent or cancelled.
    ProteggiEvento([&] {
        if (vKPostIT >= 0)
            SalvaPostIN(std::nullopt, false, std::nullopt);
    });
    e->accept();
    // A closed window is no longer one of the open memos, even before it is freed.
    Aperte().removeAll(this);
}

TfPINOggetto::TfPINOggetto(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Titolo memorandum"));
    setFixedSize(284, 88);
    auto *icona = new QLabel(this);
    icona->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icona->move(8, 8);
    auto *l = new QLabel(QStringLiteral("Immettere il titolo per il memorandum:"), this);
    l->move(48, 8);
    FTitolo = new QLineEdit(this);
    FTitolo->setGeometry(48, 24, 229, 21);
    // The limit also applies to setText: a longer title brought in by TitoloPostIN is cut to 20
    // characters in the field.
    FTitolo->setMaxLength(20);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setDefault(true);
    ok->setGeometry(122, 56, 75, 25);
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    annulla->setGeometry(202, 56, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

TfPINForms::TfPINForms(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Collega memorandum a record"));
    setFixedSize(322, 243);
    auto *icona = new QLabel(this);
    icona->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icona->move(8, 8);
    FlbForms = new QListWidget(this);
    FlbForms->setObjectName(QStringLiteral("lbForms"));
    FlbForms->setGeometry(48, 8, 265, 193);
    FbtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    FbtnOk->setObjectName(QStringLiteral("btnOk"));
    FbtnOk->setDefault(true);
    FbtnOk->setGeometry(157, 210, 75, 25);
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    annulla->setObjectName(QStringLiteral("btnCancel"));
    annulla->setGeometry(238, 210, 75, 25);
    // Ok closes the dialog only with a line selected, so an accepted dialog has a form to return.
    connect(FbtnOk, &QPushButton::clicked, this, [this] {
        if (FlbForms->currentItem() && FlbForms->currentItem()->isSelected())
            accept();
    });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Lists the forms that accept a memo now, each with the title it gives itself. A form takes part
// by having an OnXUsaPostIN handler that sets abilitato; without a main window or its MDI area the
// list is empty.
QList<QPair<TXForm *, QString>> MaschereAssociabiliPostIN()
{
    QList<QPair<TXForm *, QString>> maschere;
    IFinestraPrincipale *principale = FinestraPrincipale();
    QMdiArea *area = principale ? principale->AreaMDI() : nullptr;
    if (!area)
        return maschere;
    const QList<QMdiSubWindow *> finestre = area->subWindowList(QMdiArea::StackingOrder);
    // StackingOrder goes from the bottom window to the top one. Read backwards, the form in front
    // comes first and is the line preselected by ScegliFormPostIN.
    for (auto it = finestre.crbegin(); it != finestre.crend(); ++it) {
        auto *form = qobject_cast<TXForm *>((*it)->widget());
        if (!form || !form->OnXUsaPostIN)
            continue;
        bool abilitato = false;
        QString titolo;
        form->OnXUsaPostIN(form, abilitato, titolo);
        if (abilitato)
            maschere.append({form, titolo});
    }
    return maschere;
}

TXForm *ScegliFormPostIN(TfPINMain *finestra)
{
    const QList<QPair<TXForm *, QString>> maschere = MaschereAssociabiliPostIN();
    if (maschere.isEmpty()) {
        MostraInformazione(QStringLiteral("Non è stata trovata nessuna maschera associabile al memorandum."));
        return nullptr;
    }
    // On the heap: the memo window may be freed while the dialog is open, and the dialog with it.
    QPointer<TfPINForms> dlg = new TfPINForms(finestra);
    // Runs parallel to the lines of the list box, so a row number is also an index here. The
    // QPointers notice a form that is closed while the dialog is open.
    QList<QPointer<TXForm>> forms;
    for (const auto &m : maschere) {
        dlg->lbForms()->addItem(m.second);
        forms.append(m.first);
    }
    dlg->lbForms()->setCurrentRow(0);
    if (const QScreen *s = finestra ? finestra->screen() : QGuiApplication::primaryScreen()) {
        QRect r(QPoint(), dlg->size());
        r.moveCenter(s->availableGeometry().center());
        dlg->move(r.topLeft());
    }
    const bool scelto = dlg->exec() == QDialog::Accepted;
    if (!dlg)
        return nullptr;
    const int riga = dlg->lbForms()->currentRow();
    delete dlg;
    // Null when the dialog was cancelled, no row is current, or the chosen form has been closed in
    // the meantime.
    return scelto && riga >= 0 && riga < forms.size() ? forms.at(riga).data() : nullptr;
}

void ImpostaDatabasePostIN(TXDatabase *ditta, TXDatabase *login)
{
    gDitta = ditta;
    gLogin = login;
}

TXDatabase *DatabaseDittaPostIN() { return gDitta; }

TXDatabase *DatabaseLoginPostIN() { return gLogin; }

void ImpostaDesktopPostIN(std::function<QSize()> desktop) { gDesktop = std::move(desktop); }

// Returns a copy without the null entries, so callers can close or free windows while they walk
// through it although the register shrinks.
QList<TfPINMain *> FinestrePostIN()
{
    QList<TfPINMain *> l;
    for (const auto &p : Aperte())
        if (p)
            l.append(p);
    return l;
}

// Changes only the window's title; SalvaPostIN later takes the memo's Oggetto from it. False means
// cancelled or, since the dialog goes with its memo, that finestra may no longer exist.
bool TitoloPostIN(TfPINMain *finestra)
{
    // On the heap: the memo window may be freed while the dialog is open, and the dialog with it.
    QPointer<TfPINOggetto> dlg = new TfPINOggetto(finestra);
    dlg->Titolo()->setText(finestra->windowTitle());
    const QSize desk = Desktop();
    QRect r(QPoint(), dlg->size());
    r.moveCenter(finestra->frameGeometry().center());
    // Centred on the memo but kept on the desktop: 284 wide on 1024, a left of 900 becomes 740 and
    // one of -50 becomes 0. The outer max wins, so on a desktop that is too small the top left
    // corner stays visible.
    r.moveLeft(std::max(0, std::min(r.left(), desk.width() - r.width())));
    r.moveTop(std::max(0, std::min(r.top(), desk.height() - r.height())));
    dlg->move(r.topLeft());
    const bool confermato = dlg->exec() == QDialog::Accepted;
    if (!dlg)
        return false;
    const QString titolo = dlg->Titolo()->text();
    delete dlg;
    if (!confermato)
        return false;
    finestra->setWindowTitle(titolo);
    return true;
}

// Opens memo kPostIN, or a new one when the key is negative. Returns null when the row does not
// exist, when the title of a new memo is cancelled, or when the window goes meanwhile.
TfPINMain *ApriPostINFinestra(QWidget *owner, int kPostIN, bool mostra, bool eliminabile)
{
    // A memo has one window at most through this function: two on the same row would overwrite
    // each other's text when stored. The window found is shown even when mostra is false.
    if (kPostIN >= 0)
        for (TfPINMain *f : FinestrePostIN())
            if (f->vKPostIT == kPostIN) {
                f->mnuElimina()->setEnabled(eliminabile);
                f->show();
                f->raise();
                return f;
            }
    QPointer<TfPINMain> f = new TfPINMain(owner);
    try {
        if (!f->CaricaPostIN(kPostIN)) {
            f->vKPostIT = -1;
            delete f;
            return nullptr;
        }
    } catch (...) {
        // Loading can fail halfway, and the window was not shown, so nobody else would free it
        // before the error goes on.
        if (f) {
            f->vKPostIT = -1;
            delete f;
        }
        throw;
    }
    const bool nuovo = kPostIN < 0;
    if (mostra) {
        if (nuovo) {
            // A new memo is there to be written in, so it takes the focus this once; the attribute
            // is then put back for later shows.
            f->setAttribute(Qt::WA_ShowWithoutActivating, false);
            f->show();
            f->activateWindow();
            f->setAttribute(Qt::WA_ShowWithoutActivating, true);
        } else {
            f->show();
        }
    }
    if (nuovo) {
        // Lets the window be painted before the title is asked over it. Events handled here may
        // also close it, hence the test that follows.
        QApplication::processEvents();
        if (!f)
            return nullptr;
        if (TitoloPostIN(f)) {
            // The row was stored when loaded; the title reaches it when the memo is stored.
        } else if (!f) {
            // The window went while its title was asked: the memo stays as it was stored.
            return nullptr;
        } else {
            // CaricaPostIN has already stored the new row, so cancelling the title has to delete
            // it; the key is then cleared so that close() does not try to store it.
            TArchivioPostIN(Ditta()).Elimina(f->vKPostIT);
            f->vKPostIT = -1;
            f->close();
            return nullptr;
        }
    } else if (f->Collegata() && qobject_cast<TXForm *>(owner)) {
        // A linked memo opened by a form remembers that form, which EliminaPostIN will ask to
        // unlink the record.
        f->FormCollegata = owner;
    }
    if (f)
        f->mnuElimina()->setEnabled(eliminabile);
    return f;
}

// Goes through closeEvent, so the memo is stored as not open. Nothing happens when it has no
// window.
void ChiudiPostINFinestra(int kPostIN)
{
    for (TfPINMain *f : FinestrePostIN())
        if (f->vKPostIT == kPostIN) {
            f->close();
            return;
        }
}

void VisualizzaPostINAperti(QWidget *principale)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Taken before any window appears, so that the focus can go back to where the user was
    // working.
    QWidget *attiva = QApplication::activeWindow();
    try {
        const QList<int> chiavi = TArchivioPostIN(Ditta()).ChiaviAperte(UtenteCorrente().Codice);
        // Loaded without being shown; the loop below then shows them all, together with the memos
        // that were open before.
        for (int k : chiavi)
            ApriPostINFinestra(principale, k, false, true);
        for (TfPINMain *f : FinestrePostIN())
            f->show();
        if (!chiavi.isEmpty() && attiva)
            attiva->activateWindow();
    } catch (...) {
        // The override cursor is a stack, so it is restored once on each of the two ways out.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void NuovoPostIN(QWidget *principale) { ApriPostINFinestra(principale, -1, true, true); }

void ChiudiTuttiPostIN(bool libera)
{
    // One memo that cannot be stored keeps neither the others from their store nor the windows
    // from going: the first failure is raised at the end.
    std::exception_ptr errore;
    for (TfPINMain *f : FinestrePostIN()) {
        try {
            // Stored with the open flag up, unlike in closeEvent: these memos are to reappear
            // through VisualizzaPostINAperti.
            f->SalvaPostIN(std::nullopt, true, std::nullopt);
        } catch (...) {
            if (!errore)
                errore = std::current_exception();
        }
    }
    if (libera)
        LiberaTuttiPostIN();
    if (errore)
        std::rethrow_exception(errore);
}

void LiberaTuttiPostIN()
{
    // Deleting skips closeEvent, so nothing is stored here: whoever wants to keep the changes
    // calls SalvaPostIN first, as ChiudiTuttiPostIN does.
    for (TfPINMain *f : FinestrePostIN()) {
        f->vKPostIT = -1;
        delete f;
    }
}
