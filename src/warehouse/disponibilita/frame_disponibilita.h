#pragma once
// "Analisi disponibilità nel tempo": the frame a host embeds to show how the available stock of one
// product (or of the products of a master dataset) evolves by month, week and day, split by variant,
// location, batch and warehouse, with the documents behind each quantity. The walk and the
// statements are analisi_disponibilita.h's; this binds them to the tree, the grids and the buttons.
// No form of this program hosts it: it is registered under its class name for the hosts of the suite.

#include "warehouse/disponibilita/analisi_disponibilita.h"
#include "ui/forms/dialogo_base.h"
#include "ui/forms/posizioni_widget.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTreeWidgetItem>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class QTreeWidget;
class TDataSet;
class TKDBGriglia;
class TKPageControl;
class TXDataSource;
class TXQuery;

// A node of the tree of periods.
class TDlgAnDispTempofrTreeNode : public QTreeWidgetItem {
public:
    TDlgAnDispTempofrTreeNode() = default;
    int TipoRecord = 0, Anno = 0, Mese = 0, Settimana = 0;
    TDateTime DataGiorno = 0;
    QString SDataGiorno;
    TTipoNodo Tipo = tnMese;
};
using TClasseNodoDisp = TDlgAnDispTempofrTreeNode *(*)();

class TfdlgTrovaDisp;

class TfDlgAnDispTempofr : public TFXZEVFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfDlgAnDispTempofr(QWidget *parent = nullptr);
    ~TfDlgAnDispTempofr() override;

    // --- new virtual operations, in slot order
    virtual TClasseNodoDisp GetClasseNodo();
    virtual void CaricaSelezione();
    virtual void CaricaDati();
    virtual void ApriDocumento();
    // The documents behind the grid's current cell; true when there are some.
    virtual bool CaricaDettaglio(TKDBGriglia *Griglia);
    virtual void ImmagineVista();
    virtual void ImpostaColonneProgetto();
    virtual bool InitFrame(TDataSet *dsMaster, const QString &IdProdotto, int FlStatoProvv, bool FlMessaggi);
    virtual bool InitParametri(const TDlgAnDispParametri &ParamDlgAnDisp);
    virtual void PreparaDettaglioStampa(TDataSet *dsDati);
    virtual void AttivaAnalisiXConsegna(TDateTime DataConsegna);
    virtual void CambiaVisualizzazione(bool FlAnalitica);

    // The find of "&Trova": selects the node or tells that there is none.
    void Trova(const QString &testo);
    // The two entries of the analysis grid's pop-up menu (flat view only).
    void Esporta(bool excel);
    // The connection read (the company's unless set).
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TXDatabase *Database() const;

    // --- state, as the host and the tests read it
    QString _IdProdotto, _IdVariante, _Gruppo, _IdLotto;
    int _IdMagazzino = 0;
    bool _AttivaSceltaDettaglio = false;
    bool _FlPrenotazioni = false;
    int _FlTrattaScorte = 0;
    int _FlStatoProvv = 0;
    bool _FlStampa = false, _FlStampaDet = false, _FlDispNegative = false, _FlDettMagazzino = false;
    bool CambioIO = false;
    bool InseriscoIO = false;
    TDataSet *_dsMaster = nullptr;
    std::unique_ptr<TXCalcFieldsCache> FXCalcTestaCache;
    QString FILTRO_BASE;

    // --- datasets
    TXQuery *cdsSel = nullptr;
    TXCustomClientDataSet *cdsDati = nullptr;
    TXQuery *cdsDettaglio = nullptr;
    TXQuery *XSQLVarianti = nullptr;
    TXDataSource *dsDati = nullptr, *dsDettaglio = nullptr;

    // --- controls
    QWidget *pSinistra = nullptr;
    QTreeWidget *tvPeriodi = nullptr;
    QPushButton *btnTrova = nullptr;
    QSplitter *Splitter = nullptr;
    TKPageControl *KPageControl = nullptr;
    QWidget *tsSintetico = nullptr, *tsDettaglio = nullptr;
    TKDBGriglia *grDati = nullptr, *grDettaglio = nullptr;
    QWidget *pDescrizioni = nullptr;
    QLabel *lblVariante = nullptr, *lblDsVariante = nullptr, *lblMagazzino = nullptr, *lblDsMagazzino = nullptr;
    QWidget *pPulsanti = nullptr;
    QLabel *lblScorta = nullptr;
    QComboBox *cbScorta = nullptr;
    QToolButton *sbMagazzino = nullptr, *sbVariante = nullptr, *sbUbicazione = nullptr, *sbLotto = nullptr;
    QToolButton *btnAnalitico = nullptr;
    QMenu *pmAlbero = nullptr, *pmDati = nullptr;
    QAction *mnuEspandi = nullptr, *mnuComprimi = nullptr, *mnuExcel = nullptr, *mnuAppunti = nullptr;
    QPointer<TfdlgTrovaDisp> DialogoTrova;

    // The split buttons shown by the company's settings.
    bool MostraVariante() const { return FMostraVariante; }
    bool MostraUbicazione() const { return FMostraUbicazione; }
    bool MostraLotto() const { return FMostraLotto; }
    int TagVista() const { return FTagVista; }

protected:
    // After a move in the analysis, unless the frame is writing it.
    virtual void DopoSpostamentoDati();
    // The statement of the selection and its opening; an error is shown as information.
    void ApriSelezione(const QString &sql);
    TRichiestaSelezione RichiestaSelezione() const;
    // The values of a variant and a warehouse for the analysis.
    QString DescrizioneVariante(const QString &variante);
    QString DescrizioneMagazzino(int magazzino);
    bool SottraiPrenotato() const;
    // The filter of the flat view or of the selected node, after a rebuild.
    void FiltraDopoRicostruzione();
    void ApplicaFormati();
    // The description panel shows the current record's variant and warehouse.
    void AggiornaDescrizioni();

private:
    void CostruisciControlli();
    void NodoSelezionato(QTreeWidgetItem *item);
    void PaginaCambiata();
    void DoppioClicDati();
    void SelezionaPagina(QWidget *pagina);
    void CalcolaSelezione(TDataSet *ds);
    void CalcolaDettaglio(TDataSet *ds);
    void ImpostaPulsanteSplit(QToolButton *b, bool abilitato, bool premuto);
    // Changes a column of the analysis only when it changes: each change lays the grid out again.
    void MostraColonna(const QString &campo, bool visibile);

    TXDatabase *FDatabase = nullptr;
    bool FMostraVariante = false, FMostraUbicazione = false, FMostraLotto = false;
    int FTagVista = 1;
    QString FOrdineDati;
    int FRecordScritti = 0;
    QList<QIcon> FImmaginiNodi;
};

// The small find dialog of the tree.
class TfdlgTrovaDisp : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfdlgTrovaDisp(QWidget *owner = nullptr);
    QLineEdit *edTesto = nullptr;
};

// Registers the frame under its class name (a start-up step of the warehouse).
void RegistraFrameDisponibilita();
