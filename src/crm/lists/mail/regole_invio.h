#pragma once
// The CRM's e-mail rules without datasets or widgets: the outgoing message's record and the
// sending settings, placeholders, the pictures of an HTML template, the address lists, the choice
// of the sender and the message each sender hands to the SMTP client.

#include "platform/posta_smtp.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

class TDataSet;

// One outgoing message, as its caller fills it (CreateEmailFaxInfo gives the starting values).
struct TEmailFaxInfo {
    QString Oggetto;
    QString Corpo;             // plain text or HTML (FlFormatoCorpo)
    QStringList Allegati;      // full paths of the attached files
    int Kmovimento = -1;       // the activity movement the message is about; -1 none
    int IdOperatore = 0;       // the CRM user it goes for; a mass e-mail's blind copy is this user's
    int FlTipoInvio = -1;      // 0 internal, 1 mass, 2 closing e-mail of an activity
    QString A;                 // addresses separated by ";"
    QString CC;                // Outlook's sender only
    QString CCN;               // the SMTP senders', mass e-mails only
    int FlSendDisplay = 0;     // 1: Outlook's sender shows the message instead of sending it
    TDataSet *TLis = nullptr;  // mass e-mails: the send list on the recipient, column "Email"
    int FlEmailClienteDir = 0; // written by callers that address an account directly
    int FlFormatoCorpo = 0;    // 0 plain text, 1 HTML
    QString DirectoryFile;     // folder of the HTML template and its pictures
    QString FileEsterno;       // mass e-mails: the file whose text becomes the body
    int FlSmtpSSL = 0;
};

// The sending settings of the logged-in CRM user (CaricaFaxEmailConf).
struct TEmailFaxConf {
    int FlTipoMailInterna = 0;  // kinds 0 and 2: 2 Outlook, else SMTP
    int FlTipoMailMassiva = 0;  // kind 1, alike
    QString HostSMTP;
    int PortaSMTP = 0;
    QString UserIdSMTP;
    QString PasswordSMTP;
    QString UserDescrSMTP;
    QString IndirizzoEmail;     // sender, reply-to and read-receipt address
    QString IndirizzoEmailCCN;
    bool FlConfermaLettura = false;
    int FlSmtpSSL = 0;          // 1: SMTP through the TLS sender
};

// The process's settings.
TEmailFaxConf &EmailFaxConf();

// Whether a kind-1 ("SMTP") choice has what SMTP needs: server, port, user, password and address.
// Other choices need nothing here.
bool ConfEmailCompleta(const TEmailFaxConf &conf);

// Replaces each placeholder of the pairs (placeholder, value) by its value in one pass over the
// text as it stood: a value is never searched again, so a value holding a placeholder stays as it
// is. Placeholders match with their case; of two equal placeholders the first pair counts.
QString SostituisciSegnaposti(const QString &testo, const QList<std::pair<QString, QString>> &coppie);

// Rewrites an HTML template's lines for sending: the first quoted picture source of a line (not
// already a "cid:") becomes "cid:" + the picture's name, the first BACKGROUND= value the bare name;
// a picture named by a path is copied beside the template when missing there. "\" and "/" both
// separate folders; relative paths are taken from the template's folder; addresses with a scheme
// (http:, https:, data:) stay as they are.
void PreparaImmaginiHTML(const QString &fileModello, QStringList &righe);

// .jpg, .jpeg, .png, .gif, .bmp, whatever the case.
bool FileImmagine(const QString &nome);
// The picture files of a folder whose name the body holds: inline parts with their own type and
// the name as their content id.
QList<AllegatoPosta> ImmaginiDelCorpo(const QString &cartella, const QString &corpo);

// An address text split at ";", each part trimmed, empty parts dropped.
QStringList DividiIndirizzi(const QString &testo);

enum class TMittenteEmail { Outlook, SMTP, SMTPConTLS };
// Outlook for kinds 0 and 2 with FlTipoMailInterna 2 and kind 1 with FlTipoMailMassiva 2; else the
// TLS sender when FlSmtpSSL is 1, else plain SMTP.
TMittenteEmail ScegliMittente(int tipoInvio, const TEmailFaxConf &conf);

// The server of the settings: the plain sender takes STARTTLS when offered, the TLS one requires
// it (port 587 when none is set).
ServerPosta ServerEmail(const TEmailFaxConf &conf, bool tls);
// What the SMTP senders send: sender, reply-to and read receipt from the settings, the subject as
// it stands, To from A, blind copies only for a mass e-mail, Cc never; an HTML body with the
// pictures of DirectoryFile it names; the attachments.
MessaggioPosta MessaggioSMTP(const TEmailFaxInfo &info, const TEmailFaxConf &conf);
// What Outlook's stand-in sends: To and Cc, no blind copies, a blank subject when empty.
MessaggioPosta MessaggioOutlook(const TEmailFaxInfo &info, const TEmailFaxConf &conf);

// A template or body file's lines, read by its byte-order mark, else as Windows-1252; false when
// the file cannot be read.
bool LeggiRigheFile(const QString &percorso, QStringList &righe);
// Whether a body file is an HTML template: its extension upper-cased is exactly ".HTML".
bool FileHTML(const QString &percorso);
