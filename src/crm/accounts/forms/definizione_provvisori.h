#pragma once
// Provisional accounts made definitive: the two lists the user fills before the run (the pending
// accounts above, the accounts to define below with their new codes) and what every definition
// run shares (the attachment folders moved after the commit). The customers' run is here too; the
// suppliers' run adds its own steps over the same lists.

#include "base/tdatetime.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TXDatabase;

// The texts that name the account kind in the lists' warnings.
struct TTestiDefinizione {
    QString DefinitivoPresente = QStringLiteral("Cliente definitivo già presente");
    QString DimensioneCodice = QStringLiteral("Dimensione codice cliente non corretta");
};

struct TRigaProvvisoria {
    QString Codice;
    QString RagioneSociale;
};

struct TRigaDefinizione {
    QString NuovoCodice;
    QString VecchioCodice;
    QString RagioneSociale;
};

class TXListeDefinizione
{
public:
    // CalcolaCodice: automatic numbering, KCodice the next number to propose (0 without numbering).
    // EsisteDefinitivo: whether a definitive account holds the code (case-insensitive).
    TXListeDefinizione(bool CalcolaCodice, qint64 KCodice,
                       std::function<bool(const QString &)> EsisteDefinitivo, TTestiDefinizione Testi = {});

    bool CalcolaCodice() const { return FCalcolaCodice; }
    qint64 KCodice() const { return FKCodice; }
    const QList<TRigaProvvisoria> &Provvisori() const { return FProvvisori; }
    const QList<TRigaDefinizione> &Definitivi() const { return FDefinitivi; }

    // Both lists emptied, the pending accounts listed above; KCodice keeps its value.
    void Carica(const QList<TRigaProvvisoria> &Righe);

    // The selected upper rows (indexes) go down, walked from the last to the first, so the last
    // selected gets the lowest number; none selected moves the first row. Returns the warnings of
    // new codes already held by a definitive account (the rows move all the same).
    QStringList Includi(QList<int> Selezionati);
    // Every upper row, first to last, without warnings.
    void IncludiTutti();
    // The selected lower rows go back up, walked from the last to the first; KCodice stays.
    void Escludi(QList<int> Selezionati);
    // Every lower row back up; under numbering each gives its number back.
    void EscludiTutti();
    // The new code of a lower row as typed: empty when accepted (a positive integer rewritten in
    // eight digits under numbering), else the warning, the old code kept.
    QString ModificaCodice(int Riga, const QString &Testo);

    // The row to select in a list after moving rows out of it from position Primo: that position,
    // the last row when beyond; -1 when nothing is to be selected (position 0 or an empty list).
    static int RigaDopoSpostamento(int Primo, int Righe);

private:
    QString NuovoCodice(const QString &Provvisorio);
    std::function<bool(const QString &)> FEsiste;
    TTestiDefinizione FTesti;
    bool FCalcolaCodice;
    qint64 FKCodice;
    QList<TRigaProvvisoria> FProvvisori;
    QList<TRigaDefinizione> FDefinitivi;
};

// After the commit of a definition: each folder under the attachments root that holds the old
// account's folder (kind + code) has it renamed to the new account's. Codes that are not plain
// folder names move nothing. Returns a warning per folder that could not be moved.
QStringList SpostaCartelleAllegati(const QString &Radice, const QString &TipoVecchio,
                                   const QString &CodiceVecchio, const QString &TipoNuovo,
                                   const QString &CodiceNuovo);

// --------------------------------------------------------------------------- the runs

class TXClientTable;
class TXContatoreConti;

// A value of the company's configuration (module, number, key): its text, and as a number (0 when
// unset or not a number).
QString ConfigDefinizione(const char *Modulo, const char *Numero, const char *Chiave);
int ConfigNumeroDefinizione(const char *Modulo, const char *Numero, const char *Chiave);

// A client table of the run, opened on the empty selection Vuoto: every row is reached by its key.
std::unique_ptr<TXClientTable> TabellaDefinizione(TXDatabase *Db, const QString &Nome, const QString &Tabella,
                                                  const QString &Vuoto);

// What every run reads of the company, the user and the CRM before it starts.
struct TParametriDefinizione {
    bool CalcolaCodice = false;
    QString ChiaveContatore;
    TDateTime DataLavoro = 0;
    bool CartelleAllegati = false; // attachments kept in folders
    QString PathDocumenti;
};
// The working date and the CRM's attachment folders.
void LeggiParametriDefinizione(TParametriDefinizione &Par);

// The kind of account a run defines, in its own words.
struct TContoDefinizione {
    QString Tabella;                         // "Clienti"
    QString TipoProvvisorio, TipoDefinitivo; // "CP", "CL"
    QString CampoDefinito;                   // the provisional account's link to its definitive one
    QString Conto;                           // "cliente": the errors' texts
    TTestiDefinizione Testi;
};

class IAmbienteDefinizione;

// What every definition run shares: its outcome, one transaction over the rows with the accounts'
// counter, every change undone after an error, and the attachment folders moved once committed.
class TXEsecuzioneDefinizione
{
public:
    virtual ~TXEsecuzioneDefinizione() = default;

    QString Errore;
    QStringList Avvisi;
    bool InCorso() const { return FInCorso; }

protected:
    TXEsecuzioneDefinizione(TXDatabase *Db, IAmbienteDefinizione &Ambiente, TContoDefinizione Conto);

    // Tabelle are opened before the transaction and closed after it; Riga takes each row's own
    // steps, then the CRM data follow the new code.
    bool EseguiRighe(const QList<TRigaDefinizione> &Righe, const TParametriDefinizione &Par,
                     const QList<TXClientTable *> &Tabelle,
                     const std::function<void(const TRigaDefinizione &, TXContatoreConti &)> &Riga);

    // Every row's first steps: the new code's size, the provisional account made current, no
    // definitive account with the new code; then the definitive one appended as its copy under the
    // new code.
    void CopiaProvvisorio(const TRigaDefinizione &R, TXClientTable &Provvisori,
                          TXClientTable &Definitivi) const;
    // No exemption, no letter of intent; the counter follows the new code; the definitive account
    // posted and the provisional one marked defined on DataLavoro.
    void RegistraDefinitivo(const TRigaDefinizione &R, TXClientTable &Provvisori, TXClientTable &Definitivi,
                            TXContatoreConti &Contatore, const TParametriDefinizione &Par) const;
    void SegnaDefinito(const TRigaDefinizione &R, TXClientTable &Provvisori,
                       const TParametriDefinizione &Par) const;
    // The single ledger of the given kinds, or empty when there are none or several.
    QString MastroUnico(int Da, int A) const;

    TXDatabase *FDb;
    IAmbienteDefinizione &FAmbiente;
    TContoDefinizione FConto;

private:
    bool FInCorso = false;
};

// --------------------------------------------------------------------------- customers

// What the customers' run reads of the company, the user and the modules, taken before it starts.
struct TParametriDefinizioneClienti : TParametriDefinizione {
    TParametriDefinizioneClienti() { ChiaveContatore = QStringLiteral("Clienti_CP"); }
    // Offer row types (SOFC 01): provisional product and gift, definitive product and gift.
    int TPRigoProdProvv = 0, TPRigoOmaProvv = 0, TPRigoProdDef = 0, TPRigoOmaDef = 0;
    // The customer offers module: the four row types must then be set.
    bool ModuloOfferte = false;
    QHash<QString, int> NumeroCopie; // the customer's NumCopie... fields and their BBAS 04 values
    int FlRaggFattura = 0;
    QString PagamentoUtente;
    bool ModuloParcelle = false; // SPAR
    QString IdCausaleProFormaPref;
    QString NumCopieProFormaPref; // a text: a value that is not a number ends the run
};
// Read from the configuration store, the user and the CRM parameters.
TParametriDefinizioneClienti LeggiParametriDefinizioneClienti();

// What the run asks of the CRM and the registries.
class IAmbienteDefinizione
{
public:
    virtual ~IAmbienteDefinizione() = default;
    // Moves the CRM data and linked rows to the new key inside the run's transaction.
    virtual bool SpostaTabelle(const QString &TpVecchio, const QString &Vecchio, const QString &TpNuovo,
                               const QString &Nuovo) = 0;
    // The registries' export-exemption check (kind 1: needs a letter of intent).
    virtual bool CheckTipoEsportazione(const QString &IdIva, int FlTipo) = 0;
    // After each row: the progress bar and pending window messages.
    virtual void Avanza(int /*Fatte*/) {}
};

class TXDefinizioneClientiProvv : public TXEsecuzioneDefinizione
{
public:
    TXDefinizioneClientiProvv(TXDatabase *Db, TParametriDefinizioneClienti Parametri,
                              IAmbienteDefinizione &Ambiente);

    // Before the question: empty when the run may go on, else the warning to show.
    QString Verifica(const QList<TRigaDefinizione> &Righe) const;
    // The run over the rows in one transaction. False after an error (Errore holds its text; every
    // change undone). The letter-of-intent warnings are shown as the run meets them; Avvisi holds
    // the attachment folders that could not be moved after the commit.
    bool Esegui(const QList<TRigaDefinizione> &Righe);

private:
    TParametriDefinizioneClienti FPar;
};
