#pragma once
// The data-module base and the two class-replacement registries: a class registered under another
// class's name is created in its place wherever frames and data modules are created, so that a
// customised build replaces a class without its callers knowing.
//
// A class reference is the QMetaObject of a Q_OBJECT class whose constructor taking the owner is
// Q_INVOKABLE; keys are class names in upper case. No widget header here: data modules and the
// registries are plain QObject work.

#include <QList>
#include <QObject>
#include <QString>

// A data module: a QObject owning its datasets, with a run-time name and a cache hook.
class TXDataModule : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString NameRuntime READ NameRuntime WRITE SetNameRuntime)

public:
    Q_INVOKABLE explicit TXDataModule(QObject *owner = nullptr);
    ~TXDataModule() override;

    QString NameRuntime() const { return FNameRuntime; }
    // A run-time name that differs from the component name (ignoring case) becomes the component
    // name: the name other code looks the module up by. A subclass sets it in its constructor.
    void SetNameRuntime(const QString &nome);

    // Empties whatever the module caches; the base has nothing to empty.
    virtual void SvuotaCache() {}

private:
    QString FNameRuntime;
};

// The data modules whose caches are emptied together after a login.
class TXDatamoduleCache {
public:
    void Add(TXDataModule *modulo);
    void Remove(TXDataModule *modulo);
    void ClearCache();
    int Count() const { return int(FList.size()); }

private:
    QList<TXDataModule *> FList;
};

TXDatamoduleCache &DatamoduleCache();

// Frames and forms. Registering a name already present replaces its class when `sostituisci`, else
// raises "già stato registrato" when `errore`, else keeps the first class.
void RegistraClasseFrame(const QString &nome, const QMetaObject &classe, bool sostituisci, bool errore);
// The class to create in place of `classe`: the one registered under its name, else itself.
const QMetaObject &GetClasseFrame(const QMetaObject &classe);
// The frame class registered under a name (any case): how a form reaches a frame of another
// module without linking it. Null when none is.
const QMetaObject *ClasseFrameRegistrata(const QString &nome);
// Forgets the class registered under a name (tests that register stand-ins).
void RimuoviClasseFrame(const QString &nome);

// Data modules, alike.
void RegistraClasseDataModule(const QString &nome, const QMetaObject &classe, bool sostituisci, bool errore);
const QMetaObject &GetClasseDataModule(const QMetaObject &classe);
// The class registered under a name (any case); null when none is.
const QMetaObject *ClasseDataModuleRegistrata(const QString &nome);

// The object of a class reference, built by its invokable constructor with the owner (a QObject, or
// a QWidget for widget classes when the owner is a widget or none); raises when the
// class does not descend from `base` or has no such constructor. The caller owns the object unless
// `owner` does.
QObject *CreaIstanza(const QMetaObject &classe, const QMetaObject &base, QObject *owner);

// A data module of class T or of the class registered in its place, owned by `owner`.
template <class T>
T *CreaDataModule(QObject *owner)
{
    QObject *o = CreaIstanza(GetClasseDataModule(T::staticMetaObject), T::staticMetaObject, owner);
    return static_cast<T *>(o);
}
