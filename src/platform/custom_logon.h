#pragma once
// The site's own logon (single sign-on, badge reader...) offered by the optional plug-in
// libPelvator.so; its contract is the C header platform/pelvator.h.

#include "base/tdatetime.h"

#include <QString>

#include <memory>

class QLibrary;
struct ICustomLogon;

class TXCustomLogonCaller {
public:
    // `cartellaProgramma`: where the program lies (the plug-in is looked for there first).
    TXCustomLogonCaller(const QString &AServer, const QString &AUsername, const QString &APassword,
                        const QString &ADatabaseName, const QString &cartellaProgramma = QString());
    ~TXCustomLogonCaller();
    TXCustomLogonCaller(const TXCustomLogonCaller &) = delete;
    TXCustomLogonCaller &operator=(const TXCustomLogonCaller &) = delete;

    bool IsValid() const { return FCustomLogon != nullptr; }
    bool DoLogon();
    int ApplicazioneID();
    void SetApplicazioneID(int id);
    int UtenteID();
    void SetUtenteID(int id);
    // At most 2048 characters: a text the plug-in leaves without terminator is cut there.
    QString DittaID();
    void SetDittaID(const QString &ditta);
    TDateTime DataCorrente();
    void SetDataCorrente(TDateTime data);

private:
    ICustomLogon &Interfaccia() const;

    std::unique_ptr<QLibrary> FModule;
    ICustomLogon *FCustomLogon = nullptr;
};
