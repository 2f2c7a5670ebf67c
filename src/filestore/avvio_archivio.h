#pragma once
// The store's folder at start: the index is checked against "documenti/" before anything in the
// folder is touched, the leftovers of interrupted uploads are moved aside, and on request the
// index is made again from the content files' names. No file is ever deleted here: what the
// index does not name goes to "orfani/<date>/", and an index that does not match the documents
// stops the start.

#include <QString>

// What the server says: on its standard output or error and, with the time, in the folder's log
// "FileStore.log".
class TXRegistroArchivio {
public:
    explicit TXRegistroArchivio(const QString &cartella);
    void Informa(const QString &riga);
    void Avvisa(const QString &riga);
    // A single connection's event: on the standard output, or error for a connection closed, and
    // never in the log, so that a store under attack does not fill it.
    void Connessione(const QString &riga, bool errore = true);

    static QString NomeFile() { return QStringLiteral("FileStore.log"); }

private:
    void Scrivi(const QString &riga);
    QString FFile;
};

enum class TEsitoAvvioArchivio {
    Pronto,            // the index is open on the connection
    Ricostruito,       // the index was made again; the program ends
    NonCorrispondente, // the index is missing, empty, damaged or foreign while documents exist
    Errore,            // the folder or the index cannot be had
};

// Checks the folder's index (FileStore.db) against its documents, opens it on the QSQLITE
// connection `connessione`, making it when it is missing and there are no documents, and moves the
// files of interrupted uploads and the documents the index does not name to "orfani/<date>/". With
// `ricostruisci` a damaged index is first set aside, then every document the index does not name
// whose file name carries its key gets its row back; the rest is moved aside, each file named.
TEsitoAvvioArchivio PreparaArchivio(const QString &cartella, bool ricostruisci, const QString &connessione,
                                    TXRegistroArchivio &registro);

// The folders of the store under its folder.
inline QString CartellaDocumenti(const QString &cartella) { return cartella + QStringLiteral("/documenti"); }
// Where a document is written while it arrives, moved into "documenti" once complete.
inline QString CartellaArrivo(const QString &cartella) { return cartella + QStringLiteral("/arrivo"); }
inline QString CartellaOrfani(const QString &cartella) { return cartella + QStringLiteral("/orfani"); }
