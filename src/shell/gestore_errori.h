#pragma once
// The application-wide error handler: what the user reads for an error that left an operation.

#include <QApplication>
#include <QString>
#include <exception>

// The text shown for an exception; empty for the silent abort. A duplicate-key error of the
// company's server reads "Chiave duplicata: impossibile salvare il record".
QString MessaggioEccezione(const std::exception &e);

// Shows an exception caught in an event handler of the controls, as the event loop would.
void MostraEccezione(std::exception_ptr e);

// Shows every exception that reaches the event loop instead of ending the program.
class TApplicazione : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *destinatario, QEvent *evento) override;
};
