#pragma once
// The rules of an account's document delivery addresses, without widgets: the document types
// offered per account kind, the checks of an address and of a copy list, the copies configuration a
// type needs, and the propagation of a changed address to the rows of the same destination that
// still hold the old values.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class TXDatabase;

// The document type of the suite's own internal rows: never shown, never offered.
inline constexpr int kTipoDocumentoInterno = 901;

// The document types not offered to an account of that kind ("CL", "CP", "LE": the supplier
// documents; "FO": the customer documents; 901 always).
QSet<int> TipiDocumentoEsclusi(const QString &IdContoTp);
bool ContoFornitore(const QString &IdContoTp);
bool ContoCliente(const QString &IdContoTp);  // customers, provisional customers and leads
// "Destinazione:" or, for a supplier, "Provenienza:".
QString EtichettaDestinazione(const QString &IdContoTp);
// The document type of a new row: an invoice for customers and leads, an order for the others.
int TipoDocumentoNuovoRecapito(const QString &IdContoTp);
// The prefix of the duplicate message, the destination number follows it.
QString PrefissoDuplicato(const QString &IdContoTp);

// The check of an address by channel (0 e-mail, 1 fax); raises with the user's message.
void ControllaRecapito(int FlTipoInvio, const QString &Recapito, const std::function<bool(const QString &)> &testIndirizzo);
// Every address between ";" must pass the test; an empty part after the last ";" is allowed.
void ControllaElencoCC(const QString &ElencoCC, const std::function<bool(const QString &)> &testIndirizzo);
// Whether the type needs a print copy of the settings' kind, and the type whose copies it uses.
bool RichiedeConfigCopie(int FlTipoDocumento);
int TipoDocumentoConfigCopie(int FlTipoDocumento);

// The values a propagation compares and carries.
struct TValoriRecapito {
    int FlTipoInvio = 0;
    QString Nominativo;
    QString Recapito;
    QString ElencoCC;
    QString IdTesto;
};

// The statements and the question of one propagation; Cambiati empty when nothing changed.
struct TPropagazioneRecapito {
    QStringList Cambiati;   // the labels of the values changed, in order
    QString Condizione;     // the rows that still hold the previous values
    QString SqlConteggio;
    QString Domanda;        // lines ended by a carriage return, as the suite writes them
    QString SqlAggiorna;
};
// Texts are compared without regard to case: a change of case alone changes nothing.
TPropagazioneRecapito CalcolaPropagazione(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                          const TValoriRecapito &prima, const TValoriRecapito &dopo);

// The recipient search: the account's contact persons (codes as literals), and the contact's value
// that becomes the address on the row's channel (its fax unless the channel is e-mail).
QString CondizioneContattiRecapito(const QString &IdContoTp, const QString &IdConto);
QString RecapitoDaContatto(int FlTipoInvio, const QString &TelFax, const QString &EMail);

// The print: the kinds offered, the one preselected for the account shown, and the condition of
// the rows of a kind and a code range (codes as literals, never as SQL).
QString TipiStampaRecapiti();
int TipoStampaRecapitiPredefinito(const QString &IdContoTp);
QString CondizioneStampaRecapiti(int tipoStampa, const QString &Da, const QString &A);
// The accounts the print's code searches list for a kind: that kind's own rows, never their
// destinations (columns unqualified, so that a site's own search descriptor may alias the view).
QString CondizioneRicercaStampaRecapiti(int tipoStampa);
// The group label of an account kind in the print.
QString EtichettaGruppoRecapiti(const QString &IdContoTp);
