#pragma once
// The prints of a send list: "Lista Invio" (one line per row with its contacts) and the address
// labels ("Stampa Etichette": one, two or three labels per line, each row repeated for its copies).

#include <QString>

class QWidget;

// The list print of a send list, through the print component.
void StampaListaInvio(QWidget *owner, const QString &codice);
// The label dialog for a list of the kind given (0 accounts, 1 leads).
void ApriStampaEtichette(QWidget *owner, const QString &codice, int tipoLista);
