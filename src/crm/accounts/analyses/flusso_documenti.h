#pragma once
// "Analisi flusso documenti": how the suite's documents of one customer (TFwlra0016d_C) or supplier
// (TFwlra0016d_F) derive from one another, as a tree whose branches are read from the work table
// t_TracciabDoc when they are first opened. The cockpit opens them by class name.

#include "crm/accounts/analyses/flusso_documenti_regole.h"
#include "ui/forms/form_dati.h"

#include <QTreeWidgetItem>
#include <memory>

class QAction;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class TKComboBox;
class TKDBEdit;
class TXMemTable;

// A tree node owning its node object.
class TVoceFlusso : public QTreeWidgetItem
{
  public:
    explicit TVoceFlusso(const FlussoDoc::TObjNode &nodo) : Nodo(nodo) {}
    FlussoDoc::TObjNode Nodo;
    // -1 until its children are read, 0 after.
    int Stato = -1;
};

class TFwlra0016d : public TFDBChildPars
{
    Q_OBJECT
  public:
    explicit TFwlra0016d(bool fornitori, QWidget *owner = nullptr);
    ~TFwlra0016d() override;

    // The cockpit's entry: the account, the period from the working date back by AnniFlusso years,
    // the type of the CRM's parameters, then a run. Errors are shown; the form stays open.
    Q_INVOKABLE void InitForm(const QString &IdContoTp, const QString &IdConto);

    void btEseguiClick();
    // The roots read from the work table.
    virtual void CaricaAlbero();
    // A node's children read once (state -1 to 0).
    void TreeViewExpanding(QTreeWidgetItem *voce);
    void EspandiTutto();
    void ChiudiTutto();
    // The direction buttons; the last click decides.
    void DirezioneClick(QToolButton *pulsante);
    // The account's check on entry; an empty code passes.
    void ValidaConto();
    // Print and preview of the work table.
    void Stampa(bool anteprima);

    const bool Fornitori;
    bool TabGenerata = false;
    bool VaiSu = false;
    int TipoDoc = 0;
    QString WHEREProd;

    TXMemTable *DSPars = nullptr;
    std::unique_ptr<FlussoDoc::TMotoreFlusso> Motore;
    QTreeWidget *TreeView = nullptr;
    TKComboBox *cbTipoDocumento = nullptr;
    QToolButton *BtnGiu = nullptr, *BtnSu = nullptr;
    TKDBEdit *eAnno = nullptr, *eSerie = nullptr, *eNumero = nullptr, *eDaData = nullptr, *eAData = nullptr,
             *eIdConto = nullptr, *eIdProdotto = nullptr;
    QLineEdit *_DsConto = nullptr, *_DsProdotto = nullptr;
    QAction *mnuAggiorna = nullptr, *mnuManutenzione = nullptr, *mnuEspandi = nullptr, *mnuChiudi = nullptr;

  protected:
    void FormCreate() override;
    void FormClose() override;
    QString CampoConto() const { return Fornitori ? QStringLiteral("IdFornitore") : QStringLiteral("IdCliente"); }

  private:
    void Esegui();
    void AggiornaDescrizioni();
    void AbilitaConto();
    FlussoDoc::TParametriFlusso Parametri();
    QString Etichetta(const FlussoDoc::TRigaFlusso &r);
    TVoceFlusso *NuovaVoce(const FlussoDoc::TObjNode &n);
};

class TFwlra0016d_C : public TFwlra0016d
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0016d_C(QWidget *owner = nullptr);
};

class TFwlra0016d_F : public TFwlra0016d
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0016d_F(QWidget *owner = nullptr);
};

// The local work database: the connections module's, else the connection named "LocalDatabase".
TXDatabase *DatabaseLocaleFlusso();
