/*
 * Builds a throwaway SQLite company in a temporary folder and makes its connection available to
 * the test forms. The constructor creates the database, then the dictionary files, then opens the
 * connection and finally publishes it through globals, which the destructor clears. The forms pick
 * up the connection when they are constructed, so an AziendaNazioni must exist before them and
 * outlive them. Because the globals have a single slot each, two companies alive together would
 * overwrite one another.
 */
#include "forme_prova/azienda_nazioni.h"
#include "percorsi_prova.h"

#include "base/errori.h"
#include "data/azienda_prova.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ui/lookup/zoom_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Returning a reference to the static pointer lets the same call read and assign it. It is null
// until a company is opened and again after its destruction.
TXDatabase *&DbFormeProva()
{
    static TXDatabase *db = nullptr;
    return db;
}

void AziendaNazioni::Scrivi(const QString &file, const QString &testo)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    // QFile::write returns a negative number on error, so both a failed open and a failed write
    // stop the test here, with the file's name.
    if (!f.open(QIODevice::WriteOnly) || f.write(testo.toUtf8()) < 0)
        throw EXError(QStringLiteral("File di prova non scritto: ") + file);
}

// FDir is declared before FDb, so the connection is destroyed before the temporary folder is
// removed with the database in it.
AziendaNazioni::AziendaNazioni(bool areaUtente) : FDb(std::make_unique<TXDatabase>())
{
    QString sql;
    if (areaUtente)
        sql = QStringLiteral(R"(
ALTER TABLE Nazioni ADD UT_Vicina VARCHAR(3) COLLATE NOCASE;
ALTER TABLE Nazioni ADD UT_Cambio DOUBLE PRECISION;
ALTER TABLE Nazioni ADD UT_Prezzo DOUBLE PRECISION;
ALTER TABLE Nazioni ADD UT_Aliquota DOUBLE PRECISION;
ALTER TABLE Nazioni ADD UT_Scadenza DATETIME;
ALTER TABLE Nazioni ADD UT_Perso VARCHAR(3) COLLATE NOCASE;
ALTER TABLE Nazioni ADD UT_Nascosto VARCHAR(3) COLLATE NOCASE;
ALTER TABLE Nazioni ADD UT_Attiva INTEGER;
CREATE TABLE Aliquote (Aliquota DOUBLE PRECISION, DsAliquota VARCHAR(30));
INSERT INTO Aliquote VALUES (2.5, 'Ridotta');
CREATE TABLE Scadenze (DataScadenza DATETIME, DsScadenza VARCHAR(30));
INSERT INTO Scadenze VALUES ('2026-03-31 00:00:00', 'Fine trimestre');
UPDATE Nazioni SET UT_Vicina = 'FR', UT_Cambio = 1.5, UT_Prezzo = 2, UT_Aliquota = 2.5,
  UT_Scadenza = '2026-03-31 00:00:00', UT_Perso = 'X', UT_Attiva = 1 WHERE IdNazione = 'IT';
)");
    const QString file = CreaAziendaDiProva(FDir, sql);
    // Both folders are made first because QFile::copy does not create the destination's folder.
    QDir().mkpath(Dizionario());
    QDir().mkpath(Custom());
    for (const char *nome : {"Nazioni.deft", "Nazioni.ric"})
        QFile::copy(PercorsoProva(ppRisorse, "/dictionary/") + QLatin1String(nome),
                    Dizionario() + QLatin1String(nome));
    if (areaUtente) {
        // The descriptor covers different lookups: UT_Vicina points back to Nazioni, UT_Aliquota
        // has a decimal key and UT_Scadenza a date key, while UT_Perso names Introvabile, for
        // which no .ric is written here.
        Scrivi(Custom() + QStringLiteral("Nazioni.deftx"),
               QStringLiteral("_VERSIONE_=1\n"
                              "UT_Vicina=0|3|0|1|1|0|||0|0|0|1|0||||Nazioni|Nazione vicina\n"
                              "UT_Cambio=5|0|0|1|1|0|||5|0|0|0|0|||||Cambio\n"
                              "UT_Prezzo=5|0|0|1|1|0|||7|0|0|0|0|||||Prezzo\n"
                              "UT_Aliquota=5|0|0|1|1|0|||0|0|0|1|0||||Aliquote|Aliquota\n"
                              "UT_Scadenza=6|0|0|1|1|0|||0|0|0|1|0||||Scadenze|Scadenza\n"
                              "UT_Perso=0|3|0|1|1|0|||0|0|0|1|0||||Introvabile|Senza ricerca\n"
                              "UT_Nascosto=0|3|0|0|1|0|||0|0|0|0|0|||||Nascosto\n"
                              "UT_Attiva=2|0|0|1|1|0|||0|3|0|0|0|||||Attiva\n"));
        // The search reads the table created by the script above: Italy's UT_Aliquota of 2.5 finds
        // the row 'Ridotta'. The Scadenze search pairs up the same way on 2026-03-31.
        Scrivi(Dizionario() + QStringLiteral("Aliquote.ric"),
               QStringLiteral("Descrizione=Aliquote\nSelect=Aliquota, DsAliquota FROM Aliquote\nCampi=2\n"
                              "Campo00=Aliquota;60;1;0\nCampo01=Descrizione;120;1;0\n"));
        Scrivi(Dizionario() + QStringLiteral("Scadenze.ric"),
               QStringLiteral("Descrizione=Scadenze\nSelect=DataScadenza, DsScadenza FROM Scadenze\nCampi=2\n"
                              "Campo00=Data;60;1;0\nCampo01=Descrizione;120;1;0\n"));
    }
    FDb->SetDatabaseName(QStringLiteral("Azienda"));
    FDb->SetTipoDataBase(tdbSQLite);
    FDb->SetPathDizionario(Dizionario() + QLatin1Char(';') + Custom());
    FDb->Params().SetValues(QStringLiteral("Database"), file);
    FDb->Open();
    // The globals are set only after Open has succeeded. If it throws, the destructor does not
    // run, and pointers set earlier would be left on a destroyed connection.
    UtenteCorrente().Cartelle.Custom = Custom();
    TXZoomConfig::SetConnessioneDizionario(FDb.get());
    DbFormeProva() = FDb.get();
}

// The file is taken from the parameters of the company's own connection; `db` stays the caller's.
void AziendaNazioni::ApriAliasDitta(TXDatabase &db) const
{
    db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), FDb->Params().Values(QStringLiteral("Database")));
    db.Open();
}

AziendaNazioni::~AziendaNazioni()
{
    // The body runs before the members are destroyed, so the globals let go of the connection
    // while it still exists.
    DbFormeProva() = nullptr;
    TXZoomConfig::SetConnessioneDizionario(nullptr);
    UtenteCorrente().Cartelle.Custom.clear();
}
