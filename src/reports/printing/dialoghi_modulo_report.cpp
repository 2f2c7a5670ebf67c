/*
 * Shows two small modal dialogs, one to pick a report variant and one to assign a printer to a
 * report. Each has a free function that builds the dialog, runs it and returns a plain value, so
 * callers need not handle the widget. The assignment dialog reads the stored row while it is
 * built, overlays the caller's current printer, copies and emulation, and writes the result when
 * the user confirms. The variant dialog touches no database and yields a value however it is
 * closed.
 */
#include "reports/printing/dialoghi_modulo_report.h"

#include "ui/controls/controlli_comuni.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

TfdlgSelReports::TfdlgSelReports(QWidget *owner, const QList<TVoceVariante> &voci) : TfdlgBaseICO(owner), FVoci(voci)
{
    setObjectName(QStringLiteral("fdlgSelReports"));
    setWindowTitle(QStringLiteral("Selezione tipo report"));
    resize(360, 230);
    lbReports = new QListWidget(this);
    lbReports->setObjectName(QStringLiteral("lbReports"));
    lbReports->setGeometry(60, 10, 290, 160);
    for (const TVoceVariante &v : voci)
        lbReports->addItem(v.Descrizione);
    if (!voci.isEmpty())
        lbReports->setCurrentRow(0);
    btOk->setText(QStringLiteral("&Ok"));
    btOk->setGeometry(273, 190, 77, 25);
    // The choice cannot be given up.
    btAnnulla->hide();
    connect(lbReports, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

int TfdlgSelReports::Progressivo() const
{
    // The row is -1 when nothing is current; the first variant then stands in, and 0 is returned
    // for an empty list.
    const int i = lbReports->currentRow();
    if (i >= 0 && i < FVoci.size())
        return FVoci[i].Progressivo;
    return FVoci.isEmpty() ? 0 : FVoci.first().Progressivo;
}

int SceltaVarianteReport(QWidget *owner, const QList<TVoceVariante> &voci)
{
    TfdlgSelReports dlg(owner, voci);
    // The result of exec is ignored on purpose: closing with Esc also answers with the current
    // entry.
    dlg.exec();
    return dlg.Progressivo();
}

TfdlgDefReports::TfdlgDefReports(QWidget *owner, const TChiaveAssociazione &chiave, const QString &stampante,
                                 int emulazione, int copie, bool anteprima, bool aghi)
    : TfdlgBaseICO(owner), FChiave(chiave)
{
    setObjectName(QStringLiteral("fdlgDefReports"));
    setWindowTitle(QStringLiteral("Associazione report / stampante"));
    resize(420, 210);
    // Of the stored row, only Esiste and FlAnteprima survive; the next three lines replace the
    // rest with the caller's values.
    FRiga = LeggiAssociazione(chiave, anteprima);
    FRiga.NomeStampante = stampante;
    FRiga.NumeroCopie = copie;
    FRiga.IdTipoEmulazione = emulazione;

    lbStampante = new QLabel(stampante, this);
    lbStampante->setObjectName(QStringLiteral("lbStampante"));
    QFont grassetto = lbStampante->font();
    grassetto.setBold(true);
    lbStampante->setFont(grassetto);
    lbStampante->setGeometry(60, 12, 350, 18);

    auto etichetta = [this](const QString &testo, int y) {
        auto *l = new QLabel(testo, this);
        l->setGeometry(60, y + 3, 90, 18);
    };
    etichetta(QStringLiteral("Num. copie:"), 44);
    edNumeroCopie = new QSpinBox(this);
    edNumeroCopie->setObjectName(QStringLiteral("edNumeroCopie"));
    edNumeroCopie->setRange(1, 999);
    // The box cannot show less than 1, so a count of 0 appears as 1.
    edNumeroCopie->setValue(std::max(1, copie));
    edNumeroCopie->setGeometry(155, 44, 70, 24);
    edNumeroCopie->setEnabled(!aghi);

    etichetta(QStringLiteral("Tipo stampa:"), 78);
    cbTipoStampa = new QComboBox(this);
    cbTipoStampa->setObjectName(QStringLiteral("cbTipoStampa"));
    cbTipoStampa->addItems(TipiStampaAssociazione());
    // A stored value outside 0 to 2 shows the first entry, and confirming then saves 0.
    cbTipoStampa->setCurrentIndex(FRiga.FlAnteprima >= 0 && FRiga.FlAnteprima <= 2 ? FRiga.FlAnteprima : 0);
    cbTipoStampa->setGeometry(155, 78, 150, 24);

    etichetta(QStringLiteral("Emulazione:"), 112);
    cbEmulazione = new QComboBox(this);
    cbEmulazione->setObjectName(QStringLiteral("cbEmulazione"));
    // The blank entry carries id 0, meaning no emulation, and is also the fallback when the given
    // id is not in the list.
    cbEmulazione->addItem(QString(), 0);
    for (const auto &[id, descrizione] : ElencoEmulazioni())
        cbEmulazione->addItem(descrizione, id);
    const int i = cbEmulazione->findData(emulazione);
    cbEmulazione->setCurrentIndex(i < 0 ? 0 : i);
    cbEmulazione->setGeometry(155, 112, 250, 24);
    cbEmulazione->setEnabled(aghi);

    btOk->setText(QStringLiteral("&Ok"));
    btOk->setGeometry(248, 170, 77, 25);
    btAnnulla->setText(QStringLiteral("&Annulla"));
    btAnnulla->setGeometry(333, 170, 77, 25);
    // The row is written before closing: a write that fails leaves the dialog open.
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] {
        ProteggiEvento([this] {
            FEsito = Salva();
            accept();
        });
    });
}

TEsitoAssociazione TfdlgDefReports::Salva()
{
    TRigaAssociazione r = FRiga;
    // With `aghi` the box is disabled and the count passed to the constructor is written
    // unchanged, even where the box displays another: 0 stays 0 though 1 is shown.
    if (edNumeroCopie->isEnabled())
        r.NumeroCopie = edNumeroCopie->value();
    r.FlAnteprima = cbTipoStampa->currentIndex();
    r.IdTipoEmulazione = cbEmulazione->currentData().toInt();
    ScriviAssociazione(FChiave, r);
    FRiga = r;
    // The row now exists, so a second Salva on this dialog updates it instead of inserting it
    // again.
    FRiga.Esiste = true;
    return TEsitoAssociazione{true, r.NumeroCopie, r.IdTipoEmulazione};
}

TEsitoAssociazione EseguiAssociazioneReport(QWidget *owner, const TChiaveAssociazione &chiave, const QString &stampante,
                                            int emulazione, int copie, bool anteprima, bool aghi)
{
    TfdlgDefReports dlg(owner, chiave, stampante, emulazione, copie, anteprima, aghi);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return dlg.Esito();
}
