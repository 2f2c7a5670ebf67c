#pragma once
// The versioned update of the CRM's objects in the company database: the first installation from
// the "00_" scripts, then each numbered script once, recorded in the versions table NuvoVersione
// that the product line's modules share.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class TXDatabase;

struct TRNuvoVersione {
    QString IdModulo;
    int IdVersione = 0;
    QString DsVersione;
    TDateTime Data = 0;
};

struct TRNuvoDBCampo {
    QString Tabella;
    QString Campo;
    int TipoCampo = 0;  // 0 text: the only kind defined
    QVariant DefaultVal;
    int Lunghezza = 0;
};

// Object tests, script runner and versions table. Every operation takes the name of the connection
// to work on (ZEVSession). SQL Server gets the suite's T-SQL; an embedded SQLite company gets the
// same work in its own dialect.
class TFNuvoDMDBFunzioni {
public:
    // A table or view of that name (the kind is not used).
    static bool TestEsistenzaOggettoDB(int AFlTipo, const QString &ANomeOggetto, const QString &ADatabaseName);
    // SQL Server: a database of the server; SQLite: a database file, a relative name taken beside
    // the company's file.
    static bool TestEsistenzaDataBase(const QString &ANomeDb, const QString &ADatabaseName);
    // Runs the lines batch by batch; a failed batch is told to the user and the next one follows.
    static bool EseguiScript(const QStringList &ADati, const QString &ADatabaseName);
    // False when the file is missing or empty.
    static bool CreazioneOggettoDB(const QString &ACartella, const QString &AFile, const QString &ADatabaseName);
    // The module's highest step; a module without rows gets step 1 "Versione iniziale" recorded.
    static TRNuvoVersione RecuperaVersione(const QString &AModulo, const QString &ADatabaseName);
    // Appends a step; a failure (a step recorded twice) is told to the user and gives false.
    static bool AggiornaVersione(const TRNuvoVersione &ADati, const QString &ADatabaseName);
    static bool TestVersione(const QString &AModulo, int AIdVersione, const QString &ADatabaseName);
    // Adds a text column with its default when the table lacks it.
    static bool AggiornoCampo(const TRNuvoDBCampo &ADati, const QString &ADatabaseName);
    static bool UpdateColumn(const QString &ADati, const QString &ADatabaseName);

    // --- the texts, by server type
    // The batches of a script: lines that are exactly "GO" (any case, not trimmed) separate them;
    // lines blank once trimmed are dropped; the last batch needs no "GO".
    static QStringList DividiBatch(const QStringList &righe);
    // The lines of a script file: its mark chooses the encoding (else Windows-1252), any line end.
    // Raises EXError naming the file when it cannot be read.
    static QStringList LeggiScript(const QString &file);
    static QString SQLTestEsistenzaOggetto(TTipoDataBase tipo, const QString &nome);
    static QString SQLTestEsistenzaDataBase(const QString &nome);
    static QStringList SQLCreaTabellaVersioni(TTipoDataBase tipo);
    static QString SQLLeggiVersioni(const QString &modulo);
    static QString SQLInserisciVersione(TTipoDataBase tipo, const TRNuvoVersione &v);
    static QString SQLTestColonna(TTipoDataBase tipo, const QString &tabella, const QString &colonna);
    static QStringList SQLAggiungiColonna(TTipoDataBase tipo, const TRNuvoDBCampo &campo);
};

// The CRM's update of the company database.
class TFWlraDMDBUpdate : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFWlraDMDBUpdate(QObject *owner = nullptr);

    static constexpr const char *ModuloVersioni = "NuvoLirraFluxa";

    // The connection worked on ("GlobalDatabase", the company's) and the customisation folder
    // (the logged-in user's, when left empty).
    QString DatabaseName = QStringLiteral("GlobalDatabase");
    QString CartellaCustom;

    // The scripts folder: the customisation folder + "Lirra/DittaScript/", and "SQLite/" under it
    // for an embedded company.
    QString CartellaScript() const;

    // Installs the CRM objects in a company without them, then applies the steps not yet recorded.
    // A first-installation script that cannot be read leaves no transaction open: the error
    // reaches the caller after the rollback.
    void UpdateDB();
};
