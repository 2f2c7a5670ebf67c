#pragma once
// The periodic visit tour without widgets: the next visit proposed for each account of a selection
// (the start of its last activity plus the days of its periodicity) and the movements written for
// the ticked proposals, protocol numbers and assigned users included, in one transaction.

#include "base/tdatetime.h"

#include <QList>
#include <QString>
#include <functional>

class TDMIXCOM;
class TDataSet;
class TXDatabase;

// One account handed over by a wizard.
struct TContoGiroVisite {
    QString IdContoTp;
    QString IdConto;
    int IdDestinazione = 0;
    QString RagioneSociale;
    QString Referente;
    QString IdPeriodicita;
};
// The accounts of a wizard's open selection, from its first row.
QList<TContoGiroVisite> ContiGiroVisite(TDataSet *QDati);

struct TPropostaVisita {
    QString IdContoTp;
    QString IdConto;
    int IdDestinazione = 0;
    QString RagioneSociale;
    QString Referente;
    QString IdTipoAttivita;   // of the last movement
    int Contatto = 0;
    TDateTime DataInizio = 0; // start of the last movement
    int Giorni = 0;
    TDateTime DataMovim = 0;  // proposed start of the next visit
    int FlSelez = 1;
};

// qCercaUltimaAttivita and its condition for one account (of one activity type when given).
QStringList SQLUltimaAttivita();
QString CondizioneUltimaAttivita(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                 const QString &IdTipoAttivitaBase);

// The proposals: accounts without a movement (of the base type) or with an unknown periodicity are
// left out; every proposal starts ticked.
QList<TPropostaVisita> CercaProposteVisite(TXDatabase &db, const QList<TContoGiroVisite> &conti,
                                           const QString &IdTipoAttivitaBase);

struct TParametriGiroVisite {
    TDateTime Data = 0;
    QString IdTipoAttivita;
    QString Descrizione;
    int FlStato = 0;
    QString IdTipoEsito;
    TDateTime DataFine = 0;    // 0: no limit
    int FlDescrizione = 0;
    QString Note;
    int IdOperatore = 0;
    TDateTime DataLavoro = 0;  // the closing date of closed movements
    QList<int> Utenti;         // users ticked in "Utenti/Risorse"; none: the current user
};

// The check of the run's parameters: the first message that refuses it, empty when it may run.
QString ControlloGiroVisite(const TParametriGiroVisite &p, bool ricercaFatta);

// Writes one movement per ticked proposal not after DataFine, in one transaction on the company
// connection; any error rolls everything back (the protocol counter included) and reaches the
// caller. Returns the movements written.
// avanzamento, when given, is called before each proposal with its position.
int ScriviGiroVisite(TXDatabase &db, TDMIXCOM &modulo, const QList<TPropostaVisita> &proposte,
                     const TParametriGiroVisite &p, const std::function<void(int)> &avanzamento = {});
