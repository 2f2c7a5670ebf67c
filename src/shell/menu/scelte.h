#pragma once
// The way of a menu choice, from whichever view, tile or hook it comes: the router normalises the
// code, applies the menu substitutions, checks the user's right and hands it to the CRM dispatcher,
// which opens the form that serves it. The forms and operations are found by name in the choice
// registry (ui/forms/registro_scelte.h); one not registered is not served.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class IFinestraPrincipale;
struct QMetaObject;

// The main window's choice, with the module it came under.
void GestisciScelta(IFinestraPrincipale *finestra, const QString &modulo, const QString &scelta);

// True when the code is a CRM choice and was handled: a form opened or brought forward, or a
// message saying why not.
bool EseguiScelta(IFinestraPrincipale *finestra, const QString &scelta);

// The open-or-activate service of the company context: opens a program form of the class into
// `istanza` with the opening kind (0 on the first record, 3 no positioning), or brings the one
// there to the front; true only when it created the form. Raises when the choice's module is not
// active. Unset: a plain opening in the main window's MDI area without rights or module test.
using TApriProgramma = std::function<bool(const QMetaObject &classe, QPointer<QWidget> &istanza, int apertura)>;
extern TApriProgramma ProcApriProgramma;

// The company context initialised again after the module configuration; unset: the context's own.
extern std::function<void()> ProcReinizializzaDitta;

// The class and operation names of the dispatcher's routes that nobody has registered.
QStringList RotteNonRegistrate();

// The instance of a form class the dispatcher keeps (empty while the form does not exist).
QPointer<QWidget> &IstanzaScelta(const QString &nomeClasse);

// Forgets the open instances and the first choice of the process: for tests only.
void AzzeraStatoScelte();
