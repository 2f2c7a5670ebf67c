#pragma once
// The report as the engine sees it: a page, its bands and their components, all measured in
// millimetres. Built-in layouts are built in C++ on these classes; a template file replaces them.

#include "reports/engine/errore_report.h"

#include <QByteArray>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TReport;

// Every object of a report: a user name, whether it prints, and a hook just before it prints.
class TOggettoReport {
public:
    virtual ~TOggettoReport() = default;
    QString Nome;
    bool Visible = true;
    // An expression deciding at print time whether the object prints; empty when always.
    QString EspressioneVisibile;
    std::function<void(TOggettoReport *)> BeforePrint;
};

enum class TTipoComponente {
    Etichetta, TestoDB, XDBText, MemoDB, Calcolo, Variabile, Linea, Rettangolo, Immagine, Barcode, Regione,
    SottoReport
};

enum class TTipoVariabile { Data, Ora, DataOra, NumeroPagina, TotalePagine, PaginaDiTotale };
enum class TTipoBarcode { EAN13, QR };

class TComponenteReport : public TOggettoReport {
public:
    explicit TComponenteReport(TTipoComponente tipo) : FTipo(tipo) {}
    TTipoComponente Tipo() const { return FTipo; }
    bool IsTesto() const;  // prints a text (label, fields, memo, calculation, variable)
    bool IsDB() const;     // reads a field of a pipeline

    QRectF Posizione;  // mm, from the band's top left (of the column's in a detail band with columns)
    // "Arial 12 G": family, size in points, then G (bold), C (italic), S (underline).
    QString Font = QStringLiteral("Arial 10");
    Qt::Alignment Allineamento = Qt::AlignLeft | Qt::AlignTop;
    QString Testo;        // a label's text; a barcode's fixed data
    QString Campo;        // the field (its alias in the pipeline)
    QString Pipeline;     // the pipeline's user name; empty: the report's
    QString Formato;      // applied by the text hook of the owner
    QString Espressione;  // a calculation's formula
    TTipoVariabile Variabile = TTipoVariabile::Data;
    TTipoBarcode TipoBarcode = TTipoBarcode::EAN13;
    QString FileImmagine;   // an image from a file; with a field, from its blob
    bool AltezzaDinamica = false;  // a memo grows with its text and may continue on the next page
    double Spessore = 0.2;         // lines and frames, mm
    // A region's children, drawn relative to it.
    std::vector<std::unique_ptr<TComponenteReport>> Figli;
    // A subreport's own report (its pipeline, title, detail and summary).
    std::unique_ptr<TReport> Sottoreport;
    // The printed text may be changed here last.
    std::function<void(TComponenteReport *, QString &)> OnGetText;

private:
    TTipoComponente FTipo;
};

enum class TTipoBanda { Titolo, Intestazione, TestaGruppo, Dettaglio, PiedeGruppo, Riepilogo, PiePagina };

class TBandaReport : public TOggettoReport {
public:
    explicit TBandaReport(TTipoBanda tipo) : FTipo(tipo) {}
    TTipoBanda Tipo() const { return FTipo; }
    double Altezza = 10;  // mm
    // The band grows to hold its growing memos.
    bool AltezzaDinamica = false;
    // The left edge of each column, mm from the left margin; empty or one value: one column.
    QList<double> Colonne;
    std::vector<std::unique_ptr<TComponenteReport>> Componenti;

    TComponenteReport *Aggiungi(TTipoComponente tipo, const QString &nome, QRectF posizione);

private:
    TTipoBanda FTipo;
};

class TGruppoReport : public TOggettoReport {
public:
    QString Campo;         // breaks when this field changes...
    QString Espressione;   // ...or, when given, this expression's value
    bool NuovaPagina = false;
    bool TieniInsieme = false;
    // Present and empty (no height) until given a content.
    std::unique_ptr<TBandaReport> Testa = Vuota(TTipoBanda::TestaGruppo);
    std::unique_ptr<TBandaReport> Piede = Vuota(TTipoBanda::PiedeGruppo);

private:
    static std::unique_ptr<TBandaReport> Vuota(TTipoBanda tipo)
    {
        auto b = std::make_unique<TBandaReport>(tipo);
        b->Altezza = 0;
        return b;
    }
};

class TReport : public TOggettoReport {
public:
    TReport();
    QSizeF DimensionePagina{210, 297};  // mm, portrait
    bool Orizzontale = false;
    int CodiceCarta = 9;  // the printer's paper code (A4)
    QMarginsF Margini{10, 10, 10, 10};
    QString NomeDocumento;
    QString Stampante;
    int Copie = 1;
    QString Pipeline;  // the user name of the pipeline the detail walks

    // Bands absent from a report are null.
    std::unique_ptr<TBandaReport> Titolo, Intestazione, Dettaglio, Riepilogo, PiePagina;
    std::vector<std::unique_ptr<TGruppoReport>> Gruppi;  // outermost first

    TBandaReport *Banda(TTipoBanda tipo);  // made when missing (not for group bands)
    TGruppoReport *AggiungiGruppo(const QString &nome, const QString &campo);

    // The page as printed, turned when landscape.
    QSizeF PaginaEffettiva() const;
    // Any object by user name (case-insensitive), searched through the child reports too.
    TOggettoReport *Trova(const QString &nome);
    TComponenteReport *TrovaComponente(const QString &nome) { return dynamic_cast<TComponenteReport *>(Trova(nome)); }
    // Every band of the report in print order (groups' head before, foot after the detail).
    QList<TBandaReport *> Bande() const;
};
