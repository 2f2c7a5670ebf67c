/*
 * Keeps two process-wide maps from a class to the one to create in its place, the first keyed by
 * the meta-object's address, the second by the upper-case class name. Both lookups return the
 * requested class itself when it has no entry.
 */
#include "ui/forms/factory.h"

#include "base/errori.h"

#include <QMetaObject>

void TXFactory::Registra(const QMetaObject &classe, const QMetaObject &sostituto)
{
    if (!sostituto.inherits(&classe))
        throw EXError(QStringLiteral("La classe %1 non deriva da %2.")
                          .arg(QString::fromLatin1(sostituto.className()), QString::fromLatin1(classe.className())));
    FSostituti.insert(&classe, &sostituto);
}

const QMetaObject &TXFactory::Classe(const QMetaObject &classe) const
{
    // One step only, with no chaining: given A to B and B to C, asking for A yields B.
    const QMetaObject *s = FSostituti.value(&classe, nullptr);
    return s ? *s : classe;
}

TXFactory &RegistroFactory()
{
    static TXFactory registro;
    return registro;
}

namespace {

QHash<QString, const QMetaObject *> &RegistroKP7DataModule()
{
    static QHash<QString, const QMetaObject *> registro;
    return registro;
}

}  // namespace

void RegistraClasseKP7DataModule(const QString &nome, const QMetaObject &classe)
{
    RegistroKP7DataModule().insert(nome.toUpper(), &classe);
}

const QMetaObject &GetClasseKP7DataModule(const QMetaObject &classe)
{
    const QMetaObject *s = RegistroKP7DataModule().value(QString::fromLatin1(classe.className()).toUpper(), nullptr);
    return s ? *s : classe;
}
