#pragma once
// What the running program tells Qt and its own windows about itself: its title and the language
// of Qt's standard texts.

#include <QString>

class QTranslator;

// The application's title (the product's name): the caption of the message boxes that give none,
// of the about box and of the options. Kept apart from Qt's display name, which Qt would append to
// the title of every top-level window.
void ImpostaTitoloApplicazione(const QString &titolo);
// The title set; the program's name while none is.
QString TitoloApplicazioneImpostato();

// Qt's own texts (file, colour and printer dialogs, the edit fields' context menu, dates in the file
// dialog) in Italian, from the translations installed with Qt. The translator is installed in the
// application, which owns it; null when the translation cannot be read (Qt's texts stay in English).
QTranslator *InstallaTraduzioniQt();
