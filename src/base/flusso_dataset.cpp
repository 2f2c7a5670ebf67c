/*
 * Reads and writes a dataset as a tagged binary stream: a header with fields, indexes and a record
 * count, then the records' values in field order. A tag byte before each value tells its type,
 * numbers are little-endian, and reals are written in the 80-bit extended format. The header must
 * come first, because it fills FGeneri, the list of kinds by which LeggiRecord and Record handle
 * each value. Malformed input raises EXError, mostly through Errore.
 */
#include "base/flusso_dataset.h"

#include "base/errori.h"
#include "base/testo_ansi.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

[[noreturn]] void Errore(const QString &dettaglio)
{
    throw EXError(QStringLiteral("Flusso dei dati non valido: ") + dettaglio);
}

// Assembles the number byte by byte, so the host's byte order and the pointer's alignment do not
// matter: 34 12 gives 0x1234. The caller must supply sizeof(T) readable bytes.
template <typename T> T LeggiLE(const unsigned char *p)
{
    using U = std::make_unsigned_t<T>;
    U v = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        v |= U(p[i]) << (8 * i);
    return T(v);
}

// Shifts the unsigned form, so a negative value keeps its two's complement bytes for LeggiLE to
// restore.
template <typename T> void ScriviLE(QByteArray &dest, T v)
{
    using U = std::make_unsigned_t<T>;
    char b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i)
        b[i] = char((U(v) >> (8 * i)) & 0xFF);
    dest.append(b, sizeof(T));
}

// ASCII has the same bytes in Latin-1 and Windows-1252, which lets the writer skip the code page's
// round trip.
bool SoloAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- extended reals

double EstesoADouble(const unsigned char (&b)[10])
{
    // Bytes 0 to 7 hold the mantissa, with its integer bit on top; bytes 8 and 9 hold a 15-bit
    // exponent and the sign. For 1.0 the mantissa is 2^63 and the exponent 16383, so the scale is
    // -63 and the result 2^63 * 2^-63 = 1.
    const quint64 mantissa = LeggiLE<quint64>(b);
    const int esponente = (b[8] | (b[9] << 8)) & 0x7FFF;
    const bool negativo = b[9] & 0x80;
    double v;
    if (esponente == 0x7FFF) {
        // The integer bit aside, an empty fraction is an infinity; anything else is not a number.
        v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    } else if (mantissa == 0) {
        v = 0;
    } else {
        // The integer bit is explicit: denormals (exponent 0) scale as exponent 1 does.
        const int e = (esponente == 0 ? 1 : esponente) - 16383 - 63;
        // Rounded to 53 bits here, then scaled exactly unless the result leaves a double's range.
        v = std::ldexp(double(mantissa), e);
    }
    // Applied last, so that negative zero and negative infinity keep their sign too.
    return negativo ? -v : v;
}

void DoubleAEsteso(double v, unsigned char (&b)[10])
{
    std::memset(b, 0, sizeof b);
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    const bool negativo = std::signbit(v);
    quint64 mantissa = 0;
    int esponente = 0;
    if (std::isnan(v)) {
        esponente = 0x7FFF;
        // A fraction bit is set besides the integer bit; with the integer bit alone EstesoADouble
        // would read an infinity.
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(v)) {
        esponente = 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (v != 0) {
        int e = 0;
        const double m = std::frexp(std::fabs(v), &e);  // m in [0.5, 1)
        // 53 significant bits at most: the product is exact.
        mantissa = quint64(std::ldexp(m, 64));
        // frexp returns a fraction below 1 while the format wants 1.x, hence the minus one: 1.0
        // comes back as 0.5 with e = 1 and is stored with exponent 16383.
        esponente = e - 1 + 16383;
    }
    for (int i = 0; i < 8; ++i)
        b[i] = (mantissa >> (8 * i)) & 0xFF;
    b[8] = esponente & 0xFF;
    b[9] = ((esponente >> 8) & 0x7F) | (negativo ? 0x80 : 0);
}

// ---------------------------------------------------------------- values

void TXScrittoreValori::Intero(qint64 v)
{
    // Takes the narrowest width that holds the value: 127 needs two bytes with its tag, 128 needs
    // three. Beyond 32 bits the tag is tvInt64, which the reader's Reale accepts and its Intero
    // does not.
    if (v >= -128 && v <= 127) {
        FDest.append(char(tvInt8));
        FDest.append(char(qint8(v)));
    } else if (v >= -32768 && v <= 32767) {
        FDest.append(char(tvInt16));
        ScriviLE<qint16>(FDest, qint16(v));
    } else if (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max()) {
        FDest.append(char(tvInt32));
        ScriviLE<qint32>(FDest, qint32(v));
    } else {
        FDest.append(char(tvInt64));
        ScriviLE<qint64>(FDest, v);
    }
}

void TXScrittoreValori::Testo(const QString &v)
{
    QByteArray byte;
    bool ansi = true;
    if (SoloAscii(v)) {
        byte = v.toLatin1();
    } else {
        byte = CodificaWindows1252(v);
        // Windows-1252 is kept only if it gives back the same text; otherwise the text goes out as
        // UTF-8, so no character is lost.
        ansi = DecodificaWindows1252(byte) == v;
    }
    if (!ansi) {
        byte = v.toUtf8();
        FDest.append(char(tvTestoUtf8));
        // The length counts encoded bytes, not characters, since the reader takes that many bytes.
        ScriviLE<qint32>(FDest, qint32(byte.size()));
    } else if (byte.size() <= 255) {
        // A one-byte length reaches 255; longer texts need the four-byte form.
        FDest.append(char(tvTesto));
        FDest.append(char(quint8(byte.size())));
    } else {
        FDest.append(char(tvTestoLungo));
        ScriviLE<qint32>(FDest, qint32(byte.size()));
    }
    FDest.append(byte);
}

void TXScrittoreValori::Reale(double v)
{
    unsigned char b[10];
    DoubleAEsteso(v, b);
    FDest.append(char(tvEsteso));
    FDest.append(reinterpret_cast<const char *>(b), 10);
}

void TXLettoreValori::Troncati() { Errore(QStringLiteral("dati troncati.")); }

void TXLettoreValori::TagInatteso(unsigned char tag, const char *atteso) const
{
    // The tag has already been consumed, so one is taken off to report its own position.
    Errore(QStringLiteral("tipo di valore %1 dove era atteso %2 (posizione %3).")
               .arg(tag)
               .arg(QLatin1String(atteso))
               .arg(qint64(FPos - FDati - 1)));
}

qint32 TXLettoreValori::Intero()
{
    const unsigned char tag = Tag();
    switch (tag) {
    case tvInt8:
        // The cast to a signed byte restores negative values: 0xFF reads as -1.
        return qint8(*Prendi(1));
    case tvInt16:
        return LeggiLE<qint16>(Prendi(2));
    case tvInt32:
        return LeggiLE<qint32>(Prendi(4));
    default:
        TagInatteso(tag, "un intero");
    }
}

QString TXLettoreValori::Testo()
{
    QString s;
    Testo(s);
    return s;
}

// Accepts four text forms and reuses the storage of dest where it can, which matters when
// LeggiRecord calls it for row after row.
void TXLettoreValori::Testo(QString &dest)
{
    const unsigned char tag = Tag();
    qint64 n = 0;
    switch (tag) {
    case tvTesto:
        n = *Prendi(1);
        break;
    case tvTestoLungo:
    case tvTestoUtf8:
    case tvTestoWide:
        // The length is signed on the wire and must be checked before it is used as a size.
        n = LeggiLE<qint32>(Prendi(4));
        if (n < 0)
            Errore(QStringLiteral("lunghezza di testo negativa (%1).").arg(n));
        break;
    default:
        TagInatteso(tag, "un testo");
    }
    if (tag == tvTestoWide) {
        // The count is of characters: the bytes are checked before anything is made of them.
        if (n > Restanti() / 2)
            Errore(QStringLiteral("dati troncati."));
        const unsigned char *p = Prendi(2 * n);
        QString s(n, Qt::Uninitialized);
        QChar *out = s.data();
        for (qint64 i = 0; i < n; ++i)
            out[i] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        dest = std::move(s);
        return;
    }
    const char *p = reinterpret_cast<const char *>(Prendi(n));
    if (tag == tvTestoUtf8) {
        dest = QString::fromUtf8(p, n);
        return;
    }
    // One pass widens the bytes and gathers their high bits, without an early exit so that it
    // runs over whole vector words; a text no one else holds is written over within its capacity,
    // which allocates nothing.
    if (!dest.isDetached() || dest.capacity() < n)
        dest = QString(n, Qt::Uninitialized);
    else if (dest.size() != n)
        dest.resize(n);
    if (n == 0)
        return;
    char16_t *out = reinterpret_cast<char16_t *>(dest.data());
    unsigned char alti = 0;
    for (qint64 i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        alti |= c;
        out[i] = c;
    }
    // Widening a byte to a character is right only below 0x80. With one higher byte the whole text
    // is decoded again, as Windows-1252 differs from Latin-1 there: 0x80 is the euro sign.
    if (alti >= 0x80)
        dest = DecodificaWindows1252(QByteArray(p, n));
}

// The tag is itself the value; no byte follows it.
bool TXLettoreValori::Booleano()
{
    const unsigned char tag = Tag();
    if (tag == tvVero)
        return true;
    if (tag == tvFalso)
        return false;
    TagInatteso(tag, "un booleano");
}

// Takes more forms than TXScrittoreValori::Reale writes: plain doubles and integers of each width
// are accepted as well.
double TXLettoreValori::Reale()
{
    const unsigned char tag = Tag();
    switch (tag) {
    case tvEsteso: {
        unsigned char b[10];
        std::memcpy(b, Prendi(10), 10);
        return EstesoADouble(b);
    }
    case tvDouble: {
        const quint64 bit = LeggiLE<quint64>(Prendi(8));
        double d;
        // Copies the bit pattern; an assignment would convert the integer's numeric value instead.
        std::memcpy(&d, &bit, 8);
        return d;
    }
    case tvInt64:
        // Whole numbers beyond 2^53 may be rounded here.
        return double(LeggiLE<qint64>(Prendi(8)));
    case tvInt8:
        return qint8(*Prendi(1));
    case tvInt16:
        return LeggiLE<qint16>(Prendi(2));
    case tvInt32:
        return LeggiLE<qint32>(Prendi(4));
    default:
        TagInatteso(tag, "un numero");
    }
}

// ---------------------------------------------------------------- dataset packet

bool GenereTipoFlusso(int tipo, TXGenereValore &genere)
{
    using namespace TipoFlusso;
    // Fields are handled by kind, not by single type: decimals, currencies and dates all travel as
    // reals. For an unknown type genere is left unset, so the caller must check the result.
    switch (tipo) {
    case String:
    case Memo:
    case FmtMemo:
    case WideString:
    case Guid:
    case WideMemo:
        genere = TXGenereValore::Testo;
        return true;
    case Smallint:
    case Integer:
    case Word:
        genere = TXGenereValore::Intero;
        return true;
    case Boolean:
        genere = TXGenereValore::Booleano;
        return true;
    case Float:
    case Currency:
    case BCD:
    case FMTBcd:
    case Date:
    case Time:
    case DateTime:
        genere = TXGenereValore::Reale;
        return true;
    default:
        return false;
    }
}

namespace {

// Names the field in the error, and by raising makes sure that an unset kind is not returned.
TXGenereValore GenereCampo(const TXCampoFlusso &c)
{
    TXGenereValore g;
    if (!GenereTipoFlusso(c.Tipo, g))
        throw EXError(QStringLiteral("Il campo %1 è di tipo non valido.").arg(c.Nome));
    return g;
}

// A count read from the packet is never negative; the callers also hold it against the bytes left
// (every item takes one at least), so that a forged count cannot make anyone reserve or loop for nothing.
qint32 Conteggio(TXLettoreValori &v, const char *cosa)
{
    const qint32 n = v.Intero();
    if (n < 0)
        Errore(QStringLiteral("numero di %1 negativo (%2).").arg(QLatin1String(cosa)).arg(n));
    return n;
}

}  // namespace

// Reads in the order Intestazione writes and drops what an earlier header left. It must end before
// the first LeggiRecord, which starts at the byte after the record count.
void TXLettoreFlussoDataset::LeggiIntestazione()
{
    FCampi.clear();
    FGeneri.clear();
    FIndici.clear();
    const qint32 nCampi = Conteggio(FValori, "campi");
    if (nCampi > FValori.Restanti())
        Errore(QStringLiteral("dati troncati."));
    for (qint32 i = 0; i < nCampi; ++i) {
        TXCampoFlusso c;
        c.Nome = FValori.Testo();
        c.Tipo = FValori.Intero();
        c.Size = FValori.Intero();
        c.Required = FValori.Booleano();
        FGeneri << GenereCampo(c);
        FCampi << c;
    }
    const qint32 nIndici = Conteggio(FValori, "indici");
    if (nIndici > FValori.Restanti())
        Errore(QStringLiteral("dati troncati."));
    for (qint32 i = 0; i < nIndici; ++i) {
        TXIndiceFlusso x;
        x.Nome = FValori.Testo();
        x.Campi = FValori.Testo();
        // Each index carries six flags that are not kept. They must still be consumed, or the next
        // name would be read from the wrong place.
        for (int k = 0; k < 6; ++k)
            FValori.Booleano();
        FIndici << x;
    }
    FRecord = Conteggio(FValori, "record");
    FLetti = 0;
    // Every value takes a byte at least: a record count the bytes cannot hold is a lie told early.
    if (FCampi.isEmpty() && FRecord > 0)
        Errore(QStringLiteral("record senza campi."));
    // Multiplied in 64 bits so that a large count cannot overflow: 100 records of 3 fields need at
    // least 300 bytes left.
    if (!FCampi.isEmpty() && qint64(FRecord) * FCampi.size() > FValori.Restanti())
        Errore(QStringLiteral("dati troncati."));
}

// The array must have room for one value per field. At the end it returns false and leaves the
// array untouched; an exception midway leaves the row partly replaced and not counted as read.
bool TXLettoreFlussoDataset::LeggiRecord(QVariant *valori)
{
    if (FLetti >= FRecord)
        return false;
    // Each value goes into the variant that held the field's last one: of the same type it is
    // assigned in place, and a text keeps its storage once the dataset let go of its copy.
    for (qsizetype i = 0; i < FGeneri.size(); ++i) {
        QVariant &v = valori[i];
        switch (FGeneri[i]) {
        case TXGenereValore::Testo:
            // The cast below is valid only when the variant already holds a QString; a null one,
            // as on a first row, goes through a temporary.
            if (v.typeId() == QMetaType::QString) {
                FValori.Testo(*static_cast<QString *>(v.data()));
            } else {
                QString s;
                FValori.Testo(s);
                v.setValue(std::move(s));
            }
            break;
        case TXGenereValore::Intero:
            v.setValue(FValori.Intero());
            break;
        case TXGenereValore::Booleano:
            v.setValue(FValori.Booleano());
            break;
        case TXGenereValore::Reale:
            v.setValue(FValori.Reale());
            break;
        }
    }
    ++FLetti;
    return true;
}

void TXScrittoreFlussoDataset::Intestazione(const QList<TXCampoFlusso> &campi, const QList<TXIndiceFlusso> &indici,
                                            qint32 numeroRecord)
{
    FGeneri.clear();
    // Works out each kind before writing, so a field of invalid type raises while the stream is
    // still untouched.
    for (const TXCampoFlusso &c : campi)
        FGeneri << GenereCampo(c);
    FValori.Intero(campi.size());
    for (const TXCampoFlusso &c : campi) {
        FValori.Testo(c.Nome);
        FValori.Intero(c.Tipo);
        FValori.Intero(c.Size);
        FValori.Booleano(c.Required);
    }
    FValori.Intero(indici.size());
    for (const TXIndiceFlusso &x : indici) {
        FValori.Testo(x.Nome);
        FValori.Testo(x.Campi);
        // Fills the six flags that LeggiIntestazione reads for each index.
        for (int k = 0; k < 6; ++k)
            FValori.Booleano(false);
    }
    // The count precedes the records, so the caller must know it beforehand and then call Record
    // that many times; nothing here checks it.
    FValori.Intero(numeroRecord);
}

// Expects one value per field in header order. The stream has no mark for null: a null variant
// goes out as an empty text, 0 or false.
void TXScrittoreFlussoDataset::Record(const QVariant *valori)
{
    for (qsizetype i = 0; i < FGeneri.size(); ++i) {
        const QVariant &v = valori[i];
        switch (FGeneri[i]) {
        case TXGenereValore::Testo:
            FValori.Testo(v.toString());
            break;
        case TXGenereValore::Intero: {
            // Integer fields carry 32 bits at most on this wire.
            const qint64 n = v.toLongLong();
            // A wider number would be written as tvInt64, which LeggiRecord cannot read back for
            // an integer field. The fields before it in the record have already been written when
            // this raises.
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                throw EXError(QStringLiteral("Valore intero fuori dall'intervallo ammesso: %1").arg(n));
            FValori.Intero(n);
            break;
        }
        case TXGenereValore::Booleano:
            FValori.Booleano(v.toBool());
            break;
        case TXGenereValore::Reale:
            FValori.Reale(v.toDouble());
            break;
        }
    }
}
