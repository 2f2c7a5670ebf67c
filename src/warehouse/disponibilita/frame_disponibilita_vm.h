#pragma once
// The availability frame of the apparel module: under the analysis, the quantities of the current
// product and variant by size (up to 20 sizes of its scale), the quantity chosen by a click on a
// column of the analysis, apparel variant codes without their sector prefix, and two conditions of
// the host on the variant structure. When "MBAS" is active the start-up registers it in place of
// the base frame.

#include "warehouse/disponibilita/frame_disponibilita.h"

class TfVMDlgAnDispTempofr : public TfDlgAnDispTempofr {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfVMDlgAnDispTempofr(QWidget *parent = nullptr);
    ~TfVMDlgAnDispTempofr() override;

    // --- new virtual operations, in slot order
    virtual void CaricaDettaglioTaglie(TDataSet *DataSet);
    virtual QString PrefissoCampoQta(int TipoQta);
    virtual void InitParametriVM(const QString &WDim, const QString &WDimD);

    void CaricaSelezione() override;
    void CaricaDati() override;

    // The click on a column of the analysis: the quantity the size grid shows.
    void ScegliQuantita(const QString &campo);

    TXQuery *qVMDettaglio = nullptr;
    TKDBGriglia *grDettaglioMulti = nullptr;
    TXDataSource *dsVMDettagliio = nullptr;
    TXQuery *XSQLDimensioniD = nullptr;
    int TipoQta = 0;
    QString _WDim, _WDimD;

protected:
    void DopoSpostamentoDati() override;

private:
    void CalcolaTaglie(TDataSet *ds);
    QString VarianteVisualizzata(const QString &prodotto, const QString &variante);
    QHash<QString, bool> FProdottiModa;
};

