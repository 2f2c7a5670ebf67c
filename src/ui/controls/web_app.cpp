/*
 * Holds the facade object and the factory it is made from, both under one mutex.
 */
#include "ui/controls/web_app.h"

#include <mutex>

namespace {
std::mutex FBlocco;
TXWebAppInstanceClass FClasse;
std::unique_ptr<TXWebAppInstance> FIstanza;
}  // namespace

void ImpostaClasseWebAppInstance(TXWebAppInstanceClass classe)
{
    std::lock_guard<std::mutex> lock(FBlocco);
    FClasse = std::move(classe);
}

TXWebAppInstance &WebAppInstance()
{
    std::lock_guard<std::mutex> lock(FBlocco);
    if (!FIstanza) {
        // No factory, or one that returns null, leads to the base class. The factory and Create
        // run with the lock held, so neither may call WebAppInstance.
        if (FClasse)
            FIstanza = FClasse();
        if (!FIstanza)
            FIstanza = std::make_unique<TXWebAppInstance>();
        FIstanza->Create();
    }
    return *FIstanza;
}
