/*
 * Finds the user's and the system's folders through Qt and the environment, and makes temporary
 * files in a folder private to the user. Temp is the base of the second half: it yields a folder
 * only after checking owner and permissions, and the functions that create files give up on an
 * empty answer. Files from CreaFileTemporaneo are also entered in one registry for the whole
 * process, which deletes them at a normal exit or when RimuoviFileTemporanei is called. Those from
 * NomeFileTemporaneo are not entered there, so their caller must delete them.
 */
#include "platform/cartelle_speciali.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryFile>

#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace {
// An empty path stays empty: adding the slash would turn "no such folder" into "/", the root of
// the file system.
QString ConSeparatore(QString c)
{
    if (!c.isEmpty() && !c.endsWith(QLatin1Char('/')))
        c += QLatin1Char('/');
    return c;
}
// The files to remove at the end, held by a static whose destructor runs when the process ends
// normally (return from main or exit()).
struct TFileTemporanei {
    // Guards Nomi, which CreaFileTemporaneo extends and Rimuovi empties, possibly from different
    // threads.
    QMutex Blocco;
    QStringList Nomi;
    ~TFileTemporanei() { Rimuovi(); }
    void Rimuovi()
    {
        // Held through the whole loop, so a name being added waits and is not lost in the clear().
        QMutexLocker l(&Blocco);
        for (const QString &n : std::as_const(Nomi))
            QFile::remove(n);
        // With the list emptied, the destructor's run after an explicit RimuoviFileTemporanei
        // deletes only files made in between.
        Nomi.clear();
    }
};

// Built at the first call and destroyed at a normal exit; a process that ends by a signal or
// _exit() leaves its files on disk.
TFileTemporanei &FileTemporanei()
{
    static TFileTemporanei f;
    return f;
}
}  // namespace

TCartelleSpeciali &CartelleSpeciali()
{
    static TCartelleSpeciali c;
    return c;
}

QString TCartelleSpeciali::ApplData() const
{
    return ConSeparatore(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString TCartelleSpeciali::ApplDataComune() const
{
    const QString utente = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt lists the user's own folder along with the system ones, so that one is skipped. With
    // "/home/u/.local/share" and "/usr/local/share" the answer is "/usr/local/share/"; with no
    // other entry it is empty.
    for (const QString &c : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (c != utente)
            return ConSeparatore(c);
    return QString();
}

QString TCartelleSpeciali::DocsComuni() const { return QString(); }
QString TCartelleSpeciali::Programmi() const { return QString(); }
QString TCartelleSpeciali::ProgrammiComuni() const { return QString(); }
QString TCartelleSpeciali::System() const { return QString(); }
QString TCartelleSpeciali::Windows() const { return QString(); }

QString TCartelleSpeciali::ApplDataLocale() const
{
    return ConSeparatore(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
}

// The folder given through SetCartellaDocumentiUtente counts only while it exists. Once it is
// found missing, the system's Documents folder overwrites it in the field, so the earlier choice
// does not come back by itself when the folder reappears.
QString TCartelleSpeciali::Docs() const
{
    if (!FCartellaDocumentiUtente.isEmpty() && QDir(FCartellaDocumentiUtente).exists())
        return ConSeparatore(FCartellaDocumentiUtente);
    FCartellaDocumentiUtente = ConSeparatore(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    return FCartellaDocumentiUtente;
}

namespace {
// The session's runtime folder, else one of the user's own under the cache folder; never a folder
// in the shared temporary folder, where another user may have made it first or can look in.
QString CartellaRuntime(bool *propria = nullptr)
{
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Tells Temp whether the folder is the program's own fallback, the only one it may create.
    if (propria)
        *propria = xdg.isEmpty();
    if (!xdg.isEmpty())
        return QDir::cleanPath(xdg);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return cache.isEmpty() ? QString() : QDir::cleanPath(cache + QStringLiteral("/KP7Lirra/runtime"));
}

// Mode 0700: the owner needs the execute bit too, to enter the folder.
constexpr QFile::Permissions SoloUtente = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The whole test of a private folder: a real directory, owned by the effective user, with all
// three owner bits and none for group or others. So 0700 passes, while 0750 and 0600 both fail.
bool CartellaRiservata(const QString &cartella)
{
    const QFileInfo info(cartella);
    // isDir follows a link to its target, so links have to be ruled out separately.
    if (info.isSymLink() || !info.isDir() || info.ownerId() != uint(geteuid()))
        return false;
    const QFile::Permissions altri = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                     QFile::WriteOther | QFile::ExeOther;
    return (info.permissions() & altri) == 0 && (info.permissions() & SoloUtente) == SoloUtente;
}
} // namespace

// Checks the folder anew at each call, so a change of owner or permissions shows at the next one.
// A folder named by XDG_RUNTIME_DIR is taken as it is or refused, never created or altered.
QString TCartelleSpeciali::Temp() const
{
    bool propria = false;
    const QString cartella = CartellaRuntime(&propria);
    if (cartella.isEmpty())
        return QString();
    // mkpath obeys the umask (022 would give 0755), so the mode is set right after creation. A
    // fallback folder that already exists keeps its permissions and has to pass the check below.
    if (propria && !QFileInfo::exists(cartella) && QDir().mkpath(cartella))
        QFile::setPermissions(cartella, SoloUtente);
    return CartellaRiservata(cartella) ? ConSeparatore(cartella) : QString();
}

// Meant to be called after Temp has returned an empty text: it creates nothing, and with a sound
// folder it would fall through to the last message, about permissions.
QString TCartelleSpeciali::MotivoTempMancante() const
{
    const QString cartella = CartellaRuntime();
    const QFileInfo info(cartella);
    const QString nome = QDir::toNativeSeparators(cartella);
    const QString rimedio = QStringLiteral(" Impostare XDG_RUNTIME_DIR su una cartella propria dell'utente, con i "
                                           "permessi 0700.");
    if (cartella.isEmpty())
        return QStringLiteral("Non è stata trovata una cartella di runtime per l'utente.") + rimedio;
    // Comes before the owner test because a missing file has no real owner id and would be
    // reported as belonging to another user.
    if (!info.exists())
        return QStringLiteral("La cartella di runtime \"%1\" non esiste e non è stato possibile crearla.").arg(nome) +
               rimedio;
    if (info.isSymLink() || info.ownerId() != uint(geteuid()))
        return QStringLiteral("La cartella di runtime \"%1\" appartiene a un altro utente: il programma non vi tiene "
                              "i suoi file di lavoro.")
                   .arg(nome) +
               rimedio;
    if (!info.isDir())
        return QStringLiteral("\"%1\" non è una cartella: il programma non vi può tenere i suoi file di lavoro.").arg(nome) +
               rimedio;
    return QStringLiteral("La cartella di runtime \"%1\" non è riservata all'utente (permessi diversi da 0700): il "
                          "programma non vi tiene i suoi file di lavoro.")
               .arg(nome) +
           rimedio;
}

QString TCartelleSpeciali::ZEVCommonDll() const
{
    QSettings s(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Zentrova"),
                QStringLiteral("Common"));
    // A missing value reads as an empty text and stays so, which is how GetCommonDllName knows
    // that no folder is configured.
    return ConSeparatore(s.value(QStringLiteral("DllPath")).toString());
}

QString TCartelleSpeciali::NomeComputer() const { return QSysInfo::machineHostName(); }

QString TCartelleSpeciali::NomeUtente() const
{
    // Looking the account up walks the system's user database every time (a terminal's reading asks
    // for it at each reading): the name is kept for the effective user it was read for.
    static std::mutex guardia;
    // No account has the id -1, so the first call always misses the kept name.
    static uid_t letto = static_cast<uid_t>(-1);
    static QString nome;
    const uid_t utente = geteuid();
    {
        // The block ends before getpwuid, so a slow lookup does not hold up other threads; at
        // worst two of them look up the same user and store the same name.
        const std::lock_guard<std::mutex> chiave(guardia);
        if (letto == utente)
            return nome;
    }
    if (const passwd *pw = getpwuid(utente); pw && pw->pw_name) {
        const QString trovato = QString::fromLocal8Bit(pw->pw_name);
        const std::lock_guard<std::mutex> chiave(guardia);
        letto = utente;
        nome = trovato;
        return trovato;
    }
    // This fallback is not kept: the next call tries the user database again.
    return qEnvironmentVariable("USER");
}

QString TCartelleSpeciali::GetCommonDllName(const QString &dllName) const
{
    const QString cartella = ZEVCommonDll();
    if (!cartella.isEmpty() && QFileInfo::exists(cartella + dllName))
        return cartella + dllName;
    // A bare name leaves the search for the library to whoever loads it.
    return dllName;
}

QString TCartelleSpeciali::NomeFileTemporaneo(const QString &prefisso, const QString &subPath) const
{
    // An absolute subPath replaces the temporary folder, a relative one is added to it:
    // "/run/user/1000/" with "stampe" becomes "/run/user/1000/stampe/". The subfolder must already
    // exist, as it is not created here.
    QString cartella = Temp();
    if (!subPath.isEmpty()) {
        if (QDir::isAbsolutePath(subPath))
            cartella = subPath;
        else if (!cartella.isEmpty())
            cartella += subPath;
    }
    // Without a temporary folder a relative name would land in the working folder.
    if (cartella.isEmpty())
        return QString();
    cartella = ConSeparatore(cartella);
    if (!QDir(cartella).exists())
        return QString();
    const QString testa = prefisso.left(3);
    // With prefix "Fattura" and the number 0x1A2B the name is "Fat1A2B.TMP". One prefix has 65536
    // possible numbers, and after 1000 failed draws the answer is empty.
    for (int tentativo = 0; tentativo < 1000; ++tentativo) {
        const QString nome = cartella + testa +
                             QString::number(QRandomGenerator::global()->bounded(0x10000u), 16).toUpper() +
                             QStringLiteral(".TMP");
        QFile f(nome);
        // NewOnly refuses an existing name, so two callers never get the same file.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return nome;
        // Another draw helps only when the name was taken; a different kind of error with no such
        // file present ends the search at once.
        if (f.error() != QFileDevice::OpenError && !QFileInfo::exists(nome))
            return QString();
    }
    return QString();
}

// Lets NomeFileTemporaneo find a unique name by creating a file, then puts a folder in the file's
// place under the same path. The result has no final slash, unlike the folders returned above.
QString TCartelleSpeciali::NomeCartellaTemporanea(const QString &prefisso, const QString &subPath) const
{
    const QString nome = NomeFileTemporaneo(prefisso, subPath);
    if (nome.isEmpty())
        return QString();
    QFile::remove(nome);
    QDir().mkpath(nome);
    return nome;
}

QString CreaFileTemporaneo(const QString &modello, QString *errore)
{
    auto fallito = [errore](const QString &motivo) {
        if (errore)
            *errore = motivo;
        return QString();
    };
    const QString cartella = CartelleSpeciali().Temp();
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        return fallito(QStringLiteral("cartella temporanea dell'utente non disponibile"));
    // The registry is made before the file, so that it outlives nothing it must remove.
    TFileTemporanei &registro = FileTemporanei();
    // Only the file name of the model is used, so a path in it cannot lead out of the private
    // folder: "../x/ElencoXXXXXX.xls" counts as "ElencoXXXXXX.xls".
    QTemporaryFile t(cartella + QFileInfo(modello).fileName());
    // The file must outlive this local object; from here on every failure has to delete it by
    // hand.
    t.setAutoRemove(false);
    if (!t.open())
        return fallito(t.errorString());
    const QString nome = t.fileName();
    if (!t.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // Read before remove(), which may change the error text.
        const QString motivo = t.errorString();
        t.remove();
        return fallito(motivo);
    }
    t.close();
    // Taken only now, so that creating the file does not block other threads.
    QMutexLocker l(&registro.Blocco);
    registro.Nomi.append(nome);
    return nome;
}

void RimuoviFileTemporanei() { FileTemporanei().Rimuovi(); }

QString LeggiNomeSessione() { return qEnvironmentVariable("SESSIONNAME").trimmed(); }
