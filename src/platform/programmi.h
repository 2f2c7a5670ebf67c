#pragma once
// Starting other programs.

#include <QString>
#include <QStringList>

// How the started program's window is shown, as the suite passes it. Linux gives no portable way
// to ask another program for it, so the value is taken and not applied.
enum TVisualizzazioneProgramma { vpNascosto = 0, vpNormale = 1, vpMassimizzato = 2, vpRidotto = 3 };

// Starts the command line (split as QProcess::splitCommand does: blanks separate, double quotes
// group, three double quotes stand for one; no shell, so no other syntax means anything) in the
// working folder (the current one when empty). With `attendi` the call returns when the program
// ends, running the event loop meanwhile so the user interface stays responsive; with
// `controllaCodice` as well, the result is whether it ended normally with `codiceAtteso`.
// Without `attendi` the exit code is unknown and `controllaCodice` gives false. Otherwise the
// result is whether the program started.
bool EseguiProgramma(const QString &rigaComando, const QString &cartellaLavoro = QString(), bool attendi = false,
                     int visualizzazione = vpNormale, bool controllaCodice = false, int codiceAtteso = 0);

// Starts `programma` with `argomenti` passed as they are (no shell, no splitting). With `attendi`
// the answer is the program's exit code once it ends, the event loop running meanwhile; -1 when it
// could not be started or did not end normally. Without, 0 when it started and -1 when not. The
// reason a start failed goes to `errore` when given.
int EseguiProgrammaArgomenti(const QString &programma, const QStringList &argomenti, bool attendi,
                             QString *errore = nullptr, const QString &cartellaLavoro = QString());

// Shown while a program starts or is waited for (true), taken away afterwards (false); the GUI
// installs the hourglass here. Unset: nothing.
extern void (*ProcCursoreAttesa)(bool attesa);
