#pragma once
// The start-up's main window: the system's window with its preparation of the login; the
// refresh after the data modules runs the company's initialisation through the window.

#include "shell/avvio.h"
#include "shell/mainwindow/mdi_main_form.h"
#include "shell/preparazione_accesso.h"

class TFinestraAvvio : public IFinestraAvvio {
public:
    // Created disabled; the preparation runs at once (it may ask the program to end).
    // `fileConfigurazione`: the connection configuration's file, the usual one when empty.
    explicit TFinestraAvvio(const QStringList &argomenti, const QString &fileConfigurazione = QString());
    ~TFinestraAvvio() override;

    QWidget *Finestra() override { return &FFinestra; }
    TMDIMainForm &Form() { return FFinestra; }
    TPreparazioneAccesso &Preparazione() override { return FPreparazione; }
    void AggiornaImmaginiPulsanti() override { FFinestra.AggiornaImmaginiPulsanti(); }
    bool AggiornaFinestra() override;
    void VisualizzaNote() override { FFinestra.VisualizzaNote(); }

private:
    // The preparation's connections outlive the window that uses them.
    TPreparazioneAccesso FPreparazione;
    TMDIMainForm FFinestra;
};
