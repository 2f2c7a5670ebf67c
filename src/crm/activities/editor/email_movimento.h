#pragma once
// The activity editor's e-mails: the internal one to the assigned users, the internal closing one,
// the one to the account with the movement's attachments, and an e-mail saved to a file attached to
// the movement. They go through the CRM's sending module; a movement's sent flag is written as soon
// as that module answers that the message left, and never otherwise.

#include <QString>

class QWidget;
class QPushButton;
class TLogicaMovimentiAttivita;
class TXClientDataSet;
class TDMIXCOM_InviaDocs;

// The process's sending module; raises "Modulo invio email non disponibile" when there is none.
TDMIXCOM_InviaDocs &ModuloInvioEmail();

// "Email Interna". Asks again ("Email interna già inviata, confermi nuovo invio ?") for a movement
// already told; true once the message left and FlMailInterna is 1.
bool EmailInternaMovimento(TLogicaMovimentiAttivita &logica);
// "Email Interna Chius.". Raises "Nessun invio email di chiusura previsto " and "Nessun testo di
// chiusura impostato " before anything is asked or sent; the message is shown first only for
// recipients of kind 4. True once it left and FlMailChiusura is 1.
bool EmailChiusuraMovimento(TLogicaMovimentiAttivita &logica);
// "EMail Esterna" to the movement's address (the contact's when it has one; "Nessun indirizzo
// email !" without), with the movement's attachments when the user wants them: `allegati` is the
// attachments frame's rows (folders or file store, by the CRM's archiving), null for none. The user
// sees the message before it goes. True when it left.
bool EmailClienteMovimento(TLogicaMovimentiAttivita &logica, TXClientDataSet *allegati);

// Attaches the e-mail saved in FileMess to the movement under the description Oggetto: a new row of
// the folders' attachments (written at once when the movement is not being edited, otherwise with
// its save), or a document of the file store. FileMess is deleted only once the attachment is
// stored; on any failure it stays where it is (the failure is raised). `allegati` as above.
void InseriscoAllegatoDaMail(TLogicaMovimentiAttivita &logica, TXClientDataSet *allegati, const QString &FileMess,
                             const QString &Oggetto);

// The e-mails a save offers once committed: after an insertion the internal one ("Confermi invio
// email a "Destinatari" ?"), after an edit that closed the movement the closing one ("Confermi invio
// email di chiusura interna ?"), when internal e-mails are enabled and a sending module exists.
// They are those of the movement KMovimenti, the one saved; a refusal or failure is shown, never raised.
void EmailDopoSalvataggio(TLogicaMovimentiAttivita &logica, int TipoOperazione, bool Chiuso, qint64 KMovimenti);

// The appointments' internal e-mail (a new movement and its inserting user) through the module.
void InviaEmailAppuntamentoCRM(qint64 KMovimenti, int IdOperatore);

// The editor's three e-mail buttons under its row of buttons; they follow the movement's state.
class TFWlraViewMovimentiAttivita;
struct TPulsantiEmail {
    QPushButton *btGeneraEmail = nullptr;
    QPushButton *btGeneraIntChius = nullptr;
    QPushButton *btGeneraEmailCliente = nullptr;
};
TPulsantiEmail CreaPulsantiEmail(TFWlraViewMovimentiAttivita *form);
