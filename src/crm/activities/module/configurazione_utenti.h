#pragma once
// The CRM users' configuration without widgets: which control each parameter of the memory table
// "xcom_UtentiConf" gets and where it goes, the description queries of the searched codes, the
// checks before a save, the user's "Parametri" lines, and the reading and writing of the user's
// row of xcom_Utenti. The dialog (activities/forms/configurazione_utenti.h) only draws what this
// decides.

#include "crm/lists/tables/layout_configurazione.h"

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

// What the layout needs of one field of the memory table.
using TCampoConfigUtente = TCampoLayoutConfig;

// The controls of the users' parameters through the shared layout with the users' rules: the two
// identity fields left out, the colour picker for FlColoreAgenda, lookups 32 characters wide.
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
