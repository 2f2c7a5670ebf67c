#pragma once
// The outside archives the archiving data module installs for configuration values 1 (ArchiviOK),
// 2 (Arxivar SDK), 4 (Arxivar web service) and 5 (Arxivar REST).

#include <QString>

// Where the plug-in and the connector libraries are looked for first; the program's folder when empty.
QString &CartellaLibrerieArchivi();

// Registers the four managers with the archiving data module.
void RegistraArchiviEsterni();
