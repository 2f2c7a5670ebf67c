#pragma once
// What the login asks of the menu model once the company is read: its initialisation. The menu
// model installs it at start-up; until then the login does without.

#include <functional>

using TInizializzaMenuLogin = std::function<void()>;
void InstallaInizializzaMenuLogin(TInizializzaMenuLogin f);
// Runs the installed initialisation; nothing when none is installed.
void InizializzaMenuLogin();
