#pragma once

#include <QString>

#include <functional>

class QAction;
class QKeySequence;
class QScrollArea;
class QWheelEvent;
class QWidget;
class TDataSource;
class TXDatabase;
class TXMemTable;
struct TControlloConfig;

// The data-aware control of one laid-out configuration entry, bound to its field. A colour entry gets
// the lookup combo: the users' dialog puts its own colour picker there instead.
QWidget *CreaControlloConfig(const TControlloConfig &k, QWidget *genitore, TDataSource *ds, TXMemTable &tabella);

// The description shown beside a code: the code goes into the statement quoted or as an SQL number,
// never as typed. Raises when the statement cannot be made or run; no row gives an empty text.
QString DescrizioneCodiceConfig(TXDatabase *db, const QString &sqlDescrizione, const QString &valore, bool testo);

// Both configuration dialogs close only when their unsaved-changes question allows it: then
// `chiudi` runs the base class's close or reject and the answer is true. Closing the window goes
// through reject() as well: `approvata`, raised while `chiudi` runs, keeps the question from being
// asked twice. An exception from the question is shown and keeps the dialog open.
bool ChiudiConfig(bool &approvata, const std::function<bool()> &domanda, const std::function<void()> &chiudi);

// A key of the dialog (its save, its Esc), its action named `nome`; errors of `fai` are shown.
QAction *TastoConfig(QWidget *dialogo, const char *nome, const QString &testo, const QKeySequence &tasto,
                     std::function<void()> fai);

// The wheel scrolls the entries' box wherever the pointer stands, ten lines a notch.
void ScorriConfigConRotella(QScrollArea *box, QWheelEvent *e);
