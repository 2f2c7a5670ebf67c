#pragma once
// The base-registries rules module: the process-wide instance is created at start-up.

#include <QObject>

class QTextEdit;

class TDMIBbas : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBbas(QObject *owner = nullptr);

    // Enlarges the box's font by the form scale, when it is above 100 percent.
    virtual void ScalaRichEdit(QTextEdit *reCampo);
};

// The process's module; null before InizializzaDMIBbas.
TDMIBbas *DMIBbas();
// Creates the module (owned by `owner`) and points the hooks of the lower layers at it.
TDMIBbas *InizializzaDMIBbas(QObject *owner);
