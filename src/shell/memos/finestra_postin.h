#pragma once
// The memo window: a small tool window above its owner with the memo's text, its title as the
// caption, its colour, the sender's bar and the date bar; its menu renames, recolours, sends and
// deletes the memo; it carries file attachments (paths only: the files stay where they are) and can
// be linked to the current record of a data form. Storage goes through TArchivioPostIN.

#include "shell/memos/archivio_postin.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QDrag;
class QListWidget;
class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TXForm;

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
    // One entry per attachment: the path, "|", the attachment key.
    QStringList Allegati;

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
    QToolButton *imgAllegati() const { return FimgAllegati; }
    QMenu *pmAllegati() const { return FpmAllegati; }
    QAction *mnuNuovoAllegato() const { return FmnuNuovoAllegato; }
    QAction *mnuEliminaAllegato() const { return FmnuEliminaAllegato; }
    QMenu *MenuEliminaAllegato() const { return FMenuEliminaAllegato; }
    QAction *mnuCollegaARecord() const { return FmnuCollegaARecord; }
    // Builds the users' and the attachments' submenus when not yet built.
    void PreparaMenu();

    // --- attachments
    // The entries from the memo's rows, the first time they are needed.
    void CostruisciAllegati();
    // The paper clip and both attachment menus from the entries, newest first.
    void AggiornaMenuAllegati();
    // "Nuovo allegato": the file chosen in the dialog becomes an attachment.
    void NuovoAllegato();
    // Files given (chosen or dropped) become attachments, from the last to the first.
    void AggiungiAllegati(const QStringList &percorsi);
    // Opens the file with the desktop's application for it.
    void EseguiAllegato(const QString &percorso);
    // Removes the attachment after the question (the file stays); true when removed.
    bool EliminaAllegato(const QString &caption, int kAllegato);
    // The paper clip clicked: its menu at the top right corner of the date bar.
    void MostraAllegati();

    // --- links to records
    // Links the memo to the form's current record, when the form accepts it.
    void CollegaRecord(TXForm *form);
    // "Collega a record...": the form chosen in the dialog.
    void CollegaARecordClick();
    // What dragging the memo carries: its key.
    QMimeData *DatiTrascinamento() const;

    // The colour as the memos store it ($00BBGGRR) and back.
    static qint64 ColoreInIntero(const QColor &c);
    static QColor ColoreDaIntero(qint64 v);

protected:
    void closeEvent(QCloseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void MostraMenu(const QPoint &globale);
    void CambiaColore();
    void AvviaTrascinamento();
    // The local files a drop brings (empty: not ours).
    static QStringList FileRilasciati(const QMimeData *dati);

    QFrame *FContenitore = nullptr;
    QWidget *FDa = nullptr;
    QLabel *FlblUtente = nullptr;
    QPlainTextEdit *FNote = nullptr;
    QLabel *FData = nullptr;
    QToolButton *FimgAllegati = nullptr;
    QMenu *FpmAllegati = nullptr;
    QAction *FmnuNuovoAllegato = nullptr;
    QAction *FmnuEliminaAllegato = nullptr;
    QMenu *FMenuEliminaAllegato = nullptr;
    QWidget *FBarraData = nullptr;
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
    QPoint FInizioTrascinamento;
    bool FTrascinamentoPossibile = false;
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

// The link dialog: the data forms that accept the memo now, by their titles.
class TfPINForms : public QDialog {
    Q_OBJECT

public:
    explicit TfPINForms(QWidget *parent = nullptr);
    QListWidget *lbForms() const { return FlbForms; }
    QPushButton *btnOk() const { return FbtnOk; }

private:
    QListWidget *FlbForms = nullptr;
    QPushButton *FbtnOk = nullptr;
};

// The data forms of the main window that accept a memo now, topmost first, with their titles.
QList<QPair<TXForm *, QString>> MaschereAssociabiliPostIN();
// The link dialog; the chosen form, or none (with no form to offer, an information box).
TXForm *ScegliFormPostIN(TfPINMain *finestra);
// How a memo drag is carried out; tests take the drag here. Unset: the platform's drag and drop.
extern std::function<void(QDrag *trascinamento)> ProcTrascinaPostIN;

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
// Frees every memo window without storing it.
void LiberaTuttiPostIN();
bool TitoloPostIN(TfPINMain *finestra);
// The windows open now, in the order created.
QList<TfPINMain *> FinestrePostIN();
