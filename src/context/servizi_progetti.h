#pragma once
// What the projects module (the suite's module "SCOM") answers the business forms that carry a
// project code. The module stands beside the forms: it installs itself when it is created; until
// then the forms show no project and check none.

#include "base/tdatetime.h"

#include <QString>

class TDataSet;

class IServiziProgetti {
public:
    virtual ~IServiziProgetti() = default;
    // The projects' lookup (IdProgetto, DsProgetto); null when there is none.
    virtual TDataSet *LkProgetti() = 0;
    // Checks a project against a customer: an empty message accepts it; otherwise the message says
    // why not, and Stato is the customer's state when the project belongs to another customer (in
    // state 10 the message is a question the user may answer Yes to).
    virtual void GetClienteProgetto(const QString &IdProgetto, const QString &ClienteDoc, QString &Messaggio,
                                    int &Stato) = 0;
    // The project's main customer; empty when it has none.
    virtual QString GetClienteProgetto(const QString &IdProgetto) = 0;
    // The project's state (0 open, 1 closed, 2 suspended); 255 for an empty or missing code.
    virtual int GetInfoStatoProgetto(const QString &IdProgetto) = 0;
    // Whether the project may be used at DataTest (0: no date test); otherwise Messaggio says why
    // (a closed project is usable up to its end date, then refused with that date).
    virtual bool GetInfoStatoProgetto(const QString &IdProgetto, TDateTime DataTest, QString &Messaggio) = 0;
};

// Not owned; null removes them.
void InstallaServiziProgetti(IServiziProgetti *servizi);
IServiziProgetti *ServiziProgetti();
// The module is active for the user and has installed its services.
bool ProgettiDisponibili();
