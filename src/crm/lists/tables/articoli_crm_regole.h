#pragma once
// The rules of the CRM's sectors, collections and article assignment, without widgets.

#include <QString>

class TXTable;

// The article search's filter: the base filter limited to the articles the search found, the
// search capped at MaxRecZoom rows in its order when MaxRecZoom is above 0; the base filter alone
// without a search condition.
QString FiltroRicercaArticoli(const QString &vFiltrobase, const QString &condizione, const QString &ordine,
                              int MaxRecZoom);

enum TEsitoFiltroArticoli { efarInvariato, efarApplicato, efarFiltroBase };
// Reopens the articles on the filter, unless it equals the current one (ignoring case). A filter
// the database refuses gives way to the base filter: the form never shows more than it allows.
TEsitoFiltroArticoli ApplicaFiltroArticoli(TXTable &tabella, const QString &filtro, const QString &vFiltrobase);

// The sector codes' length: "LungSettore" of configuration MBAS 01, 2 when unset or not above 0.
int LunghezzaSettore();

// The causal tables of the document types the CRM associates with activity types.
struct TCausaliTipoDocumento {
    int FlTipoDocumento;
    const char *Lookup;      // the company context's lookup
    const char *Tabella;
    const char *Ricerca;     // the search descriptor
};
// Null for a type outside the eight.
const TCausaliTipoDocumento *CausaliTipoDocumento(int FlTipoDocumento);
// The associations the search dialog lists for a type; below 0 every association with a cause.
QString CondizioneRicercaCausali(int FlTipoDocumento);
