#pragma once
// The application-wide error handler: what the user reads for an error that left an operation.

#include <QApplication>
#include <QString>
#include <exception>

// The text shown for an exception; empty for the silent abort. An error that the login database
// (the main window's users table; before the window, the company's) recognises as a duplicate
// key reads "Chiave duplicata: impossibile salvare il record".
QString MessaggioEccezione(const std::exception &e);

// Shows an exception caught in an event handler of the controls, as the event loop would, after
// taking away any hourglass left on the screen.
void MostraEccezione(std::exception_ptr e);

// Shows every exception that reaches the event loop instead of ending the program.
class TApplicazione : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *destinatario, QEvent *evento) override;
};
