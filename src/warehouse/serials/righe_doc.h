#pragma once
// One row of any document or production kind read in one shape: the serial rules ask for keys,
// date, product, phase, warehouse, detail values, unit, quantity, state and work-order data without
// knowing the row's table. TXRigheDocFields fills them from a head, a row and a detail record by the
// code of the document kind; TXRigheDoc wraps one set and TXElencoRigheDoc owns a list of them. The
// three creators go through the factory, so that a customised build may replace each class.

#include "base/tdatetime.h"
#include "context/formula_prodotto.h"
#include "ui/forms/factory.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;

class TXRigheDocFields : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXRigheDocFields(QObject *owner = nullptr);
    ~TXRigheDocFields() override;

    // Every field to its starting value, no product details.
    virtual void Clear();
    // Fills the fields from the current records of the head (may be null: the rows stand in), the
    // row and the detail (may be null, closed or empty: not used) by the kind's code. It does not
    // clear first. A column the code reads and the dataset lacks raises the dataset's error.
    virtual void SetByDataSet(int TipoDoc, TDataSet *DataSetT, TDataSet *DataSetR, TDataSet *DataSetD);

    int KTestaDoc() const { return FKTestaDoc; }
    int KRigoDoc() const { return FKRigoDoc; }
    int KDettDoc() const { return FKDettDoc; }
    TDateTime DataDocumento() const { return FDataDocumento; }
    int TipoRigo() const { return FTipoRigo; }
    const QString &IdProdotto() const { return FIdProdotto; }
    const QString &IdFase() const { return FIdFase; }
    int IdMagazzino() const { return FIdMagazzino; }
    const QString &IdVariante() const { return FIdVariante; }
    const QString &Gruppo() const { return FGruppo; }
    const QString &IdLotto() const { return FIdLotto; }
    const QString &IdDimensioneD() const { return FIdDimensioneD; }
    const QString &IdUm() const { return FIdUm; }
    double FattConvProd() const { return FFattConvProd; }
    double Quantita() const { return FQuantita; }
    double QuantitaSal() const { return FQuantitaSal; }
    int Stato() const { return FStato; }
    int FlEsiNegativa() const { return FFlEsiNegativa; }
    bool FlUltimaFase() const { return FFlUltimaFase; }
    const QString &IdFasePrec() const { return FIdFasePrec; }
    const QString &IdFaseSucc() const { return FIdFaseSucc; }
    int KODL() const { return FKODL; }
    int KODLC() const { return FKODLC; }
    int KODP() const { return FKODP; }
    const QString &DescriProd() const { return FDescriProd; }
    const QString &NomeCampoKR() const { return FNomeCampoKR; }
    int FlErrore() const { return FFlErrore; }
    int FlSelez() const { return FFlSelez; }
    double InEvasione() const { return FInEvasione; }
    TXArticoloDettagli *ArticoloDettagli() const { return FArticoloDettagli.get(); }

protected:
    int FKTestaDoc = 0;
    int FKRigoDoc = 0;
    int FKDettDoc = 0;
    TDateTime FDataDocumento = 0;
    int FTipoRigo = 0;
    QString FIdProdotto;
    QString FIdFase;
    int FIdMagazzino = 0;
    QString FIdVariante;
    QString FGruppo;
    QString FIdLotto;
    QString FIdDimensioneD;
    QString FIdUm;
    double FFattConvProd = 1;
    double FQuantita = 0;
    double FQuantitaSal = 0;
    int FStato = 0;
    int FFlEsiNegativa = 0;
    bool FFlUltimaFase = false;
    QString FIdFasePrec;
    QString FIdFaseSucc;
    int FKODL = 0;
    int FKODLC = 0;
    int FKODP = 0;
    QString FDescriProd;
    QString FNomeCampoKR;
    int FFlErrore = 0;
    int FFlSelez = 0;
    double FInEvasione = 0;
    std::unique_ptr<TXArticoloDettagli> FArticoloDettagli;
};

class TXRigheDoc : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXRigheDoc(QObject *owner = nullptr);
    ~TXRigheDoc() override;
    TXRigheDocFields *Campi() const { return FCampi.get(); }

private:
    std::unique_ptr<TXRigheDocFields> FCampi;
};

class TXElencoRigheDoc : public TXFactoryObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXElencoRigheDoc(QObject *owner = nullptr);
    ~TXElencoRigheDoc() override;
    virtual int Count() const;
    // An index outside the list raises the list's range error.
    virtual TXRigheDoc *GetRigoDoc(int indice) const;
    TXRigheDoc *RigoDoc(int indice) const { return GetRigoDoc(indice); }
    // The list takes the row over.
    virtual void Add(std::unique_ptr<TXRigheDoc> rigo);

private:
    std::vector<std::unique_ptr<TXRigheDoc>> FList;
};

std::unique_ptr<TXElencoRigheDoc> CreaElencoRigheDoc();
std::unique_ptr<TXRigheDoc> CreaRigheDoc();
