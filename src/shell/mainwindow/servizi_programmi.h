#pragma once
// The suite's service programs offered in "&Utilità", their command lines, and the installation
// date of the last service pack read from the ".Patch" file beside the executable.
//
// The service programs are Linux executables without extension in the folder "Servizi" beside the
// program. Their command lines carry the connections' passwords, as the programs read them there.

#include <QDate>
#include <QString>
#include <QStringList>

class TXDatabase;

enum class TServizio {
    Servizi,
    DuplicazioneDitta,
    BackupDatabase,
    ManutenzioniServizio,
    ManutenzioniAvanzate,
    DatabaseUtilities,
    Importazione,
};

// The program's file name in "Servizi" (the backup runs the database utilities' program).
QString NomeProgrammaServizio(TServizio s);
// The program's full path: the folder "Servizi" beside the executable (`cartellaProgramma` when
// given), or for the import the machine registry's "EXEImport" under the import program's key,
// trimmed (empty when unset).
QString FileServizio(TServizio s, const QString &cartellaProgramma = QString());

// What a command line is made of.
struct TDatiServizio {
    QString Programma;
    int IdApplicazione = 90;
    QString RegPathBase;
    int VersioneOffice = 5;
    QString ConfigName;
    // The company connection: server, database, user, password, dictionary folders.
    QString Server, Database, Utente, Password, Dizionario;
    // The login connection.
    QString LoginServer, LoginDatabase, LoginUtente, LoginPassword;
};
// Fills the connections' parts of `d` from the two connections (either may be null).
void DatiConnessioniServizio(TDatiServizio &d, const TXDatabase *azienda, const TXDatabase *login);

// A value in double quotes; a double quote inside is written as three, as the launcher splits it.
QString TraVirgolette(const QString &valore);
// The program's command line as the suite writes it.
QString RigaComandoServizio(TServizio s, const TDatiServizio &d);
// The same line as the program receives it, the program first: empty values stay arguments.
QStringList ArgomentiServizio(TServizio s, const TDatiServizio &d);
// Starts it without waiting; raises "Errore in esecuzione programma di servizio!" when it cannot
// start.
void AvviaServizio(const QStringList &argomenti);

// The ".Patch" file's installation date of the last service pack for the program version prefix
// (504 for 50405); a null date when there is none or the file cannot be read.
QDate DataUltimaPatch(const QString &filePatch, int prefissoVersione = 504);
// The executable's ".Patch" file.
QString FilePatch();
