#pragma once
// What the memo dialog shows and allows, and how its text reaches the field, without widgets: the
// dialog applies these, the tests read them.

#include "data/tipi_dataset.h"

#include <QString>

class TField;

// The CRM forms that open a text field in the memo dialog.
enum class TChiamanteMemo { NoteAttivita, NoteTrattativa, NotePratica, NoteCockpit };

// Title and flags a caller hands to the dialog.
struct TParametriMemo {
    QString Titolo;
    bool SolaLettura = true;
    bool Ricerca = false;
};

// The caller's title and flags, given the state of the record the text belongs to.
TParametriMemo ParametriMemo(TChiamanteMemo chiamante, TDataSetState statoRecord);

// The controls' visibility and enabling in one mode of the dialog.
struct TAspettoMemo {
    QString Caption;
    bool MemoModificabile = false;
    bool SalvaVisibile = false;       // the "&Salva" button
    bool mnuSalvaAbilitato = false;   // the popup's "Salva"
    bool RicercaVisibile = false;     // the two search buttons
    bool RicercaAbilitata = false;    // the two search buttons and their popup items
    bool StampaVisibile = false;      // the button "Stampa il contenuto delle note"
    bool NotesVisibile = true;        // the export to the text editor
};

// Editing a field: what `InitMemo` sets.
TAspettoMemo AspettoEditMemo(const QString &titolo, bool solaLettura, bool ricerca);
// Showing a text: what `InitShowMemo` sets.
TAspettoMemo AspettoShowMemo(const QString &titolo);

// The memo after a fixed text was chosen: added as new lines after the existing ones, or in place
// of the whole text.
QString TestoConTestoFisso(const QString &memo, const QString &testoFisso, bool aggiunge);

// The title the print's header shows: without its ":" when the first ":" is the last character.
QString TitoloStampaMemo(const QString &titolo);

// Writes the memo's text into the field, putting its dataset in edit unless it already edits or
// inserts. `mostrato` is what the editor showed of the field's text before the user touched it:
// when the memo still reads so, the field keeps its own text byte for byte (the editor drops
// carriage returns and some control characters as it shows a text); a changed text keeps the
// field's CR LF line ends when it had them.
void ScriviTestoMemo(TField *campo, const QString &mostrato, const QString &memo);
