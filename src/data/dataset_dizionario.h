#pragma once
// The dictionary getters every dictionary-aware dataset answers (tables, queries, memory tables,
// client tables and command client datasets), and the X... entry points the controls call.

#include "data/dizionario.h"

#include <QString>

class TDataSet;

class TXDatasetDizionario {
public:
    virtual ~TXDatasetDizionario() = default;

    // Loads the definition(s) when not yet done.
    virtual void CaricaDizionario() = 0;
    // The definition that describes the field and the field's name in it; null when none.
    virtual const TXTabellaDef *DefinizioneCampo(const QString &campo, QString &nomeInDefinizione) = 0;
    // Whether the dataset has any definition at all (captions fall back to the field's label without).
    virtual bool HaDefinizione() = 0;
    virtual TDataSet *DatasetDizionario() = 0;

    int GetAttributoCampo(const QString &campo, TAttributoCampo attributo, int &valore);
    QString GetCaptionCampo(const QString &campo);
    bool GetMinMaxCampo(const QString &campo, QString &minimo, QString &massimo);
    bool CheckCampoModificabile(const QString &campo);
    QString GetHelpCampo(const QString &campo, const QString &predefinito);
    QString GetDefaultCampo(const QString &campo);
    QString GetManutenzioneCampo(const QString &campo, const QString &predefinito);
    QString GetListaValori(const QString &campo);
    QString GetAssociazioneCampi(const QString &campo);
    QString GetDescrittoreRicerca(const QString &campo);
    // The field's definition row, or null.
    const TXRigoTabDef *RigoCampo(const QString &campo);
};

bool IsXDataSet(TDataSet *ds);
void XCaricaDizionario(TDataSet *ds);
// The out value starts at -1; a dataset that is not dictionary-aware answers 0.
int XGetAttributoCampo(TDataSet *ds, const QString &campo, TAttributoCampo attributo, int &valore);
QString XGetManutenzioneCampo(TDataSet *ds, const QString &campo, const QString &predefinito);
QString XGetListaValori(TDataSet *ds, const QString &campo);
QString XGetAssociazioneCampi(TDataSet *ds, const QString &campo);
QString XGetDescrittoreRicerca(TDataSet *ds, const QString &campo);
QString XGetHelpCampo(TDataSet *ds, const QString &campo, const QString &predefinito);
QString XGetDefaultCampo(TDataSet *ds, const QString &campo);
