#pragma once
// The preview window of every graphical report: the pages replayed on Qt's print preview, with the
// program's tool bar and menus, saving and opening report archives through the print spool and
// exporting the archive through the export devices.

#include "reports/engine/generatore_report.h"

#include <QDialog>
#include <QList>
#include <QRectF>

class QAction;
class QComboBox;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPrintPreviewWidget;
class QStatusBar;
class QToolBar;
class QToolButton;

struct TOpzioniAnteprima {
    // The report lets the user search its text.
    bool RicercaTesto = false;
    // The caption is the document's name instead of "Anteprima di stampa".
    bool MostraNomeDocumento = false;
};

enum class TAzioneAnteprima {
    Apri, SalvaConNome, Stampa, Esporta, Chiudi, Prima, Precedente, Successiva, Ultima, VaiAPagina, Zoom,
    AnnullaLavoro, Ricerca, Su, Giu, PaginaSu, PaginaGiu, Sinistra, Destra
};

// One control of the window: the tool bar, the menus, the shortcuts and the engine's action
// numbers all come from this table.
struct TVoceAnteprima {
    TAzioneAnteprima Azione;
    const char *Testo;        // the menu's text; the hint on the tool bar when it has no menu
    const char *Suggerimento; // the tool bar's hint; null when not on the tool bar
    int Menu;                 // 0 none, 1 "&File", 2 "&Pagina", 3 the page area's pop-up
    int PosizioneBarra;       // left to right; 0 when not on the tool bar
    const char *Tasto;        // the shortcut, in QKeySequence's words
    int Numero;               // the engine's action number; -1 none
    const char *Immagine;     // the new look's image in "Buttons"
    const char *Bitmap;       // the program's own image otherwise
};
const QList<TVoceAnteprima> &VociAnteprima();

// The zoom steps the button cycles through, and what the list shows for each.
enum class TZoomAnteprima { Cento, PaginaIntera, LarghezzaPagina };
QString TestoZoom(TZoomAnteprima z);
// The step offered after performing one.
TZoomAnteprima ZoomSuccessivo(TZoomAnteprima z);
int NumeroAzioneZoom(TZoomAnteprima z);

// The next text run holding the text (case-insensitive) after the one at pagina/indice (0-based;
// indice -1 starts at the page's first run), going round the document once. False when absent.
bool CercaTestoDocumento(const TDocumentoReport &documento, const QString &testo, int &pagina, int &indice);

// The page typed in "Vai a pagina": the number within 1..conteggio, the current page when the text
// is not a number.
int PaginaDigitata(const QString &testo, int corrente, int conteggio);

// Copies the archive over the file chosen (an existing one is replaced whole, never left half
// written); false with the reason when it cannot.
bool CopiaArchivio(const QString &sorgente, const QString &destinazione, QString &motivo);

// Prints pages da..a (1-based, kept within the document) on the printer, telling the progress
// ("Stampo la pagina n su m"); false when the progress answers false, the print then aborted.
bool StampaPagine(QPrinter &printer, const TDocumentoReport &documento, int da, int a,
                  const std::function<bool(const QString &)> &progresso = {});

class TppXPrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit TppXPrintPreview(QWidget *owner = nullptr);
    ~TppXPrintPreview() override;

    // A generated report: its pages are kept in a private temporary archive, removed when the
    // window goes. False with the reason when the archive cannot be written.
    bool ApriDocumento(const TDocumentoReport &documento, const TOpzioniAnteprima &opzioni, QString &errore);
    // A report archive; the page range is then offered by the export. Raises the archive's
    // message (EErroreReport) for a file that is not ours, truncated or damaged.
    void ApriArchivio(const QString &file, const TOpzioniAnteprima &opzioni = {});

    void Esegui(TAzioneAnteprima azione);
    void VaiAPagina(int pagina);
    int PaginaCorrente() const;
    int NumeroPagine() const;
    QString FileArchivio() const { return FArchivio; }
    bool DaArchivio() const { return FDaArchivio; }
    TZoomAnteprima ZoomOfferto() const { return FZoomOfferto; }
    const TDocumentoReport &Documento() const { return FDocumento; }

    QAction *Azione(TAzioneAnteprima azione) const;
    QToolButton *Pulsante(TAzioneAnteprima azione) const;
    QComboBox *ListaZoom() const { return FListaZoom; }
    QPrintPreviewWidget *Anteprima() const { return FPreview; }
    QGraphicsView *AreaPagina() const { return FVista; }
    QMenu *MenuContestuale() const { return FPopup; }
    QLineEdit *EditRicerca() const { return FEditRicerca; }
    QWidget *BarraRicerca() const { return FBarraRicerca; }
    QLabel *EtichettaPagina() const { return FEtPagina; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void changeEvent(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void CreaAzioni();
    void ImpostaImmagini();
    void Attiva();
    void Prepara(const TOpzioniAnteprima &opzioni);
    void Disegna(QPrinter *printer);
    void ApplicaZoom(TZoomAnteprima z);
    void SceltaListaZoom(int indice);
    void PulsanteZoom();
    void AggiornaPagina();
    void ChiediPagina();
    void ApriDaSpool();
    void SalvaConNome();
    void Esporta();
    void Stampa();
    void TrovaSuccessivo();
    void Scorri(TAzioneAnteprima azione);
    // Scrolls the run found into view.
    void MostraTrovato();
    void RimuoviTemporaneo();
    bool EsportazionePossibile() const;

    TDocumentoReport FDocumento;
    QString FArchivio;
    bool FArchivioTemporaneo = false;
    bool FDaArchivio = false;
    bool FAttivata = false;
    TOpzioniAnteprima FOpzioni;
    TZoomAnteprima FZoomOfferto = TZoomAnteprima::Cento;
    // The run found by the text search, drawn highlighted on its page.
    int FPaginaTrovata = -1, FIndiceTrovato = -1;

    QPrinter *FStampante;
    QPrintPreviewWidget *FPreview;
    QGraphicsView *FVista = nullptr;
    QToolBar *FBarra;
    QComboBox *FListaZoom;
    QMenu *FPopup;
    QWidget *FBarraRicerca;
    QLineEdit *FEditRicerca;
    QStatusBar *FStato;
    QLabel *FEtPagina;
    QList<std::pair<TAzioneAnteprima, QAction *>> FAzioni;
};

// Shows a generated report in the preview (modal); false, with the reason shown, when it cannot.
bool MostraAnteprimaReport(QWidget *owner, const TDocumentoReport &documento, const TOpzioniAnteprima &opzioni = {});
// Generates the report with the cancel dialog following the pages, then shows them as above;
// false when the user stopped the generation (nothing is shown then) or the preview cannot open.
// The engine's errors (EErroreReport) reach the caller.
bool MostraAnteprimaGenerata(QWidget *owner, TGeneratoreReport &generatore, const TOpzioniAnteprima &opzioni = {});
// Shows a report archive (".raf") in the preview (modal); a file that is not a readable archive is
// told in Italian and answers false.
bool MostraArchivioReport(QWidget *owner, const QString &file);
