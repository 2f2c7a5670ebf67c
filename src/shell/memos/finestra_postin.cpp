#include "shell/memos/finestra_postin.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/dati_ini.h"
#include "ui/forms/form_base.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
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

TXDatabase *gDitta = nullptr;
TXDatabase *gLogin = nullptr;
std::function<QSize()> gDesktop;

QList<QPointer<TfPINMain>> &Aperte()
{
    static QList<QPointer<TfPINMain>> l;
    return l;
}

QSize Desktop()
{
    if (gDesktop)
        return gDesktop();
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->virtualSize() : QSize(1024, 768);
}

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

}  // namespace

qint64 TfPINMain::ColoreInIntero(const QColor &c)
{
    return (qint64(c.blue()) << 16) | (qint64(c.green()) << 8) | qint64(c.red());
}

QColor TfPINMain::ColoreDaIntero(qint64 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

TfPINMain::TfPINMain(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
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
    FlblUtente->move(24, 4);
    auto *lineaA = Linea(FDa);
    lineaA->setGeometry(0, 19, 2000, 2);
    v->addWidget(FDa);

    FNote = new QPlainTextEdit(FContenitore);
    FNote->setFrameShape(QFrame::NoFrame);
    FNote->setTabChangesFocus(false);
    FNote->setContextMenuPolicy(Qt::NoContextMenu);
    FNote->viewport()->installEventFilter(this);
    v->addWidget(FNote, 1);

    auto *barra = new QWidget(FContenitore);
    barra->setFixedHeight(21);
    auto *h = new QHBoxLayout(barra);
    h->setContentsMargins(2, 2, 0, 0);
    FData = Etichetta(QString(), barra, false);
    h->addWidget(FData, 1);
    FimgAllegati = new QToolButton(barra);
    FimgAllegati->setFixedSize(21, 20);
    FimgAllegati->setAutoRaise(true);
    FimgAllegati->hide();
    h->addWidget(FimgAllegati);
    v->addWidget(Linea(FContenitore));
    v->addWidget(barra);

    FPopupMenu = new QMenu(this);
    FPopupMenu->addAction(QStringLiteral("Titolo memorandum"), this, [this] { ProteggiEvento([&] { TitoloPostIN(this); }); });
    FPopupMenu->addAction(QStringLiteral("Cambia colore"), this, [this] { ProteggiEvento([&] { CambiaColore(); }); });
    FmnuInviaASep = FPopupMenu->addSeparator();
    FMenuInviaA = new QMenu(QStringLiteral("Invia a"), FPopupMenu);
    FmnuInviaA = FPopupMenu->addMenu(FMenuInviaA);
    connect(FMenuInviaA, &QMenu::aboutToShow, this, [this] { ProteggiEvento([&] { PreparaMenu(); }); });
    FmnuCollegaARecord = FPopupMenu->addAction(QStringLiteral("Collega a record..."));
    FmnuCollegaARecord->setEnabled(false);
    FPopupMenu->addSeparator();
    FmnuElimina = FPopupMenu->addAction(QStringLiteral("Elimina"), this, [this] { ProteggiEvento([&] { EliminaPostIN(); }); });
    FmnuElimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    FmnuElimina->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(FmnuElimina);
    SetColore(ColoreDaIntero(0x00B4FFFF));

    Aperte().append(this);
}

TfPINMain::~TfPINMain()
{
    Aperte().removeAll(QPointer<TfPINMain>());
    Aperte().removeAll(this);
}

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

bool TfPINMain::CaricaPostIN(int kPostIN)
{
    TArchivioPostIN archivio(Ditta());
    std::optional<TRigaPostIN> riga;
    if (kPostIN < 0) {
        TRigaPostIN nuova = NuovaRigaPostIN(UtenteCorrente().Codice, Desktop().width());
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
    if (!FCollegata && gLogin)
        FUtenti = UtentiDittaPostIN(*gLogin, DatiINI().IdApplicazione, UtenteCorrente().DatiDitta.Id);

    setWindowTitle(riga->Oggetto);
    const QSize desk = Desktop();
    resize(riga->vWidth, riga->vHeight);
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
    FDa->setVisible(riga->IdUtenteDa != riga->IdUtente && trovato && !FCollegata);
    FData->setText(TestoBarraDataPostIN(riga->Data, riga->Ora));
    FmnuInviaA->setVisible(!FCollegata);
    FmnuInviaASep->setVisible(!FCollegata);
    FmnuCollegaARecord->setVisible(!FCollegata);
    FimgAllegati->setVisible(!archivio.Allegati(riga->KPostIN).isEmpty());
    vKPostIT = riga->KPostIN;
    UtentiInizializzati = false;
    AllegatiInizializzati = false;
    return true;
}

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
        vKPostIT = -1;
        close();
    }
}

void TfPINMain::InviaA(int idUtente) { SalvaPostIN(idUtente, true, UtenteCorrente().Codice); }

bool TfPINMain::EliminaPostIN()
{
    if (Ui().Domanda(QStringLiteral("Eliminare il memorandum?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::No) != TRispostaUi::Si)
        return false;
    if (vKPostIT <= 0)
        return false;
    TArchivioPostIN archivio(Ditta());
    const std::optional<TRigaPostIN> riga = archivio.Carica(vKPostIT);
    if (!riga)
        return false;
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

void TfPINMain::PreparaMenu()
{
    if (UtentiInizializzati)
        return;
    FMenuInviaA->clear();
    for (const auto &u : FUtenti) {
        if (u.first == UtenteCorrente().Codice)
            continue;
        const int id = u.first;
        FMenuInviaA->addAction(u.second, this, [this, id] { ProteggiEvento([&] { InviaA(id); }); });
    }
    UtentiInizializzati = true;
}

void TfPINMain::CambiaColore()
{
    static const unsigned personalizzati[] = {0x00B4FFFF, 0x00FFFFB9, 0x00A8FFA8, 0x00FF97FF,
                                              0x0071B8FF, 0x00D4D4D4, 0x00BEBE7C, 0x00FFB9B9};
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, i < 8 ? ColoreDaIntero(personalizzati[i]) : QColor(Qt::white));
    const QColor c = QColorDialog::getColor(FColore, this);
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

bool TfPINMain::eventFilter(QObject *o, QEvent *e)
{
    if (o == FNote->viewport() && e->type() == QEvent::ContextMenu) {
        ProteggiEvento([&] { MostraMenu(static_cast<QContextMenuEvent *>(e)->globalPos()); });
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void TfPINMain::closeEvent(QCloseEvent *e)
{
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
    FTitolo->setMaxLength(20);
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setDefault(true);
    ok->setGeometry(122, 56, 75, 25);
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    annulla->setGeometry(202, 56, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
}

void ImpostaDatabasePostIN(TXDatabase *ditta, TXDatabase *login)
{
    gDitta = ditta;
    gLogin = login;
}

TXDatabase *DatabaseDittaPostIN() { return gDitta; }

TXDatabase *DatabaseLoginPostIN() { return gLogin; }

void ImpostaDesktopPostIN(std::function<QSize()> desktop) { gDesktop = std::move(desktop); }

QList<TfPINMain *> FinestrePostIN()
{
    QList<TfPINMain *> l;
    for (const auto &p : Aperte())
        if (p)
            l.append(p);
    return l;
}

bool TitoloPostIN(TfPINMain *finestra)
{
    TfPINOggetto dlg(finestra);
    dlg.Titolo()->setText(finestra->windowTitle());
    const QSize desk = Desktop();
    QRect r(QPoint(), dlg.size());
    r.moveCenter(finestra->frameGeometry().center());
    r.moveLeft(std::max(0, std::min(r.left(), desk.width() - r.width())));
    r.moveTop(std::max(0, std::min(r.top(), desk.height() - r.height())));
    dlg.move(r.topLeft());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    finestra->setWindowTitle(dlg.Titolo()->text());
    return true;
}

TfPINMain *ApriPostINFinestra(QWidget *owner, int kPostIN, bool mostra, bool eliminabile)
{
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
        if (f) {
            f->vKPostIT = -1;
            delete f;
        }
        throw;
    }
    const bool nuovo = kPostIN < 0;
    if (mostra) {
        if (nuovo) {
            f->setAttribute(Qt::WA_ShowWithoutActivating, false);
            f->show();
            f->activateWindow();
            f->setAttribute(Qt::WA_ShowWithoutActivating, true);
        } else {
            f->show();
        }
    }
    if (nuovo) {
        QApplication::processEvents();
        if (!f)
            return nullptr;
        if (TitoloPostIN(f)) {
            // The row was stored when loaded; the title reaches it when the memo is stored.
        } else {
            TArchivioPostIN(Ditta()).Elimina(f->vKPostIT);
            f->vKPostIT = -1;
            f->close();
            return nullptr;
        }
    } else if (f->Collegata() && qobject_cast<TXForm *>(owner)) {
        f->FormCollegata = owner;
    }
    if (f)
        f->mnuElimina()->setEnabled(eliminabile);
    return f;
}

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
    QWidget *attiva = QApplication::activeWindow();
    try {
        const QList<int> chiavi = TArchivioPostIN(Ditta()).ChiaviAperte(UtenteCorrente().Codice);
        for (int k : chiavi)
            ApriPostINFinestra(principale, k, false, true);
        for (TfPINMain *f : FinestrePostIN())
            f->show();
        if (!chiavi.isEmpty() && attiva)
            attiva->activateWindow();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void NuovoPostIN(QWidget *principale) { ApriPostINFinestra(principale, -1, true, true); }

void ChiudiTuttiPostIN(bool libera)
{
    for (TfPINMain *f : FinestrePostIN())
        f->SalvaPostIN(std::nullopt, true, std::nullopt);
    if (libera)
        for (TfPINMain *f : FinestrePostIN()) {
            f->vKPostIT = -1;
            delete f;
        }
}
