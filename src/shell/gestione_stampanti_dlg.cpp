#include "shell/gestione_stampanti_dlg.h"

#include "base/errori.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"
#include "ui/dati_ini.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>

QStringList TFGesStampanti::StampantiSistema() { return QPrinterInfo::availablePrinterNames(); }

TFGesStampanti::TFGesStampanti(QWidget *owner, const QStringList &stampantiSistema) : QDialog(owner)
{
    setObjectName(QStringLiteral("FGesStampanti"));
    setWindowTitle(QStringLiteral("Associazione stampe / stampanti"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    if (!DatiINIEsiste())
        throw EXError(QStringLiteral("Dati INI inesistente: impossibile utilizzare la funzione!"));
    NomeFileINI = DatiINI().REG_PATH_BASE;

    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Stampe applicazione:"), this), 0, 0);
    lbStpAppl = new QListWidget(this);
    lbStpAppl->setObjectName(QStringLiteral("lbStpAppl"));
    g->addWidget(lbStpAppl, 1, 0, 8, 1);
    g->addWidget(new QLabel(QStringLiteral("Stampante associata:"), this), 0, 1);
    lbStpSys = new QComboBox(this);
    lbStpSys->setObjectName(QStringLiteral("lbStpSys"));
    g->addWidget(lbStpSys, 1, 1);
    Anteprima = new QCheckBox(QStringLiteral("Proponi anteprima di stampa"), this);
    Anteprima->setObjectName(QStringLiteral("Anteprima"));
    g->addWidget(Anteprima, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Numero di copie:"), this), 3, 1);
    NrCopie = new QSpinBox(this);
    NrCopie->setObjectName(QStringLiteral("NrCopie"));
    NrCopie->setRange(0, 9999);
    NrCopie->setValue(1);
    g->addWidget(NrCopie, 4, 1);
    HideCopie = new QCheckBox(QStringLiteral("Nascondi numero di copie"), this);
    HideCopie->setObjectName(QStringLiteral("HideCopie"));
    g->addWidget(HideCopie, 5, 1);
    auto *lblFormatoCarta = new QLabel(QStringLiteral("Formato carta:"), this);
    cbFormatoCarta = new QComboBox(this);
    cbFormatoCarta->setObjectName(QStringLiteral("cbFormatoCarta"));
    cbFormatoCarta->addItems({QStringLiteral("A4"), QStringLiteral("Legale"), QStringLiteral("Lettera"),
                              QStringLiteral("Modulo continuo 11'' (80 col.)"), QStringLiteral("Modulo continuo 11'' (132 col.)"),
                              QStringLiteral("Modulo continuo 12'' (80 col.)"), QStringLiteral("Modulo continuo 12'' (132 col.)")});
    auto *lblEmulazione = new QLabel(QStringLiteral("Tipo emulazione (stampe carattere):"), this);
    cbEmulazione = new QComboBox(this);
    cbEmulazione->setObjectName(QStringLiteral("cbEmulazione"));
    g->addWidget(lblFormatoCarta, 6, 1);
    g->addWidget(cbFormatoCarta, 7, 1);
    g->addWidget(lblEmulazione, 8, 1);
    g->addWidget(cbEmulazione, 9, 1);
    for (QWidget *w : {static_cast<QWidget *>(lblFormatoCarta), static_cast<QWidget *>(cbFormatoCarta),
                       static_cast<QWidget *>(lblEmulazione), static_cast<QWidget *>(cbEmulazione)})
        w->hide();
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    annulla->setObjectName(QStringLiteral("CancelBtn"));
    auto *pulsanti = new QDialogButtonBox(this);
    pulsanti->addButton(ok, QDialogButtonBox::AcceptRole);
    pulsanti->addButton(annulla, QDialogButtonBox::RejectRole);
    g->addWidget(pulsanti, 10, 0, 1, 2);
    ScalaForm(this);

    Assegnazioni.Leggi(NomeFileINI);
    lbStpAppl->addItems(Assegnazioni.Stampe());
    lbStpSys->addItems(stampantiSistema);
    lbStpSys->setCurrentIndex(-1);

    connect(ok, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { OKBtnClick(); }); });
    connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbStpAppl, &QListWidget::currentRowChanged, this, [this] { ProteggiEvento([this] { lbStpApplClick(); }); });
    connect(lbStpSys, &QComboBox::activated, this, [this] { lbStpSysClick(); });
    connect(Anteprima, &QCheckBox::clicked, this, [this] { lbStpSysClick(); });
    connect(HideCopie, &QCheckBox::clicked, this, [this] { lbStpSysClick(); });
    // Arrows and typing both land here: the copies are stored in memory at once.
    connect(NrCopie, &QSpinBox::valueChanged, this, [this] { lbStpSysClick(); });
    if (lbStpAppl->count() > 0)
        lbStpAppl->setCurrentRow(0);
}

void TFGesStampanti::lbStpApplClick()
{
    if (LeggoIO || !lbStpAppl->currentItem())
        return;
    LeggoIO = true;
    FCorrente = Assegnazioni.Assegnazione(lbStpAppl->currentItem()->text());
    lbStpSys->setCurrentIndex(lbStpSys->findText(FCorrente.Stampante, Qt::MatchExactly));
    Anteprima->setChecked(FCorrente.Anteprima);
    NrCopie->setValue(FCorrente.Copie);
    HideCopie->setChecked(FCorrente.NascondiCopie);
    cbFormatoCarta->setCurrentIndex(FCorrente.FormatoCarta);
    cbEmulazione->setCurrentIndex(FCorrente.Emulazione);
    LeggoIO = false;
}

void TFGesStampanti::lbStpSysClick()
{
    // Nothing to store while no report is listed.
    if (LeggoIO || !lbStpAppl->currentItem())
        return;
    LeggoIO = true;
    TAssegnazioneStampa a;
    a.Stampante = lbStpSys->currentIndex() >= 0 ? lbStpSys->currentText() : QString();
    a.Anteprima = Anteprima->isChecked();
    a.Copie = NrCopie->value();
    a.NascondiCopie = HideCopie->isChecked();
    Assegnazioni.Assegna(lbStpAppl->currentItem()->text(), a);
    LeggoIO = false;
}

void TFGesStampanti::OKBtnClick()
{
    Assegnazioni.Scrivi(NomeFileINI);
    accept();
}

void ApriGesStampanti(QWidget *owner)
{
    TFGesStampanti dlg(owner);
    dlg.exec();
}
