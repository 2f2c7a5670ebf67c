#pragma once
// The company's opening as the login will do it: the user record, the company context and its
// initialisation, with the main window showing the company and its fiscal year.

#include "context/dmi_base.h"

#include <memory>

class TFMDIMainBase;
struct TAmbienteDemo;
class TXDatabase;

// What the company context asks of the shell, on the main window (none: the fields are skipped).
class TServiziDittaShell : public IServiziDitta {
public:
    explicit TServiziDittaShell(TFMDIMainBase *finestra) : FFinestra(finestra) {}
    // The event loop is told to end; a caller before the loop reads Terminata.
    void TerminaApplicazione() override;
    void ImpostaRagioneSocialeDitta(const QString &ragione) override;
    void ImpostaEsercizio(const QString &esercizio) override;
    bool Terminata() const { return FTerminata; }

private:
    TFMDIMainBase *FFinestra;
    bool FTerminata = false;
};

// Fills the logged-in user's record for the demo company (user 1, today, the demo's folders and
// modules) on its connection.
void ImpostaUtenteDemo(const TAmbienteDemo &demo, TXDatabase &azienda);

// The company context through the data-module registry, then its initialisation. An exception
// leaving it is shown with "L'applicazione verrà terminata!" and asks the shell to end.
std::unique_ptr<TDMIBase> InizializzaDitta(TServiziDittaShell &servizi);
