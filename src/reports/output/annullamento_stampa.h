#pragma once
// The dialog shown while a report is generated or printed: it follows the engine's progress texts
// and lets the user stop the work, after a question so that a stray click stops nothing.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The progress text as the dialog shows it: on any device but the printer a text telling the page
// being printed ("Stampo la pagina 3 su 10") is cut before its " su ", so only the page shows.
QString TestoProgressoStampa(const QString &testo, const QString &dispositivo);

class TXCancelDialog : public QDialog {
    Q_OBJECT
public:
    // The device's name as the engine gives it ("Printer", "Screen", "ArchiveFile"...).
    explicit TXCancelDialog(QWidget *owner, const QString &dispositivo, bool annullabile = true);

    void ImpostaTesto(const QString &testo);
    QString Testo() const;
    bool Annullato() const { return FAnnullato; }
    QPushButton *PulsanteAnnulla() const { return FAnnulla; }

    // The engine's progress callback: shows the dialog, takes the text, lets the events through
    // (so "Annulla" can be clicked) and answers false once the user has stopped the print.
    std::function<bool(const QString &)> Progresso();

    // "Annulla", Esc and the window's closing all ask first.
    void reject() override;

private:
    void ChiediAnnullamento();

    QString FDispositivo;
    QLabel *FMessaggio;
    QPushButton *FAnnulla;
    bool FAnnullato = false;
};
