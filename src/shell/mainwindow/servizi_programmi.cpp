/*
 * Prepares and starts the external service programs, and finds the date of the last patch. A
 * TServizio value selects both the executable and its positional arguments; the values come from a
 * TDatiServizio, whose connection fields DatiConnessioniServizio copies from the open databases.
 * Programma is not set there, so the caller must fill it before the arguments are built. The same
 * arguments exist as one quoted line and as a list, and AvviaServizio takes the list.
 */
#include "shell/mainwindow/servizi_programmi.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ini_file.h"
#include "base/tdatetime.h"
#include "data/connection.h"
#include "platform/registro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

// Backup and database utilities share one executable and differ only in their arguments.
// Importazione has no name here because FileServizio reads its full path from the registry.
QString NomeProgrammaServizio(TServizio s)
{
    switch (s) {
    case TServizio::Servizi: return QStringLiteral("kp7-servizi");
    case TServizio::DuplicazioneDitta: return QStringLiteral("kp7-duplicazione-ditta");
    case TServizio::BackupDatabase:
    case TServizio::DatabaseUtilities: return QStringLiteral("kp7-database-utilities");
    case TServizio::ManutenzioniServizio: return QStringLiteral("kp7-manutenzioni");
    case TServizio::ManutenzioniAvanzate: return QStringLiteral("kp7-manutenzioni-avanzate");
    case TServizio::Importazione: return QString();
    }
    return QString();
}

QString FileServizio(TServizio s, const QString &cartellaProgramma)
{
    if (s == TServizio::Importazione) {
        try {
            TRegistro reg(TRadiceRegistro::Macchina);
            // A key that does not open or an exception ends in the empty string, so the caller
            // must be ready for an empty path.
            if (reg.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7Importazione"), false))
                return reg.LeggiStringa(QStringLiteral("EXEImport")).trimmed();
        } catch (const std::exception &) {
        }
        return QString();
    }
    const QString cartella =
        cartellaProgramma.isEmpty() ? QCoreApplication::applicationDirPath() : cartellaProgramma;
    // With "/opt/app" as the folder, Servizi gives "/opt/app/Servizi/kp7-servizi"; no extension is
    // added and the file's existence is not checked.
    return QDir(cartella).filePath(QStringLiteral("Servizi/") + NomeProgrammaServizio(s));
}

void DatiConnessioniServizio(TDatiServizio &d, const TXDatabase *azienda, const TXDatabase *login)
{
    // A null database leaves its fields in `d` untouched, so values from an earlier fill remain.
    if (azienda) {
        d.Server = azienda->GetParametro(tpServer);
        d.Database = azienda->GetParametro(tpDatabase);
        d.Utente = azienda->GetParametro(tpUserName);
        d.Password = azienda->GetParametro(tpPassword);
        d.Dizionario = azienda->PathDizionario();
    }
    if (login) {
        d.LoginServer = login->GetParametro(tpServer);
        d.LoginDatabase = login->GetParametro(tpDatabase);
        d.LoginUtente = login->GetParametro(tpUserName);
        d.LoginPassword = login->GetParametro(tpPassword);
    }
}

QString TraVirgolette(const QString &valore)
{
    QString v = valore;
    // Three quotes are how QProcess::splitCommand reads one literal quote: a"b becomes "a"""b". An
    // empty value still yields a pair of quotes and so keeps its place in the line.
    v.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString RigaComandoServizio(TServizio s, const TDatiServizio &d)
{
    const QString spazio = QStringLiteral(" ");
    const QString programma = TraVirgolette(d.Programma);
    switch (s) {
    case TServizio::Servizi:
    case TServizio::ManutenzioniServizio:
    case TServizio::ManutenzioniAvanzate:
    case TServizio::Importazione:
        return programma + spazio + TraVirgolette(d.Server) + spazio + TraVirgolette(d.Database) + spazio +
               TraVirgolette(d.Utente) + spazio + TraVirgolette(d.Password) + spazio + TraVirgolette(d.Dizionario) +
               spazio + QString::number(d.VersioneOffice);
    case TServizio::DuplicazioneDitta:
        return programma + spazio + QString::number(d.IdApplicazione) + spazio + TraVirgolette(d.RegPathBase) + spazio +
               QString::number(d.VersioneOffice) + spazio + TraVirgolette(d.ConfigName);
    // The company's Database sits between the login database and the login user; the other values
    // are the login connection's.
    case TServizio::BackupDatabase:
        return programma + spazio + TraVirgolette(d.LoginServer) + spazio + TraVirgolette(d.LoginDatabase) + spazio +
               TraVirgolette(d.Database) + spazio + TraVirgolette(d.LoginUtente) + spazio +
               TraVirgolette(d.LoginPassword) + spazio;
    case TServizio::DatabaseUtilities:
        return programma + spazio + TraVirgolette(d.ConfigName);
    }
    return QString();
}

QStringList ArgomentiServizio(TServizio s, const TDatiServizio &d)
{
    const QString versione = QString::number(d.VersioneOffice);
    // Each case must keep the values and order of the same case in RigaComandoServizio. Nothing is
    // quoted here, because each list element is already one argument.
    switch (s) {
    case TServizio::Servizi:
    case TServizio::ManutenzioniServizio:
    case TServizio::ManutenzioniAvanzate:
    case TServizio::Importazione:
        return {d.Programma, d.Server, d.Database, d.Utente, d.Password, d.Dizionario, versione};
    case TServizio::DuplicazioneDitta:
        return {d.Programma, QString::number(d.IdApplicazione), d.RegPathBase, versione, d.ConfigName};
    case TServizio::BackupDatabase:
        return {d.Programma, d.LoginServer, d.LoginDatabase, d.Database, d.LoginUtente, d.LoginPassword};
    case TServizio::DatabaseUtilities:
        return {d.Programma, d.ConfigName};
    }
    return {};
}

// The first element is the program, the rest its arguments. The call does not wait for the service
// to end, so the exception reports only an empty list or a failed start, not a later error of the
// service.
void AvviaServizio(const QStringList &argomenti)
{
    // The arguments go as they are: a blank or empty value cannot shift the ones after it.
    if (argomenti.isEmpty() || !QProcess::startDetached(argomenti.first(), argomenti.mid(1)))
        throw EXError(QStringLiteral("Errore in esecuzione programma di servizio!"));
}

// Follows two steps in the ini file. For prefix 7, the key "Last" of section "7_A_Last" names the
// latest patch, say "7_A12", and that name is the key to look up in "7_A_List". Any step that
// fails returns an invalid QDate.
QDate DataUltimaPatch(const QString &filePatch, int prefissoVersione)
{
    if (!QFileInfo(filePatch).isFile())
        return QDate();
    const TIniFile ini(filePatch);
    const QString prefisso = QString::number(prefissoVersione) + QStringLiteral("_A");
    const QString ultimo = ini.ReadString(prefisso + QStringLiteral("_Last"), QStringLiteral("Last"), QString());
    // Also catches a missing entry, since the empty default cannot start with the prefix.
    if (!ultimo.startsWith(prefisso, Qt::CaseSensitive))
        return QDate();
    QString testo = ini.ReadString(prefisso + QStringLiteral("_List"), ultimo, QString());
    // Only the part before " alle ore " is converted; a text without it is taken whole.
    const qsizetype ore = testo.indexOf(QStringLiteral(" alle ore "));
    if (ore >= 0)
        testo = testo.left(ore);
    TDateTime data = 0;
    if (!TryStrToDate(testo.trimmed(), data))
        return QDate();
    return QDateDaData(data);
}

QString FilePatch()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // Only the last extension is dropped: "prog.1.exe" gives "prog.1.Patch", in the program's own
    // folder.
    return exe.absoluteDir().filePath(exe.completeBaseName() + QStringLiteral(".Patch"));
}
