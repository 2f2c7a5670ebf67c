#pragma once
// The user's utility commands as the settings keep them (one line per menu entry: "description=
// command line", or "-<n>=SEP" for the n-th separator) and the configuration dialog's two
// parallel lists. No widget here: the dialog and the menu are thin layers over it.

#include "base/string_list.h"

#include <QString>
#include <QStringList>

// A settings line that stands for a separator.
bool RigaSeparatoreUtilita(const QString &riga);
// The command of a settings line: the text after the first "=", the whole line without one.
QString ComandoRigaUtilita(const QString &riga);
// The menu caption of a settings line: the text before the first "=".
QString DescrizioneRigaUtilita(const QString &riga);

// Whether the edit dialog may confirm a description: not empty; "-" alone is a separator, any
// other beginning with "-" is refused; an "=" would split the stored line in the wrong place.
bool DescrizioneUtilitaAccettata(const QString &descrizione);
// A dropped file as a command line: quoted when blanks would split it into several arguments.
QString ComandoDaFile(const QString &percorso);

class TListaMenuUtilita {
public:
    // Fills both lists from the settings lines and selects the first entry (-1 when empty).
    void Carica(const TStringList &menu);
    // The settings lines from the shown order: each description with the command of the first
    // line named after it (a description met again is stored once), separators numbered from 0.
    void Scrivi(TStringList &menu) const;

    const QStringList &Descrizioni() const { return FDescrizioni; }
    const QStringList &Comandi() const { return FComandi; }
    int Selezione() const { return FSelezione; }
    void Seleziona(int i) { FSelezione = (i >= 0 && i < FDescrizioni.size()) ? i : -1; }

    bool EliminaAbilitato() const { return !FDescrizioni.isEmpty(); }
    bool ModificaAbilitato() const;
    bool SuAbilitato() const { return !FDescrizioni.isEmpty() && FSelezione > 0; }
    bool GiuAbilitato() const { return !FDescrizioni.isEmpty() && FSelezione >= 0 && FSelezione < FDescrizioni.size() - 1; }

    // The command of the first line named after the description ("" when none).
    QString ComandoDi(const QString &descrizione) const;
    // What the edit dialog confirmed: appended and selected, or put in place of the selection.
    void Aggiungi(const QString &descrizione, const QString &comando);
    void Sostituisci(const QString &descrizione, const QString &comando);
    // Removes the selection; the selection stays at its place, or on the last entry.
    void Elimina();
    void SpostaSu();
    void SpostaGiu();

private:
    static QString Riga(const QString &descrizione, const QString &comando);
    QStringList FDescrizioni;
    QStringList FComandi;
    int FSelezione = -1;
};
