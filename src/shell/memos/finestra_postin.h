#pragma once
// The memo window: a small tool window above its owner with the memo's text, its title as the
// caption, its colour, the sender's bar and the date bar; its menu renames, recolours, sends and
// deletes the memo. Storage goes through TArchivioPostIN.

#include "shell/memos/archivio_postin.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QToolButton;

class TfPINMain : public QWidget {
    Q_OBJECT

public:
    explicit TfPINMain(QWidget *owner);
    ~TfPINMain() override;

    // Loads the memo of a key (a negative key creates a new one); false when it is not found.
    bool CaricaPostIN(int kPostIN);
    // Stores the window into its row; a recipient given closes the window without storing again.
    void SalvaPostIN(std::optional<int> destinatario, bool aperto, std::optional<int> mittente);
    // Deletes the memo after the question; true when it was deleted.
    bool EliminaPostIN();
    void InviaA(int idUtente);

    int vKPostIT = -1;
    QPointer<QWidget> FormCollegata;
    bool UtentiInizializzati = false;
    bool AllegatiInizializzati = false;

    QColor Colore() const { return FColore; }
    void SetColore(const QColor &c);
    QString Testo() const;
    void SetTesto(const QString &t);

    QWidget *Da() const { return FDa; }
    QLabel *lblUtente() const { return FlblUtente; }
    QLabel *DataBarra() const { return FData; }
    QPlainTextEdit *Note() const { return FNote; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    QAction *mnuElimina() const { return FmnuElimina; }
    QAction *mnuInviaA() const { return FmnuInviaA; }
    QMenu *MenuInviaA() const { return FMenuInviaA; }
    bool Collegata() const { return FCollegata; }
    // Builds the users' submenu when not yet built.
    void PreparaMenu();

    // The colour as the memos store it ($00BBGGRR) and back.
    static qint64 ColoreInIntero(const QColor &c);
    static QColor ColoreDaIntero(qint64 v);

protected:
    void closeEvent(QCloseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void MostraMenu(const QPoint &globale);
    void CambiaColore();

    QFrame *FContenitore = nullptr;
    QWidget *FDa = nullptr;
    QLabel *FlblUtente = nullptr;
    QPlainTextEdit *FNote = nullptr;
    QLabel *FData = nullptr;
    QToolButton *FimgAllegati = nullptr;
    QMenu *FPopupMenu = nullptr;
    QMenu *FMenuInviaA = nullptr;
    QAction *FmnuInviaA = nullptr;
    QAction *FmnuInviaASep = nullptr;
    QAction *FmnuCollegaARecord = nullptr;
    QAction *FmnuElimina = nullptr;
    QColor FColore;
    bool FCollegata = false;
    int FIdUtenteDa = 0;
    QList<QPair<int, QString>> FUtenti;
};

// The title dialog.
class TfPINOggetto : public QDialog {
    Q_OBJECT

public:
    explicit TfPINOggetto(QWidget *parent = nullptr);
    QLineEdit *Titolo() const { return FTitolo; }

private:
    QLineEdit *FTitolo = nullptr;
};

// --- the memo unit's entry points (main thread).
// The databases the memo windows use, set by the main window before the first memo is shown.
void ImpostaDatabasePostIN(TXDatabase *ditta, TXDatabase *login);
TXDatabase *DatabaseDittaPostIN();
TXDatabase *DatabaseLoginPostIN();
// The desktop size the windows are kept within; the virtual desktop unless a test sets another.
void ImpostaDesktopPostIN(std::function<QSize()> desktop);

TfPINMain *ApriPostINFinestra(QWidget *owner, int kPostIN, bool mostra, bool eliminabile);
void ChiudiPostINFinestra(int kPostIN);
void VisualizzaPostINAperti(QWidget *principale);
void NuovoPostIN(QWidget *principale);
void ChiudiTuttiPostIN(bool libera);
bool TitoloPostIN(TfPINMain *finestra);
// The windows open now, in the order created.
QList<TfPINMain *> FinestrePostIN();
