#pragma once
// The demo's sample mail store, for the mail form: written when the demo company is made, and
// named in the user's preferences on the first start.

#include <QString>

// Writes the store under `cartella` (replacing an earlier one): the inbox with messages from
// customers' and contacts' addresses, an unknown sender, two attachments, an HTML-only message,
// several recipients and encoded subjects; ".Inviata", ".Archivio.2024", and "Progetti", a
// directory that is no mail folder, holding the mail folder "Clienti". Raises on a write error.
void ScriviPostaDemo(const QString &cartella);
// The preferences' "Maildir" set to `cartella` unless the user has one already.
void ImpostaPostaDemo(const QString &cartella);
