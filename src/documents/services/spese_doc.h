#pragma once
// The expenses of a document: the parameters of one calculation, one expense that applies to the
// document and the ordered list of them. The two classes are made through the factory, so that a
// customised build may replace either.

#include "base/tdatetime.h"
#include "ui/forms/factory.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;

// The document facts an expense calculation reads: who and how it is shipped, its date and kind,
// and the totals, weights, packages and volume its percentages and bands test.
struct tParamCalcolaSpese {
    int FlTipoDocumento = -1;
    QString IdSpedizione;
    QString IdZonaConsegna;
    QString IdContoTp;
    QString IdConto;
    int IdDestinazione = 0;
    QString IdCausale;
    TDateTime DataDocumento = 0;
    int NumDecDivisa = 0;  // decimals of the document currency
    bool DocEvade = false; // the document fulfils another one
    int NumOrdineBase = 0;
    bool FlEliminaRigheSG = true;
    double TotDocumento = 0; // document currency
    double TotImponibile = 0;
    double TotMerceLordo = 0;
    double TotMerceNetto = 0;
    double CvlDocumento = 0; // accounting currency
    double CvlImponibile = 0;
    double CvlMerceLordo = 0;
    double CvlMerceNetto = 0;
    double PesoLordo = 0;
    double PesoNetto = 0;
    double NumeroColli = 0;
    double TotaleVolume = 0;

    // Everything but the texts back to the start: the callers set the texts with the document.
    void Inizializza();
    // The kind, currency decimals and fulfilment flag, and the shipping, account, causal and date of
    // the head.
    void AssegnaParametriDoc(int ATipoDoc, int ANDecimali, TDataSet *ADsTesta, bool ADocEvade);
    // The totals from the totals dataset, the counter-values of the goods by the head's rate, the
    // weights, packages and volume from the head.
    void AssegnaValoriDoc(TDataSet *ADsTesta, TDataSet *ADsTotali);
};

// One expense that applies to a document.
class TXSpesaDoc : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXSpesaDoc(QObject *owner = nullptr);

    QString FIdSpesa;
    int FFlTipoSpesa = -1; // 0 transport, 1 packing, 2 collection, 9 expense row
    QString FIdVoceSpesaGen;
    bool FFlForzaCalcolo = false; // recomputed on a document that fulfils none
    bool FFlForzaEvasi = false;   // recomputed on a document that fulfils another

    // The type and flags back to none; the codes stay.
    virtual void Clear();
    // From the current record of an association read with its expense.
    virtual void SetByDataSet(TDataSet *ADataSet);
};

// The expenses of one document, most specific first; it owns them.
class TXElencoSpeseDoc : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXElencoSpeseDoc(QObject *owner = nullptr);
    ~TXElencoSpeseDoc() override;

    virtual int GetCount() const;
    // Raises for an index outside the list.
    virtual TXSpesaDoc *GetSpesaDoc(int AIndex) const;
    // A head expense whose type the list already holds is dropped: the first, most specific one
    // wins. Expense rows are always added.
    virtual void Add(std::unique_ptr<TXSpesaDoc> ASpesaDoc);
    virtual void Delete(int AIndex);

private:
    std::vector<std::unique_ptr<TXSpesaDoc>> FList;
};
