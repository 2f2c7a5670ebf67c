#pragma once
// The VAT summary a purchase or subcontractor invoice carries: up to ten lines of VAT code, taxable
// and VAT entered in the document's totals header. TXDatiIvaTotDoc holds the summary last stored in
// the totals table and the one now in the header, compares them with each other and with the
// computed VAT entries, and puts the document's own figures into the computed entries when they
// differ, so that the stored totals follow the VAT stated on the document. The three classes are
// made through the factory, so that a customised build may replace each of them.

#include "documents/totals/totali_docs.h"
#include "ui/forms/factory.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

// One VAT line.
class TXIvaTotDoc : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXIvaTotDoc(QObject *owner = nullptr);

    QString FIdIva;
    QString FDsIva;
    double FAliquotaIva = 0;
    int FFlOmaggio = 0; // 2: the seller bears the gift's VAT
    int FFlLiquidazione = 0;
    double FImponibile = 0;
    double FImposta = 0;

    virtual void Clear();
    // From the current record's IdIva, Imponibile and Imposta.
    virtual void LeggiDatiIva(TDataSet *DSDatiIva);
    virtual void LeggiDatiIva(const QString &IdIva, double Imponibile, double Imposta);
    // Appends a record unless one is being edited or inserted, and posts it.
    virtual void ScriviDatiIva(TDataSet *DSDatiIva);

protected:
    // Description, rate and kinds of the code from the VAT codes; an unknown code keeps the old ones.
    void LeggiAnagraficaIva();
};

// A VAT summary; it owns its lines.
class TXElencoIvaTotDoc : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXElencoIvaTotDoc(QObject *owner = nullptr);
    ~TXElencoIvaTotDoc() override;

    double FTotImponibile = 0; // the summary's stated totals
    double FTotImposta = 0;

    virtual int GetNumAliquote() const;
    // Raises for an index outside the list.
    virtual TXIvaTotDoc *GetAliquotaDoc(int Index) const;
    // Gift lines left out.
    virtual double GetSommaImponibile() const;
    // Lines whose gift VAT the seller bears left out.
    virtual double GetSommaImposta() const;
    virtual void Clear();
    virtual void Add(std::unique_ptr<TXIvaTotDoc> DatiIva);
    // The numbered VAT columns of a totals header (IdIvaNN, ImponibileNN, IvaNN): 0 appends a record
    // with the lines, 1 reads the lines' values back, 2 writes the amounts and totals into the
    // current record without posting it.
    virtual void GestioneDatiIvaDoc(int TipoOp, TDataSet *DsDatiIvaDoc);

private:
    std::vector<std::unique_ptr<TXIvaTotDoc>> FList;
};

// The stored and the header summary of one document.
class TXDatiIvaTotDoc : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXDatiIvaTotDoc(QObject *owner = nullptr);
    ~TXDatiIvaTotDoc() override;

    std::unique_ptr<TXElencoIvaTotDoc> FDatiIvaOld; // as stored in the totals table
    std::unique_ptr<TXElencoIvaTotDoc> FDatiIvaNew; // as found in the header

    // The company connection the stored summary is read from: the one given (the tests'), else the
    // company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }

    virtual void InitDatiIvaDoc();
    // The stored summary of a purchase (11) or subcontractor (21) invoice; raises for other types.
    virtual void LeggiDatiDB(int TipoDoc, TDataSet *DsTestaDoc);
    // The header summary from the current record's numbered columns, up to the first empty code.
    virtual void LeggiDatiLocali(TDataSet *DsDatiTotali);
    // The header summary's figures into every computed entry of the same code.
    virtual void ScriviDatiCalcTotali(TKDati_TotaliDocs &DatiIva);
    // Whether the header summary matches the stored one (true when it has no line).
    virtual bool ComparaDatiIvaDoc(int NDecimali);
    // Whether the header summary matches the computed entries (true when it has no line).
    virtual bool ComparaDatiIvaCalc(const TKDati_TotaliDocs &DatiIva, int NDecimali);

private:
    TXDatabase *FDatabase = nullptr;
};
