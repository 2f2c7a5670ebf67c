/*
 * Collects support information as ready-made strings, without touching widgets. TXOSVersion
 * describes the running system from os-release, the kernel version and the environment, or is
 * filled from Windows registry values; OSVersion keeps one such description for the process.
 * RaccogliDatiSysInfo joins that with the current company, the "GlobalDatabase" connection, the
 * executable's file data and the spool folders. ModuliCartella and OrdinaModuli separately produce
 * the list of shared libraries in a folder and put it in display order.
 */
#include "shell/sys_info.h"

#include "base/formato.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ui/spool.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSysInfo>

#include <algorithm>

namespace {

// Text that is not wholly a number counts as 0, as does an empty part, so a short or odd version
// string still gives usable numbers.
int NumeroDa(const QString &s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// A file that cannot be opened gives an empty text, which sends the constructor on to its next
// source. Reading stops at 64 KB.
QString LeggiTesto(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.read(64 * 1024));
}

}  // namespace

bool SessioneRemota(const QMap<QString, QString> &ambiente)
{
    if (!ambiente.value(QStringLiteral("SSH_CONNECTION")).isEmpty() ||
        !ambiente.value(QStringLiteral("SSH_CLIENT")).isEmpty() || !ambiente.value(QStringLiteral("SSH_TTY")).isEmpty())
        return true;
    // "host:0" or "localhost:10.0" (forwarded through SSH) is shown on another machine; ":0" and a
    // unix socket path are local.
    const QString display = ambiente.value(QStringLiteral("DISPLAY"));
    // The last colon separates host and display: "host:10.0" gives 4, with "host" before it. ":0"
    // gives 0 and a text without a colon gives -1, so neither passes the test for a host name.
    const int duePunti = display.lastIndexOf(QLatin1Char(':'));
    if (duePunti > 0 && !display.startsWith(QLatin1Char('/')) && display.left(duePunti) != QLatin1String("unix"))
        return true;
    return false;
}

QString NomeDistribuzione(const QString &osRelease)
{
    for (const QString &riga : osRelease.split(QLatin1Char('\n'))) {
        if (!riga.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        // 12 is the length of "PRETTY_NAME=". Trimming also takes off a carriage return left by
        // the split at line feeds.
        QString v = riga.mid(12).trimmed();
        // Quotes come off only as a matching pair, and the length test keeps a lone quote
        // character from being taken for both ends.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return QString();
}

// The name comes from the first source that yields one: /etc/os-release, then /usr/lib/os-release,
// then Qt's own description. The service pack fields stay 0 here, so Nome and ToString add no "SP"
// for the running system.
TXOSVersion::TXOSVersion()
{
    FName = NomeDistribuzione(LeggiTesto(QStringLiteral("/etc/os-release")));
    if (FName.isEmpty())
        FName = NomeDistribuzione(LeggiTesto(QStringLiteral("/usr/lib/os-release")));
    if (FName.isEmpty())
        FName = QSysInfo::prettyProductName();
    // "6.1.0-18-amd64": major, minor and the third number as the build.
    const QStringList parti = QSysInfo::kernelVersion().split(QRegularExpression(QStringLiteral("[.-]")));
    // value() returns an empty string past the end of the list, so a missing part becomes 0.
    // "6.8-rc1" gives 6, 8 and 0, because "rc1" is not a number.
    FMajor = NumeroDa(parti.value(0));
    FMinor = NumeroDa(parti.value(1));
    FBuild = NumeroDa(parti.value(2));
    const bool a64 = QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
    FIs64Bit = a64;
    FIs32Bit = !a64;
    // The environment is copied into a plain map because SessioneRemota works on one, which lets
    // it judge any set of variables and not just this process's.
    QMap<QString, QString> ambiente;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &k : env.keys())
        ambiente.insert(k, env.value(k));
    FIsTerminalSession = SessioneRemota(ambiente);
}

// Fills name, version, build and service pack; the bit flags and FIsTerminalSession keep the
// values they had. An empty map returns before any field is changed.
bool TXOSVersion::ImpostaDaRegistro(const QMap<QString, QString> &valori)
{
    if (valori.isEmpty())
        return false;
    FName = valori.value(QStringLiteral("ProductName"));
    const QString versione = valori.value(QStringLiteral("CurrentVersion"));
    FMajor = NumeroDa(versione.section(QLatin1Char('.'), 0, 0));
    FMinor = NumeroDa(versione.section(QLatin1Char('.'), 1, 1));
    FBuild = NumeroDa(valori.value(QStringLiteral("CurrentBuildNumber")));
    // The service pack is the number at the very end: "Service Pack 2" gives 2, and a missing
    // value or one without final digits gives 0.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(\\d+)$")).match(valori.value(QStringLiteral("CSDVersion")));
    FServicePackMajor = m.hasMatch() ? m.captured(1).toInt() : 0;
    FServicePackMinor = 0;
    // Windows 11 still calls itself Windows 10 in "ProductName", and its builds start at 22000:
    // "Windows 10 Pro" with build 22631 becomes "Windows 11 Pro". The spaces around the number
    // restrict the change to names with an edition after it. FBuild must already be set at this
    // point.
    if (FName.contains(QLatin1String(" 10 ")) && FBuild > 21999)
        FName.replace(QLatin1String(" 10 "), QLatin1String(" 11 "));
    FFromRegistry = true;
    return true;
}

QString TXOSVersion::NomeWindows(int major, int minor, bool server, bool is64, bool r2)
{
    // Up to version 4 the server flag plays no part: 4 and 0 give "Windows 4.0".
    if (major <= 4)
        return QStringLiteral("Windows %1.%2").arg(major).arg(minor);
    // The numbered name is the fallback for pairs not listed below, so 6 and 4 give "Windows 6.4",
    // or "Windows Server 6.4" for a server.
    QString nome = server ? QStringLiteral("Windows Server %1.%2").arg(major).arg(minor)
                          : QStringLiteral("Windows %1.%2").arg(major).arg(minor);
    const auto coppia = [&](const char *w, const char *s) { nome = QLatin1String(server ? s : w); };
    // 5.0 and 5.1 have one name whether server or not. 5.2 is the one case that looks at is64 and
    // r2: a 64-bit workstation is Windows XP, anything else a Server 2003 with or without "R2".
    if (major == 5 && minor == 0)
        nome = QStringLiteral("Windows 2000");
    else if (major == 5 && minor == 1)
        nome = QStringLiteral("Windows XP");
    else if (major == 5 && minor == 2)
        nome = (!server && is64) ? QStringLiteral("Windows XP")
               : r2              ? QStringLiteral("Windows Server 2003 R2")
                                 : QStringLiteral("Windows Server 2003");
    else if (major == 6 && minor == 0)
        coppia("Windows Vista", "Windows Server 2008");
    else if (major == 6 && minor == 1)
        coppia("Windows 7", "Windows Server 2008 R2");
    else if (major == 6 && minor == 2)
        coppia("Windows 8", "Windows Server 2012");
    else if (major == 6 && minor == 3)
        coppia("Windows 8.1", "Windows Server 2012 R2");
    else if (major == 10 && minor == 0)
        coppia("Windows 10 Insider Preview", "Windows Server Technical Preview");
    return nome;
}

// A service pack of 0 is left out: "Windows 7" with pack 1 on 64 bits reads "Windows 7 SP1 (64
// bit)".
QString TXOSVersion::Nome() const
{
    QString s = FName;
    if (FServicePackMajor > 0)
        s += QStringLiteral(" SP") + QString::number(FServicePackMajor);
    return s + (FIs64Bit ? QStringLiteral(" (64 bit)") : QStringLiteral(" (32 bit)"));
}

QString TXOSVersion::Versione() const
{
    return QStringLiteral("Versione %1.%2, Build %3").arg(FMajor).arg(FMinor).arg(FBuild);
}

// One line for the whole description: name "Debian", numbers 6, 1 and 0 on 64 bits give "Debian
// (Versione 6.1, Build 0, 64 bit)".
QString TXOSVersion::ToString() const
{
    const QString sp = FServicePackMajor > 0 ? QStringLiteral(" SP") + QString::number(FServicePackMajor) : QString();
    return QStringLiteral("%1%2 (Versione %3.%4, Build %5, %6 bit)")
        .arg(FName, sp)
        .arg(FMajor)
        .arg(FMinor)
        .arg(FBuild)
        .arg(FIs64Bit ? QStringLiteral("64") : QStringLiteral("32"));
}

const TXOSVersion &OSVersion()
{
    // Built at the first call, so later changes to the environment or to the os-release files do
    // not show until the program restarts.
    static const TXOSVersion versione;
    return versione;
}

void LeggiDatiFile(const QString &nomeFile, QString &dataModifica, QString &dimensione)
{
    // Both results are set before the open, so the early return leaves "N/D" in each and no old
    // text of the caller's survives.
    dataModifica = dimensione = QStringLiteral("N/D");
    QFile f(nomeFile);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QFileInfo fi(f);
    dataModifica = fi.lastModified().toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    // The whole size: files past 4 GB are shown as they are.
    dimensione = FormatFloat(QStringLiteral("#,##0"), static_cast<double>(f.size()));
}

// The texts begin with a space of their own, matching what the helper in RaccogliDatiSysInfo puts
// before the other fields; that is why edTipoServer is assigned without it.
QString DescrizioneTipoServer(int tipoDataBase)
{
    switch (tipoDataBase) {
    case tdbSQLServer:
        return QStringLiteral(" SQL Server");
    case tdbDB2:
        return QStringLiteral(" IBM DB2");
    case tdbOracle:
        return QStringLiteral(" Oracle");
    case tdbSQLite:
    case tdbLocale:
        return QStringLiteral(" SQLite");
    default:
        return QStringLiteral(" N/D");
    }
}

// Cutting at the carriage return first and then at the line feed handles either line ending:
// "A\r\nB" and "A\nB" both give "A".
QString PrimaRigaVersione(const QString &risposta)
{
    return risposta.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0);
}

TDatiSysInfo RaccogliDatiSysInfo(const QString &versione, const QString &eseguibile)
{
    TDatiSysInfo d;
    // The return type is spelled out so that the lambda gives a real QString even where + builds a
    // lazy expression referring to its operands.
    const auto spazio = [](const QString &s) -> QString { return QLatin1Char(' ') + s; };
    const TUtenteCorrente &uc = UtenteCorrente();
    d.edArchivi = spazio(uc.DatiDitta.Id + QStringLiteral(" - ") + uc.DatiDitta.Descrizione);

    TXDatabase *db = nullptr;
    // The search ends at the first database of that name, in any case. If there is none, the
    // dictionary and server fields stay empty.
    for (int i = 0; i < ZEVSession().Count() && !db; ++i) {
        TXDatabase *c = ZEVSession().GetDatabaseByIndex(i);
        if (c && c->DatabaseName().compare(QLatin1String("GlobalDatabase"), Qt::CaseInsensitive) == 0)
            db = c;
    }
    if (db) {
        const QString diz = db->PathDizionario();
        // The path may hold two dictionaries split at the first semicolon: "A;B" fills
        // edDizionario with " A" and edDizionarioC with " B". Without a semicolon the second field
        // stays empty.
        const int pv = diz.indexOf(QLatin1Char(';'));
        d.edDizionario = spazio(pv < 0 ? diz : diz.left(pv));
        if (pv >= 0)
            d.edDizionarioC = spazio(diz.mid(pv + 1));
        d.edServerNome = spazio(db->GetParametro(tpServer));
        d.edDatabase = spazio(db->GetParametro(tpDatabase));
        d.edNomeUtente = spazio(db->GetParametro(tpUserName));
        d.edTipoServer = DescrizioneTipoServer(db->TipoDataBase());
        // The server is asked for its version only over a connection already open; otherwise
        // edVersioneS stays empty and the other fields are still filled.
        if (db->Connected()) {
            const QString sql = IsSQLite(db->TipoDataBase()) ? QStringLiteral("SELECT 'SQLite ' || sqlite_version()")
                                                              : QStringLiteral("SELECT @@version");
            d.edVersioneS = spazio(PrimaRigaVersione(db->ValoreSQL(sql).toString()));
        }
    }
    // 9 is the length of "Versione " with its space, so "Versione 7.1" is shown as " 7.1". The
    // caller's text has to begin with that word.
    d.edVersione = spazio(versione.mid(9));
    QString data, dim;
    LeggiDatiFile(eseguibile, data, dim);
    d.edData = spazio(data);
    d.edDimensione = spazio(dim + QStringLiteral(" Byte"));
    d.edEXEPath = spazio(QDir::toNativeSeparators(QFileInfo(eseguibile).absolutePath()));
    d.edSistemaO = spazio(OSVersion().Nome() +
                          (OSVersion().FIsTerminalSession ? QStringLiteral(" (sessione terminal)") : QString()));
    d.edVersioneSO = spazio(OSVersion().Versione());
    d.edSpoolPub = spazio(CartellaSpoolPubblica());
    d.edSpoolPriv = spazio(CartellaSpoolPrivata());
    return d;
}

QList<TModuloInfo> ModuliCartella(const QString &cartella, int immagine)
{
    QList<TModuloInfo> moduli;
    // The end anchor allows nothing but dotted numbers after ".so": "libx.so.1.2" gives "libx" and
    // ".1.2", while "libx.so.bak" is skipped.
    static const QRegularExpression so(QStringLiteral("^(.+)\\.so((?:\\.\\d+)*)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // Symbolic links to files are listed too, so "libx.so" and "libx.so.1" make two entries with
    // the same name.
    const QFileInfoList voci = QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : voci) {
        const QRegularExpressionMatch m = so.match(fi.fileName());
        if (!m.hasMatch())
            continue;
        TModuloInfo mi;
        mi.Nome = m.captured(1);
        LeggiDatiFile(fi.absoluteFilePath(), mi.UltimaModifica, mi.Dimensione);
        // The version a shared library carries is the one after ".so" in its name.
        mi.VersioneFile = m.captured(2).mid(1);
        // The short version is the first number of the full one: "1.2.3" gives "1". A library
        // without a number has both empty.
        mi.Versione = mi.VersioneFile.section(QLatin1Char('.'), 0, 0);
        mi.Immagine = immagine;
        moduli.append(mi);
    }
    return moduli;
}

void OrdinaModuli(QList<TModuloInfo> &moduli)
{
    // The sort is stable, so libraries whose names are equal but for case keep the order in which
    // the folder listing gave them.
    std::stable_sort(moduli.begin(), moduli.end(), [](const TModuloInfo &a, const TModuloInfo &b) {
        if (a.Immagine != b.Immagine)
            return a.Immagine < b.Immagine;
        return a.Nome.compare(b.Nome, Qt::CaseInsensitive) < 0;
    });
}
