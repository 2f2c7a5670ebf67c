/*
 * Limits how many instances of the program run by holding one-byte write locks on files, either
 * numbered slot files or one lock file. The limit read from the command line bounds the slot
 * search, and at zero or below no slot is given. A lock lives as long as its descriptor, so the
 * paths that succeed return without closing it, while those that lose the lock close theirs. The
 * first slot NumeroSessione obtains is remembered for the process.
 */
#include "platform/sessioni.h"

#include "base/formato.h"
#include "base/ui_services.h"
#include "platform/cartelle_speciali.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int kSessioniPredefinite = 99;

// O_NOFOLLOW makes the open fail when the last path component is a symbolic link, and O_CLOEXEC
// keeps the descriptor, and so the lock, out of programs started with exec.
int ApriFileBlocco(const QString &nome, int flagAggiunti)
{
    const QByteArray n = QFile::encodeName(nome);
    return ::open(n.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | flagAggiunti, 0600);
}

// An open file description lock: it belongs to this descriptor, so another descriptor of the same
// process conflicts with it, and closing any other descriptor of the file does not drop it.
bool BloccaByte(int fd, off_t inizio, off_t lunghezza)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = inizio;
    fl.l_len = lunghezza;
    // The kernel refuses an open file description lock with EINVAL unless l_pid is 0.
    fl.l_pid = 0;
    int r;
    // F_OFD_SETLK does not wait: a lock held elsewhere gives -1 at once, and only an interrupted
    // call is repeated.
    do
        r = ::fcntl(fd, F_OFD_SETLK, &fl);
    while (r == -1 && errno == EINTR);
    return r == 0;
}
}  // namespace

int MaxSessioni(const QStringList &parametri)
{
    for (const QString &p : parametri)
        if (p.left(4).toUpper() == QLatin1String("/TS="))
            return StrToIntDef(p.mid(4, 251), kSessioniPredefinite);
    return kSessioniPredefinite;
}

int MaxSessioni()
{
    const QStringList a = QCoreApplication::arguments();
    return MaxSessioni(a.mid(1));
}

bool SessioniAbilitate() { return MaxSessioni() > 0; }

QString NomeEseguibileSessioni() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

int PrendiSlotSessione(const QString &cartella, const QString &nome, int massimo)
{
    if (cartella.isEmpty())
        return -1;
    QString base = cartella;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    // With massimo 3 and slot 1 held elsewhere, file ".1" is closed again and ".2" is tried. A
    // file that cannot be opened counts as a taken slot.
    for (int i = 1; i <= massimo; ++i) {
        const int fd = ApriFileBlocco(base + nome + QLatin1Char('.') + QString::number(i), O_CREAT);
        if (fd < 0)
            continue;
        if (BloccaByte(fd, 0, 1))
            return i;  // the descriptor stays open: the slot is ours until the process ends
        ::close(fd);
    }
    return -1;
}

namespace
{
int SlotDelProcesso = 0;
}

int NumeroSessione()
{
    const int massimo = MaxSessioni();
    if (massimo <= 0)
        return -1;
    const int slot = PrendiSlotSessione(CartelleSpeciali().Temp(), NomeEseguibileSessioni(), massimo);
    if (slot > 0 && SlotDelProcesso == 0)
        SlotDelProcesso = slot;
    return slot;
}

int SlotSessione() { return SlotDelProcesso; }

QString NomeCartellaSessione(int numero)
{
    if (numero <= 0)
        return QString();
    // Three digits are a minimum: 7 gives "User.007", 1234 gives "User.1234".
    return QStringLiteral("User.") + QStringLiteral("%1").arg(numero, 3, 10, QLatin1Char('0'));
}

QString CartellaSessione()
{
    if (!SessioniAbilitate())
        return QString();
    return NomeCartellaSessione(NumeroSessione());
}

TEsitoBloccoIstanza PrendiBloccoIstanza(const QString &fileBlocco)
{
    if (fileBlocco.isEmpty() || QFileInfo(fileBlocco).fileName().isEmpty())
        return TEsitoBloccoIstanza::ErroreCreazione;
    // Opening without O_CREAT first tells an existing file that cannot be opened from a missing
    // one that cannot be created.
    int fd = ApriFileBlocco(fileBlocco, 0);
    if (fd < 0 && errno == ENOENT) {
        fd = ApriFileBlocco(fileBlocco, O_CREAT);
        if (fd < 0)
            return TEsitoBloccoIstanza::ErroreCreazione;
    }
    if (fd < 0)
        return TEsitoBloccoIstanza::ErroreApertura;
    // A lock may cover bytes past the end of the file, so byte 1 can be locked although the file
    // is empty.
    if (!BloccaByte(fd, 1, 1)) {
        ::close(fd);
        return TEsitoBloccoIstanza::GiaInEsecuzione;
    }
    return TEsitoBloccoIstanza::Preso;  // kept open until the process ends
}

bool BloccaIstanzaSingola()
{
    const QString cartella = CartelleSpeciali().Temp();
    // Without a folder the name stays empty, which PrendiBloccoIstanza answers with
    // ErroreCreazione.
    const QString file = cartella.isEmpty() ? QString() : cartella + NomeEseguibileSessioni() + QStringLiteral(".lck");
    switch (PrendiBloccoIstanza(file)) {
    case TEsitoBloccoIstanza::Preso:
        return true;
    case TEsitoBloccoIstanza::ErroreCreazione:
        MostraErrore(QStringLiteral("Errore in creazione file: l'applicazione verrà terminata!"));
        return false;
    case TEsitoBloccoIstanza::ErroreApertura:
        MostraErrore(QStringLiteral("Errore in apertura file: l'applicazione verrà terminata!"));
        return false;
    case TEsitoBloccoIstanza::GiaInEsecuzione:
        MostraInformazione(QStringLiteral("L'applicazione è già in esecuzione.\rImpossibile avere più istanze "
                                          "dell'applicazione aperte!"));
        return false;
    }
    return false;
}
