#pragma once
// The rules of an account's contact persons without widgets: the table the header of each account
// type is read from, its filter, and the stamps and opt-out dates of a person's CRM row.

#include "base/tdatetime.h"

#include <QString>

class TDataSet;
struct TChiaveConto;

// The table of the account header by type; empty for a type the form does not know.
QString TabellaIntestazioneContatti(const QString &tipo);
// The header's server filter: the account's key, or a condition no row meets for an invalid key
// or an account the user may not see.
QString FiltroIntestazioneContatti(const TChiaveConto &chiave, bool visibile);

// The opt-outs of a person's CRM row: flag and date column of each channel.
struct TEsclusioneContatto {
    const char *Flag;
    const char *Data;
};
inline constexpr TEsclusioneContatto kEsclusioniContatto[] = {
    {"xcomFlMail", "xcomDataMail"}, {"xcomFlFax", "xcomDataFax"},
    {"xcomFlTeleM", "xcomDataTeleM"}, {"xcomFlSms", "xcomDataSms"}};

// Stamps a CRM row being saved (in edit or insert): the user and date of creation for a new row,
// of the change for an old one; and each opt-out set to 1 without a date takes the working date
// (a date already set stays, a flag put back leaves its date).
void TimbraRigaCRMContatto(TDataSet &crm, bool nuova, int utente, TDateTime data);
