#pragma once
// The provisional suppliers' rules without widgets: suppliers still under evaluation, kept in the
// suppliers' layout until the definition makes them suppliers. The new and duplicated record's
// defaults, the code and VAT warnings against both the provisional and the definitive suppliers,
// the field checks in their order and the delete's refusals. The rules
// shared with the definitive accounts run through the account base (base_conti.h), those shared
// with the other prospects through the lead's (regole_lead.h).

#include "crm/accounts/forms/regole_lead.h"

// The settings for the account base: table, kind "FP", counter "FornitoriProvv_CP", the suppliers'
// ledger kinds and purchase price lists.
TImpostazioniConto ImpostazioniFornitoriProvv();

// The descriptions beside the coded fields: the account base's own for a supplier, with the postal
// code's locality, the definitive supplier it became and the VAT exemption.
std::vector<TDescrizioneCodice> DescrizioniFornitoriProvv();
// The search descriptors of the coded edits, by field (the postal code has a search of its own).
QHash<QString, QString> RicercheFornitoriProvv();

class TXRegoleFornitoriProvv : public TXRegoleLead {
public:
    // CalcolaCodice: the form numbers the codes (a typed code is then never a definitive
    // supplier's concern).
    TXRegoleFornitoriProvv(const TParametriConto &Parametri, TDataSet &Record, TXDatabase *Database,
                           IAmbienteConto &Ambiente, bool CalcolaCodice);

    bool CalcolaCodice() const { return FCalcolaCodice; }

    // The fields whose rules this class runs, for the form to bind.
    static QStringList CampiConRegole();
    // The fields checked again before a save, in their order.
    static QStringList OrdineSalvataggio();

    // The "set" rules of the field, run when its value changes: EXError refuses with the message,
    // EAbort stops silently after the rule's own warning or question.
    void Imposta(const QString &Campo) override;
    // The "changed" rules: they write other fields of the record and warn about VAT numbers, on a
    // new supplier as on a stored one.
    void Cambiato(const QString &Campo, bool Inserimento) override;
    // The checks before a save, in their order; the code is not checked again and the CRM card's
    // block plays no part.
    void ControlliSalvataggio(bool Nuovo, int FlBloccata) override;

    // A new record: the smallest ledger of the suppliers' kinds with what follows from it, the
    // code (empty leaves it to the user; a code already taken is dropped after its warning), the
    // creation date.
    void NuovoRecord(const QString &Codice) override;
    // A copied record: the definition trace cleared, created today, the new code when numbered.
    void DuplicaRecord(const QString &Codice) override;

    // The VAT warnings: the number is looked up among the provisional suppliers, then among the
    // suppliers, leaving this record out. The texts shown, in order.
    QStringList AvvisiPartitaIva();

private:
    void ControllaCodice();
    // The counter's code written and checked; a taken one is dropped for the user to type another.
    void ScriviCodice(const QString &Codice);

    bool FCalcolaCodice;
};

// The delete's refusals, in their order: offer requests, then activity movements.
std::vector<TControlloEliminazione> ControlliEliminazioneFornitoriProvv();
