#pragma once
// The base of every data-entry window: an MDI child built around its main data source `DSMain`,
// opened by the user's access level and kind of opening, with the record commands on function
// keys, Enter and arrows moving between fields, Esc cancelling or closing, caption suffixes while
// editing, and the main window kept in step. Its descendants are the direct bases of the forms.

#include "ui/controls/contenitori_tasti.h"
#include "ui/forms/form_base.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMimeData;
class QPushButton;
class TField;
class TKDBGriglia;
class TKFormati;
class TKPageControl;
class TStringList;
class TXDataSource;
class TXZEVPanel;

enum TTipoApertura { taPrimo, taUltimo, taInserimento, taNessuno };

using TOnChildKeyPress = std::function<void(QObject *sender, int Key, Qt::KeyboardModifiers Shift, bool &Continua)>;
using TOnLoadSavedParams = std::function<void(QObject *sender, TStringList &AValuesList)>;
using TOnSaveCurrentParams = std::function<void(QObject *sender, TStringList &AValuesList)>;

// The post-it memo of the record shown.
struct TXPostIN {
    QPointer<TField> Campo;  // the main dataset's "KPostIN", found on first use
    bool Utilizza = true;    // false once the field proves missing
    int KPostIN = -1;
};

// Linking a memo to the record of a table: the memo window's service, installed by the shell.
// Unset, the record's "KPostIN" is written and posted.
extern std::function<void(TDataSet *tabella, int kPostIN)> ProcCollegaPostINARecord;
// A memo dragged from its window carries its key under this format.
inline constexpr char kFormatoPostIN[] = "application/x-kp7-postin";
// and the process it comes from: the desktop offers the drag to every program, and the key of another
// running client (maybe another company's) means nothing here.
inline constexpr char kFormatoPostINProcesso[] = "application/x-kp7-postin-processo";
// A memo dropped on a form that accepts it now: the memo window links itself to the form's record.
// Installed by the shell; unset, a memo dropped is refused.
extern std::function<void(TXForm *form, int kPostIN)> ProcCollegaPostINTrascinato;

class TFDBChildBase : public TXForm, public TContenitoreTasti {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFDBChildBase(QWidget *owner = nullptr);
    ~TFDBChildBase() override;

    // --- design-time components
    TXDataSource *DSMain;  // Tag -1 or -99: no record commands; -2: browse only; -3: save and cancel only
    // The menus are made the first time they are asked for (most forms never show them); their
    // commands exist from the start, owned by the form, so that shortcuts work without them.
    QMenu *pmExcel();
    QAction *mnuEsporta, *mnuCopia;
    QMenu *PopupBase();
    QAction *mgSuccX, *mgPrecX, *mgSucc, *mgPrec, *DivStampaPagina, *StampaFinestra, *mnuSalvaBitmap,
        *mnuSalvaPngInterno;
    QMenu *PopupBaseGriglia();
    QAction *mbgNuovo, *mbgModifica, *mbgSalva, *mbgAnnulla, *mbgRefresh;
    // The size marker: its right and bottom edges give the form's client size.
    QPushButton *spDimW;

    // --- state
    bool IsClosed = false;
    bool FMassimizzata() const;
    TXPostIN XPostIN;
    TKPageControl *XPageControl = nullptr;
    QWidget *tsPagina1 = nullptr;
    QWidget *tsPagina2 = nullptr;
    QString FStartCaption;
    QString FUltimaScelta;
    QString SavedCaption;
    QSize MinDimW;
    QPointer<QWidget> PrimoControllo;
    int vLivelloProt = 0;
    TOnChildKeyPress OnChildKeyPress;
    std::function<void(QObject *sender)> OnAfterInitProtezioni;
    TOnLoadSavedParams OnLoadSavedParams;
    TOnSaveCurrentParams OnSaveCurrentParams;
    QString HTMLHelpTopic;
    // The control a descendant focuses first (the design's active control); PrimoControllo at creation.
    QPointer<QWidget> ActiveControl;

    // --- virtual operations
    // Asked before a positioned opening: Posiziona true lets the base locate the key; a form that
    // positions itself answers false and tells in Posizionato whether it found the record.
    virtual void PreparaPosizionamento(bool &Posiziona, bool &Posizionato);
    // The number formats of the controls; null: the company's.
    virtual TKFormati *GetFormati();
    // Help topic, protections, the table opened by the access level and positioned by the kind of
    // opening. Errors of the opening reach the caller.
    virtual void InitProtezioni(int lAccesso, int lProtezione, const QString &HTopic, TTipoApertura Tipo);

    // --- handlers the main window and the menus reach
    void ActivateMDI();
    void FormDeactivate();
    void mnuEsportaClick(QAction *voce);
    void StampaFinestraClick();
    void mnuSalvaBitmapClick(QAction *voce);
    // The picture's file: the class name without its first two characters + ".png" in "Bitmaps".
    QString FileImmagineFinestra() const;
    void XFormXUsaPostIN(QObject *sender, bool &Abilitato, QString &Titolo);
    void XFormXCollegaPostIN(QObject *sender, int KPostIN, bool &Associato);

    // The keys of the form's controls, before the controls (see the cpp for the rules in order).
    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

protected:
    void FormCreate() override;
    // The closing steps; a descendant adds its own before calling the base.
    virtual void FormClose();
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    QMenu *FpmExcel = nullptr, *FPopupBase = nullptr, *FPopupBaseGriglia = nullptr;
    void DSMainDataChange(TField *campo);
    void DSMainStateChange();
    bool ComandiRecordConsentiti() const;
    // Rules 8 and 9 of the keyboard: Esc and the record commands.
    bool TastoComando(int tasto, Qt::KeyboardModifiers mod, bool verifica);
    void SpostaFuoco(QWidget *figlio, bool avanti);
    void Chiudi();
    // The key of a memo being dragged here when the form accepts it now, else 0.
    int PostINAccettato(const QMimeData *dati);
    bool FPrimoControlloSospeso = false;
    bool FAdattataAlContenuto = false;  // grown to its controls at its first showing
    bool FMostrata = false;
    QPointer<QWidget> FControlloMostrato;
};

// The plain data form.
class TFDBChild : public TFDBChildBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFDBChild(QWidget *owner = nullptr);
};

// The data form around a grid on DSMain.
class TFDBGridChild : public TFDBChildBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFDBGridChild(QWidget *owner = nullptr);
    TXZEVPanel *ContenitoreGriglia;
    TKDBGriglia *DBGriglia;
};

// Data forms opened as dialogs.
class TFDBChildDLG : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFDBChildDLG(QWidget *owner = nullptr);
};
// The class to create for a dialog data form: a replacement listed under its class name (the list
// is empty), else the class itself.
const QMetaObject *GetClasseFormDialogo(const QMetaObject *classe);

// Parameter (selection) forms over a memory table: F10 runs, Enter moves, Chiudi closes.
class TFDBChildPars : public TFDBChildBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFDBChildPars(QWidget *owner = nullptr);
    QPushButton *btEsegui;
    QPushButton *btChiudi;
    // F10 clicks Esegui (Continua false); other keys go on.
    virtual void EseguiDaTasto(QObject *sender, int Key, Qt::KeyboardModifiers Shift, bool &Continua);

protected:
    void FormCreate() override;
    void FormClose() override;
};

// The same on two pages: "Parametri" with the buttons and "Risultati".
class TFDBChildParsPage : public TFDBChildBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFDBChildParsPage(QWidget *owner = nullptr);
    TKPageControl *KPageControl;
    QWidget *Bevel1;
    QWidget *Bevel2;
    QPushButton *btEsegui;
    QPushButton *btChiudi;
    virtual void EseguiDaTasto(QObject *sender, int Key, Qt::KeyboardModifiers Shift, bool &Continua);

protected:
    void FormCreate() override;
    void FormClose() override;
};
