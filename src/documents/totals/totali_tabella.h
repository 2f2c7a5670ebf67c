#pragma once
// The totals tables of the document types: where a document's totals records are stored and
// by which key column.

#include <QString>

struct TTabellaTotaliDoc {
    int FlTipoDocumento;
    const char *Tabella;
    const char *Chiave;
    bool Competenza; // the table has DataInizio and DataFine
};

// The table of a document type; null for a type that stores no totals.
const TTabellaTotaliDoc *TabellaTotaliDoc(int FlTipoDocumento);
// "<key column>;TipoRecord;Progressivo", the locate key of a record.
QString ChiaveLocateTotali(const TTabellaTotaliDoc &t);
