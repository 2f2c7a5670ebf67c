#pragma once
// The entry points of the lookup wizard and of the list of variants, for the search window.

class QString;
class QWidget;
class TXDatabase;

// Opens the wizard on the variant `descrittore` of the search `codice`, with the server type, the
// parameters and the dictionary folders of `connessione`. True after a save, with the saved
// variant's file name in `nomeFile` (emptied otherwise). A variant the wizard cannot read is
// reported and the wizard does not open.
bool ApriWizardRicerca(QWidget *owner, TXDatabase *connessione, const QString &descrittore, QString &nomeFile,
                       const QString &codice);

// The list of variants of `codice` ("Seleziona ricerca"); true when the user chose one, with its
// file name in `nomeFile` (emptied otherwise).
bool ScegliRicerca(QWidget *owner, TXDatabase *connessione, const QString &descrittore, QString &nomeFile,
                   const QString &codice);
