#pragma once
// What the activity agenda decides without a widget: the users-and-resources list, the agenda's
// statement and its condition, the detail text of a row, the assignees' colours and the account
// kinds and lookup filters of its parameters.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The selection's parameters as the condition reads them.
struct TParametriAgenda {
    TDateTime DataDa = 0;  // 0: no first day
    TDateTime DataA = 0;   // 0: no last day
    QString IdTipoAttivita;
    QString IdGruppo;
    QString IdContoTp = QStringLiteral("ZZ");  // "ZZ": every kind
    QString IdConto;
    int IdDestinazione = -1;  // compared only with destinations enabled and a code given
    bool FlAbilitaDD = false;
};

// A user (FlTipo 0) or a resource (FlTipo 1): the two share their codes.
struct TAssegnatario {
    int IdOperatore = 0;
    int FlTipo = 0;
    bool operator==(const TAssegnatario &) const = default;
};

// The users-and-resources list: users first, by description.
QString SQLUtentiRisorse();
// The agenda's rows, one per assignee; the assignee is named by its kind and code, so a resource
// is never taken for the user with its number. "{WHERE XWHERE}" takes the condition.
QStringList SQLAgenda();
// The condition: agenda types always; the ticked assignees by kind and code (none ticked: every
// assignee); then dates, type, group, account kind, code and destination.
QString CondizioneAgenda(TTipoDataBase tipo, const TParametriAgenda &p, const QVector<TAssegnatario> &spuntati);

// The detail of a row: the account's name when the account is found, else the assignee's; the
// type, start, end, description, notes, a blank line and the account's lines.
struct TRigaAgenda {
    bool AnagraficaTrovata = false;
    QString RagioneSociale;
    QString DsOperatore2;
    QString DsTipoAttivita;
    TDateTime Inizio = 0;
    TDateTime Fine = 0;
    QString Descrizione;
    QString Note;
    QStringList RigheAnagrafica;
};
inline constexpr int LunghezzaDatiAnagrafica = 1000;
QString DatiAnagrafica(const TRigaAgenda &r);

// Yellow: the colour of a resource, and of a user without a valid agenda colour.
inline constexpr int ColoreAgendaPredefinito = 65535;
// The user's parameter as a Windows colour: a decimal number or "$" and hexadecimal digits.
int ColoreAgendaDaParametro(const QString &valore);

// The assignees' colours of one run, each user's parameter read once.
class TColoriAgenda {
public:
    explicit TColoriAgenda(std::function<QString(int IdUtente)> leggiParametro)
        : FLeggi(std::move(leggiParametro)) {}
    int Colore(const TAssegnatario &a);
    // A new run reads every colour again.
    void Azzera()
    {
        FColori.clear();
        FLetture = 0;
    }
    // Readings since the run began.
    int Letture() const { return FLetture; }

private:
    std::function<QString(int)> FLeggi;
    QHash<int, int> FColori;
    int FLetture = 0;
};

// The account search's filter; agenti is the agents condition (used when agente).
QString FiltroRicercaConto(const QString &IdContoTp, bool FlAbilitaDD, bool FlZoomCFD, bool agente,
                           const QString &agenti);
// The destination search's filter; empty (search refused) without an account code.
QString FiltroRicercaDestinazione(const QString &IdContoTp, const QString &IdConto);
