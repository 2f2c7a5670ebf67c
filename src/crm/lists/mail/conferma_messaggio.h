#pragma once
// The "Messaggio email" dialog as Outlook's stand-in shows a message before sending it.

struct MessaggioPosta;

// True when the user sends the message ("Invia"), with the changes made in the dialog.
bool ConfermaMessaggioCRM(MessaggioPosta &messaggio);
