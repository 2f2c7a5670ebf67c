#pragma once
// The messages dialog (up to four pages of text the user can copy) and the message that only a
// given letter dismisses.

#include "ui/controls/pannelli.h"
#include "ui/forms/dialogo_base.h"

#include <QChar>
#include <QStringList>
#include <functional>

class QTextEdit;
class TKPageControl;

// Scales the font of the dialog's text boxes: the registries' rules module installs it at start-up;
// unset, the boxes keep their font.
extern std::function<void(QTextEdit *)> ProcScalaRichEdit;

// The pages the texts give (caption, text, shown): they go in pairs, at most four pages; a page
// shows when its text is not empty and all the texts of its pair were given.
struct TPaginaSegnalazioni {
    QString Titolo;
    QString Testo;
    bool Visibile = false;
};
struct TPagineSegnalazioni {
    TPaginaSegnalazioni Pagine[4];
};
TPagineSegnalazioni PagineSegnalazioni(const QStringList &testi);

class TfdlgSegnalazioni : public TfdlgBaseICO {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfdlgSegnalazioni(QWidget *owner = nullptr);

    virtual void ImpostaSegnalazioni(const QString &titolo, const QStringList &testi);

    TKPageControl *pcSegnalazioni = nullptr;
    QWidget *Pagine[4] = {};
    QTextEdit *Testi[4] = {};

protected:
    void FormCreate() override;

private:
    void CopiaInAppunti();
    void AdattaLarghezza();
};

// Shows the messages dialog modally over `owner`; `testi` are page captions and texts in pairs.
void MostraSegnalazioni(QWidget *owner, const QString &titolo, const QStringList &testi);

// The panel at the foot of the letter-confirmed message: it keeps the letter and watches the keys
// of its window, closing it on that letter alone.
class TDLGPanel : public TXZEVPanel {
    Q_OBJECT

public:
    explicit TDLGPanel(QWidget *owner);
    QChar FTasto;
    // The window's key handler: true when the key was the letter (and the window was closed).
    bool ConfermaConTasto(int tasto);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

// The maximised message itself, built and shown by ConfermaConTasto.
class TfrmConfermaTasto : public QDialog {
    Q_OBJECT

public:
    // A blank `tasto` is replaced by a random letter from "A" to "Y".
    TfrmConfermaTasto(const QString &testo, int tipo, QChar tasto, QWidget *owner = nullptr);
    TDLGPanel *Pannello = nullptr;
    void reject() override;

private:
    friend class TDLGPanel;
    bool FConfermato = false;
};

void ConfermaConTasto(const QString &testo, int tipo, QChar tasto);
