/*
 * Answers questions about a dataset's field, such as its caption, limits, help or default, from
 * the dictionary definition that describes it. The getters first have the definitions loaded,
 * since the lookup relies on them, then ask DefinizioneCampo for the definition and for the
 * field's name inside it. Most hand both to the free function of the same name. The X functions do
 * the same for callers holding a plain TDataSet: they cast to the dictionary interface and give a
 * neutral answer when the cast fails.
 */
#include "data/dataset_dizionario.h"

#include "data/dataset.h"

const TXRigoTabDef *TXDatasetDizionario::RigoCampo(const QString &campo)
{
    CaricaDizionario();
    QString nome;
    const TXTabellaDef *def = DefinizioneCampo(campo, nome);
    // The lookup uses nome, the name inside the definition, which need not equal campo.
    return def ? def->GetCampo(nome) : nullptr;
}

int TXDatasetDizionario::GetAttributoCampo(const QString &campo, TAttributoCampo attributo, int &valore)
{
    CaricaDizionario();
    QString nome;
    const TXTabellaDef *def = DefinizioneCampo(campo, nome);
    // The leading :: is required: inside the class the bare name finds the method and hides the
    // free function. A null def is passed on, not filtered here.
    return ::GetAttributoCampo(def, nome, attributo, valore);
}

QString TXDatasetDizionario::GetCaptionCampo(const QString &campo)
{
    CaricaDizionario();
    QString nome;
    const TXTabellaDef *def = DefinizioneCampo(campo, nome);
    QString etichetta;
    // The field's own label counts only when the dataset has no definition at all. If it has some
    // but none covers TOT, a TOT field labelled Total still gets the caption TOT.
    if (!HaDefinizione())
        if (TDataSet *ds = DatasetDizionario())
            if (TField *f = ds->FindField(campo))
                etichetta = f->DisplayLabel();
    if (def)
        return ::GetCaptionCampo(def, nome, etichetta);
    return etichetta.isEmpty() ? campo : etichetta;
}

bool TXDatasetDizionario::GetMinMaxCampo(const QString &campo, QString &minimo, QString &massimo)
{
    CaricaDizionario();
    QString nome;
    return ::GetMinMaxCampo(DefinizioneCampo(campo, nome), nome, minimo, massimo);
}

bool TXDatasetDizionario::CheckCampoModificabile(const QString &campo)
{
    CaricaDizionario();
    QString nome;
    return ::CheckCampoModificabile(DefinizioneCampo(campo, nome), nome);
}

QString TXDatasetDizionario::GetHelpCampo(const QString &campo, const QString &predefinito)
{
    CaricaDizionario();
    QString nome;
    return ::GetHelpCampo(DefinizioneCampo(campo, nome), nome, predefinito);
}

QString TXDatasetDizionario::GetDefaultCampo(const QString &campo)
{
    CaricaDizionario();
    QString nome;
    return ::GetDefaultCampo(DefinizioneCampo(campo, nome), nome);
}

QString TXDatasetDizionario::GetManutenzioneCampo(const QString &campo, const QString &predefinito)
{
    CaricaDizionario();
    QString nome;
    return ::GetManutenzioneCampo(DefinizioneCampo(campo, nome), nome, predefinito);
}

QString TXDatasetDizionario::GetListaValori(const QString &campo)
{
    CaricaDizionario();
    QString nome;
    return ::GetListaValori(DefinizioneCampo(campo, nome), nome);
}

QString TXDatasetDizionario::GetAssociazioneCampi(const QString &campo)
{
    CaricaDizionario();
    QString nome;
    return ::GetAssociazioneCampi(DefinizioneCampo(campo, nome), nome);
}

QString TXDatasetDizionario::GetDescrittoreRicerca(const QString &campo)
{
    CaricaDizionario();
    QString nome;
    return ::GetDescrittoreRicerca(DefinizioneCampo(campo, nome), nome);
}

namespace {
// A cross-cast between unrelated bases, resolved from the object's real class. A null ds gives
// null, so the X functions accept one.
TXDatasetDizionario *Diz(TDataSet *ds) { return dynamic_cast<TXDatasetDizionario *>(ds); }
}  // namespace

bool IsXDataSet(TDataSet *ds) { return Diz(ds) != nullptr; }

void XCaricaDizionario(TDataSet *ds)
{
    if (auto *d = Diz(ds))
        d->CaricaDizionario();
}

int XGetAttributoCampo(TDataSet *ds, const QString &campo, TAttributoCampo attributo, int &valore)
{
    // Set before the cast, so a null or plain dataset leaves -1 too.
    valore = -1;
    auto *d = Diz(ds);
    return d ? d->GetAttributoCampo(campo, attributo, valore) : 0;
}

QString XGetManutenzioneCampo(TDataSet *ds, const QString &campo, const QString &predefinito)
{
    auto *d = Diz(ds);
    // predefinito reaches only dictionary-aware datasets; others get an empty string.
    return d ? d->GetManutenzioneCampo(campo, predefinito) : QString();
}

QString XGetListaValori(TDataSet *ds, const QString &campo)
{
    auto *d = Diz(ds);
    return d ? d->GetListaValori(campo) : QString();
}

QString XGetAssociazioneCampi(TDataSet *ds, const QString &campo)
{
    auto *d = Diz(ds);
    return d ? d->GetAssociazioneCampi(campo) : QString();
}

QString XGetDescrittoreRicerca(TDataSet *ds, const QString &campo)
{
    auto *d = Diz(ds);
    return d ? d->GetDescrittoreRicerca(campo) : QString();
}

QString XGetHelpCampo(TDataSet *ds, const QString &campo, const QString &predefinito)
{
    auto *d = Diz(ds);
    return d ? d->GetHelpCampo(campo, predefinito) : QString();
}

QString XGetDefaultCampo(TDataSet *ds, const QString &campo)
{
    auto *d = Diz(ds);
    // An empty result alone does not show whether the dataset has a dictionary; IsXDataSet does.
    return d ? d->GetDefaultCampo(campo) : QString();
}
