#pragma once
// The extended code search: a code typed in part is completed when its edit is left, from the
// table a ".ricx" descriptor names (first the exact code, then the start of a code, then a
// pattern of the description).

#include <QPointer>
#include <QString>
#include <QStringList>

class TDataSet;
class TKDBEdit;
class TXDatabase;

// What the search needs of its edit.
class IEditRicercaEstesa {
public:
    virtual ~IEditRicercaEstesa() = default;
    virtual QString Testo() const = 0;
    virtual void SetTesto(const QString &testo) = 0;
    // The dataset whose fields the associated columns fill.
    virtual TDataSet *DataSetCampi() const = 0;
    // The dictionary's number-format code of the edit's field (1: integer) and the field's size.
    virtual int CodiceFormato() const = 0;
    virtual int DimensioneCampo() const = 0;
    // The form's extra condition; empty when there is none or the form aborted.
    virtual QString CondizioneRicerca() = 0;
    // The search window on the typed text (order 0 by code, 1 by description).
    virtual void ApriRicerca(int ordine, const QString &parametri) = 0;
};

class TXRicercaEstesa {
public:
    // Reads the descriptor (`CampoKey`, `CampoDsc`, `Tabella`, `Filtro`); `assocCampi` are the
    // edit's "field=column" lines, to which the code column is added when they lack it.
    TXRicercaEstesa(IEditRicercaEstesa *edit, const QString &fileDescrittore, TXDatabase *database,
                    const QStringList &assocCampi);

    void Esegui();

    QString CampoKey() const { return FCampoKey; }
    QString CampoDsc() const { return FCampoDsc; }
    QString Tabella() const { return FTabella; }
    QString Filtro() const { return FFiltro; }
    const QStringList &CampiRet() const { return FCampiRet; }
    // The statement's head up to the searched column's condition (the form's condition included).
    QString Prefisso(const QString &condizione) const;
    // The text as the exact query compares it: digits only in an integer field are zero-padded.
    QString TestoEsatto() const;

private:
    IEditRicercaEstesa *FEdit;
    QPointer<TXDatabase> FDatabase;
    QString FCampoKey, FCampoDsc, FTabella, FFiltro;
    QStringList FCampiRet;
};

// The service the edits call when a changed code is left: whether a descriptor applies (the
// object is kept on the edit and rebuilt when the file found changes), then the search.
void EseguiRicercaEstesa(TKDBEdit &edit);
// Whether an extended search applies to the edit; builds or rebuilds its object.
bool RicercaEstesaDisponibile(TKDBEdit &edit);
