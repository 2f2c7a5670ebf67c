#pragma once
// The CRM module's configuration: the areas (descriptors "CFG_WLRA*") on the left, one control per
// key of the chosen area on the right, saved into the area's Configurazioni row with every change
// of value written to the application event log.

#include "crm/lists/tables/configurazione_applicazione.h"
#include "ui/forms/dialogo_base.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TDataSource;
class TIniFile;
class TXDatabase;
class TXMemTable;

class TfdlgWLRA_Configurazione : public TfdlgBase {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfdlgWLRA_Configurazione(QWidget *owner = nullptr);
    ~TfdlgWLRA_Configurazione() override;

    // --- operations a replacing dialog may change, in this order
    virtual void CaricaOrdinamento();
    virtual void CaricaAree();
    virtual void PulisciCampi();
    virtual bool CreaCampi();
    virtual void CaricaValori();
    virtual void SalvaConfigurazione();
    virtual bool RegistraModifiche(TDataSet *DataSet);
    virtual bool AggiornaTabelleCollegate(const QString &Modulo, TDataSet *Configurazione, const QStringList &Righe);
    virtual bool ValoreModificato(const QString &NomeCampo);
    virtual void RipristinaValore(const QString &NomeCampo);

    // --- handlers
    // False refuses leaving the area shown.
    bool TVModuliChanging();
    void TVModuliChange(QTreeWidgetItem *nodo);
    bool FormCloseQuery();
    void mnuEscClick();
    void mnuF10Click();
    void AggiornaDescrizioni(TField *campo);
    void SplitterMoved();

    // --- components
    QTreeWidget *TVModuli = nullptr;
    QLabel *lblOpzioni = nullptr;
    QScrollArea *ScrollBox = nullptr;
    QWidget *ScrollInterno = nullptr;
    QSplitter *Splitter = nullptr;
    QAction *mnuEsc = nullptr;
    QAction *mnuF10 = nullptr;
    QAction *mnuHelp = nullptr;
    TXMemTable *Tabella = nullptr;
    TDataSource *dsTabella = nullptr;

    // --- state
    struct TDescrizioni {
        QLineEdit *Etichetta = nullptr;
        QString Campo;
        QString SQL;
        bool Testo = true;
    };
    QStringList lbModulo;
    std::unique_ptr<TIniFile> CFGOrdConfig;
    QStringList Ordinamento;
    QStringList Elenco_OldValori;
    QStringList vTestoLog;
    TLivelliVisibili vvCampiVisibili{};
    QList<TDescrizioni> Descrizioni;
    int MaxDescrizioni = 0;
    bool InizializzazioneCampi = false;
    bool CambiaNodo = true;
    bool VisualizzaColori = false;

    // The company connection (the connections module's unless set).
    TXDatabase *DatabaseDitta() const;
    void SetDatabaseDitta(TXDatabase *db);
    // The area shown: its descriptor name, empty when none.
    QString DescrittoreCorrente() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void CreaControllo(const TControlloConfig &k);
    void NodoCambiato(QTreeWidgetItem *attuale, QTreeWidgetItem *precedente);
    // Yes/No/Cancel on a modified area; true when the caller may go on.
    bool ChiediSalvataggio();
    bool Modificato() const;
    int LarghezzaPannello() const;
    void ScriviModificaInCorso();

    TXDatabase *FDitta = nullptr;
    QString FDescrittore;
    bool FChiusuraApprovata = false;
    QList<QWidget *> FControlli;
};

// The choice "WLRA0202D": the dialog (or the class registered in its place), modal, showing the
// keys of the levels whose flags are given (at most ten booleans).
void EseguiConfigurazioneApplicazione(QWidget *owner, const QVariantList &livelli = {});
