/*
 * Holds one callback in a function-local static, built at first use; each installation replaces
 * it.
 */
#include "shell/hook_login.h"

namespace {
TInizializzaMenuLogin &Hook()
{
    static TInizializzaMenuLogin h;
    return h;
}
}  // namespace

void InstallaInizializzaMenuLogin(TInizializzaMenuLogin f) { Hook() = std::move(f); }

void InizializzaMenuLogin()
{
    if (Hook())
        Hook()();
}
