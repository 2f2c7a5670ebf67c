#include "shell/menu/installa_menu.h"

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "shell/hook_login.h"
#include "shell/mainwindow/viste_principali.h"
#include "shell/menu/modello_menu.h"
#include "shell/menu/scelte.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/registro_scelte.h"

#include <QWidget>

void InstallaMenuEScelte()
{
    // The login builds the menu once the company is read; a change of user restarts the program.
    InstallaInizializzaMenuLogin([] { XMenu.Initialize(); });
    InstallaRouterScelte([](QWidget *finestra, const QString &modulo, const QString &scelta) {
        GestisciScelta(dynamic_cast<IFinestraPrincipale *>(finestra), modulo, scelta);
    });
    // The suite's version row of the company context; its errors reach the choice.
    ProcVersionePGM = []() -> QString {
        if (!DMIBase)
            return QString();
        TXlkTable *v = DMIBase->Lookup(QStringLiteral("lkVersione"));
        if (!v->Active())
            v->Open();
        if (!v->Locate(QStringLiteral("IdVersione"), 0, {}))
            return QString();
        return v->FieldByName(QStringLiteral("VersionePGM"))->AsString();
    };
}
