#pragma once
// The user's options: the settings record, the grid selection colours, the e-mail settings and the
// form zoom, edited in one modal dialog. Nothing reaches the database here: the settings record is
// written when the program ends, changes user or restarts.

#include <QComboBox>
#include <QDialog>
#include <QList>

#include <functional>

class QAbstractItemDelegate;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TKPageControl;

// --- the colour lists, without widgets: the 25 colours of the table, then "Personalizzato..."
// carrying the custom colour. Colours are Windows values (0x0000FF is red; 0xFF0000nn a system
// colour).
inline constexpr int IndiceColorePersonalizzato = 25;
QList<int> ColoriLista(int personalizzato);
// The first entry holding the colour; -1 when none.
int IndiceColoreLista(const QList<int> &colori, int colore);
// The entry a window colour list opens on: the stored index when it is one of the list's (0-25),
// else the entry of the colour in use (for an index out of range, the record's default colour).
int IndiceListaFinestra(int indiceSalvato, int coloreEffettivo);
// The zoom list's entries and the entry of a scale factor (any factor it lacks: "[Nessuno]").
inline constexpr int ValoriZoom[] = {0, 125, 150, 175, 200};
int IndiceZoom(int fattore);

// A colour list. With the standard look its entries are drawn with their colour's square; with any
// other look they show their names only.
class TListaColori : public QComboBox {
    Q_OBJECT
public:
    explicit TListaColori(QWidget *parent = nullptr);
    // Fills the 26 entries; the last carries `personalizzato`.
    void Riempi(int personalizzato);
    int ColoreVoce(int i) const;
    void SetColoreVoce(int i, int colore);
    // Owner-drawn entries of variable height (16 pixels at scale 100).
    void SetDisegnata(bool disegnata);
    bool Disegnata() const { return FDisegnata; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    bool FDisegnata = false;
    QAbstractItemDelegate *FDelegatoProprio = nullptr;
};

class TOpzioni : public QDialog {
    Q_OBJECT
public:
    explicit TOpzioni(QWidget *parent = nullptr);

    // The index of the first entry holding the colour, -1 when none.
    virtual int IndiceColore(const QComboBox *lista, int colore) const;
    // The colour of the selected entry; 0 when nothing is selected.
    virtual int ColoreSelezionato(const QComboBox *lista) const;

    bool STDMenu = false;
    int OLDScale = 0;
    bool FRestartRequired = false;
    // Re-applies the menu mode when it moves to or from the standard menu bar, before the dialog
    // closes; the main window sets it.
    std::function<void()> ImpostaMenu;

    TKPageControl *PageControl;
    QPushButton *BtnOkey;
    QPushButton *BtnAnnulla;
    QPushButton *Help;
    // "Standard"
    QCheckBox *StatusBar, *ConfermaUscita, *SalvaRecord, *AutoEdit, *TastoEnter, *SalvaPosFinestre,
        *SalvaSoloDimFinestre, *ConfermaSalvaPosFinestre, *SalvaGriglie;
    QComboBox *TipoRicerca;
    // "Visualizza"
    TListaColori *ColoreSfondo, *ColoreFocus, *ColoreRO;
    QComboBox *TipoOpenMenu, *TipoDashboard, *TipoFocus, *cbScaleForm;
    QCheckBox *HideMenu, *ckDisattivaPaginaWeb;
    QLabel *lblTipoDashboard, *lblColoreFocus;
    // "Griglie"
    TListaColori *GrigliaPSelezionataS, *GrigliaPSelezionataT, *GrigliaSelezionataS, *GrigliaSelezionataT,
        *GrigliaNonSelezionabileS, *GrigliaNonSelezionabileT;
    // "Email"
    QComboBox *TipoInvio, *Sicurezza;
    QLineEdit *IndirizziCC, *IndirizziCCN, *Host, *UserId, *Password, *NomeMittente, *EMailMittente;
    QSpinBox *Port;

    // The help topic of the active page.
    QString TopicPagina() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void FormCreate();
    void CaricaValori();
    void BtnOkeyClick();
    void TipoFocusCambiato();
    void AggiornaAbilitazioni();
    void ScegliColorePersonalizzato(TListaColori *lista, int indice);
    QList<TListaColori *> Liste() const;
};

// "&Opzioni...": shows the dialog modally and frees it. `impostaMenu` re-applies the menu mode when
// it moves to or from the standard menu bar. True when the dialog asked for a restart (the zoom
// changed).
bool EseguiOpzioni(QWidget *parent, const std::function<void()> &impostaMenu = {});
