#pragma once
// Which of the suite's modules the company may use.

#include <QString>
#include <functional>

// True when the logged-in user's module list holds the code (any case).
bool ModuloAttivo(const QString &modulo);

// The production test other modules ask: the work-cycle module installs its own while it exists;
// without it the answer is whether module "SPRB" is active.
bool ModuloProduzioneAttivo();
using TTestModuloProduzione = std::function<bool()>;
// Installs a test (an empty one restores the default) and returns the one it replaces.
TTestModuloProduzione ImpostaTestModuloProduzione(TTestModuloProduzione test);
