#pragma once
// The preview windows reach the print spool through one function that the spool installs at start-up
// (the spool sits above the previews). Until it is installed the previews hide "&Apri..." and
// "&Salva con nome...".

#include <QString>
#include <functional>

class QWidget;

// Owner, proposed name, open (true) or save (false), kind of print (0 all, 1 laser, 2 character mode),
// the chosen file. False when the user gives up.
using TFunzioneNomeFileSpool = std::function<bool(QWidget *, const QString &, bool, int, QString &)>;

inline TFunzioneNomeFileSpool &FunzioneNomeFileSpool()
{
    static TFunzioneNomeFileSpool funzione;
    return funzione;
}
