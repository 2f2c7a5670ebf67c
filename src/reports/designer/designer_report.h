#pragma once
// The report designer: a modal window over TModelloDesigner. The tree of bands and components on
// the left with the selected object's properties below it, the first page drawn with the module's
// data in the middle (again after every change), the functions the expressions may call on the
// right. "Salva" writes the template to the file the window was opened on.

#include "reports/designer/modello_designer.h"

#include <QDialog>
#include <QImage>
#include <QWidget>

class QAction;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class QSplitter;

// The first page, as wide as the view.
class TVistaPaginaDesigner : public QWidget {
    Q_OBJECT
public:
    explicit TVistaPaginaDesigner(QWidget *parent = nullptr);
    // `senza`: the same page without the selected component; where the two differ is tinted.
    void ImpostaPagina(const TAnteprimaDesigner *anteprima, const TAnteprimaDesigner *senza = nullptr);
    // The tinted part in the view's pixels, for the width given; empty when nothing is selected.
    QImage Evidenza(int larghezza) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int larghezza) const override;
    // Millimetres of the page in one pixel of the view at its width.
    double MmPerPixel() const;

Q_SIGNALS:
    // The tinted component dragged with the mouse, by this much (mm, in half millimetres).
    void Trascinato(double dx, double dy);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    const TAnteprimaDesigner *FAnteprima = nullptr;
    const TAnteprimaDesigner *FSenza = nullptr;
    bool FTrascina = false;
    QPoint FInizio;
    QPoint FSpostamento;
    mutable QImage FEvidenza;  // kept for the scale it was made at
    mutable double FScalaEvidenza = 0;
    double Scala(int larghezza) const;
};

class TFDesignerReport : public QDialog {
    Q_OBJECT
public:
    TFDesignerReport(QWidget *owner, std::unique_ptr<TModelloDesigner> modello, const QString &file);
    ~TFDesignerReport() override;

    TModelloDesigner &Modello() { return *FModello; }
    const TAnteprimaDesigner &Anteprima() const { return FAnteprima; }
    TVistaPaginaDesigner *VistaPagina() const { return FPagina; }
    TOggettoReport *Selezionato() const { return FSelezionato; }
    void Seleziona(TOggettoReport *o);
    // True once the template has been written.
    bool Salvato() const { return FSalvato; }
    // A report generated in more than this (ms) is not generated again to tint the chosen
    // component (300 at first).
    void ImpostaMsMassimiEvidenza(qint64 ms) { FMsMassimiEvidenza = ms; }
    // Writes the template; false (the reason shown) when it cannot.
    bool Salva();

public:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    std::unique_ptr<TModelloDesigner> FModello;
    QString FFile;
    TAnteprimaDesigner FAnteprima;
    TAnteprimaDesigner FSenzaSelezionato;
    qint64 FMsGenerazione = 0;
    qint64 FMsMassimiEvidenza = 300;
    TOggettoReport *FSelezionato = nullptr;
    bool FSalvato = false;
    bool FRiempiendo = false;
    bool FChiudibile = false;

    QTreeWidget *FAlbero = nullptr;
    QTableWidget *FProprieta = nullptr;
    TVistaPaginaDesigner *FPagina = nullptr;
    QLabel *FErrorePagina = nullptr;
    QTreeWidget *FFunzioni = nullptr;
    QSplitter *FDivisore = nullptr;
    QSplitter *FDivisoreSinistro = nullptr;
    QAction *FElimina = nullptr;
    QList<QAction *> FSposta;

    void CreaControlli();
    void RiempiAlbero();
    void RiempiProprieta();
    void RiempiFunzioni();
    void AggiornaPagina();
    void AggiornaEvidenza();
    void AggiornaAzioni();
    void Applica(const QString &proprieta, const QString &valore);
    void MostraValori();
    void ValoreCambiato(QTableWidgetItem *item);
    void AlberoSelezionato();
    void Aggiungi(int tipo);
    void EliminaSelezionato();
    void Sposta(double dx, double dy);
    void Cambiato();
    bool ChiusuraConsentita();
    QString FileImpostazioni() const;
    void LeggiImpostazioni();
    void ScriviImpostazioni() const;
};

// Opens the designer modally on the report's layout, or on the template already at `pathModello`
// when it loads (when it does not, the engine's message is shown and the layout opens). True when
// a template was saved. Without a template path: "Modifica layout non disponibile per il report
// selezionato!".
bool ModificaReport(QWidget *owner, const TReport &report, const QString &pathModello, const TDatiDesigner &dati = {});
