/*
 * Loads the optional logon plug-in, gets one interface object from it and forwards each call
 * through that object's function table. The constructor does the loading and hands over server,
 * user, password and database, so these are set before DoLogon can be called. If a step of the
 * loading fails, the object is still built but without an interface: callers should ask IsValid
 * first, since the other methods then throw EXError. Texts cross the border as Windows-1252 bytes.
 */
#include "platform/custom_logon.h"

#include "base/errori.h"
#include "base/testo_ansi.h"
#include "platform/librerie_esterne.h"
#include "platform/pelvator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <cstring>
#include <dlfcn.h>

namespace {

const char *const kNomeLibreria = "libPelvator.so";

}  // namespace

// Keeps one rule on every early return: FModule and FCustomLogon are both null, so the destructor
// has nothing to release.
TXCustomLogonCaller::TXCustomLogonCaller(const QString &AServer, const QString &AUsername, const QString &APassword,
                                         const QString &ADatabaseName, const QString &cartellaProgramma)
{
    const QString cartella = cartellaProgramma.isEmpty() ? QCoreApplication::applicationDirPath() : cartellaProgramma;
    const QString accanto = QDir(cartella).filePath(QLatin1String(kNomeLibreria));
    // Beside the program, else by bare name: the dynamic loader's own search (LD_LIBRARY_PATH,
    // its cache, the system folders).
    FModule = std::make_unique<QLibrary>(QFileInfo::exists(accanto) ? accanto : QLatin1String(kNomeLibreria));
    if (!FModule->load()) {
        FModule.reset();
        return;
    }
    auto crea = reinterpret_cast<TCreateCustomLogon>(FModule->resolve("CreateCustomLogon"));
    // An empty entry of LD_LIBRARY_PATH makes the loader look in the working folder: a library
    // found there is not trusted unless the program itself lies there.
    const QString daDove = crea ? CartellaDelSimbolo(reinterpret_cast<void *>(crea)) : QString();
    const QString lavoro = QDir::current().canonicalPath();
    // With the program in "/opt/kp7" and "/home/u" as working folder, a library that came from
    // "/home/u" is dropped; started from "/opt/kp7" itself, the same check lets the one there
    // pass.
    const bool daCartellaLavoro = !daDove.isEmpty() && daDove == lavoro && daDove != QDir(cartella).canonicalPath();
    if (!crea || daCartellaLavoro) {
        FModule->unload();
        FModule.reset();
        return;
    }
    ICustomLogon *interfaccia = nullptr;
    // Zero means success. The function table is checked as well, because every later call goes
    // through it.
    if (crea(&interfaccia) != 0 || !interfaccia || !interfaccia->lpVtbl) {
        FModule->unload();
        FModule.reset();
        return;
    }
    FCustomLogon = interfaccia;
    const auto &v = *FCustomLogon->lpVtbl;
    // Each encoded text is a temporary that lives until the end of its statement: the pointer is
    // good only during the call.
    v.SetServer(FCustomLogon, CodificaWindows1252(AServer).constData());
    v.SetUserName(FCustomLogon, CodificaWindows1252(AUsername).constData());
    v.SetPassword(FCustomLogon, CodificaWindows1252(APassword).constData());
    v.SetDatabaseName(FCustomLogon, CodificaWindows1252(ADatabaseName).constData());
}

TXCustomLogonCaller::~TXCustomLogonCaller()
{
    // Release runs code that lies in the library, so it must come before unload. The unload is
    // explicit because destroying a QLibrary does not unload it.
    if (FCustomLogon)
        FCustomLogon->lpVtbl->Release(FCustomLogon);
    FCustomLogon = nullptr;
    if (FModule)
        FModule->unload();
}

// The single gate to the plug-in: every forwarding method passes here, so none of them reaches a
// null pointer.
ICustomLogon &TXCustomLogonCaller::Interfaccia() const
{
    if (!FCustomLogon)
        throw EXError(QStringLiteral("Interfaccia non creata."));
    return *FCustomLogon;
}

bool TXCustomLogonCaller::DoLogon()
{
    ICustomLogon &i = Interfaccia();
    return i.lpVtbl->DoLogon(&i) != 0;
}

int TXCustomLogonCaller::ApplicazioneID()
{
    ICustomLogon &i = Interfaccia();
    return i.lpVtbl->GetApplicazioneID(&i);
}

void TXCustomLogonCaller::SetApplicazioneID(int id)
{
    ICustomLogon &i = Interfaccia();
    i.lpVtbl->SetApplicazioneID(&i, id);
}

int TXCustomLogonCaller::UtenteID()
{
    ICustomLogon &i = Interfaccia();
    return i.lpVtbl->GetUtenteID(&i);
}

void TXCustomLogonCaller::SetUtenteID(int id)
{
    ICustomLogon &i = Interfaccia();
    i.lpVtbl->SetUtenteID(&i, id);
}

QString TXCustomLogonCaller::DittaID()
{
    ICustomLogon &i = Interfaccia();
    // Room for 2048 bytes and a terminator.
    constexpr int dimensione = 2049;
    char buffer[dimensione];
    // Zeroed beforehand, so a plug-in that writes nothing yields an empty text instead of stray
    // bytes.
    std::memset(buffer, 0, sizeof buffer);
    i.lpVtbl->GetDittaID(&i, buffer, dimensione);
    // Never past 2048 bytes, terminated or not.
    return DecodificaWindows1252(QByteArray(buffer, static_cast<int>(strnlen(buffer, dimensione - 1))));
}

void TXCustomLogonCaller::SetDittaID(const QString &ditta)
{
    ICustomLogon &i = Interfaccia();
    i.lpVtbl->SetDittaID(&i, CodificaWindows1252(ditta).constData());
}

TDateTime TXCustomLogonCaller::DataCorrente()
{
    ICustomLogon &i = Interfaccia();
    return i.lpVtbl->GetDataCorrente(&i);
}

void TXCustomLogonCaller::SetDataCorrente(TDateTime data)
{
    ICustomLogon &i = Interfaccia();
    i.lpVtbl->SetDataCorrente(&i, data);
}
