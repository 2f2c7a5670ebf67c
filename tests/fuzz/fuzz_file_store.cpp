// The readers of what the file store's peer sends: the frame splitter, fed the bytes in uneven
// parts, agrees with itself fed them whole and never keeps more than arrived, also when streams go
// elsewhere as they arrive; the dataset packet
// raises or reads, never past its end; the list loader takes the bytes compressed or not.
#include "base/errori.h"
#include "base/flusso_dataset.h"
#include "comune_fuzz.h"
#include "data/client_dataset.h"
#include "platform/trama_zev.h"
#include "reports/archiving/file_store.h"

#include <QBuffer>

#include <zlib.h>

namespace {

QList<TXTrama> Trame(const QByteArray &b, qsizetype passo, bool &ok)
{
    TXLettoreTrame l;
    QList<TXTrama> r;
    ok = true;
    for (qsizetype i = 0; i < b.size() && ok; i += passo) {
        ok = l.Aggiungi(b.constData() + i, std::min(passo, b.size() - i));
        while (l.HaTrame())
            r << l.Prendi();
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    const QByteArray b(reinterpret_cast<const char *>(dati), qsizetype(dimensione));

    bool ok1 = false, ok2 = false;
    const QList<TXTrama> intere = Trame(b, std::max<qsizetype>(1, b.size()), ok1);
    const QList<TXTrama> aPezzi = Trame(b, 3, ok2);
    FUZZ_VERIFICA(ok1 == ok2, QString::number(b.size()));
    FUZZ_VERIFICA(intere.size() == aPezzi.size(), QString::number(b.size()));
    qsizetype totale = 0;
    for (qsizetype i = 0; i < intere.size(); ++i) {
        FUZZ_VERIFICA(intere[i].Dati == aPezzi[i].Dati, QString::number(i));
        totale += intere[i].Dati.size() + kLunghezzaIntestazioneTrama;
    }
    FUZZ_VERIFICA(totale <= b.size(), QString::number(totale));

    // Streams sent elsewhere as they arrive: the same bytes, none kept.
    {
        TXLettoreTrame l;
        QByteArray deviati;
        QByteArray attesi;
        for (const TXTrama &t : intere)
            attesi += t.Dati;
        QByteArray tenuti;
        bool ok = true;
        l.DeviaStream([&](const char *d, qsizetype n) { deviati.append(d, n); });
        for (qsizetype i = 0; i < b.size() && ok; i += 7) {
            ok = l.Aggiungi(b.constData() + i, std::min<qsizetype>(7, b.size() - i));
            while (l.HaTrame()) {
                const TXTrama t = l.Prendi();
                FUZZ_VERIFICA(!t.Deviata || t.Dati.isEmpty(), QString());
                tenuti += t.Dati;
                l.DeviaStream([&](const char *d, qsizetype n) { deviati.append(d, n); });
            }
        }
        FUZZ_VERIFICA(ok == ok1, QString());
        FUZZ_VERIFICA(tenuti.size() + deviati.size() >= attesi.size(), QString::number(attesi.size()));
    }

    try {
        TXLettoreFlussoDataset l(b);
        l.LeggiIntestazione();
        QVector<QVariant> v(l.Campi().size());
        while (l.LeggiRecord(v.data())) {
        }
    } catch (const EXError &) {
    }

    // The loader, on the bytes compressed as the server sends them.
    uLongf n = compressBound(uLong(b.size()));
    QByteArray z(qsizetype(n), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(z.data()), &n, reinterpret_cast<const Bytef *>(b.constData()), uLong(b.size()),
              Z_DEFAULT_COMPRESSION);
    z.resize(qsizetype(n));
    for (const QByteArray *ingresso : {static_cast<const QByteArray *>(&z), &b}) {
        TXCustomClientDataSet ds;
        QBuffer s;
        s.setData(*ingresso);
        s.open(QIODevice::ReadOnly);
        try {
            TXStream2Dataset l(&ds);
            l.UsaDate = true;
            l.LoadFromStream(&s);
            FUZZ_VERIFICA(ds.Active(), QString());
        } catch (const EXError &) {
            FUZZ_VERIFICA(!ds.Active(), QString());
        }
    }
    return 0;
}
