#pragma once
// The company's opening as the login will do it: the user record and the company context; its
// initialisation runs when the main window refreshes after the login.

#include "context/dmi_base.h"

#include <memory>

struct TAmbienteDemo;
class TDMIBArc;
class TXDatabase;

// Fills the logged-in user's record for the demo company (user 1, today, the demo's folders and
// modules) on its connection.
void ImpostaUtenteDemo(const TAmbienteDemo &demo, TXDatabase &azienda);

// The company context through the data-module registry.
std::unique_ptr<TDMIBase> CreaContestoDitta();
// The archiving module on the company's connection, as the start-up makes it before the CRM's:
// a company archiving in the file store (the demo) needs its file-store manager installed.
std::unique_ptr<TDMIBArc> CreaArchiviazioneDitta(TXDatabase &azienda);
// Its post-login initialisation. An error is shown, then "L'applicazione verrà terminata!", and
// the shell is asked to end: false then.
bool InizializzaContestoDitta(TDMIBase &contesto, bool initDataBase);
