#pragma once
// Page generation: one pass over the report's pipeline lays its bands out on pages. Each page is
// kept as a QPicture plus its text runs, recorded in one fixed unit (UnitaPerPollice) so that
// fonts keep their size on any device the picture is played on.

#include "reports/engine/modello_report.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QPicture>

class QPainter;
class TPipelineReport;

constexpr double UnitaPerPollice = 720.0;
inline double MmInUnita(double mm) { return mm * UnitaPerPollice / 25.4; }
// "Arial 12 G" as a font sized in the fixed unit.
QFont FontReport(const QString &descrizione);

struct TTestoPagina {
    QRectF Rettangolo;  // points
    QString Font;
    int Allineamento = 0;
    QString Testo;
    bool operator==(const TTestoPagina &) const = default;
};

struct TPaginaReport {
    QSizeF Dimensione;  // points
    QPicture Disegno;   // in the fixed unit
    QList<TTestoPagina> Testi;
};

struct TDocumentoReport {
    QString NomeDocumento;
    QSizeF DimensionePagina;  // mm
    QList<TPaginaReport> Pagine;
};

// Plays a page on a painter whose coordinates are already the fixed unit. QPicture scales what it
// plays by the device's resolution over the screen's: that is taken back here.
void DisegnaPagina(QPainter &p, const TPaginaReport &pagina);

class TGeneratoreReport {
public:
    explicit TGeneratoreReport(TReport &report) : FReport(report) {}
    // Pipelines by user name; the caller keeps them.
    void AggiungiPipeline(TPipelineReport *p);
    // The hook of expressions (visibility, calculations, group breaks); it throws EErroreReport.
    std::function<QVariant(const QString &espressione, TOggettoReport *oggetto)> Valutatore;
    // A field's printed text; by default the pipeline's text of the field.
    std::function<QString(TComponenteReport *, TPipelineReport *)> TestoCampo;
    // "Stampo la pagina n": false cancels the print.
    std::function<bool(const QString &)> OnProgresso;
    QDateTime Adesso = QDateTime::currentDateTime();

    // Fills the document; false when cancelled (the document then stays empty).
    bool Genera(TDocumentoReport &documento);

private:
    struct TOp;
    struct TIstanza;
    struct TStato;
    TReport &FReport;
    QHash<QString, TPipelineReport *> FPipeline;

    TPipelineReport *Pipeline(const QString &nome, TOggettoReport *chi) const;
    bool Visibile(TOggettoReport *o);
    QString TestoDi(TComponenteReport *c, TPipelineReport *principale);
    void Componenti(const std::vector<std::unique_ptr<TComponenteReport>> &lista, QPointF origine,
                    TPipelineReport *pipeline, TIstanza &ist, QList<TIstanza> &seguito, int profondita);
    QList<TIstanza> Costruisci(TBandaReport *b, TPipelineReport *pipeline, int profondita = 0);
    void Sottoreport(TComponenteReport *c, QPointF origine, QList<TIstanza> &seguito, int profondita);
};
