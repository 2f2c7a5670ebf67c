#pragma once
// The production scheduling module (the suite's "DMISPrp"): keeps the scheduler's activities
// (PRDODLFasiSK) aligned with the work orders, tells whether they are scheduled or changed by
// hand, and cancels schedules with the dates they gave to work orders and production orders.
// Replaceable by a class registered under "TDMISPrp".

#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TGantt;
class TXDatabase;
class TXPRPConfiguraGantt;

class TDMISPrp : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISPrp(QObject *owner = nullptr);
    ~TDMISPrp() override;

    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }

    // Realigns the activities of the listed work orders, 500 keys a statement. True with no list;
    // false after a warning (a key that is not an integer stops it before any statement).
    virtual bool RiallineaAttivita(const QStringList *ListaKODL);
    // Whether the activities of the production order or of the work order include a scheduled one.
    virtual bool CheckAttivitaSchedulata(int KODP, int KODL);
    // Whether the unscheduled activities of the production order or work order include one
    // changed by hand.
    virtual bool CheckAttivitaModificata(int KODP, int KODL);
    // Gives the chart a unit's settings (nothing without the unit's row): colours and sizes through
    // the chart's setters, the two switches, then the stored fonts' size and colour.
    virtual void AssegnaConfigGantt(const TXPRPConfiguraGantt *ConfigGantt, TGantt *gGantt);
    // Cancels the schedule of the activities of the work order KDOL from the sequence NumSeq on,
    // those without job events, and clears the dates they gave; failures are shown, not raised.
    virtual void AnnullaSchedulazione(TDataSet *dsDatiODL, int KDOL, int NumSeq);

private:
    void Esegui(const char *statement, const QString &sql);
    bool SqlServer() const;
    void ElaboraBlocco(const QString &L);
    bool Verifica(const char *statement, const char *campo, int KODP, int KODL);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISPrp *DMISPrp();

// The procedure that moves a production order's component commitments to its schedule, as the
// embedded company runs it.
void RegistraProcedureSchedulazione();
