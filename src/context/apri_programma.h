#pragma once
// Opening a program's form for a menu choice: the module must be active and the user must have
// access to the program; an open form is brought forward instead of a second one. The one unit of
// the company context that makes windows (through the form classes it is given).

#include "ui/forms/form_dati.h"

#include <QPointer>

class QMetaObject;

// The choice is the main window's last choice (empty: the class name without its two-letter
// prefix): the program is the text before its first ";", the module its first four characters.
// An inactive module raises "Il modulo "X" non è attivo!"; no access warns and answers false; a
// form already held by `Form` is brought forward (restored when minimised) and the answer is
// false; otherwise a form of `FormClass` is made into `Form`, protected by the user's access
// (`InitProtezioni` with `Apertura`) and shown, and the answer is true. The last choice and its
// help key are emptied on every path that does not raise.
bool ApriProgramma(const QMetaObject &FormClass, QPointer<TFDBChildBase> &Form, TTipoApertura Apertura);

template <class T>
bool ApriProgramma(QPointer<TFDBChildBase> &Form, TTipoApertura Apertura)
{
    return ApriProgramma(T::staticMetaObject, Form, Apertura);
}
