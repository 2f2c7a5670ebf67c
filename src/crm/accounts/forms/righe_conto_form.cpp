#include "crm/accounts/forms/righe_conto_form.h"

#include "ui/controls/controlli_comuni.h"
#include "crm/activities/views/caselle_crm.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/form_dati.h"

#include <QAction>
#include <QMenu>

TIntestazioneRigheConto CreaIntestazioneRigheConto(TFDBChild *form, TDataSource *ds)
{
    TIntestazioneRigheConto h;
    h.IdConto = CampoDidascaliaCRM(form, ds, QStringLiteral("IdConto"), QStringLiteral("Codice:"), 80, 8, 90);
    h.IdConto->setObjectName(QStringLiteral("eHIdConto"));
    h.RagioneSociale = CampoCRM(form, ds, QStringLiteral("RagioneSociale"), 180, 8, 340);
    h.RagioneSociale->setObjectName(QStringLiteral("eHRagioneSociale"));
    h.DatiAggiuntivi = CampoCRM(form, ds, QStringLiteral("DatiAggiuntivi"), 180, 38, 340);
    h.DatiAggiuntivi->setObjectName(QStringLiteral("eHDatiAggiuntivi"));
    for (TKDBEdit *e : {h.IdConto, h.RagioneSociale, h.DatiAggiuntivi}) {
        e->kSetReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return h;
}

QAction *CreaAzioneDuplica(TFDBChild *form, std::function<void()> duplica)
{
    auto *a = new QAction(QStringLiteral("Duplica"), form);
    a->setObjectName(QStringLiteral("mnuDuplica"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    form->addAction(a);
    QObject::connect(a, &QAction::triggered, form, [duplica = std::move(duplica)] { ProteggiEvento(duplica); });
    if (form->PopupBase) {
        form->PopupBase->addSeparator();
        form->PopupBase->addAction(a);
    }
    return a;
}
