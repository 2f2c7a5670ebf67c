#pragma once
// The file store's folder as our server and the demo's writer lay it out: the index
// "FileStore.db" (SQLite, tables FsElenco and FsCategorie) and "documenti/", one file per stored
// content. A content file's name carries the document's key, its owner and its file name, so that
// an index that was lost can be made again from the folder. Qt Core only: the server compiles this
// unit too.

#include <QString>

// The index's tables, in the order they are made.
extern const char *const kSchemaIndiceFileStore[2];

// What a content file's name carries of its document.
struct TNomeContenutoFileStore {
    QString IdDitta, Classe, IdDocumento;
    int Progressivo = 0;
    int IdUtente = 0;
    bool FlPrivato = false;
    QString NomeFile;
    // Tells apart the contents of one document stored one after the other: 16 hexadecimal digits.
    QString Gettone;
    // The file name was cut to keep the whole name within what a file system takes.
    bool NomeFileAbbreviato = false;
};

// A fresh Gettone.
QString NuovoGettoneContenuto();

// The content file's name: company, class, key, progressive, user, private flag, token and file
// name, each escaped, separated by "~". The file name is cut (its extension kept) when the whole
// would pass 240 bytes; a key too long for any name gives the token alone, which carries nothing.
QString NomeContenutoFileStore(const TNomeContenutoFileStore &n);

// Reads a name NomeContenutoFileStore made; false for any other name (NomeFileAbbreviato is never
// set here: the name does not say).
bool LeggiNomeContenutoFileStore(const QString &nome, TNomeContenutoFileStore &n);
