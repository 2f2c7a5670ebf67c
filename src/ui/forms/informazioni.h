#pragma once
// The about box, the start-up windows, and the links package that offers web links for the class
// of the active data-entry window.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

// "Distributore" split at "|": the text before the first "|", the text between the first two, and
// the rest (which may hold further "|").
struct TRigheDistributore {
    QString Riga[3];
};
TRigheDistributore DividiDistributore(const QString &distributore);

// The class boxes of a class: its name and its ancestors', at most five, stopping after "TForm";
// names without namespace.
QStringList ClassiPannello(const QMetaObject *classe);

// The links package: the library "Tessivo" beside the executable, loaded for each use. Its C entry
// points, texts in UTF-8:
//   int ElencoLink(const char *classe, void (*aggiungi)(void *contesto, const char *voce), void *contesto);
//   int VaiALink(const char *classe, int posizione);
// both returning 0 on success.
class TPacchettoLink {
public:
    // The library's name without its suffix; by default "Tessivo" in the executable's folder.
    explicit TPacchettoLink(QString percorso = QString());
    // Whether the library file is there.
    bool Presente() const;
    // The captions of the class's links; raises an Italian message when the library cannot be
    // loaded, lacks the entry point or reports a failure.
    QStringList ElencoLink(const QString &classe) const;
    void VaiALink(const QString &classe, int posizione) const;

private:
    QString FPercorso;
};

class TAboutFrm : public QDialog {
    Q_OBJECT

public:
    explicit TAboutFrm(QWidget *owner = nullptr);

    QLabel *AppName = nullptr, *AppName1 = nullptr, *Versione = nullptr;
    QLabel *Distributore = nullptr, *Distributore2 = nullptr, *Distributore3 = nullptr;
    QLabel *lbEMail = nullptr, *lbWEB = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QFrame *LineaFondo = nullptr;
    QFrame *PannelloFondo = nullptr;
    QLabel *Fondo1 = nullptr, *Fondo2 = nullptr;
    QPushButton *btOk = nullptr;
    QFrame *Pannello = nullptr;
    QLabel *Classe[5] = {};
    QFrame *Connettore[4] = {};
    QFrame *pLinkWEB = nullptr;
    QComboBox *cbElencoLink = nullptr;
    QToolButton *sbGoToLink = nullptr;
    bool VisualizzaPannello = false;
    // The links package; tests point it elsewhere.
    TPacchettoLink Link;

    // The double click on the picture: the links the first time, then the class panel shown or hidden.
    void MostraNascondiPannello();
    void ApriEMail();
    void ApriWEB();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void CaricaLink();
    void VaiALink();
    bool FLinkCaricati = false;
};

class TInitForm : public QDialog {
    Q_OBJECT

public:
    TInitForm(QWidget *owner, const QString &versione);
    QTimer *Timer = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
};

class TNewInitForm : public QDialog {
    Q_OBJECT

public:
    TNewInitForm(QWidget *owner, const QString &versione, const QString &distributore, bool xpLogo);
    QLabel *Titolo = nullptr;
};

class TAboutDlg : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Versione MEMBER Versione)
    Q_PROPERTY(QString Distributore MEMBER Distributore)
    Q_PROPERTY(bool NewInit MEMBER NewInit)
    Q_PROPERTY(bool XPLogo MEMBER XPLogo)

public:
    // `owner` is the main window.
    explicit TAboutDlg(QWidget *owner);
    ~TAboutDlg() override;

    QString Versione;
    QString Distributore;
    bool NewInit = true;
    bool XPLogo = false;

    void Execute();
    // The box as Execute shows it, not yet shown (the caller owns it).
    TAboutFrm *CreaAboutFrm() const;
    void ExecuteInitFrm();
    void AbilitaTimerInitForm();
    void ChiudiInitForm();

    QPointer<TInitForm> InitForm;
    QPointer<TNewInitForm> NewInitForm;

private:
    QWidget *FOwner;
};
