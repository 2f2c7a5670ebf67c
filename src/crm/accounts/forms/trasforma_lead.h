#pragma once
// Turning a lead into a provisional customer or a customer: the new account is the lead's row
// copied, everything the CRM keeps under the lead's key moves to the new key, the lead goes; all
// of it in one transaction, so a failure leaves the lead as it was. The attachment folders follow
// once the data are committed.

#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TXDatabase;
class TXQuery;

struct TTrasformaLead {
    QString IdConto;       // the lead's code
    int FlTipo = 0;        // 0 provisional customer, 1 customer
    QString CodiceNew;     // the new account's code
    bool CalcolaCodice = false;  // account codes numbered by the program
    // The attachments root (the CRM's PathDocumenti) and whether attachments live in its folders
    // (FlTipoArchiviazione 0); with the file store the data move takes their keys along.
    QString PathDocumenti;
    bool AllegatiInCartelle = true;
};

// The target's table, account type and counter key.
QString TabellaTrasformaLead(int FlTipo);
QString TipoTrasformaLead(int FlTipo);
QString ChiaveContatoreTrasformaLead(int FlTipo);

// The proposal for the new code: the target's next number, empty when numbering is off or the
// counter cannot be read.
QString ProponiCodiceTrasformaLead(TXQuery *QTmp, int FlTipo, bool CalcolaCodice);

// The check of a code typed by the user (manual numbering only): the message when the target
// already has it, else empty.
QString ControllaCodiceTrasformaLead(TXDatabase &Db, int FlTipo, const QString &Codice, bool CalcolaCodice);

// Moves the CRM's rows of an account to a new key (TDMIXCOM::SpostaTabelle: old type, old code,
// new code, new type); false on failure.
using TSpostaTabelle = std::function<bool(const QString &, const QString &, const QString &, const QString &)>;

struct TEsitoTrasformaLead {
    // The warnings about attachment folders (the data are converted all the same).
    QStringList Avvisi;
};

// The conversion. Raises EXError with the reason when it cannot be done or fails: then nothing of
// it is stored (counter included) and no folder moved.
TEsitoTrasformaLead TrasformaLead(TXDatabase &Db, const TTrasformaLead &Richiesta, const TSpostaTabelle &Sposta);

// The attachment folders of the lead moved to the new key under every subfolder (year) of the
// root; the warnings for the folders left where they are.
QStringList SpostaCartelleLead(const QString &PathDocumenti, const QString &IdConto, const QString &TipoNew,
                               const QString &CodiceNew);
