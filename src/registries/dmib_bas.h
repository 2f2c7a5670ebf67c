#pragma once
// The base-registries rules module: the process-wide instance is created at start-up.

#include "context/servizi_registri.h"
#include "ui/forms/registri_classi.h"

class QTextEdit;
class TDataSet;
class TXDatabase;
class TXQuery;

class TDMIBbas : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBbas(QObject *owner = nullptr);

    // Enlarges the box's font by the form scale, when it is above 100 percent.
    virtual void ScalaRichEdit(QTextEdit *reCampo);
    // The fiscal year's position, from 1, in the company's fiscal-year table; 0 when absent.
    virtual int GetPosizioneEsercizio(int esercizio);

    // The company connection: the one given, else the connections module's, else the company
    // context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);

    // The reference of a document as the company's formats lay it out for its type and causal
    // (the causal's own format, else the type's, else the one for every document), with the
    // series' description where the format asks for it; RifDocOri when the type is not a document
    // type of the dictionary, when no format applies or when it cannot be read.
    virtual QString ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                                          const QString &RifDocOri, bool FormattaNumero);
    // Reopens a table of document heads: on FiltroW when given; else on FiltroWVuoto when the
    // company shows no documents on opening (MaxRecDoc below 0); else the latest MaxRecDoc heads in
    // the order FiltroO, limited to FiltroFisso when given. Only a TXTable is accepted.
    virtual void AttivaFiltroMovDoc(TDataSet *TabTesta, const QString &FiltroW, const QString &FiltroWVuoto,
                                    const QString &FiltroO, const QString &FiltroFisso);
    // Runs a form's save with the form disabled: the focused control loses the focus first (so
    // that its pending edit is validated and posted), and gets it back afterwards (or the control
    // that took it meanwhile). The save's answer; its exceptions reach the caller, the form enabled.
    virtual bool Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento);
    // An entry of the application event log on this module's connection: the event's row created
    // when missing, then the lines as one text; an error is shown as a warning, not raised.
    virtual void RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog);
    // A unit price from one conversion factor to another: when the factors differ and the old one is
    // not 0 (at 6 decimals), the price per old unit rounded, times the new factor, rounded again.
    virtual double ConvPrezzoProdotto(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo);
    // The suite's customer-order form on the order (the subcontracting module's for its orders).
    virtual void EseguiGestioneOrdiniClienti(qint64 KTesta);
    // The suite's delivery-note form on the note: the subcontracting module's, else the sales one
    // to a customer or to a supplier.
    virtual void EseguiGestioneDdtClienti(qint64 KTesta);
    // Whether a price-list code may be used (warnings on a refusal): empty accepted only with
    // AccettaNullo; TipoLis 0 refuses purchase lists ("A"), 1 sales lists ("V"), others any kind.
    virtual bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo);
    // Runs spCalcolaSaldiCliFor for the request when the company keeps the balances (TipoCFG above 1):
    // the procedure's Risultato; 0 without running; -1 after an information message on an error.
    virtual int CalcolaSaldiCF(const TCalcolaSaldiCF &ParamCalcolaSaldi, int TipoCFG);
    // The heads shown on opening a document list (configuration BBAS 07, 100 when unset).
    static int MaxRecDoc();
    // Whether the account's destination exists, is not obsolete on DataDoc (0: the working date)
    // and, with CtrlTipoDest 0 or more, is of that kind; each refusal shown as a warning.
    virtual bool TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice,
                                  int IdDestinazione, TDateTime DataDoc, int CtrlTipoDest);
    // Whether a row of NomeTabella holds Valore in NomeCampo. Valore is written into the statement
    // as it comes: the caller passes an SQL literal (texts through QuotedStrN); the names are the
    // program's own, never the user's.
    virtual bool CodiceInUso(const QString &NomeCampo, const QString &NomeTabella, const QString &Valore);
    // FlTipo 1: the configured art. 8.2 code or a VAT code whose FlTipoEsportazione is 1; FlTipo 2:
    // FlTipoEsportazione 2 or the configured art. 41 code; any other kind false. A code the VAT
    // table lacks counts as no export.
    virtual bool CheckTipoEsportazione(const QString &IdIva, int FlTipo);
    // Only a record being inserted is filled (one is appended when the dataset is neither editing
    // nor inserting): the copyable registry fields of the customer ("CL") or supplier ("FO") that
    // the record also has; another kind or an unknown account copies nothing. A field that refuses
    // its value is left as it was. False with the error in ErrMsg.
    virtual bool CopiaAnagrafica(TDataSet *tAnagrafica, const QString &IdContoTp, const QString &IdConto,
                                 QString &ErrMsg);
    // The active contacts / destinations in use of one account copied to another, each dated with
    // the working date. Runs in the caller's transaction when there is one; without one, rows
    // already copied stay on a failure. False with the error in ErrMsg.
    virtual bool CopiaAnagraficaContatti(const QString &IdContoTpDa, const QString &IdContoDa,
                                         const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg);
    virtual bool CopiaAnagraficaDestinazioni(const QString &IdContoTpDa, const QString &IdContoDa,
                                             const QString &IdContoTpA, const QString &IdContoA, QString &ErrMsg);

private:
    // The first column of the first row of the statement with its parameters, invalid for no row.
    QVariant Leggi(const QString &sql, const QVariantList &valori);
    // Appends to Tabella a copy of each source row the condition selects, with the listed columns
    // the table has, the target account and the working date.
    bool CopiaRighe(const QString &Tabella, const QString &Condizione, const QStringList &Campi,
                    const QString &IdContoTpDa, const QString &IdContoDa, const QString &IdContoTpA,
                    const QString &IdContoA, QString &ErrMsg);

    TXDatabase *FDatabase = nullptr;
    TXQuery *FQuery = nullptr;
};

// The process's module; null before InizializzaDMIBbas.
TDMIBbas *DMIBbas();
// Creates the module (of the class registered in its place, when there is one), owned by `owner`,
// and points the hooks of the lower layers at it.
TDMIBbas *InizializzaDMIBbas(QObject *owner);
