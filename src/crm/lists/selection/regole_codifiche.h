#pragma once
// The rule that ties a free registry code to the free field it belongs to: a code search, a
// multiple selection and a typed code all follow it.

#include <QString>
#include <QStringList>

class TXDatabase;

// The position a coding field takes: the last character of its name ("xcomIdCodifica3" -> 3).
int PosizioneCodifica(const QString &NomeCampo);
// The search condition of a coding field: codes of position 0 or of the field's own.
QString CondizioneCodifica(const QString &NomeCampo);
// The multiple selection's filter of free field n.
QString FiltroMultiSelCodifica(int n);
// The refusal of a coding code in its field, empty when accepted (an empty code always is);
// trovato false when the code is not in the table, posizione its FlPosizione otherwise.
QString ErroreCodifica(const QString &NomeCampo, const QString &codice, bool trovato, int posizione);
// The same refusal with the code looked up in xcom_TabCodifiche.
QString ControllaCodifica(TXDatabase &db, const QString &NomeCampo, const QString &codice);

// The texts of the position combo: item 0 the dictionary's, items 1 to 5 the captions the site
// gave to its five free fields (missing dictionary items are made up to six).
QStringList TestiPosizioniCodifica(const QStringList &dizionario, const QStringList &etichette);
