/*
 * Builds on disk and in global state what the lookup code needs: dictionary folders, a login
 * database created from the project's schema, a current user and the dictionary connection. The
 * constructor prepares them in that order of dependence and the destructor detaches the globals
 * again. Tests then add descriptor files with Scrivi and login rows with Esegui.
 */
#pragma once
// A dictionary with its standard, customisation and private folders, a login database with
// `CustomZoom`, and the current user 7, for the lookup tests.

#include "base/errori.h"
#include "base/testo_ansi.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ui/lookup/zoom_config.h"
#include "percorsi_prova.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct TAmbienteRicerche {
    // First member, hence destroyed last, after the databases whose files it holds.
    QTemporaryDir Dir;
    QString Standard, Custom, Privata;
    TXDatabase Ditta;  // only its dictionary folders are used
    TXDatabase Login;

    explicit TAmbienteRicerche(int utente = 7)
    {
        Standard = Dir.filePath(QStringLiteral("Dizionario")) + QLatin1Char('/');
        Custom = Dir.filePath(QStringLiteral("Custom/Dizionario")) + QLatin1Char('/');
        UtenteCorrente().Codice = utente;
        // The user number is padded to three digits: 7 gives "User.007/".
        Privata = Custom + QStringLiteral("User.%1/").arg(utente, 3, 10, QLatin1Char('0'));
        QDir().mkpath(Standard);
        // Creates the customisation folder too, as it is the parent of the private one.
        QDir().mkpath(Privata);
        Ditta.SetPathDizionario(Standard + QLatin1Char(';') + Custom);

        QFile schema(PercorsoProva(ppRisorse, "/schema/login.sql"));
        if (!schema.open(QIODevice::ReadOnly))
            throw EXError(QStringLiteral("Schema del login non trovato"));
        const QString file = Dir.filePath(QStringLiteral("login.db"));
        CreaDatabaseSQLite(file, QString::fromUtf8(schema.readAll()));
        Login.SetTipoDataBase(tdbSQLite);
        Login.Params().SetValues(QStringLiteral("Database"), file);
        Login.Open();
        // Hands out a pointer to a member, so the destructor must withdraw it while Ditta still
        // exists.
        TXZoomConfig::SetConnessioneDizionario(&Ditta);
    }
    ~TAmbienteRicerche()
    {
        TXZoomConfig::SetConnessioneDizionario(nullptr);
        TXZoomConfig::CreateInstance(false, nullptr, 0);
        UtenteCorrente().Codice = 0;
    }

    static void Scrivi(const QString &file, const QString &testo)
    {
        // Missing folders are created first, so a test can write to a path that does not exist
        // yet.
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(CodificaWindows1252(testo)) < 0)
            throw EXError(QStringLiteral("File di prova non scritto: ") + file);
    }
    void Esegui(const QString &sql) { Login.Esegui(sql); }
};
