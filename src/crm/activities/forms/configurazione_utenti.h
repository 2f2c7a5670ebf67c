#pragma once
// The CRM users' configuration: the company's CRM users on the left, the parameters of the one
// selected on the right, one control per field of the memory table "xcom_UtentiConf"; saved into
// the user's row of xcom_Utenti and, with the web module, into the web application's users.

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TDataSource;
class TField;
class TKDBEdit;
class TXDatabase;
class TXMemTable;
struct TControlloConfig;

class Tfwlra0008f : public QDialog {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Tfwlra0008f(QWidget *owner = nullptr);
    ~Tfwlra0008f() override;

    // --- operations a replacing dialog may change, in this order
    virtual void CaricaUtentiDitta();
    virtual void CaricaAlberoUtenti();
    virtual void PulisciControlli();
    virtual bool CreaControlli();
    virtual void CaricaConfigurazione();
    virtual void SalvaConfigurazione();
    virtual bool ControllaConfigurazione(TDataSet *Tabella);

    // --- handlers
    // False refuses leaving the user shown.
    bool TVModuliChanging();
    void TVModuliChange(QTreeWidgetItem *nodo);
    bool FormCloseQuery();
    void mnuF10Click();
    void mnuEscClick();
    void AggiornaDescrizioni(TField *campo);
    void cpColoreUtenteClick();
    void cpColoreUtenteItemSelected(int indice);
    void SplitterMoved();

    // --- components
    QTreeWidget *TVModuli = nullptr;
    QLabel *lblUtenti = nullptr;
    QLabel *lblOpzioni = nullptr;
    QLineEdit *edIdOperatore = nullptr;
    TKDBEdit *ed_dsUtente = nullptr;
    QLabel *lblWeb = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QWidget *ScrollInterno = nullptr;
    QComboBox *cpColoreUtente = nullptr;
    QLabel *lblColoreUtente = nullptr;
    QSplitter *Splitter = nullptr;
    QAction *mnuF10 = nullptr;
    QAction *mnuEsc = nullptr;
    TXMemTable *Tabella = nullptr;
    TDataSource *dsTabella = nullptr;

    // --- state
    struct TDescrizione {
        QLineEdit *Etichetta = nullptr;
        QString Campo;
        QString SQL;
        bool Testo = true;
    };
    static constexpr int kMaxDescrizioni = 501;
    int IdUtente = -1;
    QList<int> ElencoUtenti;
    QList<TDescrizione> Descrizioni;
    int MaxDescrizioni = 0;
    bool InizializzazioneCampi = false;
    bool CambiaNodo = true;

    // The connections: the company's (the connections module's unless set) and the login's.
    TXDatabase *DatabaseDitta() const;
    void SetDatabaseDitta(TXDatabase *db) { FDitta = db; }
    TXDatabase *DatabaseLogon() const;
    void SetDatabaseLogon(TXDatabase *db) { FLogon = db; }
    // The web module in use (the CRM parameter FlModuloWeb unless set).
    bool ModuloWeb() const;
    void SetModuloWeb(bool v);
    // Runs the web provisioning of a saved user (TDMIXCOMWEB::AggiornaUtentiWeb unless set).
    std::function<void(int FlStato, int IdOpe)> AggiornaUtentiWeb;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void CreaControllo(const TControlloConfig &k);
    void ImpostaColore(int colore);
    void NodoCambiato(QTreeWidgetItem *attuale, QTreeWidgetItem *precedente);
    // Yes/No/Cancel on changed parameters; true when the caller may go on.
    bool ChiediSalvataggio();
    bool Modificato() const;
    int LarghezzaScrollBox() const;

    TXDatabase *FDitta = nullptr;
    TXDatabase *FLogon = nullptr;
    int FModuloWeb = -1;
    bool FChiusuraApprovata = false;
    QList<QWidget *> FControlli;
};

// The icon of a users-tree node: 1 administrators, 0 the others.
QIcon ImmagineUtenteCRM(int indice);

// The login database the users dialog reads the company's users from; the start-up installs it.
std::function<TXDatabase *()> &ProcDatabaseLogonCRM();

// The choice "WLRA0008F": the dialog (or the class registered in its place), modal, with its users.
void EseguiConfigurazioneUtenti(QWidget *owner, const QVariantList &argomenti = {});
