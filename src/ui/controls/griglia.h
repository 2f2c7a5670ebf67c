#pragma once
// The data grid of every list, detail and selection form: a table view over the rows of a data
// source, with sorting by title, column filters, a menu in the top-left corner, hidden columns,
// a find in a column, function keys for the rows, wheel by record, and copies of the visible
// columns to the clipboard or to a new workbook. The rules without widgets are in
// griglia_colonne.h.

#include "ui/controls/griglia_colonne.h"
#include "ui/forms/posizioni_finestre.h"

#include <QFlags>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>

class QMenu;
class QPainter;
class QToolButton;
class TDataSource;
class TDataSet;
class TModelloGriglia;
class TIntestazioneGriglia;
class TDialogoRicercaGriglia;

// The platform grid's options the forms set.
enum TDBGridOption {
    dgEditing = 1 << 0,
    dgTitles = 1 << 1,
    dgIndicator = 1 << 2,
    dgColumnResize = 1 << 3,
    dgColLines = 1 << 4,
    dgRowLines = 1 << 5,
    dgTabs = 1 << 6,
    dgRowSelect = 1 << 7,
    dgAlwaysShowSelection = 1 << 8,
    dgConfirmDelete = 1 << 9,
    dgCancelOnExit = 1 << 10,
    dgMultiSelect = 1 << 11,
};
Q_DECLARE_FLAGS(TDBGridOptions, TDBGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDBGridOptions)

// The painting state of a cell.
enum TGridDrawStateFlag { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
Q_DECLARE_FLAGS(TGridDrawState, TGridDrawStateFlag)

// The pen and brush a cell is painted with; forms change them in OnDrawColumnCell, then call
// XDefaultDrawColumnCell.
struct TCanvasGriglia {
    QPainter *Painter = nullptr;
    QColor Brush;
    QColor Font;
};

// File-system functions of the process (copies, exports); the connections module turns them off.
extern bool FileSystemAbilitato;
// New activity records are filled with their controls and calculated fields switched off ("/OPT").
extern bool OttimizzaInserimento;

class TKDBGriglia : public QTableView, public TGrigliaLayout {
    Q_OBJECT
    Q_PROPERTY(int Opzioni READ OpzioniInt WRITE SetOpzioniInt)
    Q_PROPERTY(int Esportazioni READ EsportazioniInt WRITE SetEsportazioniInt)
    Q_PROPERTY(int AltezzaRiga READ AltezzaRiga WRITE SetAltezzaRiga)
    Q_PROPERTY(int NewRecordActionType READ NewRecordActionTypeInt WRITE SetNewRecordActionTypeInt)

public:
    explicit TKDBGriglia(QWidget *parent = nullptr);
    ~TKDBGriglia() override;

    TDataSource *DataSource() const;
    void SetDataSource(TDataSource *ds);
    TDataSet *DataSet() const;

    TKDBGrigliaOpzioni Opzioni() const { return FOpzioni; }
    void SetOpzioni(TKDBGrigliaOpzioni o);
    TKDBGrigliaEsportazioni Esportazioni() const { return FEsportazioni; }
    void SetEsportazioni(TKDBGrigliaEsportazioni e) { FEsportazioni = e; }
    int AltezzaRiga() const { return FAltezzaRiga; }
    void SetAltezzaRiga(int h);
    TXNewRecordActionType NewRecordActionType() const { return FNewRecordActionType; }
    void SetNewRecordActionType(TXNewRecordActionType t) { FNewRecordActionType = t; }
    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions o);

    // The columns in display order (the view follows every change).
    TColonneGriglia &Columns() { return FColonne; }
    const QList<TKDBGridColumn> &ColonnePredefinite() const { return FPredefinite; }
    QStringList CampiNascosti;

    // --- events
    TXOnEsportaRigo OnEsportaRigo;
    std::function<void(TKDBGriglia *, int colonna, int riga, bool &puoSelezionare)> OnSelectCell;
    std::function<void(TKDBGriglia *, int colonna)> OnTitleClick;
    std::function<void(TKDBGriglia *)> OnDblClick;
    std::function<void(TKDBGriglia *, const QRect &, int colonna, const TColonnaGriglia &, TGridDrawState)>
        OnDrawColumnCell;

    // --- operations
    // The designed columns are recorded the first time; then the cursor follows OnDblClick.
    void Loaded();
    void DoLoaded() { Loaded(); }
    int IndiceColonna(const QString &campo) const override { return FColonne.IndiceColonna(campo); }
    TColonnaGriglia *Colonna(const QString &campo);
    void ImpostaColonnaVisibile(const QString &campo, bool visibile);
    void NascondiScopri();
    void RipristinaColonnePredefinite();
    void FiltraDati();
    void RimuoviFiltriDati();
    bool CopiaInAppunti(bool intestazione, bool progresso = true, bool perExcel = false);
    bool CopiaInExcel(bool intestazione, bool progresso = true);
    void SalvaConfigurazione(const QString &fileIni, const QString &sezione);
    void LeggiConfigurazione(const QString &fileIni, const QString &sezione);
    // The default cell painting with the canvas's colours, for forms that paint their own cells.
    void XDefaultDrawColumnCell(const QRect &rect, int colonna, const TColonnaGriglia &col, TGridDrawState stato);
    TCanvasGriglia &Canvas() { return FCanvas; }

    // --- what the layout manager reads and sets (ogSalvaColonne; a grid without name is not kept)
    QString NomeGriglia() const override { return objectName(); }
    bool SalvaColonne() const override { return FOpzioni.testFlag(ogSalvaColonne); }
    int NumeroColonne() const override { return FColonne.Count(); }
    QString CampoColonna(int indice) const override;
    int LarghezzaColonna(int indice) const override;
    bool ColonnaVisibile(int indice) const override;
    int AggiungiColonna(const QString &campo) override;
    void ImpostaColonna(int indice, int larghezza, bool visibile) override;
    void SpostaColonna(int da, int a) override;

    // The corner menu, built at its first use (most grids never open it); its items in order.
    QMenu *Menu();
    void AggiornaMenu();
    QToolButton *PulsanteMenu() const { return FPulsanteMenu; }
    // The find of the selected column (F9); the dialog while it is open.
    void ApriRicerca();
    QDialog *DialogoRicerca() const;
    bool CopiaInCorso() const { return FCopiaInCorso; }
    int RigheSelezionate() const;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void currentChanged(const QModelIndex &attuale, const QModelIndex &precedente) override;
    void updateGeometries() override;

private:
    friend class TModelloGriglia;
    friend class TDelegatoGriglia;
    friend class TIntestazioneGriglia;
    friend class TDialogoRicercaGriglia;
    int OpzioniInt() const { return int(FOpzioni); }
    void SetOpzioniInt(int o) { SetOpzioni(TKDBGrigliaOpzioni(o)); }
    int EsportazioniInt() const { return int(FEsportazioni); }
    void SetEsportazioniInt(int e) { FEsportazioni = TKDBGrigliaEsportazioni(e); }
    int NewRecordActionTypeInt() const { return FNewRecordActionType; }
    void SetNewRecordActionTypeInt(int t) { FNewRecordActionType = TXNewRecordActionType(t); }

    bool TastoProprio(const QKeyEvent *e) const;
    void GestisciTasto(QKeyEvent *e);
    void ColonneCambiate();
    void ApplicaColonneAllaVista();
    void TitoloCliccato(int colonna);
    void ColonnaSpostata(int logica, int daVisuale, int aVisuale);
    void ColonnaRidimensionata(int logica, int vecchia, int nuova);
    // The view's current row follows the dataset's.
    void AllineaAlDataset();
    void ApriMenu(const QPoint &pos);
    void FineRicerca();
    void SelezionaControlloSuccessivo();
    // The focus went to a control outside the grid (dgCancelOnExit).
    void UscitaDallaGriglia();
    bool IsXDataSetAttivo() const;

    TModelloGriglia *FModello;
    TIntestazioneGriglia *FIntestazione;
    TColonneGriglia FColonne;
    QList<TKDBGridColumn> FPredefinite;
    bool FPredefiniteRegistrate = false;
    TKDBGrigliaOpzioni FOpzioni = TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri;
    TKDBGrigliaEsportazioni FEsportazioni = TKDBGrigliaEsportazioni(egAppunti) | egExcel;
    TDBGridOptions FOptions;
    int FAltezzaRiga = 18;
    TXNewRecordActionType FNewRecordActionType = atInsert;
    QMenu *FMenu = nullptr;
    QToolButton *FPulsanteMenu = nullptr;
    TCanvasGriglia FCanvas;
    bool FAllineamento = false;
    bool FApplicoColonne = false;
    bool FCopiaInCorso = false;
    bool FCaricato = false;
    int FRotellaResto = 0;

    // The find in a column (F9).
    struct TGridFind {
        qint64 Segno = -1;
        int Colonna = -1;
        QString Campo;
        TDBGridOptions Opzioni;
        bool Attiva = false;
    } GridFind;
    QPointer<TDialogoRicercaGriglia> FDialogoRicerca;
    QString FTestoExcel;  // the rows just copied for the workbook
};
