#include "data/riga.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
struct Variabile {
    quint32 offset;
    quint32 lunghezza;  // bytes
};
}  // namespace

void TRiga::Libera(TRiga *r) { std::free(r); }

const char *TRiga::Slot(int i) const { return reinterpret_cast<const char *>(this) + FInizioSlot + 8u * i; }

PRiga TRiga::Crea(const TLayoutRiga &layout, const QVariant *valori)
{
    const int n = layout.Count();
    const quint32 inizioSlot = sizeof(TRiga) + layout.BytesNull();
    quint32 dimensione = inizioSlot + 8u * n;
    QVector<QString> testi;
    QVector<QByteArray> bytes;
    testi.resize(n);
    bytes.resize(n);
    for (int i = 0; i < n; ++i) {
        const QVariant &v = valori[i];
        if (v.isNull() || !v.isValid())
            continue;
        if (layout.Slot[i] == TSlot::Testo) {
            testi[i] = v.toString();
            dimensione += testi[i].size() * 2;
        } else if (layout.Slot[i] == TSlot::Bytes) {
            bytes[i] = v.toByteArray();
            dimensione += (bytes[i].size() + 1) & ~1;  // keeps the texts after it aligned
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
    std::memset(bitmap, 0, layout.BytesNull());
    char *base = static_cast<char *>(blocco);
    quint32 coda = inizioSlot + 8u * n;
    for (int i = 0; i < n; ++i) {
        char *slot = base + inizioSlot + 8u * i;
        const QVariant &v = valori[i];
        if (v.isNull() || !v.isValid()) {
            bitmap[i >> 3] |= static_cast<unsigned char>(1u << (i & 7));
            std::memset(slot, 0, 8);
            continue;
        }
        switch (layout.Slot[i]) {
        case TSlot::Intero:
        case TSlot::Booleano: {
            const qint64 x = layout.Slot[i] == TSlot::Booleano ? (v.toBool() ? 1 : 0) : v.toLongLong();
            std::memcpy(slot, &x, 8);
            break;
        }
        case TSlot::Reale: {
            const double x = v.toDouble();
            std::memcpy(slot, &x, 8);
            break;
        }
        case TSlot::Testo: {
            const Variabile var{coda, static_cast<quint32>(testi[i].size() * 2)};
            std::memcpy(slot, &var, 8);
            std::memcpy(base + coda, testi[i].constData(), var.lunghezza);
            coda += var.lunghezza;
            break;
        }
        case TSlot::Bytes: {
            const Variabile var{coda, static_cast<quint32>(bytes[i].size())};
            std::memcpy(slot, &var, 8);
            std::memcpy(base + coda, bytes[i].constData(), var.lunghezza);
            coda += (var.lunghezza + 1) & ~1u;
            break;
        }
        }
    }
    return PRiga(r);
}

qint64 TRiga::Intero(int i) const
{
    qint64 x;
    std::memcpy(&x, Slot(i), 8);
    return x;
}

double TRiga::Reale(int i) const
{
    double x;
    std::memcpy(&x, Slot(i), 8);
    return x;
}

QStringView TRiga::Testo(int i) const
{
    if (IsNull(i))
        return {};
    Variabile var;
    std::memcpy(&var, Slot(i), 8);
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
