#pragma once
// What the menu choices open, found by name: the form classes the choice dispatcher opens and the
// modal operations some choices run in place of a form. The business folders register theirs at
// start-up; a choice whose class or operation is not registered is not served. Apart from
// RegistraClasseFrame, which replaces one class by another, this registry only names classes.
//
// Also the CRM's side of the choices: the interface the CRM installs with its first-choice step,
// its own hook, its parameters and its user's supplier flag; until it does, the defaults below.

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>

class QWidget;
class TFDBChildBase;
struct QMetaObject;

// A form class under its own name (the name compared without regard to case). The class needs a
// Q_INVOKABLE constructor taking the owner; registering a name again replaces its class.
void RegistraClasseScelta(const QString &nomeClasse, const QMetaObject &classe);
// Registers T under its class name.
template <class T> void RegistraClasseScelta() { RegistraClasseScelta(QString::fromLatin1(T::staticMetaObject.className()), T::staticMetaObject); }
// The class registered under the name, null when none.
const QMetaObject *ClasseScelta(const QString &nomeClasse);
void RimuoviClasseScelta(const QString &nomeClasse);

// The open form of a choice class (the name compared without regard to case), shared by the
// dispatcher and the forms that open one directly, so that at most one exists whoever opened it.
// Empty while none; the reference stays valid for the life of the process.
QPointer<TFDBChildBase> &IstanzaClasseScelta(const QString &nomeClasse);
// Forgets every instance: for tests only.
void AzzeraIstanzeScelta();

// A modal operation: the owner window and the arguments the choice gives it.
using TOperazioneScelta = std::function<void(QWidget *owner, const QVariantList &argomenti)>;
void RegistraOperazioneScelta(const QString &nome, TOperazioneScelta operazione);
// The operation registered under the name; an empty function when none.
TOperazioneScelta OperazioneScelta(const QString &nome);
void RimuoviOperazioneScelta(const QString &nome);

// What the choice dispatcher asks of the CRM. The defaults: no first-choice work, the hook
// handles nothing, the program's version, no file-store archiving, not a supplier.
class IServiziSceltaCRM {
public:
    virtual ~IServiziSceltaCRM() = default;
    // Run once per process at the first CRM choice: the update of the CRM tables, then the
    // reading of the CRM parameters. Its errors reach the caller.
    virtual void PrimaScelta() {}
    // The customisation hook, asked before the dispatcher's own table.
    virtual bool XCOM_EseguiScelta(QWidget * /*finestra*/, const QString & /*scelta*/) { return false; }
    // The suite's version as a number (e.g. 504); the default asks the version hook below.
    virtual int VersioneKP7();
    // Not 0: documents archived in the file store.
    virtual int FlTipoArchiviazione() { return 0; }
    // Not 0: the logged-in CRM user is a supplier.
    virtual int FlFornitore() { return 0; }
};

// The services installed (not owned); never null: the defaults until someone installs theirs.
IServiziSceltaCRM &ServiziSceltaCRM();
void InstallaServiziSceltaCRM(IServiziSceltaCRM *servizi);

// The version text the default `VersioneKP7` reads its first three characters from (the company
// context's program version); the shell points it at the context. Unset, or not a number: 0.
extern std::function<QString()> ProcVersionePGM;
