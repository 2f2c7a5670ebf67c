/*
 * Builds a report definition in memory, runs it through the generator and returns the finished
 * document. The bands are laid out first, then a pipeline whose values come from a lambda supplies
 * the records, and a second lambda turns field values into printed text. Report, pipeline and
 * generator are locals of the one function, so only the generated document leaves it.
 */
#pragma once
// The sample report the preview is shown on: a title, a detail row per record with an accented
// name and a coded state, a summary with two barcodes and "Pagina: n" at each page's foot.

#include "reports/engine/generatore_report.h"
#include "reports/engine/pipeline_report.h"

inline TDocumentoReport DocumentoEsempio(int righe = 30)
{
    TReport r;
    r.Nome = QStringLiteral("ppReport");
    r.NomeDocumento = QStringLiteral("Elenco clienti");
    // The report refers to its pipeline by name, so this text and p.Nome below have to stay equal.
    r.Pipeline = QStringLiteral("DBPipeline");
    auto *t = r.Banda(TTipoBanda::Titolo);
    t->Altezza = 20;
    t->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("Titolo"), QRectF(0, 0, 120, 8))->Testo =
        QStringLiteral("Elenco dei clienti");
    t->Componenti.back()->Font = QStringLiteral("Arial 14 G");
    t->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("RagSocDitta"), QRectF(0, 10, 100, 6))->Testo =
        QStringLiteral("Ditta Prova S.r.l.");
    t->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Data"), QRectF(150, 10, 40, 6))->Variabile =
        TTipoVariabile::Data;
    auto *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 10;
    d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Nome"), QRectF(0, 0, 100, 6))->Campo = QStringLiteral("Nome");
    d->Aggiungi(TTipoComponente::XDBText, QStringLiteral("Stato"), QRectF(110, 0, 40, 6))->Campo = QStringLiteral("Stato");
    d->Aggiungi(TTipoComponente::Linea, QStringLiteral("Riga"), QRectF(0, 8, 190, 0));
    auto *s = r.Banda(TTipoBanda::Riepilogo);
    s->Altezza = 40;
    // The barcode type is left at its default here; only the second barcode sets one, to QR.
    auto *ean = s->Aggiungi(TTipoComponente::Barcode, QStringLiteral("Ean"), QRectF(0, 2, 50, 30));
    ean->Testo = QStringLiteral("800123456789");
    auto *qr = s->Aggiungi(TTipoComponente::Barcode, QStringLiteral("Qr"), QRectF(80, 2, 30, 30));
    qr->TipoBarcode = TTipoBarcode::QR;
    qr->Testo = QStringLiteral("https://www.example.com/kp7");
    auto *f = r.Banda(TTipoBanda::PiePagina);
    f->Altezza = 8;
    f->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("EtPagina"), QRectF(150, 0, 15, 6))->Testo =
        QStringLiteral("Pagina:");
    f->Aggiungi(TTipoComponente::Variabile, QStringLiteral("Pagina"), QRectF(165, 0, 10, 6))->Variabile =
        TTipoVariabile::NumeroPagina;

    TPipelineJIT p;
    p.Nome = QStringLiteral("DBPipeline");
    p.NomiCampi = {QStringLiteral("Nome"), QStringLiteral("Stato")};
    p.NumeroRecord = righe;
    // For rec 0 this gives state 0 and a name with "n. 1", for rec 1 state 1 and "n. 2".
    p.OnValore = [](int rec, const QString &campo) -> QVariant {
        if (campo == QLatin1String("Stato"))
            return rec % 2;
        return QStringLiteral("Città di Forlì n. %1 – 1.000 €").arg(rec + 1);
    };
    TGeneratoreReport g(r);
    // The generator is given the address of a local, so p must live until Genera has returned.
    g.AggiungiPipeline(&p);
    // A fixed time keeps the sample the same on whatever day it is generated.
    g.Adesso = QDateTime(QDate(2026, 12, 15), QTime(9, 30));
    // State 1 prints "Aperto" and 0 "Chiuso", so odd values of rec are open and even ones closed.
    g.TestoCampo = [](TComponenteReport *c, TPipelineReport *pp) {
        if (c->Tipo() == TTipoComponente::XDBText)
            return pp->Valore(c->Campo).toInt() == 1 ? QStringLiteral("Aperto") : QStringLiteral("Chiuso");
        return pp->Testo(c->Campo);
    };
    TDocumentoReport doc;
    g.Genera(doc);
    return doc;
}
