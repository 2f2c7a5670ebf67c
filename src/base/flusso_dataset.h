#pragma once
// The tagged values of the suite's component streaming (a one-byte tag, then the value) and the
// dataset packet written with them: field definitions, indexes, then the records. The file store
// sends its lists in this packet and the grid export receives its rows in it. Nothing here trusts
// a length or a count read from the bytes: every claim is checked against what is left before
// anything is allocated, and a fault raises EXError with an Italian message.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

// The 80-bit extended real, converted by hand: the wire format is the x87 one whatever the machine.
// Values beyond a double's range become infinities; NaN stays NaN.
double EstesoADouble(const unsigned char (&b)[10]);
void DoubleAEsteso(double v, unsigned char (&b)[10]);

// Tags of the values.
enum TXTagValore : unsigned char {
    tvInt8 = 2,
    tvInt16 = 3,
    tvInt32 = 4,
    tvEsteso = 5,
    tvTesto = 6,      // 1-byte length, Windows-1252
    tvFalso = 8,
    tvVero = 9,
    tvTestoLungo = 12,  // 4-byte length, Windows-1252
    tvInt64 = 19,
    tvTestoWide = 18,   // 4-byte count of UTF-16LE characters
    tvTestoUtf8 = 20,   // 4-byte length
    tvDouble = 21,
};

class TXScrittoreValori {
public:
    explicit TXScrittoreValori(QByteArray &dest) : FDest(dest) {}
    // The shortest of the 1, 2 and 4-byte forms; the 8-byte form only beyond 32 bits.
    void Intero(qint64 v);
    void Booleano(bool v) { FDest.append(char(v ? tvVero : tvFalso)); }
    // Windows-1252 when the page holds every character, else UTF-8: no text is ever altered.
    void Testo(const QString &v);
    void Reale(double v);  // extended

private:
    QByteArray &FDest;
};

class TXLettoreValori {
public:
    TXLettoreValori(const char *dati, qsizetype n) : FDati(dati), FFine(dati + n), FPos(dati) {}
    explicit TXLettoreValori(const QByteArray &dati) : TXLettoreValori(dati.constData(), dati.size()) {}
    bool Finito() const { return FPos >= FFine; }
    qsizetype Restanti() const { return FFine - FPos; }
    // Integers take only the 1, 2 and 4-byte forms.
    qint32 Intero();
    QString Testo();
    // The same text written into `dest`, in its own storage when no one else shares it and it is
    // large enough: a reader of many rows then makes no new text for each value.
    void Testo(QString &dest);
    bool Booleano();
    // Either real form, the 8-byte integer or an integer form.
    double Reale();

private:
    // Every value passes here: inline, with the fault out of line.
    const unsigned char *Prendi(qsizetype n)
    {
        if (n < 0 || n > FFine - FPos)
            Troncati();
        const char *p = FPos;
        FPos += n;
        return reinterpret_cast<const unsigned char *>(p);
    }
    unsigned char Tag() { return *Prendi(1); }
    [[noreturn]] static void Troncati();
    [[noreturn]] void TagInatteso(unsigned char tag, const char *atteso) const;

    const char *FDati;
    const char *FFine;
    const char *FPos;
};

// How the values of a field are written and read.
enum class TXGenereValore { Testo, Intero, Booleano, Reale };

// Field-type codes of the packet (the development platform's).
namespace TipoFlusso {
inline constexpr int String = 1, Smallint = 2, Integer = 3, Word = 4, Boolean = 5, Float = 6, Currency = 7,
                     BCD = 8, Date = 9, Time = 10, DateTime = 11, Blob = 15, Memo = 16, FmtMemo = 18,
                     WideString = 24, Guid = 35, FMTBcd = 37, WideMemo = 39;
}

// False for a code the packet does not carry.
bool GenereTipoFlusso(int tipo, TXGenereValore &genere);

struct TXCampoFlusso {
    QString Nome;
    int Tipo = TipoFlusso::String;
    int Size = 0;
    bool Required = false;
};

struct TXIndiceFlusso {
    QString Nome;
    QString Campi;  // names separated by ";"
};

// Reads a packet (uncompressed): LeggiIntestazione, then LeggiRecord until it answers false.
// Dates, times and date-times come as reals (days since 30 December 1899).
class TXLettoreFlussoDataset {
public:
    explicit TXLettoreFlussoDataset(const QByteArray &dati) : FValori(dati) {}
    // Fields, indexes and the record count. A field of a type the packet does not carry raises
    // "Il campo %s è di tipo non valido." with its name.
    void LeggiIntestazione();
    const QList<TXCampoFlusso> &Campi() const { return FCampi; }
    const QList<TXIndiceFlusso> &Indici() const { return FIndici; }
    qint32 NumeroRecord() const { return FRecord; }
    // The next record's values, one per field; false once every record was read. A value of the
    // previous record still held in `valori` and shared with no one has its storage reused.
    bool LeggiRecord(QVariant *valori);

private:
    TXLettoreValori FValori;
    QList<TXCampoFlusso> FCampi;
    QList<TXGenereValore> FGeneri;
    QList<TXIndiceFlusso> FIndici;
    qint32 FRecord = 0;
    qint32 FLetti = 0;
};

// Writes a packet: the header, then exactly the announced number of records.
class TXScrittoreFlussoDataset {
public:
    explicit TXScrittoreFlussoDataset(QByteArray &dest) : FValori(dest) {}
    // A field of a type the packet does not carry raises as the reader does.
    void Intestazione(const QList<TXCampoFlusso> &campi, const QList<TXIndiceFlusso> &indici, qint32 numeroRecord);
    // One value per field in field order; a null value is written as the type's empty value.
    void Record(const QVariant *valori);

private:
    TXScrittoreValori FValori;
    QList<TXGenereValore> FGeneri;
};
