#pragma once
// The program's file dialogs. Qt writes the sizes, dates and folder types of a file list with the
// system's settings, whatever the program's language; these write them the Italian way.

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// Gives the dialog's list the Italian sizes ("1,50 KiB"), dates and folder type ("Cartella").
void PreparaDialogoFile(QFileDialog &dialogo);

// An existing file to open, or to write (an existing one is confirmed first); empty when the user
// cancels. `partenza` is a folder, or a file to propose.
QString ChiediFileDaAprire(QWidget *parent, const QString &titolo, const QString &partenza, const QString &filtro);
// One or several existing files, in the order chosen; empty when the user cancels.
QStringList ChiediFileDaAprireMultipli(QWidget *parent, const QString &titolo, const QString &partenza,
                                       const QString &filtro);
QString ChiediFileDaSalvare(QWidget *parent, const QString &titolo, const QString &partenza, const QString &filtro);
