#pragma once
// Page generation: one pass over the report's pipeline lays its bands out on pages. Each page is
// kept as a QPicture plus its text runs, recorded in one fixed unit (UnitaPerPollice) so that
// fonts keep their size on any device the picture is played on.

#include "reports/engine/espressioni.h"
#include "reports/engine/modello_report.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QPicture>
#include <QSet>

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
    explicit TGeneratoreReport(TReport &report);
    ~TGeneratoreReport();
    // The expression hook below refers to this generator.
    TGeneratoreReport(const TGeneratoreReport &) = delete;
    TGeneratoreReport &operator=(const TGeneratoreReport &) = delete;

    // Pipelines by user name; the caller keeps them.
    void AggiungiPipeline(TPipelineReport *p);
    // The hook of expressions (visibility, calculations, group breaks); it throws ERBException naming
    // the object. By default the templates' expression language: each text parsed once, its fields
    // read from the object's pipeline or, as Pipeline['Campo'], from any pipeline of the generator.
    std::function<QVariant(const QString &espressione, TOggettoReport *oggetto)> Valutatore;
    // A field's printed text; when unset, TestoCampoPredefinito.
    std::function<QString(TComponenteReport *, TPipelineReport *)> TestoCampo;
    // "Stampo la pagina n": false cancels the print.
    std::function<bool(const QString &)> OnProgresso;
    QDateTime Adesso = QDateTime::currentDateTime();

    // Fills the document; false when cancelled (the document then stays empty).
    bool Genera(TDocumentoReport &documento);

    // The field's value with the component's format: a mask ("#,##0.00", "dd/mm/yyyy") or a number
    // kind's name ("fnValoreIT"); without one, the text the pipeline gives (a memo's whole text). An XDBText over a dataset
    // takes its number kind from the field's dictionary and prints a coded value as its description.
    // A null value prints empty.
    static QString TestoCampoPredefinito(TComponenteReport *c, TPipelineReport *p);
    // A value printed with a format as above; an empty format, or a value that is neither a number
    // nor a date, prints as the expressions print it.
    static QString TestoConFormato(const QVariant &valore, const QString &formato);

private:
    struct TOp;
    struct TIstanza;
    struct TStato;
    class TContesto;
    struct TValutatoreModelli;
    TReport &FReport;
    QHash<QString, TPipelineReport *> FPipeline;
    // Expressions parsed once per generator, by text.
    QHash<QString, TRBEspressione> FEspressioni;
    // The pipeline of the object being printed: its expressions' fields are read there.
    TPipelineReport *FPipelineAttuale = nullptr;
    std::unique_ptr<TContesto> FContesto;

    QVariant ValutaEspressione(const QString &testo, TOggettoReport *oggetto);
    QVariant Valuta(const QString &testo, TOggettoReport *oggetto, TPipelineReport *pipeline);

    TPipelineReport *Pipeline(const QString &nome, TOggettoReport *chi) const;
    bool Visibile(TOggettoReport *o, TPipelineReport *pipeline);
    QString TestoDi(TComponenteReport *c, TPipelineReport *principale);
    void Componenti(const std::vector<std::unique_ptr<TComponenteReport>> &lista, QPointF origine,
                    TPipelineReport *pipeline, TIstanza &ist, QList<TIstanza> &seguito, int profondita);
    QList<TIstanza> Costruisci(TBandaReport *b, TPipelineReport *pipeline, int profondita = 0);
    void Sottoreport(TComponenteReport *c, QPointF origine, QList<TIstanza> &seguito, int profondita);
    // The fields of the report's own pipeline (lower-case aliases) that the objects read; false when
    // what they read cannot be told before they print.
    bool CampiLetti(const TOggettoReport &o, const QString &propria, const QString &principale, QSet<QString> &campi);
    bool CampiLetti(const std::vector<std::unique_ptr<TComponenteReport>> &lista, const QString &principale,
                    QSet<QString> &campi);
    bool CampiEspressione(const QString &testo, const QString &propria, const QString &principale, QSet<QString> &campi);
};
