#pragma once
// The two registries through which a customised build replaces a business class: the factory of
// replaceable business objects and the registry of the KP7 data modules. Both start empty; every
// creator still goes through them, so that a registration made at start-up takes effect everywhere.

#include "ui/forms/registri_classi.h"

#include <QHash>
#include <QObject>
#include <memory>

// A business object whose class a customised build may replace. Descendants declare their own
// Q_INVOKABLE constructor taking the owner, which is what the factory calls.
class TXFactoryObject : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXFactoryObject(QObject *owner = nullptr) : QObject(owner) {}
};

// From a factory class to the class built in its place.
class TXFactory {
public:
    // `sostituto` must descend from `classe` (the callers use it as one); raises otherwise.
    void Registra(const QMetaObject &classe, const QMetaObject &sostituto);
    const QMetaObject &Classe(const QMetaObject &classe) const;

private:
    QHash<const QMetaObject *, const QMetaObject *> FSostituti;
};

TXFactory &RegistroFactory();

// An object of class T or of its registered replacement; the caller owns it.
template <class T>
std::unique_ptr<T> CreaFactory()
{
    const QMetaObject &classe = RegistroFactory().Classe(T::staticMetaObject);
    return std::unique_ptr<T>(static_cast<T *>(CreaIstanza(classe, T::staticMetaObject, nullptr)));
}

// The base of the document-sending, totals and document-generation data modules.
class TXKP7DataModule : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TXKP7DataModule(QObject *owner = nullptr) : QObject(owner) {}
};

// Upper-case class name to the class created in its place; a new entry replaces an older one.
void RegistraClasseKP7DataModule(const QString &nome, const QMetaObject &classe);
const QMetaObject &GetClasseKP7DataModule(const QMetaObject &classe);

template <class T>
T *CreaKP7DataModule(QObject *owner)
{
    return static_cast<T *>(CreaIstanza(GetClasseKP7DataModule(T::staticMetaObject), T::staticMetaObject, owner));
}
