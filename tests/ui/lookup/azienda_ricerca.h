/*
 * Sets up an open company database with sample rows and a folder of lookup descriptors, and makes
 * it the dictionary connection of the lookup configuration. A test typically passes the text from
 * Anagrafica to Descrittore, which writes it where the connection's dictionary path points. The
 * destructor detaches the connection again.
 */
#pragma once
// A temporary company with a small customers' table (text, number, date and flag columns), a
// dictionary folder for its lookup descriptors and the file store pointed at it.

#include "base/testo_ansi.h"
#include "data/azienda_prova.h"
#include "data/connection.h"
#include "ui/lookup/zoom_config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct AziendaRicerca {
    // Declared ahead of Db so that the folder outlives the connection to the file inside it.
    QTemporaryDir Dir;
    QString Dizionario;
    TXDatabase Db;

    AziendaRicerca()
    {
        // The values overlap on purpose-built lines: codes 1, 12 and 120 share a prefix, "Ross"
        // begins two names, 12.5 occurs twice, and two dates are null. The single invoice has no
        // customer or description.
        const QString file = CreaAziendaDiProva(Dir, QStringLiteral(R"(
CREATE TABLE Anagrafica (
  Codice INTEGER NOT NULL PRIMARY KEY,
  RagioneSociale VARCHAR(60) COLLATE NOCASE,
  Citta VARCHAR(40) COLLATE NOCASE,
  Importo DOUBLE PRECISION,
  DataIns DATETIME,
  FlAttivo INTEGER NOT NULL DEFAULT 1);
INSERT INTO Anagrafica VALUES (1, 'Rossi Mario', 'Roma', 12.5, '2024-01-02 00:00:00', 1);
INSERT INTO Anagrafica VALUES (2, 'Bianchi Rosa', 'Milano', 7, '2024-02-01 00:00:00', 1);
INSERT INTO Anagrafica VALUES (12, 'Rosso Srl', 'Torino', 12.5, '2023-05-05 00:00:00', 0);
INSERT INTO Anagrafica VALUES (120, 'Verdi Spa', 'Roma', 100, NULL, 1);
INSERT INTO Anagrafica VALUES (33, 'O''Brien Ltd', 'Dublino', 3, NULL, 0);
CREATE TABLE Fatture (
  IdFattura INTEGER NOT NULL PRIMARY KEY,
  IdCliente INTEGER,
  Descr VARCHAR(60) COLLATE NOCASE);
INSERT INTO Fatture VALUES (1, NULL, NULL);
)"));
        // The final slash is needed because Descrittore appends the file name directly.
        Dizionario = Dir.filePath(QStringLiteral("diz")) + QLatin1Char('/');
        QDir().mkpath(Dizionario);
        Db.SetDatabaseName(QStringLiteral("AziendaRicerca"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.SetPathDizionario(Dizionario);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        TXZoomConfig::CreateInstance(false, nullptr, 0);
        TXZoomConfig::SetConnessioneDizionario(&Db);
    }
    // Runs before the members are destroyed, so the configuration never keeps a pointer to a dead
    // Db.
    ~AziendaRicerca() { TXZoomConfig::SetConnessioneDizionario(nullptr); }

    // Writes "<code>.ric" in the dictionary; returns its file name.
    QString Descrittore(const QString &codice, const QString &testo)
    {
        const QString file = Dizionario + codice + QStringLiteral(".ric");
        QFile f(file);
        // The text is stored as Windows-1252, where the accented letter of "Città" takes one byte
        // instead of the two of UTF-8.
        if (!f.open(QIODevice::WriteOnly) || f.write(CodificaWindows1252(testo)) < 0)
            throw EXError(QStringLiteral("Descrittore di prova non scritto: ") + file);
        return file;
    }

    // The customers' lookup: code, name, town, amount, date (hidden flag at the end).
    static QString Anagrafica(const QString &extra = QString())
    {
        // Campi=6 has to agree with the entries Campo00 to Campo05, which follow the order of the
        // Select columns. The text ends with a line break, so extra starts on a line of its own.
        return QStringLiteral("Descrizione=Ricerca anagrafica\r\n"
                              "Select=A.Codice, A.RagioneSociale, A.Citta, A.Importo, A.DataIns, A.FlAttivo "
                              "FROM Anagrafica A\r\n"
                              "Campi=6\r\n"
                              "Campo00=Codice;60;1;0\r\n"
                              "Campo01=Ragione sociale;200;1;0\r\n"
                              "Campo02=Città;120;1;1\r\n"
                              "Campo03=Importo;80;1;0\r\n"
                              "Campo04=Data;80;1;0\r\n"
                              "Campo05=Attivo;40;0;0\r\n") +
               extra;
    }
};
