#pragma once
// The retail point of sale's module (the suite's "DMISVed"): its datasets over the retail tables,
// the connection to the outside Access file its users attach their datasets to, and the till's
// rules the suite's till and posting forms call. Only its creation runs in this client: the other
// operations are the module's interface, replaceable by a class registered under "TDMISVed".

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>

class TConnessioneADO;
class TDataSet;
class TKFormati;
class TStringList;
class TXDatabase;
class TXSQLDataSet;

// What the till gives the voucher check: the code read, the sale head being entered (IdCliente,
// IdDivisa, DataDocumento), the decimals of the value comparison and the sale's amount (0: the
// voucher's minimum sale is not checked).
struct TTestVoucherParam {
    QString Barcode;
    TDataSet *dsTesta = nullptr;
    int NumDec = 0;
    double TotVendita = 0;
    void Inizializza() { *this = TTestVoucherParam(); }
};

// The answer of the voucher check for a voucher whose value is used up.
constexpr int VoucherChiuso = -9999;

class TDMISVed : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISVed(QObject *owner = nullptr);
    ~TDMISVed() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

    // Which accounting modules the postings feed, read once at creation.
    void XDataModuleCreate();
    bool GeneraPartite() const { return FGeneraPartite; }
    bool GeneraProvvigioni() const { return FGeneraProvvigioni; }

    // The outside Access file, closed until ConnettiDBVellum opens it.
    TConnessioneADO &DBVellum() { return *FDBVellum; }

    // Points DBVellum at the file and opens it; false (with the warning shown) for a path that is
    // empty or could change other parts of the connection, or a file that does not open.
    virtual bool ConnettiDBVellum(const QString &PathDati);
    // The total brought to the rounding valid at the date; false, the amount unchanged, when no
    // rounding starts on or before it.
    virtual bool GetValoreArrTotVendita(TDateTime DataRicerca, double &ValoreArr);
    // The highest closing number of the till in the date's year, among sales up to the date.
    virtual int LeggiUltimoNumChiusura(TDateTime ADataMov, int AIdCassa);
    // The highest receipt number of the till on the date.
    virtual int LeggiUltimoNumScontrino(TDateTime ADataMov, int AIdCassa);
    // The fiscal printers' number texts: with the given decimal separator, and as an integer of the
    // value scaled by the decimals ("005" for 0.05 at 2 decimals).
    virtual QString FormattaNumeroConSeparatore(double AValue, int ADecimali, QChar ASeparatore);
    virtual QString FormattaNumeroSenzaSeparatore(double AValue, int ADecimali);
    // The key of the voucher the code names when the sale may use it; 0 (not valid) or VoucherChiuso
    // (used up) with the reason in ErrMsg.
    virtual int TestVoucherValido(const TTestVoucherParam &AParam, QString &ErrMsg);
    // Whether the card on the sale head (its "_" columns) has a balance the sale may spend.
    virtual bool TesseraScalabile(TDataSet *ADsTesta);
    // Adds the loyalty bonuses the sale earns to the head's IncBonusP/IncBonusV and, with
    // AAssegnaBonus on a card that cannot be spent, grants value bonuses at once as Abbuono or
    // ScontoPagamento. AListaProdotti (product=quantity lines) or, when null, the rows give the
    // quantities; AFormati null: the company's formats. The head is written in its own edit state.
    virtual void CalcoliTessera(TDataSet *ADsTesta, TDataSet *ADsRighe, double ATotDocumento,
                                const TStringList *AListaProdotti, const TKFormati *AFormati, bool AAssegnaBonus);
    // Brings the sale to the amount collected (FlCfg 1 voucher rows per VAT rate, 2 the product rows'
    // prices lowered, else refused), the remainder to the allowance; the rows it changes are posted,
    // the head is left in edit. false with a message, nothing changed, when it cannot be done.
    virtual bool ModificaTotaleVendita(double TotIncasso, TDataSet *dsTesta, TDataSet *dsRighe, TDataSet *dsTotali,
                                       const TKFormati *nFormati, int FlCfg, bool FlRichiesta);
    // Whether the lottery code may be asked for the sale.
    virtual bool AbilitaCodiceLotteria(int ATipoFinestra, int AFlStampaScontrino, TDataSet *ADsTestaMovimento);

private:
    int MassimoIntero(TXSQLDataSet *q);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
    std::unique_ptr<TConnessioneADO> FDBVellum;
    bool FGeneraPartite = false;
    bool FGeneraProvvigioni = false;
};

// The module made at start-up; null before and after.
TDMISVed *DMISVed();

// The connection string with its "Data Source" part pointed at the file: parts split at ";" (at
// most 50), trimmed, empty ones dropped, joined by ";" without a final one.
QString RiscriviDataSourceDBVellum(const QString &stringa, const QString &PathDati);

// The table of the module's datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetVendDett();
