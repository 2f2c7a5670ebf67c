/*
 * Pushes a wait cursor on Qt's override stack and pops it at destruction, so guards can nest.
 */
#include "ui/cursore_attesa.h"

#include <QCursor>
#include <QGuiApplication>

TCursoreAttesa::TCursoreAttesa()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        FImpostato = true;
    }
}

TCursoreAttesa::~TCursoreAttesa()
{
    // The application may have ended since construction, so it is looked up again.
    if (FImpostato && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
}
