#pragma once
// The customisation file of a form: an XML file whose elements name the form's components and
// whose attributes set their published properties ("Font.Size", "Caption", "Parent"...). A
// customer moves, resizes and relabels controls without a new program.

#include <QString>

class QObject;
class QWidget;

// "Forms/" + class name + ".xml" in the current user's customisation folder; empty without one.
QString FilePersonalizzazioneForm(const QObject *form);
// Applies the form's file; nothing when it does not exist.
void ApplicaPersonalizzazioneForm(QWidget *form);
// Applies a file. The elements under the document element are walked depth first, a node's
// children before its own attributes. A file that is not well-formed XML is reported once per
// process (file and line) and ignored; a value that cannot be set is skipped.
void ApplicaFilePersonalizzazione(QWidget *form, const QString &file);

// Sets one property path from its text: the segments but the last go through object properties
// (or a font, as the last but one: "Font.Size", "Font.Name", "Font.Height"); the last is set by its
// kind (integer, character, enumeration by identifier, boolean True/False, floating point, text).
// Names are compared without regard to case; a widget also answers to Left, Top, Width, Height,
// Caption and Hint. False when nothing was set.
bool ImpostaProprietaDaTesto(QObject *o, const QString &percorso, const QString &valore);
