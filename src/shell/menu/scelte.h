#pragma once
// The way of a menu choice, from whichever view, tile or hook it comes: the router normalises the
// code, applies the menu substitutions, checks the user's right and hands it to the CRM dispatcher,
// which opens the form that serves it. The forms and operations are found by name in the choice
// registry (ui/forms/registro_scelte.h); one not registered is not served.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class IFinestraPrincipale;
class TFDBChildBase;
struct QMetaObject;

// The main window's choice, with the module it came under.
void GestisciScelta(IFinestraPrincipale *finestra, const QString &modulo, const QString &scelta);

// True when the code is a CRM choice and was handled: a form opened or brought forward, or a
// message saying why not.
bool EseguiScelta(IFinestraPrincipale *finestra, const QString &scelta);

// Replaces the company context's open-or-activate service `ApriProgramma` (module and rights
// checks, an open form brought forward) for the dispatcher's openings: tests only. The opening kind
// is a TTipoApertura; true only when the form was created.
using TApriProgramma =
    std::function<bool(const QMetaObject &classe, QPointer<TFDBChildBase> &istanza, int apertura)>;
extern TApriProgramma ProcApriProgramma;

// The company context initialised again after the module configuration; unset: the context's own.
extern std::function<void()> ProcReinizializzaDitta;

// The class and operation names of the dispatcher's routes that nobody has registered.
QStringList RotteNonRegistrate();

// The instance of a form class the dispatcher keeps (empty while the form does not exist).
QPointer<TFDBChildBase> &IstanzaScelta(const QString &nomeClasse);

// Forgets the open instances and the first choice of the process: for tests only.
void AzzeraStatoScelte();
