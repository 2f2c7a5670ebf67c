#pragma once
// SQLite's own texts are English ("database is locked", "attempt to write a readonly database")
// and end up inside Italian messages. The codes every user meets are said in Italian first; the
// original text follows in brackets, so that support can still search for it.

#include <QString>

// The Italian reading of `testo`, an error text of SQLite (or of Qt's driver over it), recognised
// by SQLite's own wording, which its result codes map to one for one: the text is what every layer
// keeps, the code is lost in most. A text it does not know, or one already read, stays as it is.
QString SpiegaErroreSqlite(const QString &testo);
