#pragma once
// What the CRM's read-only grid frames (movements, contacts, notes, attachments) decide without a
// widget: their statements and conditions, the movement state colours, the contacts' second lines,
// the choices a double click runs and the file store's document numbers.

#include "base/tdatetime.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TXDatabase;

// --- movements
// The movements template, closed by the condition and order macros.
QStringList SQLGrigliaMovimenti();
// The condition the movements read before the host sets its own: no row.
QString CondizioneMovimentiVuota();
// The menu choice a double click on a movement runs (module "WLRA"): by the frame's _EseguiProc 1
// the movement form, 2 the same form in its second mode; empty (nothing) for other values and for
// a row without key.
QString SceltaDoppioClicMovimento(int EseguiProc, qint64 KMovimenti);

// The colours of a movement's state cell. Only a state that has its own colours changes them; a
// colour left invalid keeps the grid's own.
struct TColoriStato {
    QColor Sfondo;
    QColor Testo;
    bool Cambia() const { return Sfondo.isValid() || Testo.isValid(); }
};
// Closed (1) green on white text, in progress (2) orange, cancelled (3) red; to do (0) yellow when
// it starts before the working day, silver after it, unchanged on the day itself.
TColoriStato ColoriStatoMovimento(int FlStato, TDateTime DataInizio, TDateTime DataLavoro);

// --- contacts
QStringList SQLGrigliaContatti();
// The second line drawn under a column's value; `valore` reads a field of the painted row. False
// for a column without second line.
bool SecondaRigaContatto(const QString &campo, const std::function<QString(const QString &)> &valore,
                         QString &testo);

// --- personal notes
QStringList SQLGrigliaAppunti();
QString CondizioneAppunti(int IdUtente);
// The personal notes form on a note; empty for a row without key.
QString SceltaDoppioClicAppunto(qint64 KConta);

// --- attachments
// Attachments kept in folders: the template (origin 0 only, then the macro condition).
QStringList SQLAllegatiCartelle();
QString CondizioneAllegatiMovimento(qint64 KMovimento);
// An account's attachments; the destination only when the site manages destinations.
QString CondizioneAllegatiConto(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                bool ConDestinazione);

// Attachments kept in the file store: the catalogue is read through the store's database NomeDbFS
// (TabellaFileStore), for the company IdDitta.
struct TRichiestaAllegatiFS {
    QString NomeDbFS;
    QString IdDitta;
    QString IdContoTp;
    QString IdConto;
    qint64 KMovimento = 0;
    qint64 KInvioT = 0;
    int IdDestinazione = 0;
    bool ConDestinazione = false;
};
// A movement's documents (KMovimento not 0), with its mass sending's when it has one; otherwise the
// account's: its movements', its mass sendings' and its own. Raises when the store is not named.
QString SQLAllegatiFileStore(const TXDatabase &db, const TRichiestaAllegatiFS &r);

// A stored document's number as the grid holds it; -1 when it does not read as an integer.
int ProgressivoFileStore(const QVariant &valore);
