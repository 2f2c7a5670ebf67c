#include "ui/forms/registro_dialoghi.h"

#include "base/errori.h"
#include "ui/forms/dialogo_base.h"

#include <QHash>
#include <QWidget>

namespace {
QHash<QString, const QMetaObject *> &Registro()
{
    static QHash<QString, const QMetaObject *> r;
    return r;
}

QString Chiave(const char *nome) { return QString::fromLatin1(nome).toUpper(); }

bool DiscendeDa(const QMetaObject *m, const QMetaObject &base)
{
    for (; m; m = m->superClass())
        if (m == &base)
            return true;
    return false;
}
}  // namespace

void RegistraClasseDialogo(const QString &nome, const QMetaObject &classe, bool sostituisci, bool errore)
{
    const QString k = nome.toUpper();
    auto &r = Registro();
    if (r.contains(k) && !sostituisci) {
        if (errore)
            throw EXError(QStringLiteral("La classe %1 è già stata registrata.").arg(nome));
        return;
    }
    r.insert(k, &classe);
}

const QMetaObject &GetClasseDialogo(const QMetaObject &classe)
{
    const QMetaObject *m = Registro().value(Chiave(classe.className()));
    return m ? *m : classe;
}

void SvuotaRegistroDialoghi() { Registro().clear(); }

QWidget *CreaIstanzaDialogo(const QMetaObject &classe, const QMetaObject &base, QWidget *owner)
{
    if (!DiscendeDa(&classe, base))
        throw EXError(QStringLiteral("La classe %1 non discende da %2.")
                          .arg(QString::fromLatin1(classe.className()), QString::fromLatin1(base.className())));
    QObject *o = classe.newInstance(Q_ARG(QWidget *, owner));
    auto *w = qobject_cast<QWidget *>(o);
    if (!w) {
        delete o;
        throw EXError(QStringLiteral("Impossibile creare il dialogo %1.").arg(QString::fromLatin1(classe.className())));
    }
    // The design is complete only now: scaling, images and the saved layout come after it.
    if (auto *d = qobject_cast<TfdlgBase *>(w))
        d->CompletaCreazione();
    return w;
}
