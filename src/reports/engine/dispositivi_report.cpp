#include "reports/engine/dispositivi_report.h"

#include <QDataStream>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {
const QByteArray FirmaArchivio("KP7RAF");
constexpr quint32 VersioneArchivio = 1;

bool Avanza(const TProgressoStampa &progresso, int n, int m)
{
    return !progresso || progresso(QStringLiteral("Stampo la pagina %1 su %2").arg(n).arg(m));
}
}  // namespace

bool ScriviPdf(const TDocumentoReport &documento, const QString &file, const TProgressoStampa &progresso)
{
    QSaveFile uscita(file);
    if (!uscita.open(QIODevice::WriteOnly))
        throw ERBException(QStringLiteral("Il file '%1' non può essere scritto: %2").arg(file, uscita.errorString()));
    {
        QPdfWriter pdf(&uscita);
        pdf.setResolution(1200);
        pdf.setTitle(documento.NomeDocumento);
        pdf.setCreator(QStringLiteral("KP7 Lirra"));
        pdf.setPageLayout(QPageLayout(QPageSize(documento.DimensionePagina, QPageSize::Millimeter),
                                      QPageLayout::Portrait, QMarginsF()));
        QPainter p;
        if (!p.begin(&pdf))
            throw ERBException(QStringLiteral("Il file '%1' non può essere scritto.").arg(file));
        const int m = int(documento.Pagine.size());
        for (int i = 0; i < m; ++i) {
            if (!Avanza(progresso, i + 1, m)) {
                p.end();
                uscita.cancelWriting();
                return false;
            }
            if (i > 0)
                pdf.newPage();
            p.save();
            p.scale(pdf.resolution() / UnitaPerPollice, pdf.resolution() / UnitaPerPollice);
            DisegnaPagina(p, documento.Pagine[i]);
            p.restore();
        }
        p.end();
    }
    if (!uscita.commit())
        throw ERBException(QStringLiteral("Il file '%1' non può essere scritto: %2").arg(file, uscita.errorString()));
    return true;
}

void ScriviArchivio(const TDocumentoReport &documento, const QString &file)
{
    // Pages first into memory, so the index before them can hold their offsets.
    QList<QByteArray> pagine;
    for (const TPaginaReport &pg : documento.Pagine) {
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        s << pg.Dimensione << pg.Disegno << qint32(pg.Testi.size());
        for (const TTestoPagina &t : pg.Testi)
            s << t.Rettangolo << t.Font << qint32(t.Allineamento) << t.Testo;
        pagine << b;
    }
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        throw ERBException(QStringLiteral("La stampa '%1' non può essere salvata: %2").arg(file, f.errorString()));
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    s.writeRawData(FirmaArchivio.constData(), int(FirmaArchivio.size()));
    s << VersioneArchivio << documento.NomeDocumento << documento.DimensionePagina << qint32(pagine.size());
    qint64 posizione = f.pos() + qint64(pagine.size()) * qint64(sizeof(qint64));
    for (const QByteArray &b : pagine) {
        s << posizione;
        posizione += b.size();
    }
    for (const QByteArray &b : pagine)
        s.writeRawData(b.constData(), int(b.size()));
    if (s.status() != QDataStream::Ok || !f.commit())
        throw ERBException(QStringLiteral("La stampa '%1' non può essere salvata: %2").arg(file, f.errorString()));
}

TDocumentoReport LeggiArchivio(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw ERBException(QStringLiteral("La stampa '%1' non può essere aperta: %2").arg(file, f.errorString()));
    const auto estranea = [&] {
        return ERBException(QStringLiteral("La stampa '%1' non è stata creata da KP7 Lirra e non può essere aperta.").arg(file));
    };
    const auto rovinata = [&] {
        return ERBException(QStringLiteral("La stampa '%1' è danneggiata o incompleta e non può essere aperta.").arg(file));
    };
    if (f.read(FirmaArchivio.size()) != FirmaArchivio)
        throw estranea();
    QDataStream s(&f);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 versione = 0;
    s >> versione;
    if (s.status() != QDataStream::Ok)
        throw rovinata();
    if (versione != VersioneArchivio)
        throw ERBException(QStringLiteral("La stampa '%1' è di una versione (%2) che questo programma non sa aprire.")
                                .arg(file)
                                .arg(versione));
    TDocumentoReport d;
    qint32 n = 0;
    s >> d.NomeDocumento >> d.DimensionePagina >> n;
    // Every page takes at least its index entry: a count the file cannot hold is damage.
    if (s.status() != QDataStream::Ok || n < 0 || qint64(n) * 8 > f.size())
        throw rovinata();
    QList<qint64> indice(n);
    for (qint64 &o : indice) {
        s >> o;
        if (o < 0 || o >= f.size())
            throw rovinata();
    }
    if (s.status() != QDataStream::Ok)
        throw rovinata();
    for (qint64 o : indice) {
        if (!f.seek(o))
            throw rovinata();
        TPaginaReport pg;
        qint32 testi = 0;
        s >> pg.Dimensione >> pg.Disegno >> testi;
        if (s.status() != QDataStream::Ok || testi < 0 || testi > f.size())
            throw rovinata();
        for (qint32 i = 0; i < testi; ++i) {
            TTestoPagina t;
            qint32 all = 0;
            s >> t.Rettangolo >> t.Font >> all >> t.Testo;
            t.Allineamento = all;
            pg.Testi << t;
        }
        if (s.status() != QDataStream::Ok)
            throw rovinata();
        d.Pagine << pg;
    }
    return d;
}
