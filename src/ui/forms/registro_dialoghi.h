#pragma once
// The dialog registry: a dialog class registered under another class's name is created in its
// place wherever that dialog is created. A class reference is the QMetaObject of a Q_OBJECT class
// whose constructor taking the owner widget is Q_INVOKABLE; keys are class names in upper case.

#include <QMetaObject>
#include <QString>

class QWidget;

// Registering a name already present replaces its class when `sostituisci`, else raises when
// `errore`, else keeps the first class.
void RegistraClasseDialogo(const QString &nome, const QMetaObject &classe, bool sostituisci = true,
                           bool errore = false);
// The registered class under `classe`'s name, else `classe` itself.
const QMetaObject &GetClasseDialogo(const QMetaObject &classe);
// Empties the registry (tests).
void SvuotaRegistroDialoghi();

// The dialog of a class reference, built by its invokable constructor with the owner; raises when
// the class does not descend from `base` or cannot be built so.
QWidget *CreaIstanzaDialogo(const QMetaObject &classe, const QMetaObject &base, QWidget *owner);

// A dialog of class T, or of the class registered in its place, owned by `owner`.
template <class T>
T *CreaDialogo(QWidget *owner)
{
    return static_cast<T *>(CreaIstanzaDialogo(GetClasseDialogo(T::staticMetaObject), T::staticMetaObject, owner));
}
