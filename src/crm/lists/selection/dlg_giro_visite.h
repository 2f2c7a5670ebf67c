#pragma once
// "Gestione Giro Visite": the next visit proposed for each account a wizard selected, ticked or
// not by the user, then written as activity movements in one run.

#include "crm/lists/selection/giro_visite.h"
#include "ui/forms/dialogo_base.h"

class QTreeWidget;
class QTreeWidgetItem;
class TKDBEdit;
class TKDBMemo;
class TKPageControl;
class TXClientDataSet;
class TXDataSource;
class TXMemTable;

class Tfwlra0063d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0063d(QWidget *owner = nullptr);
    ~Tfwlra0063d() override;

    // The accounts of the wizard's open selection (FlTipo is not used).
    void InitForm(int FlTipo, TDataSet *QDati);
    void InitForm(int FlTipo, const QList<TContoGiroVisite> &conti);
    // "&Ricerca": the proposals, every one ticked.
    void btRicercaClick();
    // "&Esegui": checks, question, the run; the dialog closes after any run.
    void btOkClick();
    void btUtentiClick();
    void Alterna(int riga);
    const QList<TPropostaVisita> &Proposte() const { return FProposte; }
    bool RicercaFatta() const { return FRicercaFatta; }

    TXMemTable *xcom0063d = nullptr;
    TXDataSource *dsXcom0063d = nullptr;
    TXClientDataSet *cdsUteRis = nullptr;
    TKPageControl *pcPagine = nullptr;
    QTreeWidget *grMovimenti = nullptr;
    TKDBMemo *mmNote = nullptr;
    QPushButton *btRicerca = nullptr;
    QPushButton *btUtenti = nullptr;

protected:
    void FormCreate() override;
    void done(int r) override;

private:
    void MostraProposte();
    void PitturaRiga(QTreeWidgetItem *item, const TPropostaVisita &p);
    TParametriGiroVisite Parametri();
    QList<TContoGiroVisite> FConti;
    QList<TPropostaVisita> FProposte;
    bool FRicercaFatta = false;
    bool FInEsecuzione = false;
};

// Installs the visit tour as the wizards' third job.
void InstallaGiroVisite();
