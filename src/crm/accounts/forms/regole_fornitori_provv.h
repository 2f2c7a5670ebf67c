#pragma once
// The provisional suppliers' rules without widgets: suppliers still under evaluation, kept in the
// suppliers' layout until the definition makes them suppliers. The new and duplicated record's
// defaults, the code and VAT warnings against both the provisional and the definitive suppliers,
// the field checks in their order, the delete as one unit and the print's condition. The rules
// shared with the definitive accounts run through the account base (base_conti.h).

#include "crm/accounts/forms/base_conti.h"

#include <functional>
#include <memory>

class TXDatabase;

// The settings for the account base: table, kind "FP", counter "FornitoriProvv_CP", the suppliers'
// ledger kinds and purchase price lists.
TImpostazioniConto ImpostazioniFornitoriProvv();

// The descriptions beside the coded fields: the account base's own for a supplier, with the postal
// code's locality, the definitive supplier it became and the VAT exemption.
std::vector<TDescrizioneCodice> DescrizioniFornitoriProvv();
// The search descriptors of the coded edits, by field (the postal code has a search of its own).
QHash<QString, QString> RicercheFornitoriProvv();

class TXRegoleFornitoriProvv {
public:
    // CalcolaCodice: the form numbers the codes (a typed code is then never a definitive
    // supplier's concern).
    TXRegoleFornitoriProvv(const TParametriConto &Parametri, TDataSet &Record, TXDatabase *Database,
                           IAmbienteConto &Ambiente, bool CalcolaCodice);
    ~TXRegoleFornitoriProvv();

    TXRegoleConto &Base() { return *FBase; }
    bool CalcolaCodice() const { return FCalcolaCodice; }

    // The fields whose rules this class runs, for the form to bind.
    static QStringList CampiConRegole();
    // The fields checked again before a save, in their order.
    static QStringList OrdineSalvataggio();

    // The "set" rules of the field, run when its value changes: EXError refuses with the message,
    // EAbort stops silently after the rule's own warning or question.
    void Imposta(const QString &Campo);
    // The "changed" rules: they write other fields of the record and warn about VAT numbers.
    void Cambiato(const QString &Campo);
    // The checks before a save, in their order.
    void ControlliSalvataggio();

    // A new record: the smallest ledger of the suppliers' kinds with what follows from it, the
    // code (empty leaves it to the user; a code already taken is dropped after its warning), the
    // creation date.
    void NuovoRecord(const QString &Codice);
    // A copied record: the definition trace cleared, created today, the new code when numbered.
    void DuplicaRecord(const QString &Codice);

    // The VAT warnings: the number is looked up among the provisional suppliers, then among the
    // suppliers, leaving this record out. The texts shown, in order.
    QStringList AvvisiPartitaIva();

private:
    QString Testo(const QString &Campo) { return FBase->Testo(Campo); }
    void Scrivi(const QString &Campo, const QVariant &Valore) { FBase->Scrivi(Campo, Valore); }
    void ControllaCodice();

    TParametriConto FPar;
    TDataSet &FRecord;
    TXDatabase *FDatabase;
    IAmbienteConto &FAmbiente;
    bool FCalcolaCodice;
    std::unique_ptr<TXRegoleConto> FBase;
};

// The delete of a provisional supplier as one unit of work: Inizia (before the row goes) opens a
// transaction, refuses a supplier named in an offer request or with activity movements, and
// deletes its contact persons and CRM card; Concludi (after the row is gone) commits; Annulla (any
// failure on the way) rolls everything back, so a supplier is never left without its contacts.
class TXEliminazioneFornitoreProvv {
public:
    explicit TXEliminazioneFornitoreProvv(TXDatabase *Database) : FDatabase(Database) {}
    // EliminaScheda: the CRM card's own delete (raises on failure). On any refusal or error the
    // transaction is already rolled back when the exception leaves.
    void Inizia(const QString &Codice, const std::function<void()> &EliminaScheda);
    void Concludi();
    void Annulla();
    bool InCorso() const { return FInCorso; }

private:
    TXDatabase *FDatabase;
    bool FInCorso = false;
};

// The print's condition over the code range, each bound present only when given; empty for all.
// Alias: the table's alias in the print's query ("F").
QString CondizioneStampaFornitoriProvv(const QString &Alias, const QString &Da, const QString &A);
