#pragma once
// The report designer's editing, without widgets: the layout being edited (a copy: the module's
// report is never touched), its objects as a tree, their properties as texts checked before they
// are applied, adding, removing and moving components, the first page drawn with the module's
// data, and saving to the template file.

#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_xml.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TPipelineReport;

// What the report module lends the designer: its pipelines (the fields offered, the data of the
// page drawn) and its own hooks on the generator (expressions, the printed text of fields).
struct TDatiDesigner {
    QList<TPipelineReport *> Pipeline;
    std::function<void(TGeneratoreReport &)> PreparaGeneratore;
};

// One row of the tree: an object, its depth, the text shown and the band a component lies in.
struct TNodoDesigner {
    TOggettoReport *Oggetto = nullptr;
    int Livello = 0;
    QString Testo;
    TBandaReport *Banda = nullptr;  // a band's own, or the band of a component
    TReport *Report = nullptr;      // the report (or subreport) the object belongs to
};

enum class TTipoProprieta { Testo, Numero, Scelta, Logico };

struct TProprietaDesigner {
    QString Nome;
    QString Valore;
    TTipoProprieta Tipo = TTipoProprieta::Testo;
    QStringList Scelte;  // a choice's values; a field's choice may also be typed
};

// The first page as the designer shows it: the page, or why there is none.
struct TAnteprimaDesigner {
    bool Ok = false;
    TPaginaReport Pagina;
    int NumeroPagine = 0;
    QString Errore;
};

class TModelloDesigner {
public:
    // Edits a copy of the layout.
    explicit TModelloDesigner(const TReport &report, TDatiDesigner dati = {});
    // The template of the file when it loads; the module's layout otherwise, with the engine's
    // message in `messaggio` when the file exists but cannot be read.
    static std::unique_ptr<TModelloDesigner> Apri(const TReport &predefinito, const QString &file, TDatiDesigner dati,
                                                  QString &messaggio);

    TReport &Report() { return *FReport; }
    const TDatiDesigner &Dati() const { return FDati; }
    bool Modificato() const { return FModificato; }
    // The checks the template reader applies to a file of this module.
    TOpzioniModello Opzioni() const;

    QList<TNodoDesigner> Albero() const;
    TNodoDesigner Nodo(const TOggettoReport *o) const;

    QList<TProprietaDesigner> Proprieta(TOggettoReport *o) const;
    // Sets a property from its text; the reason in Italian when the text is refused (the object
    // stays as it was), empty when applied.
    QString Imposta(TOggettoReport *o, const QString &proprieta, const QString &valore);

    static QStringList TipiComponente();  // the kinds offered, as the menu shows them
    // A new component of the kind (by index in TipiComponente) in the band, with a name of its own.
    TComponenteReport *Aggiungi(TBandaReport *banda, int tipo);
    // The bands the report may still have (title, page header, summary, page footer), as the menu
    // shows them, and adding one of them; null when the report has it already.
    QStringList BandeMancanti() const;
    TBandaReport *AggiungiBanda(const QString &nome);
    // Removes a component (with its children); false when it is not one of the report's.
    bool Elimina(TComponenteReport *c);
    // Moves a component by the given millimetres, never past the band's left or top edge.
    bool SpostaDi(TComponenteReport *c, double dx, double dy);
    // Moves a component into another band of the same report, keeping its position.
    bool SpostaInBanda(TComponenteReport *c, TBandaReport *banda);

    // With `senza`, the page as it would be without that component (to show where it prints).
    TAnteprimaDesigner PrimaPagina(TComponenteReport *senza = nullptr) const;

    // Writes the template to the file. An existing file that is not a template we can read (the
    // suite's own, a damaged one) is first copied beside it as "<file>.orig" (".orig1", ".orig2"
    // ... when that is taken), so that nothing is lost. Raises ERBException.
    void Salva(const QString &file);
    // The copy the last Salva made; empty when it made none.
    QString CopiaOriginale() const { return FCopiaOriginale; }

private:
    std::unique_ptr<TReport> FReport;
    TDatiDesigner FDati;
    bool FModificato = false;
    QString FCopiaOriginale;

    QString NomePipelineDi(const TOggettoReport *o) const;
    TPipelineReport *CercaPipeline(const QString &nome) const;
    TPipelineReport *PipelineDi(const TOggettoReport *o) const;
    QString ErroreEspressione(const TOggettoReport *o, const QString &testo) const;
    QString NomeLibero(const QString &base) const;
    QString ImpostaComponente(TComponenteReport *c, const QString &proprieta, const QString &valore);
};

// The label of a band in the tree ("Dettaglio", "Testa gruppo 'Cliente'", ...).
QString NomeBandaDesigner(const TReport &report, const TBandaReport *banda);
