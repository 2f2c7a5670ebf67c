/*
 * Keeps a record's data apart from the kinds of its fields, which stay in the layout and must be
 * given again to read a variant. Crea returns the owner of the block, and its deleter frees it.
 */
#pragma once
// Packed storage of one record: a null bitmap, eight bytes per field, then the texts (UTF-16)
// and byte values. A row is immutable; an edit builds a new one.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <cstring>
#include <memory>

enum class TSlot : quint8 { Intero, Reale, Booleano, Testo, Bytes };

struct TLayoutRiga {
    QVector<TSlot> Slot;
    int Count() const { return Slot.size(); }
    // Whole groups of 8 bytes keep the slots aligned: 64 fields take 8 bytes, 65 take 16.
    int BytesNull() const { return ((Slot.size() + 63) / 64) * 8; }
};

class TRiga {
public:
    struct Liberatore {
        void operator()(TRiga *r) const { Libera(r); }
    };
    static std::unique_ptr<TRiga, Liberatore> Crea(const TLayoutRiga &layout, const QVariant *valori);
    static void Libera(TRiga *r);

    int Campi() const { return FCampi; }
    quint32 Dimensione() const { return FDimensione; }
    // Field 10 is bit 2 of byte 1.
    bool IsNull(int i) const { return (Bitmap()[i >> 3] >> (i & 7)) & 1u; }
    qint64 Intero(int i) const
    {
        qint64 x;
        std::memcpy(&x, Slot(i), 8);
        return x;
    }
    double Reale(int i) const
    {
        double x;
        std::memcpy(&x, Slot(i), 8);
        return x;
    }
    bool Booleano(int i) const { return Intero(i) != 0; }
    QStringView Testo(int i) const;
    QByteArray Bytes(int i) const;
    QVariant Valore(int i, TSlot tipo) const;

private:
    // Private because a record makes sense only at the head of a block sized by Crea.
    TRiga() = default;
    const unsigned char *Bitmap() const { return reinterpret_cast<const unsigned char *>(this + 1); }
    const char *Slot(int i) const { return reinterpret_cast<const char *>(this) + FInizioSlot + 8u * i; }
    quint32 FDimensione = 0;
    quint32 FCampi = 0;
    quint32 FInizioSlot = 0;
    // Brings the header to 16 bytes, so the bitmap after it starts at a multiple of 8.
    quint32 FRiservato = 0;
};

using PRiga = std::unique_ptr<TRiga, TRiga::Liberatore>;
