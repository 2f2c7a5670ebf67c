#include "ui/forms/registri_classi.h"

#include "base/errori.h"

#include <QMetaObject>
#include <QWidget>
#include <utility>
#include <vector>

TXDataModule::TXDataModule(QObject *owner) : QObject(owner) {}

TXDataModule::~TXDataModule() { DatamoduleCache().Remove(this); }

void TXDataModule::SetNameRuntime(const QString &nome)
{
    FNameRuntime = nome;
    if (!nome.isEmpty() && nome.compare(objectName(), Qt::CaseInsensitive) != 0)
        setObjectName(nome);
}

void TXDatamoduleCache::Add(TXDataModule *modulo)
{
    if (modulo && !FList.contains(modulo))
        FList.append(modulo);
}

void TXDatamoduleCache::Remove(TXDataModule *modulo) { FList.removeAll(modulo); }

void TXDatamoduleCache::ClearCache()
{
    // A module's cache hook may free another module: walk a copy and skip those already gone.
    const QList<TXDataModule *> copia = FList;
    for (TXDataModule *m : copia)
        if (FList.contains(m))
            m->SvuotaCache();
}

TXDatamoduleCache &DatamoduleCache()
{
    static TXDatamoduleCache cache;
    return cache;
}

namespace {

// Few entries, searched in registration order.
class TRegistroClassi {
public:
    explicit TRegistroClassi(QString messaggio) : FMessaggio(std::move(messaggio)) {}

    void Registra(const QString &nome, const QMetaObject &classe, bool sostituisci, bool errore)
    {
        const QString chiave = nome.toUpper();
        for (auto &voce : FVoci) {
            if (voce.first != chiave)
                continue;
            if (sostituisci)
                voce.second = &classe;
            else if (errore)
                throw EXError(FMessaggio.arg(nome));
            return;
        }
        FVoci.emplace_back(chiave, &classe);
    }

    const QMetaObject &Classe(const QMetaObject &classe) const
    {
        const QMetaObject *r = Registrata(QString::fromLatin1(classe.className()));
        return r ? *r : classe;
    }

    void Rimuovi(const QString &nome)
    {
        const QString chiave = nome.toUpper();
        std::erase_if(FVoci, [&](const auto &voce) { return voce.first == chiave; });
    }

    const QMetaObject *Registrata(const QString &nome) const
    {
        const QString chiave = nome.toUpper();
        for (const auto &voce : FVoci)
            if (voce.first == chiave)
                return voce.second;
        return nullptr;
    }

private:
    QString FMessaggio;
    std::vector<std::pair<QString, const QMetaObject *>> FVoci;
};

TRegistroClassi &RegistroFrame()
{
    static TRegistroClassi r(QStringLiteral("Il Frame di nome '%1' è già stato registrato!"));
    return r;
}

TRegistroClassi &RegistroDataModule()
{
    static TRegistroClassi r(QStringLiteral("Il DataModule di nome '%1' è già stato registrato!"));
    return r;
}

}  // namespace

void RegistraClasseFrame(const QString &nome, const QMetaObject &classe, bool sostituisci, bool errore)
{
    RegistroFrame().Registra(nome, classe, sostituisci, errore);
}

const QMetaObject &GetClasseFrame(const QMetaObject &classe) { return RegistroFrame().Classe(classe); }

const QMetaObject *ClasseFrameRegistrata(const QString &nome) { return RegistroFrame().Registrata(nome); }

void RimuoviClasseFrame(const QString &nome) { RegistroFrame().Rimuovi(nome); }

void RegistraClasseDataModule(const QString &nome, const QMetaObject &classe, bool sostituisci, bool errore)
{
    RegistroDataModule().Registra(nome, classe, sostituisci, errore);
}

const QMetaObject &GetClasseDataModule(const QMetaObject &classe) { return RegistroDataModule().Classe(classe); }

const QMetaObject *ClasseDataModuleRegistrata(const QString &nome) { return RegistroDataModule().Registrata(nome); }

QObject *CreaIstanza(const QMetaObject &classe, const QMetaObject &base, QObject *owner)
{
    const QString nome = QString::fromLatin1(classe.className());
    if (!classe.inherits(&base))
        throw EXError(QStringLiteral("La classe %1 non deriva da %2.").arg(nome, QString::fromLatin1(base.className())));
    QObject *o = classe.newInstance(Q_ARG(QObject *, owner));
    // Widgets (frames, forms) take a widget as owner.
    if (!o && (!owner || owner->isWidgetType()))
        o = classe.newInstance(Q_ARG(QWidget *, static_cast<QWidget *>(owner)));
    if (!o)
        throw EXError(QStringLiteral("La classe %1 non ha un costruttore con il proprietario.").arg(nome));
    return o;
}
