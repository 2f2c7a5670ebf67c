#pragma once
// Many new rows of one table written through one prepared statement. A row holds what a new record
// of the table's client dataset would hold (the dictionary's initial values, a fresh counter for
// each counter field), its values are normalised by the dataset's own rules, and what reaches the
// table is what the dataset's INSERT would write; only the text is prepared once instead of being
// built and parsed again for every row. On the embedded company a column whose value is what the
// table's own default would store is left to the default: the stored row is the same, and most of
// a new record's columns hold just that. The servers other than the embedded company get the
// dataset's own statement text.

#include "data/tipi_database.h"
#include "data/tipi_dataset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class TField;
class TXClientTable;
class TXDatabase;
class TXRigoTabDef;
struct sqlite3;
struct sqlite3_stmt;

class TXScritturaRighe {
public:
    // The columns are those of the table's client dataset, which the writer keeps open for itself
    // (with no row read).
    TXScritturaRighe(TXDatabase *db, const QString &tabella);
    ~TXScritturaRighe();
    TXScritturaRighe(const TXScritturaRighe &) = delete;
    TXScritturaRighe &operator=(const TXScritturaRighe &) = delete;

    // The column's index; raises EXError for a name the table lacks.
    int Colonna(const QString &nome) const;
    // Starts a row from the initial values; counters are taken here, as a new record takes them.
    void Nuova();
    // Starts a row from the values set so far (the last row's, or those set before any row), with
    // fresh counters: for rows that differ in a few columns only. Scrivi starts one when none is.
    void Successiva();
    // A value as the field's SetAs... would store it; it stays for the next rows started with
    // Successiva.
    void Imposta(int colonna, const QVariant &valore);
    void Imposta(const QString &nome, const QVariant &valore) { Imposta(Colonna(nome), valore); }
    // The row's value of a column, normalised.
    QVariant Valore(int colonna) const;
    // Writes the row: the dictionary's required fields are checked first; exactly one row must be
    // written. Raises EXError / EDatabaseError.
    void Scrivi();

private:
    struct TColonna {
        QString Nome;
        TField *Campo = nullptr;
        TFieldType Tipo = ftUnknown;
        const TXRigoTabDef *Rigo = nullptr;
        bool Contatore = false;
        bool Richiesto = false;
        QVariant Iniziale;
        QVariant InizialeForma;
        // What the table stores for the column left out of the INSERT, as a bound form.
        enum TDefault { dfNessuno, dfNullo, dfZero, dfTestoVuoto } Default = dfNessuno;
    };
    // The value as the statement takes it: bound on the embedded company, its literal otherwise.
    QVariant Forma(const TColonna &c, const QVariant &valore) const;
    QVariant Legato(const TColonna &c, const QVariant &valore) const;
    QString Letterale(const TColonna &c, const QVariant &valore) const;
    void Contatori();
    void LeggiDefault();
    bool ComeDefault(int colonna) const;
    struct TIstruzione;
    TIstruzione &Istruzione(const QByteArray &colonne);
    void Lega(TIstruzione &istruzione);

    std::unique_ptr<TXClientTable> FProprietaria;
    TXClientTable &FTabella;
    TXDatabase *FDb;
    TTipoDataBase FTipo;
    bool FPreparata = false;  // the embedded company: bound values
    TUsoMaiuscole FUso = umNessuno;
    QList<TColonna> FColonne;
    QVariantList FValori;
    QVariantList FForme;
    bool FRiga = false;  // a row started
    sqlite3 *FHandle = nullptr;
    // The statements prepared so far, by the columns they write (one byte per column, 1 written);
    // a run's rows mostly differ in values only, so one or two of them serve it. Each keeps the
    // values bound to it, by column: the engine keeps a binding until it is replaced, so a row
    // binds only what differs from the last row written through the same statement.
    struct TIstruzione {
        QByteArray Colonne;
        sqlite3_stmt *Q = nullptr;
        QVariantList Legati;  // invalid where NULL is bound, as a new statement has it
    };
    QList<TIstruzione> FIstruzioni;
    QByteArray FScritte;
};
