#pragma once
// The outside products' plug-in libraries: looked for beside the program, else through the dynamic
// loader's own search, never in the working folder.

#include <QString>
#include <QStringList>

#include <memory>

class QLibrary;

// The folder of the loaded library a symbol comes from; empty when the loader cannot tell.
QString CartellaDelSimbolo(void *simbolo);

// Loads `nome` as QLibrary names it ("Sorvel": libSorvel.so) from `cartellaProgramma` (the program's
// folder when empty), else by bare name. A library the loader took from the working folder is refused
// unless the program lies there; `voci` are the entries it may export, the first found telling where
// it came from. Null when it cannot be had; `errore` then says why.
std::unique_ptr<QLibrary> CaricaLibreriaEsterna(const QString &nome, const QStringList &voci,
                                                const QString &cartellaProgramma = QString(),
                                                QString *errore = nullptr);
