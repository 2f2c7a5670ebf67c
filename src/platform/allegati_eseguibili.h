#pragma once
// Which attached files may be opened at a click: documents are handed to the desktop, programs and
// scripts that may come from someone else never are.

class QFileInfo;

// A file that would run rather than open: a regular file with an execute bit, or by its name a
// launcher or a script (".desktop", ".sh", ".py", ".exe", ...), looked at also through a link.
bool AllegatoEseguibile(const QFileInfo &file);
// Whether an attachment may not be opened: a file that would run, when it may have come from
// someone else (a memo written by another user, a shared folder, or another account owns the file).
bool AllegatoDaNonAprire(const QFileInfo &file, bool diAltroUtente);
