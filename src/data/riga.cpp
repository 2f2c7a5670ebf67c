/*
 * Builds and reads records packed into a single malloc block. Crea goes over the values twice:
 * first to mark the nulls and add up the size, then to fill the slots and copy texts and bytes
 * behind them. Both passes must measure each value alike, or the second would write past the
 * block. The readers check the bitmap where a null matters, then follow the slot.
 */
#include "data/riga.h"

#include <QVarLengthArray>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// What the slot of a text or byte value holds: exactly 8 bytes, with the offset counted from the
// start of the record.
struct Variabile {
    quint32 offset;
    quint32 lunghezza;  // bytes
};
}  // namespace

// Pairs with the malloc in Crea. No destructor runs, and none is needed while the header holds
// plain numbers.
void TRiga::Libera(TRiga *r) { std::free(r); }


// The numbers of the kinds a record's values hold, read without the variant's conversion.
static qint64 InteroDi(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong: return *static_cast<const qlonglong *>(v.constData());
    case QMetaType::Int: return *static_cast<const int *>(v.constData());
    default: return v.toLongLong();
    }
}
static double RealeDi(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double: return *static_cast<const double *>(v.constData());
    case QMetaType::Int: return *static_cast<const int *>(v.constData());
    case QMetaType::LongLong: return static_cast<double>(*static_cast<const qlonglong *>(v.constData()));
    default: return v.toDouble();
    }
}

static QStringView TestoDi(const QVariant &v, QString &appoggio)
{
    // The view points into the variant or into the caller's buffer, so it lasts until either
    // changes; the next call may overwrite the buffer.
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    appoggio = v.toString();
    return appoggio;
}

PRiga TRiga::Crea(const TLayoutRiga &layout, const QVariant *valori)
{
    const int n = layout.Count();
    // With three fields the header takes 16 bytes and the bitmap 8, so the slots start at 24 and
    // the variable data at 48.
    const quint32 inizioSlot = sizeof(TRiga) + layout.BytesNull();
    quint32 dimensione = inizioSlot + 8u * n;
    QString appoggio;
    // Which values are null, found once for both passes.
    QVarLengthArray<unsigned char, 64> nulli(layout.BytesNull());
    std::memset(nulli.data(), 0, size_t(nulli.size()));
    for (int i = 0; i < n; ++i) {
        const QVariant &v = valori[i];
        if (v.isNull()) {
            nulli[i >> 3] |= static_cast<unsigned char>(1u << (i & 7));
            continue;
        }
        if (layout.Slot[i] == TSlot::Testo) {
            dimensione += TestoDi(v, appoggio).size() * 2;
        } else if (layout.Slot[i] == TSlot::Bytes) {
            // Rounded up to an even length, so that a text stored after it starts on a two-byte
            // boundary: 5 bytes take 6.
            dimensione += (v.toByteArray().size() + 1) & ~1;
        }
    }
    void *blocco = std::malloc(dimensione);
    if (!blocco)
        throw std::bad_alloc();
    TRiga *r = new (blocco) TRiga();
    r->FDimensione = dimensione;
    r->FCampi = n;
    r->FInizioSlot = inizioSlot;
    unsigned char *bitmap = reinterpret_cast<unsigned char *>(r + 1);
    if (layout.BytesNull() > 0)
        std::memcpy(bitmap, nulli.constData(), layout.BytesNull());
    char *base = static_cast<char *>(blocco);
    quint32 coda = inizioSlot + 8u * n;
    for (int i = 0; i < n; ++i) {
        char *slot = base + inizioSlot + 8u * i;
        const QVariant &v = valori[i];
        if (nulli[i >> 3] & (1u << (i & 7))) {
            // A zeroed slot makes Intero and Reale return 0 for a null field, as they do not look
            // at the bitmap.
            std::memset(slot, 0, 8);
            continue;
        }
        switch (layout.Slot[i]) {
        case TSlot::Intero:
        case TSlot::Booleano: {
            const qint64 x = layout.Slot[i] == TSlot::Booleano ? (v.toBool() ? 1 : 0) : InteroDi(v);
            std::memcpy(slot, &x, 8);
            break;
        }
        case TSlot::Reale: {
            const double x = RealeDi(v);
            std::memcpy(slot, &x, 8);
            break;
        }
        case TSlot::Testo: {
            const QStringView t = TestoDi(v, appoggio);
            // In a record of three fields whose last is "ciao", the offset is 48 and the length 8.
            const Variabile var{coda, static_cast<quint32>(t.size() * 2)};
            std::memcpy(slot, &var, 8);
            // An empty text may have no storage at all: memcpy takes no null pointer, even for nothing.
            if (var.lunghezza > 0)
                std::memcpy(base + coda, t.data(), var.lunghezza);
            coda += var.lunghezza;
            break;
        }
        case TSlot::Bytes: {
            const QByteArray b = v.toByteArray();
            const Variabile var{coda, static_cast<quint32>(b.size())};
            std::memcpy(slot, &var, 8);
            if (var.lunghezza > 0)
                std::memcpy(base + coda, b.constData(), var.lunghezza);
            // The slot keeps the true length while the tail moves by the rounded one, the same
            // rounding as in the size count.
            coda += (var.lunghezza + 1) & ~1u;
            break;
        }
        }
    }
    return PRiga(r);
}

QStringView TRiga::Testo(int i) const
{
    if (IsNull(i))
        return {};
    Variabile var;
    std::memcpy(&var, Slot(i), 8);
    // The view points into the record without copying, so it must not outlive it.
    return QStringView(reinterpret_cast<const QChar *>(reinterpret_cast<const char *>(this) + var.offset),
                       var.lunghezza / 2);
}

QByteArray TRiga::Bytes(int i) const
{
    if (IsNull(i))
        return {};
    Variabile var;
    std::memcpy(&var, Slot(i), 8);
    return QByteArray(reinterpret_cast<const char *>(this) + var.offset, var.lunghezza);
}

// The record does not store the kinds of its fields: `tipo` must be the one its layout had at
// creation, or the slot's bytes are misread.
QVariant TRiga::Valore(int i, TSlot tipo) const
{
    if (IsNull(i))
        return QVariant();
    switch (tipo) {
    case TSlot::Intero: return QVariant(Intero(i));
    case TSlot::Reale: return QVariant(Reale(i));
    case TSlot::Booleano: return QVariant(Booleano(i));
    case TSlot::Testo: return QVariant(Testo(i).toString());
    case TSlot::Bytes: return QVariant(Bytes(i));
    }
    return QVariant();
}
