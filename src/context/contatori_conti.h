#pragma once
// Account codes numbered from the company's Contatori rows, one row per kind of account. The rows
// are shared by every session without locks: a number read reserves nothing, a raise only moves a
// counter up, and two sessions offered the same code are settled when the database refuses the
// second account row (see TXCodiceDuplicato).

#include <QString>
#include <QtGlobal>

class TDataSet;
class TXKP7Config;
class TXQuery;

// When a creator numbers its codes.
enum class TNumerazioneConti {
    // BBAS 01 FlTipoCodifica read as an integer is not 0 (customers, suppliers, provisional
    // customers, the two definitions).
    TipoCodificaIntero,
    // The stored text of FlTipoCodifica is exactly "1" (provisional suppliers, lead conversion).
    TipoCodificaUno,
    // Always (leads, the imports).
    Sempre,
};

// The key of a table's counter: the name without anything up to its first "." (a schema), then
// the suffix ("dbo.Clienti", "_CP" -> "Clienti_CP").
QString ChiaveContatoreTabella(const QString &NomeTabella, const QString &Suffisso);
// A number as an account code: at least eight digits, zeros on the left.
QString FormattaCodiceConto(qint64 Numero);
// The number of a code; 0 when it is not made of digits only.
qint64 NumeroCodiceConto(const QString &Codice);

// Whether the creator numbers its codes. Configurazioni: a dataset over the table Configurazioni,
// read for TipoCodificaUno (the store's cache holds only converted values); Config: the store read
// for TipoCodificaIntero (the process-wide one when null). A table kept in another database
// (Esterna) is never numbered by this program.
bool NumerazioneContiAttiva(TNumerazioneConti Modo, bool Esterna, TDataSet *Configurazioni,
                            TXKP7Config *Config = nullptr);

class TXContatoreConti {
public:
    // QTmp: the company context's scratch query, on the company connection (closed before and
    // after each statement, each statement on its own outside any transaction the caller did not
    // open). Attivo: the creator's numbering switch, fixed here.
    TXContatoreConti(TXQuery *QTmp, const QString &Chiave, bool Attivo);

    const QString &Chiave() const { return FChiave; }
    bool CalcolaCodice() const { return FAttivo; }

    // The next number: the row's counter + 1; a missing row is made at 0 (another session making it
    // at the same moment is no error) and read again.
    // Raises the database's errors.
    qint64 GetContatoreCodice();
    // Raises the counter to N; a lower or equal N, or a missing row, changes nothing.
    void SetContatoreCodice(qint64 N);

    // The proposal for a new record: the next number as a code; empty when numbering is off or
    // the counter cannot be read (the user then types a code, so no message).
    QString ProssimoCodice();
    // After a saved record: the counter raised to the saved code's number (numbering on and the
    // code numeric; a code the user typed above the counter lifts it).
    void RegistraCodiceSalvato(const QString &Codice);

private:
    void Esegui(const QStringList &Righe);
    // The row's counter; false when the row is missing.
    bool LeggiContatore(qint64 &contatore);
    TXQuery *FQTmp;
    QString FChiave;
    bool FAttivo;
};

// The duplicate code at save of the customer and supplier forms: the refused code is kept to tell
// the user the final one, and the post is retried on the next number until one is free.
class TXCodiceDuplicato {
public:
    // True while the form itself writes the code: its own "already present" check keeps quiet.
    bool ImpostoCodiceAutomatico = false;
    // The code last refused; empty when the current save met no duplicate.
    QString OldCodice;

    // On a post refused as a duplicate: the code to retry with (the refused number + 1), with
    // ImpostoCodiceAutomatico set until the form has written it and clears it; empty when the
    // refused code is not a number (the error then goes on to the user).
    QString CodiceDaRitentare(const QString &Rifiutato);
    // After the stored row: the text of the final-code information, with OldCodice cleared; empty
    // when no duplicate was met. Tipo: "cliente" or "fornitore".
    QString MessaggioCodiceFinale(const QString &Tipo, const QString &CodiceSalvato);
};
