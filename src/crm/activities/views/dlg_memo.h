#pragma once
// "Manutenzione memo": the dialog in which the CRM forms show and edit a long text field, fill it
// from the suite's fixed texts, hand it to the user's text editor and print it.

#include "ui/forms/dialogo_base.h"

#include <functional>

class QAction;
class QPlainTextEdit;
class QToolButton;
class TField;
class TXlkTable;

// The memo's print (owner, title, text). The reports install it; while it is unset the dialog's
// print button and popup item are disabled.
using TProcStampaMemo = std::function<void(QWidget *owner, const QString &titolo, const QString &testo)>;
void ImpostaStampaMemo(TProcStampaMemo stampa);
const TProcStampaMemo &StampaMemoInstallata();

class TFDlgMemo : public TfdlgBase {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFDlgMemo(QWidget *owner = nullptr);
    ~TFDlgMemo() override;

    QPlainTextEdit *Memo = nullptr;
    QToolButton *sbRicerca = nullptr;
    QToolButton *sbRicercaAdd = nullptr;
    QToolButton *btNotes = nullptr;
    QToolButton *sbStampa = nullptr;
    QPushButton *btSalva = nullptr;
    QPushButton *btAnnullaMemo = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *mnuSalva = nullptr;
    QAction *mnuStampa = nullptr;
    QAction *mnuRicerca = nullptr;
    QAction *mnuRicercaAggiungi = nullptr;
    QAction *mnuAnnulla = nullptr;

    // Edits the field's text: written back only when "&Salva" closes a dialog that was not
    // read-only. True when the field was written.
    static bool EditMemo(TField *campo, const QString &titolo, bool solaLettura, bool ricerca);
    // Shows a text read-only, with its export and print; nothing is written back.
    static void ShowMemo(const QString &titolo, const QString &testo);

    // --- the operations a replacing class may change, in this order
    // Fills the memo from a fixed text the user chooses: added after the lines or in place of them.
    virtual void CercaTestoFisso(bool aggiunge);
    virtual void StampaMemo();
    virtual void InitMemo(TField *campo, const QString &titolo, bool solaLettura, bool ricerca);
    virtual void SalvaMemo(TField *campo);
    virtual void InitShowMemo(const QString &titolo, const QString &testo);

    // Hands the memo's text to the user's text editor in a temporary file, removed when the
    // program ends (the editor may read it long after it started). False after the message.
    bool EsportaInBloccoNote();

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

protected:
    void FormCreate() override;
    void keyPressEvent(QKeyEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    // The popup item of a standard command's key, when it may run now.
    QAction *AzioneDaTasto(const QKeyEvent *e) const;
    void MostraMenuMemo(const QPoint &pos);
    // The popup's items that are shown: the others live on their keys only.
    QList<QAction *> VociVisibili() const;
    void AggiornaStampa();

    // What the memo showed of its text before the user touched it.
    QString FTestoMostrato;
    // Kept for printing.
    QString FTitolo;
    QString FTesto;
    bool FModoShow = false;
};

// The CRM forms' entry: edits the field in the memo dialog. The form is the caller's; the dialog
// has no owner.
bool ApriMemoCampo(QWidget *form, TField *campo, const QString &titolo, bool solaLettura, bool ricerca);
