#pragma once
// The character-mode preview: a print of fixed pages of lines shown page by page without its markup,
// printed raw on a printer queue with the markup turned into the printer's control sequences, saved
// to and reopened from the print spool.

#include "reports/printing/documento_aghi.h"
#include "reports/printing/uscita_aghi.h"

#include <QDialog>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenuBar;
class QPlainTextEdit;
class QToolBar;

// What the print dialog gave: the queue, the pages (0 as in `TDocumentoAghi::RigheGrezze`) and the
// copies, one after the other in the same job.
struct TSceltaStampaAghi {
    QString Stampante;
    int Da = 0;
    int A = 0;
    int Copie = 1;
};
// The print dialog for pages 1 to `totale`, "current page" standing for `corrente`; false when the
// user cancelled. The default shows the platform's dialog; tests install their own.
using TDialogoStampaAghi = std::function<bool(QWidget *owner, int totale, int corrente, TSceltaStampaAghi &scelta)>;
TDialogoStampaAghi &FunzioneDialogoStampaAghi();

class TfXAntepAghi : public QDialog {
    Q_OBJECT

public:
    explicit TfXAntepAghi(QWidget *owner = nullptr);
    ~TfXAntepAghi() override;

    // The engine's print: its lines filled up to whole pages, the sequences from the pitch codes.
    // Raises EXError when the file or the sequences cannot be read.
    void CaricaUscita(const TParametriUscitaAghi &p);
    // A saved print and its definition file; raises EXError with the definition file's messages.
    void CaricaStampaSalvata(const QString &file);

    void MostraPagina(int pagina);
    void PrimaPagina();
    void PaginaPrecedente();
    void PaginaSuccessiva();
    void UltimaPagina();
    void VaiAPagina();
    // Prints through the print dialog (or on the current printer without it); true when the print
    // reached the printer. Failures are shown and leave the window open.
    bool Stampa();
    void SalvaConNome();
    void Apri();

    QString TestoPagina() const;
    QString TestoContatore() const;

    int FRighe = 72;
    int Pagina = 0;
    int TotalePagine = 0;
    int FInizioFont = 0;
    int FFineFont = 0;
    QString FIFont_ESA;
    QString FFFont_ESA;
    QByteArray FIFont;
    QByteArray FFFont;
    TXEmulazione EEmulazione;
    bool FAnteprima = false;
    bool FDefault = false;

    QMenuBar *Menu = nullptr;
    QToolBar *Barra = nullptr;
    QPlainTextEdit *Testo = nullptr;
    QLabel *lbPagina = nullptr;
    QAction *acStampa = nullptr, *acChiudi = nullptr, *acPrima = nullptr, *acPrecedente = nullptr,
            *acSuccessiva = nullptr, *acUltima = nullptr;
    QAction *mnuApri = nullptr, *mnuSalvaConNome = nullptr, *mnuStampa = nullptr, *mnuChiudi = nullptr,
            *mnuPrima = nullptr, *mnuPrecedente = nullptr, *mnuSuccessiva = nullptr, *mnuUltima = nullptr,
            *mnuVaiAPagina = nullptr;

    const std::optional<TDocumentoAghi> &Documento() const { return FFile; }

private:
    void ImpostaDocumento(TDocumentoAghi documento);

    std::optional<TDocumentoAghi> FFile;
};

// The engine's output: the preview (modal, maximised) or the print at once.
void UscitaFinestraAghi(const TParametriUscitaAghi &p);
// A saved print in the preview, modal; a missing or invalid definition file is told.
void MostraStampaAghiSalvata(QWidget *owner, const QString &file);

// The window behind the engine's character-mode output.
void InstallaFinestraAghi();
void RimuoviFinestraAghi();
