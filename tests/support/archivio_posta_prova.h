#pragma once
// Small mail stores on disk for the tests: Maildir folders and message files written as given.

#include <QByteArray>
#include <QString>

// A mail folder ("cur", "new", "tmp") at the path, parents made.
void CreaCartellaPosta(const QString &percorso);
// Writes a message file into "cur" (with the flags suffix ":2,S") or "new" of a mail folder and
// answers its path.
QString ScriviMessaggio(const QString &cartella, const QString &unico, const QByteArray &testo,
                        bool nuovo = false);
// A plain text message; CRLF line ends.
QByteArray MessaggioTesto(const QByteArray &da, const QByteArray &a, const QByteArray &oggetto,
                          const QByteArray &corpo, const QByteArray &data = "Mon, 02 Dec 2024 10:15:00 +0100");
// The store most tests use, under root:
//   Inbox (the root) with three messages: "1000.a" a customer's plain text with two
//     recipients, "1001.b" an unknown sender's HTML-only message with an encoded subject,
//     "1002.c" with two attachments ("offerta.pdf", "listino prezzi.xlsx");
//   ".Inviata" with one message; ".Archivio" and ".Archivio.2024", the latter with one message;
//   "Progetti", not a mail folder, holding the mail folder "Clienti" with one message.
void CreaArchivioProva(const QString &radice);
