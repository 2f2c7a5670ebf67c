/*
 * Scans pages through SANE and packs the outcome into a byte stream that another process can read
 * back. A scan opens a session, chooses and opens a device, applies source and resolution, then
 * reads frames into pages until the single page or the feeder's last sheet is done. A cancel
 * request arrives as a flag, plus a device handle shared under FMutex. The packing half ends its
 * stream with one closing record, and the reader takes a stream without it as a failed scan.
 */
#include "platform/scanner_sane.h"

#include "base/errori.h"

#include <QMutexLocker>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// sane_init and sane_exit are process-wide: one session at a time.
QMutex &MutexSessione()
{
    static QMutex m;
    return m;
}

QString TestoStato(SANE_Status s)
{
    switch (s) {
    case SANE_STATUS_UNSUPPORTED: return QStringLiteral("operazione non supportata dallo scanner");
    case SANE_STATUS_CANCELLED: return QStringLiteral("operazione annullata");
    case SANE_STATUS_DEVICE_BUSY: return QStringLiteral("scanner occupato");
    case SANE_STATUS_INVAL: return QStringLiteral("parametro non valido");
    case SANE_STATUS_EOF: return QStringLiteral("fine dei dati");
    case SANE_STATUS_JAMMED: return QStringLiteral("carta inceppata");
    case SANE_STATUS_NO_DOCS: return QStringLiteral("nessun documento nello scanner");
    case SANE_STATUS_COVER_OPEN: return QStringLiteral("coperchio dello scanner aperto");
    case SANE_STATUS_IO_ERROR: return QStringLiteral("errore di comunicazione con lo scanner");
    case SANE_STATUS_NO_MEM: return QStringLiteral("memoria insufficiente");
    case SANE_STATUS_ACCESS_DENIED: return QStringLiteral("accesso allo scanner negato");
    default: break;
    }
    return QStringLiteral("errore %1").arg(int(s));
}

[[noreturn]] void Fallisci(const QString &passo, SANE_Status s)
{
    throw EXError(QStringLiteral("Errore dello scanner (%1): %2.").arg(passo, TestoStato(s)));
}

// A session: sane_init on creation, sane_exit on the way out, under the process's lock.
class TSessione {
public:
    // The lock is a member, so it is taken before sane_init and released only after the
    // destructor's body has called sane_exit. The mutex is not recursive: a second session opened
    // by the same thread while this one lives would block for good.
    TSessione() : FLock(&MutexSessione())
    {
        SANE_Int versione = 0;
        FStato = sane_init(&versione, nullptr);
    }
    ~TSessione()
    {
        if (FStato == SANE_STATUS_GOOD)
            sane_exit();
    }
    SANE_Status Stato() const { return FStato; }

private:
    QMutexLocker<QMutex> FLock;
    SANE_Status FStato;
};

QString PrimoDispositivo()
{
    const SANE_Device **elenco = nullptr;
    const SANE_Status s = sane_get_devices(&elenco, SANE_FALSE);
    if (s != SANE_STATUS_GOOD)
        Fallisci(QStringLiteral("elenco dispositivi"), s);
    if (!elenco || !elenco[0] || !elenco[0]->name)
        return QString();
    // The list belongs to SANE and lasts only until the next sane_get_devices or sane_exit, so the
    // name is copied out.
    return QString::fromLocal8Bit(elenco[0]->name);
}

// Finds an option by name and gives its index, or -1. Option 0 holds the number of options, itself
// included, so the search covers 1 to numero - 1. An inactive option counts as missing, because
// its value can be neither read nor set at that moment.
int CercaOpzione(SANE_Handle h, const char *nome)
{
    SANE_Int numero = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &numero, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (int i = 1; i < numero; ++i) {
        const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
        if (d && d->name && std::strcmp(d->name, nome) == 0 && SANE_OPTION_IS_ACTIVE(d->cap))
            return i;
    }
    return -1;
}

// 200 dpi where the device lets the resolution be set: the nearest value of a list, a range's
// value as the device rounds it. A refusal leaves the device's own.
void ImpostaRisoluzione(SANE_Handle h, int dpi)
{
    const int i = CercaOpzione(h, SANE_NAME_SCAN_RESOLUTION);
    if (i < 0)
        return;
    const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
    if (!SANE_OPTION_IS_SETTABLE(d->cap) || d->size < SANE_Int(sizeof(SANE_Word)) ||
        (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
        return;
    const bool fisso = d->type == SANE_TYPE_FIXED;
    // SANE's fixed-point numbers carry 16 fractional bits: 200 dpi is 200 * 65536 = 13107200,
    // while an integer option takes plain 200.
    SANE_Word valore = fisso ? SANE_FIX(dpi) : dpi;
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST && d->constraint.word_list &&
        d->constraint.word_list[0] > 0) {
        const SANE_Word *l = d->constraint.word_list;
        // Item 0 of the list is the count of the values after it. For 200 dpi and the values 150,
        // 240 and 300 the distances are 50, 40 and 100, so 240 is taken; on a tie the earlier
        // value stays. -1 means that nothing has been chosen yet.
        double migliore = -1;
        for (int k = 1; k <= l[0]; ++k) {
            const double v = fisso ? SANE_UNFIX(l[k]) : l[k];
            if (migliore < 0 || std::abs(v - dpi) < std::abs(migliore - dpi)) {
                migliore = v;
                valore = l[k];
            }
        }
    }
    // The option may hold a vector (one value per direction): the same value for each.
    QList<SANE_Word> valori(d->size / SANE_Int(sizeof(SANE_Word)), valore);
    SANE_Int info = 0;
    // Neither the status nor info is looked at, because RisoluzioneAttuale later reads back the
    // value really in force.
    sane_control_option(h, i, SANE_ACTION_SET_VALUE, valori.data(), &info);
}

void ImpostaSorgente(SANE_Handle h, const QString &sorgente)
{
    const int i = CercaOpzione(h, SANE_NAME_SCAN_SOURCE);
    if (i < 0)
        throw EXError(QStringLiteral("Lo scanner non permette di scegliere la sorgente \"%1\".").arg(sorgente));
    const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
    QByteArray v = sorgente.toLocal8Bit();
    // The text needs room for its closing zero: an option of size 10 takes at most 9 bytes.
    if (d->type != SANE_TYPE_STRING || v.size() >= d->size)
        throw EXError(QStringLiteral("Lo scanner non permette di scegliere la sorgente \"%1\".").arg(sorgente));
    // The buffer is filled up to the option's full size because the device may write the value it
    // actually chose back into it.
    v.resize(d->size, '\0');
    const SANE_Status s = sane_control_option(h, i, SANE_ACTION_SET_VALUE, v.data(), nullptr);
    if (s != SANE_STATUS_GOOD)
        Fallisci(QStringLiteral("sorgente"), s);
}

// The source in force, to tell a feeder from a flatbed.
QString SorgenteAttuale(SANE_Handle h)
{
    const int i = CercaOpzione(h, SANE_NAME_SCAN_SOURCE);
    if (i < 0)
        return QString();
    const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
    if (d->type != SANE_TYPE_STRING || d->size <= 0)
        return QString();
    QByteArray v(d->size, '\0');
    if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, v.data(), nullptr) != SANE_STATUS_GOOD)
        return QString();
    return QString::fromLocal8Bit(v.constData());
}

bool EAlimentatore(const QString &sorgente)
{
    // "ADF Duplex" and "Automatic Document Feeder" both match. An empty source, which is what
    // SorgenteAttuale gives when it cannot tell, does not match, so such a device is read for one
    // page only.
    return sorgente.contains(QLatin1String("ADF"), Qt::CaseInsensitive) ||
           sorgente.contains(QLatin1String("Feeder"), Qt::CaseInsensitive);
}

// 0 stands for an unknown resolution and ends up as such in the page's Dpi. When the option holds
// one value per direction, the first is taken.
double RisoluzioneAttuale(SANE_Handle h)
{
    const int i = CercaOpzione(h, SANE_NAME_SCAN_RESOLUTION);
    if (i < 0)
        return 0;
    const SANE_Option_Descriptor *d = sane_get_option_descriptor(h, i);
    if (d->size < SANE_Int(sizeof(SANE_Word)) || (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED))
        return 0;
    QList<SANE_Word> v(d->size / SANE_Int(sizeof(SANE_Word)), 0);
    if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, v.data(), nullptr) != SANE_STATUS_GOOD)
        return 0;
    return d->type == SANE_TYPE_FIXED ? SANE_UNFIX(v[0]) : double(v[0]);
}

}  // namespace

bool ScannerSanePresente(QString *errore)
{
    TSessione sessione;
    if (sessione.Stato() != SANE_STATUS_GOOD) {
        if (errore)
            *errore = QStringLiteral("Impossibile avviare l'accesso agli scanner: %1.").arg(TestoStato(sessione.Stato()));
        return false;
    }
    const SANE_Device **elenco = nullptr;
    // SANE_FALSE asks for network scanners too, not just local ones. The list ends with a null
    // pointer, so a null first item means no scanner. In that case, or when the listing fails,
    // errore is left untouched.
    return sane_get_devices(&elenco, SANE_FALSE) == SANE_STATUS_GOOD && elenco && elenco[0];
}

void TAcquisizioneSane::Annulla()
{
    // The flag goes up before the lock so that the scan notices it even when no handle is
    // published yet. Acquisisci does not lower it, so a request made before the scan starts counts
    // as well.
    FAnnullata = true;
    QMutexLocker lock(&FMutex);
    // The lock is held through sane_cancel, which keeps TChiusura from closing the handle in the
    // middle of the call.
    if (FHandle)
        sane_cancel(static_cast<SANE_Handle>(FHandle));
}

bool TAcquisizioneSane::Acquisisci(const TOpzioniScansione &opzioni, QList<TPaginaScansione> &pagine,
                                   const std::function<void(const QList<TPaginaScansione> &)> &concluso,
                                   const std::function<void(const QString &)> &fallito)
{
    pagine.clear();
    TSessione sessione;
    if (sessione.Stato() != SANE_STATUS_GOOD)
        Fallisci(QStringLiteral("avvio"), sessione.Stato());

    // The first name that is not empty wins: the caller's choice, then the environment variable,
    // then the first device listed. Listing can be slow, so it is done only when the other two
    // give nothing.
    QString nome = opzioni.Dispositivo;
    if (nome.isEmpty())
        nome = qEnvironmentVariable("SANE_DEFAULT_DEVICE");
    if (nome.isEmpty())
        nome = PrimoDispositivo();
    if (nome.isEmpty())
        throw EXError(QStringLiteral("Nessuno scanner collegato."));

    SANE_Handle h = nullptr;
    const SANE_Status aperto = sane_open(nome.toLocal8Bit().constData(), &h);
    if (aperto != SANE_STATUS_GOOD)
        throw EXError(QStringLiteral("Impossibile aprire lo scanner \"%1\": %2.").arg(nome, TestoStato(aperto)));
    // The handle is closed however the scan ends; Annulla stops touching it first.
    struct TChiusura {
        TAcquisizioneSane *a;
        SANE_Handle h;
        ~TChiusura()
        {
            {
                QMutexLocker lock(&a->FMutex);
                a->FHandle = nullptr;
            }
            // SANE wants sane_cancel after a scan that ended normally too, before the handle is
            // closed. This object is declared after sessione and so destroyed before it, which
            // puts sane_close ahead of sane_exit.
            sane_cancel(h);
            sane_close(h);
        }
    } chiusura{this, h};
    // Both callbacks run with the device open and the session lock held, so they must not start
    // another scan or call ScannerSanePresente. Failures before this point are thrown without
    // calling fallito; an EXError raised by concluso itself does reach it.
    try {
        return AcquisisciAperto(h, opzioni, pagine, concluso);
    } catch (const EXError &e) {
        if (fallito)
            fallito(e.Message());
        throw;
    }
}

bool TAcquisizioneSane::AcquisisciAperto(void *dispositivo, const TOpzioniScansione &opzioni,
                                         QList<TPaginaScansione> &pagine,
                                         const std::function<void(const QList<TPaginaScansione> &)> &concluso)
{
    const SANE_Handle h = static_cast<SANE_Handle>(dispositivo);
    // The source goes first because choosing it can change which other options are active and what
    // values they allow.
    if (!opzioni.Sorgente.isEmpty())
        ImpostaSorgente(h, opzioni.Sorgente);
    ImpostaRisoluzione(h, opzioni.Dpi);
    const bool alimentatore = EAlimentatore(SorgenteAttuale(h));
    const double dpi = RisoluzioneAttuale(h);
    {
        QMutexLocker lock(&FMutex);
        // The handle is published only once the options are set. A cancel during the setup raises
        // just the flag, which the loop tests before its first sane_start.
        FHandle = h;
    }

    QByteArray blocco(64 * 1024, Qt::Uninitialized);
    for (;;) {
        if (FAnnullata)
            break;
        TPaginaScansione pagina;
        pagina.Dpi = dpi;
        // A three-pass scanner sends a page as three frames, one per colour.
        QByteArray canali[3];
        bool ultimo = false;
        bool nessunFoglio = false;
        while (!ultimo) {
            SANE_Status s = sane_start(h);
            // "No documents" is the normal end only for a feeder that has already given a page,
            // and only between pages. Three sheets give three pages and the fourth sane_start ends
            // the loop; a feeder empty from the start is reported as an error.
            if (s == SANE_STATUS_NO_DOCS && alimentatore && !pagine.isEmpty() && canali[0].isEmpty() &&
                pagina.Dati.isEmpty()) {
                nessunFoglio = true;
                break;
            }
            // A cancelled scan gives no pages, not even those already complete, and calls neither
            // callback.
            if (s == SANE_STATUS_CANCELLED || FAnnullata)
                return pagine.clear(), false;
            if (s != SANE_STATUS_GOOD)
                Fallisci(QStringLiteral("avvio della scansione"), s);
            SANE_Parameters p{};
            s = sane_get_parameters(h, &p);
            if (s != SANE_STATUS_GOOD)
                Fallisci(QStringLiteral("parametri"), s);
            if ((p.depth != 1 && p.depth != 8 && p.depth != 16) || p.bytes_per_line <= 0 || p.pixels_per_line <= 0 ||
                p.format > SANE_FRAME_BLUE)
                throw EXError(QStringLiteral("Lo scanner invia un formato di immagine non gestito."));
            // The product is taken in 64 bits so that it cannot overflow an int. A device that
            // does not know the height gives a negative line count and skips this test; the read
            // loop then applies the same limit to the bytes received.
            if (p.lines > 0 && qint64(p.lines) * p.bytes_per_line > kMaxBytePaginaScansione)
                throw EXError(QStringLiteral("La pagina acquisita è troppo grande."));
            const bool colore = p.format != SANE_FRAME_GRAY;
            // Red, green and blue frames map to planes 0, 1 and 2. Grey and RGB frames give -1 and
            // go straight into pagina.Dati.
            const int canale = p.format >= SANE_FRAME_RED ? p.format - SANE_FRAME_RED : -1;
            // A line may be padded but not shorter than its pixels need: 100 pixels at 8 bits take
            // at least 300 bytes, at 16 bits 600.
            if (colore && p.format == SANE_FRAME_RGB && p.bytes_per_line < qint64(p.pixels_per_line) * 3 * p.depth / 8)
                throw EXError(QStringLiteral("Lo scanner invia un formato di immagine non gestito."));
            pagina.Colore = colore;
            pagina.Profondita = p.depth;
            pagina.Larghezza = p.pixels_per_line;
            QByteArray &dest = canale >= 0 ? canali[canale] : pagina.Dati;
            dest.clear();
            for (;;) {
                SANE_Int letti = 0;
                s = sane_read(h, reinterpret_cast<SANE_Byte *>(blocco.data()), SANE_Int(blocco.size()), &letti);
                if (s == SANE_STATUS_EOF)
                    break;
                if (s == SANE_STATUS_CANCELLED || FAnnullata)
                    return pagine.clear(), false;
                if (s != SANE_STATUS_GOOD)
                    Fallisci(QStringLiteral("lettura"), s);
                if (letti < 0 || letti > blocco.size())
                    throw EXError(QStringLiteral("Lo scanner invia dati non validi."));
                if (dest.size() + letti > kMaxBytePaginaScansione)
                    throw EXError(QStringLiteral("La pagina acquisita è troppo grande."));
                dest.append(blocco.constData(), letti);
            }
            // Lines, when the device did not know them before (a hand scanner), from what came.
            pagina.ByteRiga = p.bytes_per_line;
            // Only whole lines count: 1000 bytes at 300 a line give a height of 3, and the last
            // 100 bytes are cut off. The divisor was checked above to be positive.
            pagina.Altezza = int(dest.size() / p.bytes_per_line);
            dest.truncate(qsizetype(pagina.Altezza) * p.bytes_per_line);
            if (canale >= 0)
                pagina.ByteRiga = p.bytes_per_line * 3;
            ultimo = p.last_frame;
        }
        if (nessunFoglio)
            break;
        if (FAnnullata)
            return pagine.clear(), false;
        if (!canali[0].isEmpty() || !canali[1].isEmpty() || !canali[2].isEmpty()) {
            // The three colour planes interleaved sample by sample.
            const int byteCampione = pagina.Profondita == 16 ? 2 : 1;
            if (pagina.Profondita == 1)
                throw EXError(QStringLiteral("Lo scanner invia un formato di immagine non gestito."));
            // The shortest plane sets the length, so that no plane is read past its end.
            const qsizetype n = std::min({canali[0].size(), canali[1].size(), canali[2].size()});
            pagina.Dati.resize(n * 3);
            char *o = pagina.Dati.data();
            // The bytes of a sample stay together: at 16 bits a pixel becomes two bytes of red,
            // two of green and two of blue.
            for (qsizetype i = 0; i + byteCampione <= n; i += byteCampione)
                for (int c = 0; c < 3; ++c)
                    for (int b = 0; b < byteCampione; ++b)
                        *o++ = canali[c].at(i + b);
            // Planes of 100 x 50 pixels at 8 bits hold 5000 bytes each: 15000 interleaved, over 50
            // lines, make 300 bytes a line.
            pagina.ByteRiga = pagina.Altezza > 0 ? int(pagina.Dati.size() / pagina.Altezza) : 0;
        }
        pagine.append(std::move(pagina));
        if (!alimentatore)
            break;
    }
    if (FAnnullata) {
        pagine.clear();
        return false;
    }
    if (concluso)
        concluso(pagine);
    return true;
}

namespace {
// Four bytes without a closing zero, hence the explicit length wherever it is used.
constexpr char kFirmaEsito[4] = {'K', 'P', '7', 'S'};

// Writes eight bytes, lowest first, whatever the machine's own order: 300 becomes 2C 01 and six
// zeros. LeggiIntero reverses it.
void ScriviIntero(QByteArray &d, qint64 v)
{
    for (int i = 0; i < 8; ++i)
        d.append(char((quint64(v) >> (8 * i)) & 0xff));
}

bool LeggiIntero(const QByteArray &d, qsizetype &pos, qint64 &v)
{
    // On a short stream neither pos nor v changes.
    if (d.size() - pos < 8)
        return false;
    quint64 u = 0;
    for (int i = 0; i < 8; ++i)
        u |= quint64(uchar(d[pos + i])) << (8 * i);
    pos += 8;
    v = qint64(u);
    return true;
}
}  // namespace

// After the signature comes one 'P' record per page, of seven integers and the pixel bytes, then
// one closing record: 'F' for finished, 'A' for cancelled, or 'E' with the length and text of the
// error. Pages are written only for a finished scan, so a cancelled one is five bytes in all. The
// order of the seven integers must match the indexes used in LeggiEsitoScansione.
QByteArray ScriviEsitoScansione(TEsitoScansione esito, const QList<TPaginaScansione> &pagine, const QString &errore)
{
    QByteArray d(kFirmaEsito, 4);
    if (esito == TEsitoScansione::Conclusa)
        for (const TPaginaScansione &p : pagine) {
            d.append('P');
            // The resolution travels in thousandths: 200.5 dpi is written as 200500 and divided by
            // 1000 on reading.
            for (qint64 v : {qint64(p.Colore), qint64(p.Profondita), qint64(p.Larghezza), qint64(p.Altezza),
                             qint64(p.ByteRiga), qint64(std::llround(p.Dpi * 1000)), qint64(p.Dati.size())})
                ScriviIntero(d, v);
            d.append(p.Dati);
        }
    if (esito == TEsitoScansione::Errore) {
        const QByteArray t = errore.toUtf8();
        d.append('E');
        ScriviIntero(d, t.size());
        d.append(t);
    } else {
        d.append(esito == TEsitoScansione::Conclusa ? 'F' : 'A');
    }
    return d;
}

// Pages are handed back only with Conclusa. Each break out of the loop, like reaching the end
// without a closing record, drops the pages read so far and gives the error for an interrupted
// scan.
TEsitoScansione LeggiEsitoScansione(const QByteArray &dati, QList<TPaginaScansione> &pagine, QString &errore)
{
    pagine.clear();
    const QString malformato = QStringLiteral("Il programma di scansione si è interrotto senza concludere.");
    qsizetype pos = 4;
    if (!dati.startsWith(QByteArray(kFirmaEsito, 4))) {
        errore = malformato;
        return TEsitoScansione::Errore;
    }
    while (pos < dati.size()) {
        const char tipo = dati[pos++];
        if (tipo == 'F' || tipo == 'A') {
            // The closing record must be the last byte; anything after it makes the stream
            // malformed.
            if (pos != dati.size())
                break;
            if (tipo == 'A')
                pagine.clear();
            return tipo == 'F' ? TEsitoScansione::Conclusa : TEsitoScansione::Annullata;
        }
        if (tipo == 'E') {
            qint64 n = 0;
            if (!LeggiIntero(dati, pos, n) || n < 0 || n != dati.size() - pos)
                break;
            pagine.clear();
            errore = QString::fromUtf8(dati.constData() + pos, qsizetype(n));
            return TEsitoScansione::Errore;
        }
        if (tipo != 'P')
            break;
        qint64 v[7];
        bool ok = true;
        for (qint64 &x : v)
            ok = ok && LeggiIntero(dati, pos, x);
        // ok comes first because after a short read the remaining items of v hold no value. The
        // length is compared with the bytes really left before it is used to cut out the pixels.
        if (!ok || v[6] < 0 || v[6] > dati.size() - pos || v[6] > kMaxBytePaginaScansione)
            break;
        // Items 1 to 4 are narrowed to int below and so must fit. Item 0 becomes a flag and item 5
        // a double, so neither needs the test.
        for (int i = 1; i < 5; ++i)
            if (v[i] < 0 || v[i] > std::numeric_limits<int>::max())
                ok = false;
        if (!ok)
            break;
        TPaginaScansione p;
        p.Colore = v[0] != 0;
        p.Profondita = int(v[1]);
        p.Larghezza = int(v[2]);
        p.Altezza = int(v[3]);
        p.ByteRiga = int(v[4]);
        p.Dpi = double(v[5]) / 1000;
        p.Dati = dati.mid(pos, qsizetype(v[6]));
        pos += qsizetype(v[6]);
        pagine.append(std::move(p));
    }
    pagine.clear();
    errore = malformato;
    return TEsitoScansione::Errore;
}
