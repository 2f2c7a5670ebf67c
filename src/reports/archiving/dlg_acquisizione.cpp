/*
 * Asks the user how a document is acquired and returns the answer as one of the kAcquisizione
 * codes. SceltaTipoAcquisizione builds the dialog, lets Prepara enable the buttons that the
 * settings allow, then runs it; clicks go through Scegli or ScegliPdf, and AggiornaInfo mirrors
 * the choice in the label. The answer lives in _TipoSelezione and _NomeFilePDF, not in the
 * buttons, so code that presses a button must set these fields as well.
 */
#include "reports/archiving/dlg_acquisizione.h"

#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/web_app.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TfDlgAcquisizioneBARC::TfDlgAcquisizioneBARC(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fDlgAcquisizioneBARC"));
    setWindowTitle(QStringLiteral("Tipo acquisizione"));
    resize(380, 190);

    auto *gruppo = new QButtonGroup(this);
    gruppo->setExclusive(true);
    const auto pulsante = [&](const char *nome, const QString &testo, const QString &suggerimento, int x) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(testo);
        b->setToolTip(suggerimento);
        b->setCheckable(true);
        b->setGeometry(x, 10, 110, 40);
        gruppo->addButton(b);
        return b;
    };
    sbScanner = pulsante("sbScanner", QStringLiteral("Scanner"),
                         QStringLiteral("Seleziona l'acquisizione da scanner immediata"), 10);
    sbDifferita = pulsante("sbDifferita", QStringLiteral("Differita"),
                           QStringLiteral("Seleziona l'acquisizione da scanner differita, con stampa dell'etichetta "
                                          "con codice a barre"),
                           130);
    sbPDF = pulsante("sbPDF", QStringLiteral("File PDF"), QStringLiteral("Seleziona l'acquisizione da file PDF"), 250);
    // Matches the initial value of _TipoSelezione, so button and answer agree even before Prepara
    // runs.
    sbScanner->setChecked(true);

    pnlNomeFile = new QWidget(this);
    pnlNomeFile->setObjectName(QStringLiteral("pnlNomeFile"));
    pnlNomeFile->setGeometry(10, 60, 360, 50);
    // The panel stays disabled because the name is not typed: edNomeFile only displays what
    // ScegliPdf stored in _NomeFilePDF.
    pnlNomeFile->setEnabled(false);
    auto *etichetta = new QLabel(QStringLiteral("Nome file PDF"), pnlNomeFile);
    etichetta->setGeometry(0, 0, 360, 18);
    edNomeFile = new QLineEdit(pnlNomeFile);
    edNomeFile->setObjectName(QStringLiteral("edNomeFile"));
    edNomeFile->setGeometry(0, 20, 360, 22);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setGeometry(10, 118, 360, 20);

    btOk->setGeometry(212, 155, 77, 25);
    btAnnulla->setText(QStringLiteral("&Annulla"));
    btAnnulla->setGeometry(293, 155, 77, 25);
    // "&Annulla" gives up the choice and the file; the base closes the dialog afterwards.
    disconnect(btAnnulla, nullptr, this, nullptr);
    // The disconnect removed the links from this button to the dialog, so the handler has to call
    // reject() itself.
    connect(btAnnulla, &QPushButton::clicked, this, [this] {
        _TipoSelezione = kAcquisizioneNessuna;
        _NomeFilePDF.clear();
        reject();
    });

    // clicked comes from a click, not from setChecked(), so Prepara can press a button without
    // opening the file chooser.
    connect(sbScanner, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { Scegli(kAcquisizioneScanner); }); });
    connect(sbDifferita, &QToolButton::clicked, this,
            [this] { ProteggiEvento([this] { Scegli(kAcquisizioneDifferita); }); });
    connect(sbPDF, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { ScegliPdf(); }); });
}

void TfDlgAcquisizioneBARC::Prepara(int FlTipoAcquisizione, int FlScanDifferita, bool web)
{
    // With settings 0 and 0 outside the web host, immediate scanning and PDF are enabled and the
    // loop below picks scanning. With type 1 under the web host all three are disabled and the
    // answer stays kAcquisizioneNessuna.
    sbScanner->setEnabled(FlTipoAcquisizione != 2 && FlScanDifferita != 1 && !web);
    sbDifferita->setEnabled(FlTipoAcquisizione != 2 && FlScanDifferita != 0 && !web);
    sbPDF->setEnabled(FlTipoAcquisizione != 1);
    _NomeFilePDF.clear();
    edNomeFile->clear();
    // Nothing offered leaves nothing chosen: "&Esegui" then answers no acquisition rather than a
    // choice the settings exclude.
    _TipoSelezione = kAcquisizioneNessuna;
    // The order of this list is the priority. When PDF is pressed here no file is known yet, so
    // accept() keeps the dialog open until ScegliPdf supplies one.
    for (QToolButton *b : {sbDifferita, sbScanner, sbPDF})
        if (b->isEnabled()) {
            b->setChecked(true);
            _TipoSelezione = b == sbDifferita ? kAcquisizioneDifferita
                             : b == sbScanner ? kAcquisizioneScanner
                                              : kAcquisizionePdf;
            break;
        }
    if (_TipoSelezione == kAcquisizioneNessuna) {
        // An exclusive group keeps one button down: lift it without exclusivity.
        QButtonGroup *g = sbScanner->group();
        g->setExclusive(false);
        for (QToolButton *b : {sbDifferita, sbScanner, sbPDF})
            b->setChecked(false);
        g->setExclusive(true);
    }
    AggiornaInfo();
}

// A scanner choice drops the file of an earlier PDF choice, so going back to PDF needs a new
// selection.
void TfDlgAcquisizioneBARC::Scegli(int tipo)
{
    _TipoSelezione = tipo;
    _NomeFilePDF.clear();
    edNomeFile->clear();
    AggiornaInfo();
}

// The choice becomes PDF before the chooser opens, so cancelling it still leaves PDF selected,
// together with the file picked earlier, if there was one.
void TfDlgAcquisizioneBARC::ScegliPdf()
{
    _TipoSelezione = kAcquisizionePdf;
    const QString file =
        Ui().ChiediFileApertura(QString(), QStringLiteral("File PDF (*.pdf);;Tutti i file (*.*)"), _NomeFilePDF);
    if (!file.isEmpty()) {
        _NomeFilePDF = file;
        edNomeFile->setText(file);
    }
    AggiornaInfo();
}

void TfDlgAcquisizioneBARC::AggiornaInfo()
{
    switch (_TipoSelezione) {
    case kAcquisizioneDifferita: lblInfo->setText(QStringLiteral("[ Selezione attuale da scanner differita ]")); break;
    case kAcquisizioneScanner: lblInfo->setText(QStringLiteral("[ Selezione attuale da scanner immediata ]")); break;
    case kAcquisizionePdf: lblInfo->setText(QStringLiteral("[ Selezione attuale da file PDF ]")); break;
    default: lblInfo->clear(); break;
    }
}

void TfDlgAcquisizioneBARC::accept()
{
    // Only PDF is held back; kAcquisizioneNessuna passes, so an accepted dialog can still answer
    // 0.
    if (_TipoSelezione == kAcquisizionePdf && _NomeFilePDF.isEmpty())
        return;
    TfdlgBase::accept();
}

int SceltaTipoAcquisizione(QString &NomeFilePDF)
{
    TfDlgAcquisizioneBARC d;
    d.Prepara(BARCConfig.FlTipoAcquisizione, BARCConfig.FlScanDifferita, WebAppInstance().IsWeb());
    // Closed by "&Annulla", Esc or the window's border: nothing chosen, no file.
    if (d.exec() != QDialog::Accepted)
        return kAcquisizioneNessuna;
    // NomeFilePDF is written for an accepted PDF choice only. Otherwise it keeps the caller's old
    // content, so the returned code must be tested first.
    if (d._TipoSelezione == kAcquisizionePdf)
        NomeFilePDF = d._NomeFilePDF;
    return d._TipoSelezione;
}
