#pragma once
// The layout shared by the dialogs that generate one control per field of a memory table (the CRM
// users' parameters, the CRM module's configuration areas): which control each field gets, its
// name, where it goes, how wide it is, and its label. What differs between the dialogs comes in
// as rules; the widgets are the dialogs' own.

#include "data/formati.h"

#include <QList>
#include <QRect>
#include <QSet>
#include <QString>
#include <functional>

// The kinds of control, in the order they are tried for a field.
enum class TTipoControlloConf { Colore, Lookup, Spunta, Memo, Elenco, Edit };

// What the layout needs of one field.
struct TCampoLayoutConfig {
    QString Nome;
    QString Caption;     // the dictionary's caption, else the field's display label
    int Dimensione = 0;  // characters of a text field, 0 otherwise
    int LarghezzaDisplay = 0;  // characters
    bool Testo = false;
    bool Data = false;
    bool Memo = false;
    bool Booleano = false;
    bool Lookup = false;
    bool Visibile = true;
    int Livello = 0;      // acProtezione
    int TipoInput = 0;    // acTipoInput: 2 drop-down list, 3 check box
    int TipoNumero = 0;   // acTipoNumero
    int TipoRicerca = 0;  // acTipoRicerca: 1 or 2 show the code's description
    QString DescrittoreRicerca;  // the search descriptor's name (without extension)
};

// The measures of the panel and of its controls, in pixels.
struct TMisureConfig {
    int LarghezzaCarattere = 7;  // the character width the widths are counted in
    int LarghezzaScrollBox = 700;
    int AltezzaEdit = 21;
    int AltezzaElenco = 21;
    int AltezzaSpunta = 17;
    int AltezzaMemo = 53;  // before scaling
    int AltezzaColore = 22;
    int LarghezzaM50 = 450;  // fifty letters "M": the width a description box grows to
    int Scala = 100;         // the form scale in percent
    // The width of a label's text; without it, one character width per letter.
    std::function<int(const QString &)> LarghezzaTesto;
};

// What one dialog does its own way.
struct TRegoleLayoutConfig {
    // Whether a field gets a control at all.
    std::function<bool(const TCampoLayoutConfig &)> Mostra;
    // The field that takes the dialog's colour picker (its name "cpColoreUtente"); none when empty.
    QString CampoColore;
    // A lookup as wide as its display width + 1 characters (else 32 characters).
    bool LookupDaDisplay = false;
    // A check box: (letters of its text + SpuntaCaratteri) characters + SpuntaPixel.
    int SpuntaCaratteri = 4;
    int SpuntaPixel = 0;
    // Labels in bold for levels 3 and up, blue for 2 and 4, and a hint naming levels 1 to 4.
    bool VisualizzaColori = false;
};

struct TControlloConfig {
    TTipoControlloConf Tipo = TTipoControlloConf::Edit;
    QString Campo;
    QString Nome;
    QRect Geometria;
    QString Testo;  // the caption of a check box
    // The label ("lbl" + field), right-aligned, ending 4 pixels left of the control column; none
    // for a check box (the check box's own text then takes the level's look).
    QString NomeEtichetta;
    QString Etichetta;
    int EtichettaDestra = 0;
    int EtichettaSinistra = 0;
    int EtichettaLarghezza = 0;
    int EtichettaTop = 0;
    bool Grassetto = false;
    bool Blu = false;
    QString Suggerimento;
    bool Password = false;
    int MaxLunghezza = 0;  // 0: no limit
    TFormatoNumero Formato = fnNessuno;
    // The description box of a searched code: 1 pixel wide until a description is shown.
    QString NomeDescrizione;
    QRect GeometriaDescrizione;
    QString SQLDescrizione;
    bool CodiceTesto = true;  // the code is quoted in the description query
};

struct TLayoutConfig {
    QList<TControlloConfig> Controlli;
    // At least one field produced a control.
    bool Costruito = false;
};

// The number format of a dictionary number kind (anything unknown: none).
TFormatoNumero FormatoTipoNumeroConfig(int tipoNumero);

// The description query of a search descriptor's "Select" value: "SELECT " + value, and
// " WHERE " + its first column when it has more than one.
QString SQLDescrizioneDaSelect(const QString &select);

// The hint of a protection level: "Livello 1" ... "Livello 4"; empty for the others.
QString SuggerimentoLivello(int livello);

// The controls of the fields, in field order, from the control column at 200 and the first row at
// 8 (both scaled). `nomiRiservati` are the names already taken on the form (case-insensitive);
// `sqlDescrizione` answers the description query of a search descriptor (empty when it has none).
TLayoutConfig LayoutCampiConfigurazione(const QList<TCampoLayoutConfig> &campi, const TMisureConfig &misure,
                                        const TRegoleLayoutConfig &regole, const QSet<QString> &nomiRiservati,
                                        const std::function<QString(const QString &descrittore)> &sqlDescrizione);
