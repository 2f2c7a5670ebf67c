#pragma once
// The provisional customer's rules: the lead's, over the ERP's provisional customers, with a
// ledger master account that brings nation and currency, the code checked against provisional and
// (with manual codes) definitive customers, two VAT-number warnings, shipping codes, and the
// delete refused while offers or activities use the account.

#include "crm/accounts/forms/regole_lead.h"

TImpostazioniConto ImpostazioniClientiProvv();
// The lead's descriptions without the company group.
std::vector<TDescrizioneCodice> DescrizioniClientiProvv();
// The lead's searches without the company group, with the master account, the price list and the
// shipping codes.
QHash<QString, QString> RicercheClientiProvv();

class TXRegoleClientiProvv : public TXRegoleLead {
public:
    // CalcolaCodice: the form numbers its codes (then only provisional customers are searched for
    // a typed code).
    TXRegoleClientiProvv(const TParametriConto &Parametri, TDataSet &Record, TXDatabase *Database,
                         IAmbienteConto &Ambiente, bool CalcolaCodice);

    static QStringList CampiConRegole();

    void Imposta(const QString &Campo) override;
    // Inserimento plays no part: no rule here depends on it.
    void Cambiato(const QString &Campo, bool Inserimento) override;
    // The checks in their order; the CRM card's block plays no part here.
    void ControlliSalvataggio(bool Nuovo, int FlBloccata) override;
    // A new provisional customer: ledger (with the nation and currency of a kind 1 or 3 ledger),
    // payment, code, agent, creation date.
    void NuovoRecord(const QString &Codice) override;
    // A duplicated one: the definition trace cleared, created today, the counter's code when the
    // form numbers (else the code is left for the user to type).
    void DuplicaRecord(const QString &Codice) override;

    // The VAT number's warnings, a provisional customer's first, then a customer's; the record
    // itself left out. The texts, empty when none.
    QStringList AvvisiPartitaIva();

private:
    bool FCalcolaCodice;
};

// The delete's refusals, in their order: offers, then activity movements.
std::vector<TControlloEliminazione> ControlliEliminazioneClientiProvv();
