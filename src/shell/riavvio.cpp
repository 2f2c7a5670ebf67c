/*
 * Hands the current login over to the next run of the program. RunAutoRestart writes a ticket and
 * then launches the restart program with the same values on its command line; in the new run
 * ParametroRiavvio picks out the switch, and InitRecord fills the shared record once
 * ConsumaBigliettoRiavvio has found and deleted the matching ticket. The two runs meet through a
 * small JSON file in the Temp folder, so its name prefix, its keys and the whole-day date must
 * stay the same in the writer and the reader.
 */
#include "shell/riavvio.h"

#include "base/formato.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/programmi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr qint64 kValiditaBigliettoMs = 2 * 60 * 1000;
constexpr qint64 kDimensioneMassimaBiglietto = 4096;

// Tickets start with the executable's own file name, "kp7" giving "kp7.riavvio.", so differently
// named programs sharing the folder look for their own tickets.
QString PrefissoBiglietto() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".riavvio."); }

QString Virgolettato(QString s) { return s.replace(QLatin1Char('"'), QStringLiteral("\"\"\"")); }

// The command line carries a date without a time, so 45000.75 and 45000 must count as the same
// day: both give 45000.
int GiornoDi(TDateTime d) { return int(std::floor(d)); }

// Only a regular file of this user that nobody else may read or write is a ticket.
bool FileDelUtente(const QString &nome)
{
    // lstat describes the entry itself, so a symbolic link fails S_ISREG even when its target is a
    // regular file.
    struct stat st {};
    const QByteArray n = QFile::encodeName(nome);
    if (::lstat(n.constData(), &st) != 0)
        return false;
    // The mask 077 covers group and others: mode 0600 leaves 0 and passes, 0640 leaves 040 and
    // fails.
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
           st.st_size <= kDimensioneMassimaBiglietto;
}
}  // namespace

TXAutoLoginInfo &AutoLoginInfo()
{
    static TXAutoLoginInfo info;
    return info;
}

QString ParametroRiavvio(const QStringList &parametri)
{
    for (const QString &p : parametri)
        if (p.startsWith(QLatin1String("/R:"), Qt::CaseInsensitive))
            return p;
    return QString();
}

void TXAutoLoginInfo::InitRecord(const QString &testo)
{
    AutoLogin = false;
    if (testo.isEmpty() || !testo.startsWith(QLatin1String("/R:"), Qt::CaseInsensitive))
        return;
    // Empty parts are kept so that positions do not shift: "/R:A;5;;31/12/2024" still gives four
    // parts, with an empty company.
    const QStringList parti = testo.mid(3).split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parti.size() != 4)
        return;
    TDateTime data = 0;
    if (!TryStrToDate(parti[3], data))
        return;
    const int utente = StrToIntDef(parti[1], 0);
    // This check comes last because success deletes the ticket: a malformed parameter or date has
    // already returned and leaves it unused.
    if (!ConsumaBigliettoRiavvio(parti[0], utente, parti[2], data))
        return;
    CurrentConfigName = parti[0];
    IdUtente = utente;
    IdDitta = parti[2];
    DataCorrente = data;
    AutoLogin = true;
}

QString TXAutoLoginInfo::GetRestartProgramName()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral("Restart");
}

bool TXAutoLoginInfo::RunAutoRestart(const QString &configName)
{
    const QString programma = GetRestartProgramName();
    if (!QFileInfo(programma).isExecutable())
        return false;
    const TUtenteCorrente &u = UtenteCorrente();
    const QString biglietto = ScriviBigliettoRiavvio(configName, u.Codice, u.DatiDitta.Id, u.Data);
    if (biglietto.isEmpty())
        return false;
    const QString riga = RigaComandoRiavvio(programma, configName, u.Codice, u.DatiDitta.Id, DateToStr(u.Data),
                                            QCoreApplication::arguments().mid(1), QCoreApplication::applicationPid());
    if (EseguiProgramma(riga, QString(), false, vpNascosto, false, 0))
        return true;
    // The ticket has to exist before the launch, since the new process looks for it; after a
    // failed launch it would stay valid until it expired.
    QFile::remove(biglietto);
    return false;
}

QString RigaComandoRiavvio(const QString &programma, const QString &configName, int idUtente, const QString &idDitta,
                           const QString &data, const QStringList &parametri, qint64 pid)
{
    QString valore = configName + QLatin1Char(';') + QString::number(idUtente) + QLatin1Char(';') + idDitta +
                     QLatin1Char(';') + data;
    // An old "/R:" is dropped so that the new login replaces it. With A, 5, 01, 31/12/2024, the
    // parameters "/R:x" and "/K", and process 77, the tail is /R:"A;5;01;31/12/2024;/K" /H:77.
    for (const QString &p : parametri)
        if (!p.startsWith(QLatin1String("/R:"), Qt::CaseInsensitive))
            valore += QLatin1Char(';') + p;
    return QLatin1Char('"') + Virgolettato(programma) + QStringLiteral("\" /R:\"") + Virgolettato(valore) +
           QStringLiteral("\" /H:") + QString::number(pid);
}

QString ScriviBigliettoRiavvio(const QString &configName, int idUtente, const QString &idDitta, TDateTime data,
                               const QDateTime &creato)
{
    const QString cartella = CartelleSpeciali().Temp();
    if (cartella.isEmpty())
        return QString();
    QJsonObject o;
    o.insert(QStringLiteral("Configurazione"), configName);
    o.insert(QStringLiteral("Utente"), idUtente);
    o.insert(QStringLiteral("Ditta"), idDitta);
    o.insert(QStringLiteral("Data"), GiornoDi(data));
    o.insert(QStringLiteral("Creato"),
             (creato.isValid() ? creato : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch());
    const QByteArray testo = QJsonDocument(o).toJson(QJsonDocument::Compact);
    for (int tentativo = 0; tentativo < 10; ++tentativo) {
        const QString nome = cartella + PrefissoBiglietto() +
                             QString::number(QRandomGenerator::system()->generate64(), 16);
        QFile f(nome);
        // NewOnly refuses an existing name, and the next round draws another random one. The
        // permissions are given at creation, so the file is not readable by others even for a
        // moment.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            continue;
        // The flush brings out write errors such as a full disk before the name is handed back. A
        // failed write ends the attempt at once; the retries are for failed opens.
        if (f.write(testo) == testo.size() && f.flush())
            return nome;
        f.close();
        QFile::remove(nome);
        return QString();
    }
    return QString();
}

bool ConsumaBigliettoRiavvio(const QString &configName, int idUtente, const QString &idDitta, TDateTime data)
{
    const QString cartella = CartelleSpeciali().Temp();
    if (cartella.isEmpty())
        return false;
    const qint64 adesso = QDateTime::currentDateTimeUtc().toMSecsSinceEpoch();
    const QStringList nomi = QDir(cartella).entryList({PrefissoBiglietto() + QLatin1Char('*')}, QDir::Files | QDir::System);
    for (const QString &n : nomi) {
        const QString nome = cartella + n;
        if (!FileDelUtente(nome))
            continue;
        QFile f(nome);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject o = QJsonDocument::fromJson(f.read(kDimensioneMassimaBiglietto)).object();
        f.close();
        const qint64 eta = adesso - o.value(QStringLiteral("Creato")).toInteger(-1);
        // A missing "Creato" reads as -1, which makes the age huge, and a time in the future makes
        // it negative; both are removed like an expired ticket. An age of exactly 120000 ms still
        // passes.
        if (o.isEmpty() || eta < 0 || eta > kValiditaBigliettoMs) {
            QFile::remove(nome);
            continue;
        }
        // A valid ticket with other values is left in place, as it may belong to another restart
        // under way. The defaults -1 and INT64_MIN keep a missing user or date from matching
        // ordinary values.
        if (o.value(QStringLiteral("Configurazione")).toString() == configName &&
            o.value(QStringLiteral("Utente")).toInteger(-1) == idUtente &&
            o.value(QStringLiteral("Ditta")).toString() == idDitta &&
            o.value(QStringLiteral("Data")).toInteger(INT64_MIN) == GiornoDi(data))
            // Whoever removes it first uses it: two processes never both log in with one ticket.
            return QFile::remove(nome);
    }
    return false;
}
