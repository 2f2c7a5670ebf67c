#pragma once
// The descriptions the analyses' parameter pages show beside their codes: the statement that
// reads each (the code only ever as a literal) and the boxes kept in step with the record.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QLineEdit;
class TDataSet;
class TField;
class TXDatabase;

// The description of a code in its table; empty (nothing to read) for an empty text code or a
// numeric code of 0, which the parameter pages hold for "no code".
QString SQLDescrizioneCodice(const QString &tabella, const QString &chiave, const QString &descrizione,
                             const QString &codice, bool numerico);
// The name of an account at its seat; for kind "ZZ" (every kind) the first kind holding the code.
QString SQLDescrizioneConto(const QString &IdContoTp, const QString &IdConto, int IdDestinazione);
// The name of a user (kind 0) or resource (kind 1) by number.
QString SQLDescrizioneUtenteRisorsa(int FlTipo, int IdOperatore);

// Boxes with the statement that fills each and the record's fields it depends on.
class TDescrizioniCodici
{
  public:
    using TIstruzione = std::function<QString()>;
    void Aggiungi(QLineEdit *box, const QStringList &campi, TIstruzione istruzione);
    // A simple code of the record read in its table.
    void AggiungiCodice(QLineEdit *box, TDataSet *record, const char *campo, const char *tabella, const char *chiave,
                        const char *descrizione, bool numerico);
    // The boxes that depend on the field (every box for none) read again; a description that cannot
    // be read leaves its box empty, as for a code not found.
    void Aggiorna(TXDatabase *db, const TField *campo);

  private:
    struct TVoce {
        QLineEdit *Box;
        QStringList Campi;
        TIstruzione Istruzione;
    };
    QList<TVoce> FVoci;
};
