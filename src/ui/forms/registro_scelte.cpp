#include "ui/forms/registro_scelte.h"

#include "ui/forms/form_dati.h"

#include <QHash>
#include <QMetaObject>

#include <map>

std::function<QString()> ProcVersionePGM;

namespace
{
QHash<QString, const QMetaObject *> &Classi()
{
    static QHash<QString, const QMetaObject *> c;
    return c;
}

QHash<QString, TOperazioneScelta> &Operazioni()
{
    static QHash<QString, TOperazioneScelta> o;
    return o;
}

IServiziSceltaCRM *ServiziInstallati = nullptr;

// A node map: a reference handed out stays put while other classes are added.
std::map<QString, QPointer<TFDBChildBase>> &Istanze()
{
    static std::map<QString, QPointer<TFDBChildBase>> i;
    return i;
}
} // namespace

void RegistraClasseScelta(const QString &nomeClasse, const QMetaObject &classe)
{
    Classi().insert(nomeClasse.toUpper(), &classe);
}

const QMetaObject *ClasseScelta(const QString &nomeClasse) { return Classi().value(nomeClasse.toUpper()); }

void RimuoviClasseScelta(const QString &nomeClasse) { Classi().remove(nomeClasse.toUpper()); }

QPointer<TFDBChildBase> &IstanzaClasseScelta(const QString &nomeClasse) { return Istanze()[nomeClasse.toUpper()]; }

void AzzeraIstanzeScelta() { Istanze().clear(); }

void RegistraOperazioneScelta(const QString &nome, TOperazioneScelta operazione)
{
    Operazioni().insert(nome.toUpper(), std::move(operazione));
}

TOperazioneScelta OperazioneScelta(const QString &nome) { return Operazioni().value(nome.toUpper()); }

void RimuoviOperazioneScelta(const QString &nome) { Operazioni().remove(nome.toUpper()); }

int IServiziSceltaCRM::VersioneKP7()
{
    if (!ProcVersionePGM)
        return 0;
    bool ok = false;
    const int v = ProcVersionePGM().left(3).toInt(&ok);
    return ok ? v : 0;
}

IServiziSceltaCRM &ServiziSceltaCRM()
{
    static IServiziSceltaCRM predefiniti;
    return ServiziInstallati ? *ServiziInstallati : predefiniti;
}

void InstallaServiziSceltaCRM(IServiziSceltaCRM *servizi) { ServiziInstallati = servizi; }
