#pragma once
// The analytic-accounting module: cost and revenue centres, their items and projects, the rules
// that split a general-ledger account over centres in a period, the analytic movements with their
// yearly protocol, and the centres' balances by account, year and month. One instance is made at
// start-up (`DMIBCan()`); the postings reach it through `IDMIBCan` of the context's accounting
// services.
//
// The rules are virtual operations in the order of the suite's own slots. The module never starts,
// commits or rolls back a transaction: every write goes into the caller's datasets, except the
// protocol counter, which is raised by one statement of its own.

#include "context/dataset_modulo.h"
#include "context/record_ditta.h"
#include "context/servizi_contabilita.h"
#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <map>
#include <memory>
#include <vector>

class TXDatabase;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCan();

class TDMIBCan : public TXDataModule, public IDMIBCan {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBCan(QObject *owner = nullptr);
    ~TDMIBCan() override;

    // --- the rules, in slot order
    // Fills the head being appended in Param.TRSMovComT from Param.TRigheCont.
    virtual void ImpostaTestaMovAnalitica(TParametriGenAnalitica &Param);
    // Fills the common fields of the row being appended in Param.TRSMovComm and numbers it.
    virtual void ImpostaRigoMovAnalitica(TParametriGenAnalitica &Param);
    // The next analytic protocol of the year, drawn by one statement; 0 (after a warning for a
    // missing year) when none can be given. Tab is the caller's table on ProtAnalitica, left on the
    // year's row as it now stands.
    virtual int CalcolaProtCommesse(TDataSet *Tab, int Esercizio);
    bool AggiornaSaldiCommesse(TDataSet *TSaldiCommesse, const QString &TipoNew, const QString &ContoNew,
                               const QString &TipoOld, const QString &ContoOld, const QString &ContoCCRNew,
                               const QString &ContoCCROld, int EsercizioNew, int EsercizioOld, int MeseNew, int MeseOld,
                               double DareNew, double AvereNew, double DareOld, double AvereOld,
                               int FlTipoAgg) override;
    // Whether the analytic row has produced derived movements (carried over or split).
    virtual bool ControllaCollegamenti(int KMovCom, bool FlMessaggi);
    bool GeneraAnaliticaDaRigheDocumenti(TParametriGenAnalitica &Param, QStringList &Risultato) override;
    bool GeneraAnaliticaDaSpese(TParametriGenAnalitica &Param, QStringList &Risultato) override;
    // Moves the analytic split of a document row to another row key.
    virtual bool AggiornaContiCCRDDetDoc(TDataSet *cdsDatiCCRDetDoc, int OldRigo, int NewRigo);

    // --- the module's own
    TXlkTable *lkContiCCR() override;
    TXlkTable *lkVociCR() override;
    TXlkTable *lkCommesse() override;

    // Running number of the rows of the current generation.
    int SezioneComm = 1;
    // The shares of the last GeneraAnaliticaDaRigheDocumenti, in order.
    std::vector<TDatiCDC> CDCRigo;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }

private:
    bool EseguiAggiornaSaldiCommesse(TDataSet *T, QString TipoNew, QString ContoNew, QString TipoOld, QString ContoOld,
                                     const QString &ContoCCRNew, const QString &ContoCCROld, int EsercizioNew,
                                     int EsercizioOld, int MeseNew, int MeseOld, double DareNew, double AvereNew,
                                     double DareOld, double AvereOld, int FlTipoAgg);
    // The rules of the account valid at the date, in the query's order.
    struct TRegola {
        QString IdContoCCR;
        QString IdVoceCR;
        double Parametro = 0;
        double Percentuale = 0;
    };
    std::vector<TRegola> LeggiRipartizioni(const QString &Conto, TDateTime Data);
    // The accrual dates, carry-over flags and balances of a row just filled; false when the
    // balance update failed.
    bool CompletaRigo(TParametriGenAnalitica &Param, TDataSet *Rigo);
    // A centre's flags, read once per generation: the shares of a call name few centres many times.
    struct TCentro {
        bool Trovato = false;
        int FlTipo = 0;
        int FlTransitorio = 0;
        int FlUtilizzo = 0;
    };
    const TCentro &Centro(const QString &IdContoCCR);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
    std::map<QString, TCentro> FCentri;
};

// The process's module; null before it is made and after it is freed.
TDMIBCan *DMIBCan();
