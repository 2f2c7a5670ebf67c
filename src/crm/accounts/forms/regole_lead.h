#pragma once
// The lead registry's rules without widgets: the new and duplicated lead's defaults, the field
// rules, the warning when a phone, e-mail or VAT number is already someone's, the checks before a
// save, the delete as one unit, and the print's condition. The rules shared with the definitive
// accounts run through the account base (base_conti.h) on the same record.

#include "crm/accounts/forms/base_conti.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class TXDatabase;

// The lead's settings for the account base: table, kind, counter and the fields rechecked before
// a save, in their order.
TImpostazioniConto ImpostazioniLead();

// The descriptions beside the lead's coded fields: the account base's own that a lead has, with the
// postal code's locality, the customer the lead became and the VAT exemption.
std::vector<TDescrizioneCodice> DescrizioniLead();
// The search descriptors of the lead's coded edits, by field (the code and the postal code have
// searches of their own).
QHash<QString, QString> RicercheLead();

class TXRegoleLead {
public:
    TXRegoleLead(const TParametriConto &Parametri, TDataSet &Record, TXDatabase *Database, IAmbienteConto &Ambiente);
    virtual ~TXRegoleLead();

    TXRegoleConto &Base() { return *FBase; }
    const TParametriConto &Parametri() const { return FPar; }

    // The fields whose rules this class runs, for the form to bind.
    static QStringList CampiConRegole();

    // The "set" rules (the user or the form set the field): EXError refuses with the message,
    // EAbort stops silently after the rule's own warning or question.
    virtual void Imposta(const QString &Campo);
    // The "changed" rules; Inserimento: the record is a new lead (the duplicate warning runs only
    // then).
    virtual void Cambiato(const QString &Campo, bool Inserimento);
    // The checks before a save, in their order; a blocked CRM card (FlBloccata 1) makes the lead
    // obsolete (state 10).
    virtual void ControlliSalvataggio(bool Nuovo, int FlBloccata);

    // A new lead: ledger, nation with what follows from it, currency, payment, code, agent,
    // creation date. Codice: the counter's proposal (empty leaves the code to the user).
    virtual void NuovoRecord(const QString &Codice);
    // A duplicated lead: the definition trace cleared, created today, the new code.
    virtual void DuplicaRecord(const QString &Codice);

    // The warning when the value of Campo (Telefono1, EMail, PartitaIVA) is already a lead's, a
    // provisional customer's or a customer's other than this lead; the value stays. The text shown,
    // empty when none.
    QString AvvisoDoppione(const QString &Campo);

protected:
    // A twin registry: the lead's rules over another kind of account.
    TXRegoleLead(const TImpostazioniConto &Impostazioni, const TParametriConto &Parametri, TDataSet &Record,
                 TXDatabase *Database, IAmbienteConto &Ambiente);
    QString Testo(const QString &Campo) { return FBase->Testo(Campo); }
    void Scrivi(const QString &Campo, const QVariant &Valore) { FBase->Scrivi(Campo, Valore); }

    // --- what the twin registries share
    // The record's code is already a row of Tabella.
    bool CodicePresente(const char *Tabella);
    // The smallest ledger of the kinds Da to A, however many there are; empty when none.
    QString MastroMinimo(int Da, int A);
    // IdEsenzione: a rate that exists, and the user told when it is not an exemption.
    void ControllaEsenzione();
    // A copy: the definition trace (CampoDefinito and its date) cleared, created on the working date.
    void CancellaDefinizione(const QString &CampoDefinito);
    // Messaggio + code and name of the first other row of each of Tabelle, in their order, with
    // the record's VAT number and ISO code.
    QStringList AvvisiPartitaIvaIn(std::initializer_list<const char *> Tabelle, const QString &Messaggio);

    TParametriConto FPar;
    TDataSet &FRecord;
    TXDatabase *FDatabase;
    IAmbienteConto &FAmbiente;
    std::unique_ptr<TXRegoleConto> FBase;
};

// One refusal of a delete: the count statement up to the code (given as a literal after it) and
// the message when it counts more than 0.
struct TControlloEliminazione {
    QString Conteggio;
    QString Messaggio;
};

// The delete of a lead as one unit of work: Inizia (before the row goes) opens a transaction,
// refuses a lead with activity movements and deletes its contact persons and CRM card; Concludi
// (after the row is gone) commits; Annulla (any failure on the way) rolls everything back, so a
// lead is never left without its contacts.
class TXEliminazioneLead {
public:
    explicit TXEliminazioneLead(TXDatabase *Database);
    // Another kind of account, refused by the checks in their order.
    TXEliminazioneLead(TXDatabase *Database, const QString &TipoConto, std::vector<TControlloEliminazione> Controlli);
    // EliminaScheda: the CRM card's own delete (raises on failure). On any refusal or error the
    // transaction is already rolled back when the exception leaves.
    void Inizia(const QString &Codice, const std::function<void()> &EliminaScheda);
    void Concludi();
    void Annulla();
    bool InCorso() const { return FInCorso; }

private:
    TXDatabase *FDatabase;
    QString FTipoConto;
    std::vector<TControlloEliminazione> FControlli;
    bool FInCorso = false;
};

// The condition of a prospect list's print: the agents' condition (empty when the user is no
// agent) and the code range over Alias.IdConto (no alias: the bare column), each bound present
// only when given; empty for all the accounts.
QString CondizioneStampaProspetto(const QString &Alias, const QString &FiltroAgenti, const QString &Da, const QString &A);
// The print's order: by code (0) or by name (1).
QString OrdineStampaLead(int Ordine);
