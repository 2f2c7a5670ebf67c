#pragma once
// Which printer each of the suite's reports prints on: the machine-wide key "Stampanti" under the
// suite's registry root, one value per report ("printer;preview;copies;hide copies[;format;emulation]").

#include "base/string_list.h"

#include <QString>

struct TAssegnazioneStampa {
    QString Stampante;
    bool Anteprima = false;
    int Copie = 1;
    bool NascondiCopie = false;
    int FormatoCarta = 0;  // character-mode printing: read, kept, never offered
    int Emulazione = 0;
};

// Fields read from the front, each up to the next ";"; a missing or non-numeric field gives its default.
TAssegnazioneStampa LeggiAssegnazioneStampa(const QString &valore);
// The first four fields only: character-mode printing is not offered.
QString ComponiAssegnazioneStampa(const TAssegnazioneStampa &a);

// The dialog's memory of the assignments: every value of the key as name=value lines.
class TAssegnazioniStampe {
public:
    // Reads the key `regPathBase` + "Stampanti" of the machine's registry.
    void Leggi(const QString &regPathBase);
    // Writes every line back (at most 999 characters of data); a refused write raises.
    void Scrivi(const QString &regPathBase) const;
    // The reports the dialog lists: names starting with an upper-case "K", in the order read.
    QStringList Stampe() const;
    TAssegnazioneStampa Assegnazione(const QString &stampa) const;
    void Assegna(const QString &stampa, const TAssegnazioneStampa &a);
    TStringList ListaStpAppl;
};
