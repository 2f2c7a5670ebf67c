#pragma once
// "Messaggio email": the message shown to the user before it leaves, where the suite would open it
// in Outlook. Recipients, subject and a plain body can be changed; an HTML body is shown as it will
// be read, its pictures included; the attachments are listed. "Invia" takes the changes, "Annulla"
// leaves the message unsent.

#include "platform/posta_smtp.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;

class TDlgMessaggioEmail : public QDialog
{
    Q_OBJECT

  public:
    explicit TDlgMessaggioEmail(const MessaggioPosta &messaggio, QWidget *padre = nullptr);

    // The message with the user's changes; what "Invia" accepted.
    const MessaggioPosta &Messaggio() const { return FMessaggio; }

    QLabel *lbDa = nullptr;
    QLineEdit *edA = nullptr;
    QLineEdit *edCc = nullptr;
    QLineEdit *edOggetto = nullptr;
    QPlainTextEdit *mmCorpo = nullptr; // the plain body; null for an HTML one
    QTextBrowser *wbCorpo = nullptr;   // the HTML body, read-only; null for a plain one
    QListWidget *lbAllegati = nullptr;
    QPushButton *btInvia = nullptr;
    QPushButton *btAnnulla = nullptr;

  private:
    void Invia();

    MessaggioPosta FMessaggio;
};

// Shows the message modally over `padre`. True on "Invia", with the changed recipients, subject and
// plain body in `messaggio`; false on "Annulla", the message as it was.
bool ConfermaMessaggioEmail(MessaggioPosta &messaggio, QWidget *padre);

// For tests of the callers, without a screen: while set, ConfermaMessaggioEmail shows nothing and
// answers what this answers, with any change it makes to the message. Empty puts the dialog back.
using TRispostaMessaggioEmail = std::function<bool(MessaggioPosta &messaggio)>;
void ImpostaRispostaMessaggioEmail(TRispostaMessaggioEmail risposta);

// The addresses of a recipients' box: separated by ";" or ",", blanks around and empty entries dropped.
QStringList IndirizziDaTesto(const QString &testo);
