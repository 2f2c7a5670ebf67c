/*
 * Shows a modal window with the progress text and a button that stops the work. The engine calls
 * the function given by Progresso at each step; it runs the pending events, so a click is handled
 * inside that very call, and the flag set by ChiediAnnullamento goes back to the engine as false.
 * Nothing clears the flag, so a dialog serves one job.
 */
#include "reports/output/annullamento_stampa.h"

#include "base/ui_services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString TestoProgressoStampa(const QString &testo, const QString &dispositivo)
{
    if (dispositivo.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0 ||
        !testo.contains(QLatin1String("STAMPO LA PAGINA"), Qt::CaseInsensitive))
        return testo;
    // The spaces keep a "su" inside a word from cutting the text.
    const int su = testo.indexOf(QLatin1String(" SU "), 0, Qt::CaseInsensitive);
    return su < 0 ? testo : testo.left(su);
}

TXCancelDialog::TXCancelDialog(QWidget *owner, const QString &dispositivo, bool annullabile)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FDispositivo(dispositivo)
{
    setWindowTitle(QStringLiteral("Stampa in corso..."));
    setWindowIcon(QApplication::windowIcon());
    setCursor(Qt::WaitCursor);
    setModal(true);
    FMessaggio = new QLabel(this);
    FMessaggio->setObjectName(QStringLiteral("Messaggio"));
    FMessaggio->setFrameShape(QFrame::StyledPanel);
    FMessaggio->setMinimumWidth(260);
    FMessaggio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    FAnnulla->setObjectName(QStringLiteral("Annulla"));
    FAnnulla->setEnabled(annullabile);
    FAnnulla->setCursor(Qt::ArrowCursor);
    connect(FAnnulla, &QPushButton::clicked, this, &TXCancelDialog::ChiediAnnullamento);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(FAnnulla);
    pulsanti->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addWidget(FMessaggio);
    l->addLayout(pulsanti);
}

void TXCancelDialog::ImpostaTesto(const QString &testo) { FMessaggio->setText(TestoProgressoStampa(testo, FDispositivo)); }

QString TXCancelDialog::Testo() const { return FMessaggio->text(); }

std::function<bool(const QString &)> TXCancelDialog::Progresso()
{
    // The function holds this dialog's address, so the dialog must outlive the engine's use of it.
    return [this](const QString &testo) {
        if (FAnnullato)
            return false;
        // The window appears at the first progress text, not when the dialog is made.
        if (!isVisible())
            show();
        ImpostaTesto(testo);
        QApplication::processEvents();
        return !FAnnullato;
    };
}

void TXCancelDialog::reject()
{
    // With the button disabled the request is dropped, and the dialog stays open.
    if (FAnnulla->isEnabled())
        ChiediAnnullamento();
}

void TXCancelDialog::ChiediAnnullamento()
{
    if (FAnnullato || !FAnnulla->isEnabled())
        return;
    if (Ui().Domanda(QStringLiteral("Conferma interruzione stampa?"), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::No) != TRispostaUi::Si)
        return;
    // Set before closing, since Progresso reads it as soon as the events return; done is used
    // because reject would ask again.
    FAnnullato = true;
    done(QDialog::Rejected);
}
