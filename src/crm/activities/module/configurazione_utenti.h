#pragma once
// The CRM users' configuration without widgets: which control each parameter of the memory table
// "xcom_UtentiConf" gets and where it goes, the description queries of the searched codes, the
// checks before a save, the user's "Parametri" lines, and the reading and writing of the user's
// row of xcom_Utenti. The dialog (activities/forms/configurazione_utenti.h) only draws what this
// decides.

#include "data/formati.h"

#include <QList>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TField;
class TXDatabase;
class TXMemTable;

// The kinds of control, in the order they are tried for a field.
enum class TTipoControlloConf { Colore, Lookup, Spunta, Memo, Elenco, Edit };

// What the layout needs of one field of the memory table.
struct TCampoConfigUtente {
    QString Nome;
    QString Caption;     // the dictionary's caption, else the field's display label
    int Dimensione = 0;  // characters of a text field, 0 otherwise
    int LarghezzaDisplay = 0;  // characters
    bool Testo = false;
    bool Data = false;
    bool Memo = false;
    bool Booleano = false;
    bool Lookup = false;
    int TipoInput = 0;    // acTipoInput: 2 drop-down list, 3 check box
    int TipoNumero = 0;   // acTipoNumero
    int TipoRicerca = 0;  // acTipoRicerca: 1 or 2 show the code's description
    QString DescrittoreRicerca;  // the search descriptor's name (without extension)
};

// The measures of the scroll box and of its controls, in pixels.
struct TMisureConfig {
    int LarghezzaCarattere = 7;  // one average character of the size-8 font
    int LarghezzaScrollBox = 700;
    int AltezzaEdit = 21;
    int AltezzaElenco = 21;
    int AltezzaSpunta = 17;
    int AltezzaMemo = 53;
    int AltezzaColore = 22;
    int LarghezzaM50 = 450;  // fifty letters "M": the width a description box grows to
};

struct TControlloConfig {
    TTipoControlloConf Tipo = TTipoControlloConf::Edit;
    QString Campo;
    QString Nome;
    QRect Geometria;
    QString Testo;  // the caption of a check box
    // The label ("lbl" + field), right-aligned, ending at EtichettaDestra; none for a check box.
    QString NomeEtichetta;
    QString Etichetta;
    int EtichettaDestra = 0;
    int EtichettaTop = 0;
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

// The controls of the fields, in field order, from top 8 at left 200. `nomiRiservati` are the names
// already taken on the form (case-insensitive); `sqlDescrizione` answers the description query of
// a search descriptor (empty when it has none).
TLayoutConfig LayoutConfigurazioneUtenti(const QList<TCampoConfigUtente> &campi, const TMisureConfig &misure,
                                         const QSet<QString> &nomiRiservati,
                                         const std::function<QString(const QString &descrittore)> &sqlDescrizione);

// The fields of the memory table as the layout takes them (IdOperatore and DsOperatore left out).
QList<TCampoConfigUtente> CampiConfigurazioneUtenti(TXMemTable &tabella);

// The description query read from the descriptor file found through the connection's dictionary
// folders; empty when there is none or it has no "Select".
QString SQLDescrizioneRicerca(TXDatabase *db, const QString &descrittore);

// The whole query of a code's description, or empty when the value cannot be put in it (an empty
// value, or a number field's text that is not a number).
QString SQLDescrizioneValore(const QString &sql, const QString &valore, bool testo);

// The names of the two fields that are the user's identity, never parameters.
bool CampoIdentitaUtente(const QString &nome);

// The user's "Parametri": one line "name=value" (value trimmed) per field but the two, in field
// order, empty values included.
QStringList RigheParametriUtente(TDataSet &tabella);

// Checks before a save, stopping at the first failure: its message, empty when all passes. With
// FlSmtpBase 1 the three SMTP values are emptied. A check whose field the definition lacks is
// skipped.
struct TControlliConfigUtente {
    std::function<bool(const QString &)> EsisteAgente;
    std::function<bool(const QString &)> EsisteGruppo;
    std::function<bool(const QString &)> TestIndirizzo;
};
QString ControllaConfigurazioneUtente(TDataSet &tabella, const TControlliConfigUtente &controlli);

// The login database's query of the company's CRM users (application 90).
QStringList SQLUtentiLogon();
QString CondizioneUtentiLogon(const QString &codiceDitta);

struct TUtenteLogon {
    int IdUtente = 0;
    QString DsUtente;
    bool Admin = false;
};
// The users of the company with access to the CRM, in code order.
QList<TUtenteLogon> LeggiUtentiLogon(TXDatabase &login, const QString &codiceDitta);
// Adds to xcom_Utenti the users without a row there (code and description); the codes added.
QList<int> AggiungiUtentiMancanti(TXDatabase &ditta, const QList<TUtenteLogon> &utenti);

// Fills the memory table with the user's row: its columns of the same names, then every field but
// the two from its "Parametri" line (missing, empty or refused: the field's empty value). False
// when the user has no row (the parameters are then all empty).
bool CaricaConfigurazioneUtente(TXDatabase &ditta, int idUtente, TXMemTable &tabella);
// Writes the memory table into the user's row (edited, or inserted): its fields into the columns
// of the same names and the "Parametri" lines.
void SalvaConfigurazioneUtente(TXDatabase &ditta, int idUtente, TDataSet &tabella);
