#pragma once
// The base-registries rules module: the process-wide instance is created at start-up.

#include "ui/forms/registri_classi.h"

class QTextEdit;

class TDMIBbas : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBbas(QObject *owner = nullptr);

    // Enlarges the box's font by the form scale, when it is above 100 percent.
    virtual void ScalaRichEdit(QTextEdit *reCampo);
    // The fiscal year's position, from 1, in the company's fiscal-year table; 0 when absent.
    virtual int GetPosizioneEsercizio(int esercizio);
};

// The process's module; null before InizializzaDMIBbas.
TDMIBbas *DMIBbas();
// Creates the module (of the class registered in its place, when there is one), owned by `owner`,
// and points the hooks of the lower layers at it.
TDMIBbas *InizializzaDMIBbas(QObject *owner);
