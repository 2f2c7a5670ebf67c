/*
 * Serves the program's requests for messages, questions, file choices, clipboard, opening of files
 * and links, and progress through Qt. Domanda turns the caller's button bits into Qt buttons
 * through one table, and reads the same table backwards for the answer. Progress has two targets,
 * the main window's bar or a dialog owned here: ProgressoInizio picks one, and the later calls
 * follow that choice until ProgressoFine clears it. AvviaApertura works apart from the rest, with
 * a process object that can outlive the call.
 */
#include "ui/ui_services_widget.h"

#include "ui/dialogo_file.h"
#include "ui/forms/finestra_principale.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace {
// The caller's title shows for Personalizzato alone; the other kinds have fixed captions.
QString Didascalia(TTipoMessaggio tipo, const QString &titolo)
{
    switch (tipo) {
    case TTipoMessaggio::Avviso:
    case TTipoMessaggio::Errore: return QStringLiteral("Attenzione");
    case TTipoMessaggio::Informazione: return QStringLiteral("Informazione");
    case TTipoMessaggio::Conferma: return QStringLiteral("Conferma");
    case TTipoMessaggio::Personalizzato: break;
    }
    return titolo;
}

QMessageBox::Icon Icona(TTipoMessaggio tipo)
{
    switch (tipo) {
    case TTipoMessaggio::Avviso:
    case TTipoMessaggio::Errore: return QMessageBox::Warning;
    case TTipoMessaggio::Informazione: return QMessageBox::Information;
    case TTipoMessaggio::Conferma: return QMessageBox::Question;
    case TTipoMessaggio::Personalizzato: break;
    }
    return QMessageBox::NoIcon;
}

// One row ties a request bit to Qt's button, to the answer returned and to the label. Labels are
// UTF-8 bytes, so they need fromUtf8 ("&Sì" is not plain ASCII).
struct Abbinamento {
    unsigned pulsante;
    QMessageBox::StandardButton qt;
    TRispostaUi risposta;
    const char *testo;
};
const Abbinamento kPulsanti[] = {
    {puOk, QMessageBox::Ok, TRispostaUi::Ok, "OK"},
    {puSi, QMessageBox::Yes, TRispostaUi::Si, "&Sì"},
    {puNo, QMessageBox::No, TRispostaUi::No, "&No"},
    {puAnnulla, QMessageBox::Cancel, TRispostaUi::Annulla, "Annulla"},
    {puAbbandona, QMessageBox::Abort, TRispostaUi::Abbandona, "&Interrompi"},
    {puRiprova, QMessageBox::Retry, TRispostaUi::Riprova, "&Riprova"},
    {puIgnora, QMessageBox::Ignore, TRispostaUi::Ignora, "&Ignora"},
};
}  // namespace

UiServicesWidget::~UiServicesWidget() { delete FProgresso; }

void UiServicesWidget::Messaggio(const QString &testo, TTipoMessaggio tipo)
{
    QMessageBox box(Icona(tipo), Didascalia(tipo, FTitolo), testo, QMessageBox::Ok, QApplication::activeWindow());
    // The label is set by hand, so it does not follow the translation Qt has loaded.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

TRispostaUi UiServicesWidget::Domanda(const QString &testo, TTipoMessaggio tipo, unsigned pulsanti,
                                      TRispostaUi predefinito)
{
    QMessageBox box(Icona(tipo), Didascalia(tipo, FTitolo), testo, QMessageBox::NoButton,
                    QApplication::activeWindow());
    for (const Abbinamento &a : kPulsanti)
        if (pulsanti & a.pulsante) {
            box.addButton(a.qt)->setText(QString::fromUtf8(a.testo));
            // A default whose bit was not requested matches no added button, and Qt then picks its
            // own.
            if (a.risposta == predefinito)
                box.setDefaultButton(a.qt);
        }
    const int scelto = box.exec();
    for (const Abbinamento &a : kPulsanti)
        if (scelto == a.qt)
            return a.risposta;
    // Reached when the box ends with a result outside the table: Annulla wins if it was offered,
    // otherwise the default is the answer.
    return (pulsanti & puAnnulla) ? TRispostaUi::Annulla : predefinito;
}

void UiServicesWidget::ScriviAppunti(const QString &testo) { QGuiApplication::clipboard()->setText(testo); }

QString UiServicesWidget::LeggiAppunti() { return QGuiApplication::clipboard()->text(); }

bool UiServicesWidget::ApriFile(const QString &percorso)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt hands the file to xdg-open and answers true whatever it then does: its own answer is read
    // here, so that a desktop without an opener for the file is told, not silent.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return AvviaApertura(QStringLiteral("xdg-open"), {percorso}, 3000);
#endif
    // fromLocalFile keeps characters such as # and ? as part of the file name, where a plain URL
    // would read them as separators.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(percorso));
}

// Both waits block the calling thread, each for up to attesaMs: with 3000 the call can last nearly
// six seconds.
bool UiServicesWidget::AvviaApertura(const QString &programma, const QStringList &argomenti, int attesaMs)
{
    // On the heap and owned by the application, because the opener may still run after this method
    // returns.
    auto *p = new QProcess(qApp);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    // With the null device as input, an opener that reads from it meets the end at once and does
    // not hang.
    p->setStandardInputFile(QProcess::nullDevice());
    // Freed when it ends, however long the program it started keeps it.
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    // A process that fails to start never emits finished, so it is freed here. deleteLater waits
    // for the event loop, which keeps p readable in the lines below.
    QObject::connect(p, &QProcess::errorOccurred, p, [p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            p->deleteLater();
    });
    p->start(programma, argomenti);
    if (!p->waitForStarted(attesaMs))
        return false;
    if (!p->waitForFinished(attesaMs))
        return p->state() != QProcess::NotRunning;
    return p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
}

bool UiServicesWidget::ApriUrl(const QString &url)
{
    return QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

QString UiServicesWidget::ChiediFileSalvataggio(const QString &titolo, const QString &filtro,
                                                const QString &predefinito)
{
    // The helper takes the default before the filter, the reverse of this method's order; both are
    // strings, so the compiler would not notice a swap.
    return ChiediFileDaSalvare(QApplication::activeWindow(), titolo.isEmpty() ? FTitolo : titolo, predefinito,
                               filtro);
}

QString UiServicesWidget::ChiediFileApertura(const QString &titolo, const QString &filtro, const QString &predefinito)
{
    return ChiediFileDaAprire(QApplication::activeWindow(), titolo.isEmpty() ? FTitolo : titolo, predefinito, filtro);
}

QStringList UiServicesWidget::ChiediFileAperturaMultipla(const QString &titolo, const QString &filtro,
                                                       const QString &predefinito)
{
    return ChiediFileDaAprireMultipli(QApplication::activeWindow(), titolo.isEmpty() ? FTitolo : titolo, predefinito,
                                      filtro);
}

bool UiServicesWidget::ChiediTesto(const QString &titolo, const QString &domanda, QString &valore)
{
    bool ok = false;
    const QString testo = QInputDialog::getText(QApplication::activeWindow(), titolo.isEmpty() ? FTitolo : titolo,
                                                domanda, QLineEdit::Normal, valore, &ok);
    // Cancel leaves valore untouched; OK on an empty field returns true and empties it.
    if (ok)
        valore = testo;
    return ok;
}

int UiServicesWidget::MessaggioPersonalizzato(const QString &titolo, const QString &testo, TTipoMessaggio tipo,
                                              const QStringList &pulsanti, int predefinito)
{
    QMessageBox box(Icona(tipo), titolo.isEmpty() ? Didascalia(tipo, FTitolo) : titolo, testo,
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Kept in the order of pulsanti, so that a button's position here is the caller's index.
    QList<QAbstractButton *> creati;
    for (const QString &p : pulsanti)
        creati << box.addButton(p, QMessageBox::AcceptRole);
    if (predefinito >= 0 && predefinito < creati.size())
        box.setDefaultButton(static_cast<QPushButton *>(creati[predefinito]));
    // Esc closes the box without a choice.
    box.setEscapeButton(static_cast<QAbstractButton *>(nullptr));
    box.exec();
    // The second button gives 1. A button not in the list gives -1, as does the OK that Qt adds by
    // itself when pulsanti is empty.
    return static_cast<int>(creati.indexOf(box.clickedButton()));
}

void UiServicesWidget::ProgressoInizio(const QString &titolo, int massimo)
{
    // Once the main window exists, long work shows on its status bar.
    if (IFinestraPrincipale *f = FinestraPrincipale()) {
        FSuFinestra = true;
        f->InizializzaProgressBar(massimo, titolo);
        return;
    }
    // A start without an end before it replaces the earlier dialog.
    delete FProgresso;
    FProgresso = new QProgressDialog(titolo, QStringLiteral("Annulla"), 0, massimo, QApplication::activeWindow());
    FProgresso->setWindowTitle(FTitolo);
    FProgresso->setWindowModality(Qt::WindowModal);
    // The dialog appears only if the work is expected to last over half a second; setValue(0)
    // starts the clock for that estimate.
    FProgresso->setMinimumDuration(500);
    FProgresso->setValue(0);
}

bool UiServicesWidget::ProgressoAvanza(int posizione, const QString &testo)
{
    // The bar takes the position alone, and testo is not shown. If the window has gone meanwhile,
    // the answer is true and the work goes on.
    if (FSuFinestra) {
        IFinestraPrincipale *f = FinestraPrincipale();
        if (!f)
            return true;
        f->PosizioneProgressBar(posizione);
        return !f->ProgressoAnnullato();
    }
    if (!FProgresso)
        return true;
    if (!testo.isEmpty())
        FProgresso->setLabelText(testo);
    FProgresso->setValue(posizione);
    // Lets a click on the cancel button arrive before wasCanceled is read. Other pending events
    // run here too, so the caller's code can be entered again.
    QApplication::processEvents();
    return !FProgresso->wasCanceled();
}

void UiServicesWidget::ProgressoFine()
{
    // Both targets are closed: a dialog begun before the main window existed may still be there.
    // Without a start this does nothing.
    if (FSuFinestra) {
        FSuFinestra = false;
        if (IFinestraPrincipale *f = FinestraPrincipale())
            f->ChiudiProgressBar();
    }
    delete FProgresso;
    FProgresso = nullptr;
}
