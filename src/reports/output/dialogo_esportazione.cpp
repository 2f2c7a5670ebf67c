/*
 * Lets the user pick an export kind, a target file, a page range and whether to open the result,
 * and hands these choices back through getters; the export itself is left to the caller. A change
 * of kind, folder or document name goes through AggiornaNomeFile, which rewrites the file field,
 * so a name typed by hand lasts until the next such change. Ok leads to Conferma, which accepts
 * the dialog only after its checks pass and the folder exists. The tick for opening the file is
 * shared by the dialogs of a session through one static flag.
 */
#include "reports/output/dialogo_esportazione.h"

#include "base/ui_services.h"
#include "platform/cartelle_speciali.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The kind's number is the index into this table and also the data of the combo's items, so row i
// must describe the kind whose value is i.
const TTipoEsportazioneDialogo Tipi[NumeroTipiEsportazione] = {
    {etPDF, "Acrobat", "pdf"}, {etExcel, "Excel", "xlsx"}, {etWord, "Word", "rtf"},
    {etHTML, "HTML", "htm"},   {etTXT, "File di testo", "txt"},
};
}  // namespace

const TTipoEsportazioneDialogo &DatiTipoEsportazione(TXRbExportType tipo)
{
    // A number outside the table falls back to row 0, PDF, so the returned reference is always
    // valid.
    const int i = int(tipo);
    return Tipi[i >= 0 && i < NumeroTipiEsportazione ? i : 0];
}

QString FiltroTipoEsportazione(TXRbExportType tipo)
{
    const TTipoEsportazioneDialogo &d = DatiTipoEsportazione(tipo);
    return QStringLiteral("%1 (*.%2);;Tutti i file (*)").arg(QString::fromUtf8(d.Didascalia), QLatin1String(d.Estensione));
}

QString NomeFileEsportazione(const QString &cartella, const QString &documento, TXRbExportType tipo)
{
    // Control characters are replaced too. Folder "/home/x", document "Fattura 1/2" and etPDF give
    // "/home/x/Fattura 1_2.pdf".
    QString nome = documento;
    for (QChar &c : nome)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    QString base = cartella;
    // An empty folder gets no separator: adding one would turn a relative name into a path from
    // the root.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + nome + QLatin1Char('.') + QLatin1String(DatiTipoEsportazione(tipo).Estensione);
}

bool &TFXPrintExport::VisualizzaPrecedente()
{
    // The user's last choice, for the session: ticked until the first export says otherwise.
    static bool visualizza = true;
    return visualizza;
}

TFXPrintExport::TFXPrintExport(QWidget *owner, const QList<TXRbExportType> &tipi) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Esporta..."));
    setWindowIcon(QApplication::windowIcon());
    QString documenti = CartelleSpeciali().Docs();
    // Trailing separators go, but a lone "/" stays, since cutting it would leave an empty path.
    while (documenti.size() > 1 && documenti.endsWith(QLatin1Char('/')))
        documenti.chop(1);
    FPathDocumenti = documenti.isEmpty() ? QDir::homePath() : documenti;

    FTipi = new QComboBox(this);
    FTipi->setObjectName(QStringLiteral("cbTipo"));
    // The kind travels as item data because list rows shift when a kind is left out: with only PDF
    // and Word offered, Word is row 1 but carries 2.
    for (int i = 0; i < NumeroTipiEsportazione; ++i)
        if (tipi.contains(TXRbExportType(i)))
            FTipi->addItem(QString::fromUtf8(Tipi[i].Didascalia), i);
    FFile = new QLineEdit(this);
    FFile->setObjectName(QStringLiteral("edNomeFile"));
    FFile->setMinimumWidth(320);
    FSfoglia = new QPushButton(QStringLiteral("..."), this);
    FSfoglia->setObjectName(QStringLiteral("btnFile"));
    // With autoDefault off, Ok stays the default button even while this one has the focus.
    FSfoglia->setAutoDefault(false);
    FEtDa = new QLabel(QStringLiteral("Da pagina:"), this);
    FEtA = new QLabel(QStringLiteral("A pagina:"), this);
    FDa = new QSpinBox(this);
    FDa->setObjectName(QStringLiteral("edDaPagina"));
    FA = new QSpinBox(this);
    FA->setObjectName(QStringLiteral("edAPagina"));
    // Until MostraPagine is called both fields hold 0, which IntervalloPagine reads as no limit at
    // that end.
    for (QSpinBox *s : {FDa, FA}) {
        s->setRange(0, 0);
        s->setValue(0);
        s->hide();
    }
    FEtDa->hide();
    FEtA->hide();
    FVisualizza = new QCheckBox(QStringLiteral("Visualizza file al termine dell'esportazione"), this);
    FVisualizza->setObjectName(QStringLiteral("cbVisualizza"));
    FVisualizza->setChecked(VisualizzaPrecedente());
    FOk = new QPushButton(QStringLiteral("&Ok"), this);
    FOk->setObjectName(QStringLiteral("btnOk"));
    FOk->setDefault(true);
    FAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    FAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    FAnnulla->setAutoDefault(false);

    auto *griglia = new QGridLayout;
    griglia->addWidget(new QLabel(QStringLiteral("Tipo esportazione:"), this), 0, 0);
    griglia->addWidget(FTipi, 0, 1, 1, 3);
    griglia->addWidget(new QLabel(QStringLiteral("Nome file:"), this), 1, 0);
    auto *riga = new QHBoxLayout;
    riga->addWidget(FFile, 1);
    riga->addWidget(FSfoglia);
    griglia->addLayout(riga, 1, 1, 1, 3);
    griglia->addWidget(FEtDa, 2, 0);
    griglia->addWidget(FDa, 2, 1);
    griglia->addWidget(FEtA, 2, 2);
    griglia->addWidget(FA, 2, 3);
    griglia->addWidget(FVisualizza, 3, 0, 1, 4);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(FOk);
    pulsanti->addWidget(FAnnulla);
    auto *l = new QVBoxLayout(this);
    l->addLayout(griglia);
    l->addStretch();
    l->addLayout(pulsanti);

    // Connected only after the list is filled, so adding items does not trigger AggiornaNomeFile
    // while the dialog is half built.
    connect(FTipi, &QComboBox::currentIndexChanged, this, &TFXPrintExport::AggiornaNomeFile);
    connect(FSfoglia, &QPushButton::clicked, this, &TFXPrintExport::ScegliFile);
    connect(FOk, &QPushButton::clicked, this, &TFXPrintExport::Conferma);
    connect(FAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    if (FTipi->count() > 0)
        FTipi->setCurrentIndex(0);
    // Needed explicitly: the first item added already became current, so setCurrentIndex(0)
    // changes nothing and emits no signal.
    AggiornaNomeFile();
}

void TFXPrintExport::SetDocumentName(const QString &nome)
{
    FDocumentName = nome;
    AggiornaNomeFile();
}

void TFXPrintExport::SetPathDocumenti(const QString &cartella)
{
    FPathDocumenti = cartella;
    AggiornaNomeFile();
}

bool TFXPrintExport::HaTipo() const { return FTipi->currentIndex() >= 0; }

TXRbExportType TFXPrintExport::DeviceType() const
{
    // An empty list also answers etPDF, so a caller that must tell the two apart asks HaTipo
    // first.
    return HaTipo() ? TXRbExportType(FTipi->currentData().toInt()) : etPDF;
}

void TFXPrintExport::SetDeviceType(TXRbExportType tipo)
{
    // A kind that is not in the list leaves the current choice as it is.
    const int i = FTipi->findData(int(tipo));
    if (i >= 0)
        FTipi->setCurrentIndex(i);
}

QString TFXPrintExport::NomeFile() const { return FFile->text().trimmed(); }

void TFXPrintExport::SetNomeFile(const QString &file) { FFile->setText(file); }

void TFXPrintExport::MostraPagine(int conteggio)
{
    // A count of zero or less still gives the range 1 to 1. The ranges are set before the values,
    // because a spin box clamps its value to the range and would otherwise stay at 0.
    const int n = qMax(1, conteggio);
    FDa->setRange(1, n);
    FA->setRange(1, n);
    FDa->setValue(1);
    FA->setValue(n);
    for (QWidget *w : {static_cast<QWidget *>(FEtDa), static_cast<QWidget *>(FDa), static_cast<QWidget *>(FEtA),
                       static_cast<QWidget *>(FA)})
        w->setVisible(true);
}

// Asks for the widget's own hidden flag, since isVisible would be false for as long as the dialog
// itself is not on screen.
bool TFXPrintExport::PagineVisibili() const { return !FDa->isHidden(); }

int TFXPrintExport::DaPagina() const { return FDa->value(); }

int TFXPrintExport::APagina() const { return FA->value(); }

bool TFXPrintExport::Visualizza() const { return FVisualizza->isChecked(); }

void TFXPrintExport::AggiornaNomeFile()
{
    if (!HaTipo())
        return;
    FFile->setText(NomeFileEsportazione(FPathDocumenti, FDocumentName, DeviceType()));
}

void TFXPrintExport::ScegliFile()
{
    if (!HaTipo())
        return;
    const QString file =
        Ui().ChiediFileSalvataggio(QString::fromUtf8(DatiTipoEsportazione(DeviceType()).Didascalia),
                                   FiltroTipoEsportazione(DeviceType()), NomeFile());
    if (file.isEmpty())
        return;
    // The save dialog adds no extension by itself: the kind's is the default.
    FFile->setText(QFileInfo(file).suffix().isEmpty()
                       ? file + QLatin1Char('.') + QLatin1String(DatiTipoEsportazione(DeviceType()).Estensione)
                       : file);
}

void TFXPrintExport::Conferma()
{
    if (!HaTipo())
        return;
    const QString file = NomeFile();
    // The second test catches a path that ends in a separator, such as "/tmp/", which names a
    // folder but no file.
    if (file.isEmpty() || QFileInfo(file).fileName().isEmpty()) {
        MostraAvviso(QStringLiteral("Indicare il nome del file da esportare."));
        FFile->setFocus();
        return;
    }
    if (PagineVisibili() && DaPagina() > APagina()) {
        MostraAvviso(QStringLiteral("La pagina iniziale non può essere successiva a quella finale."));
        FDa->setFocus();
        return;
    }
    // A relative name is resolved against the working directory. mkpath also succeeds when the
    // folder is already there.
    const QString cartella = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(cartella)) {
        MostraAvviso(QStringLiteral("Impossibile creare la cartella '%1'.").arg(QDir::toNativeSeparators(cartella)));
        FFile->setFocus();
        return;
    }
    // Stored only here, so a cancelled dialog leaves the session's choice untouched.
    VisualizzaPrecedente() = FVisualizza->isChecked();
    accept();
}
