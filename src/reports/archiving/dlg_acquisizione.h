#pragma once
// How a document to archive is acquired: scanned now, taken from a PDF file, or scanned later with
// a barcode label. The choices offered follow the computer's archiving settings.

#include "ui/forms/dialogo_base.h"

class QLabel;
class QLineEdit;
class QToolButton;

// The choices answered.
inline constexpr int kAcquisizioneNessuna = 0;
inline constexpr int kAcquisizioneScanner = 1;
inline constexpr int kAcquisizionePdf = 2;
inline constexpr int kAcquisizioneDifferita = 3;

class TfDlgAcquisizioneBARC : public TfdlgBase {
    Q_OBJECT

public:
    explicit TfDlgAcquisizioneBARC(QWidget *owner = nullptr);

    // Enables the choices for the settings (FlTipoAcquisizione 1: scanner only, 2: PDF only;
    // FlScanDifferita 0: immediate only, 1: deferred only) and presses the first enabled among
    // deferred, immediate and PDF. Under the web host no scanner is offered.
    void Prepara(int FlTipoAcquisizione, int FlScanDifferita, bool web);

    QToolButton *sbScanner = nullptr;
    QToolButton *sbDifferita = nullptr;
    QToolButton *sbPDF = nullptr;
    QWidget *pnlNomeFile = nullptr;
    QLineEdit *edNomeFile = nullptr;
    QLabel *lblInfo = nullptr;

    QString _NomeFilePDF;
    int _TipoSelezione = kAcquisizioneScanner;

public:
    // The PDF choice without a file stays open.
    void accept() override;

private:
    void Scegli(int tipo);
    void ScegliPdf();
    void AggiornaInfo();
};

// The acquisition chosen with the settings of BARCConfig (0 when the dialog was not closed with
// "&Esegui"); for the PDF choice NomeFilePDF receives the file.
int SceltaTipoAcquisizione(QString &NomeFilePDF);
