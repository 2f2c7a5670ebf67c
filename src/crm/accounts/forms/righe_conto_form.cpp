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

TIndirizzoRigaConto CreaIndirizzoRigaConto(QWidget *p, TDataSource *ds, int x)
{
    const auto edit = [&](const char *campo, const char *testo, int dx, int y, int larghezza) {
        return CampoDidascaliaCRM(p, ds, QLatin1String(campo), testo ? QString::fromUtf8(testo) : QString(), x + dx, y,
                                  larghezza);
    };
    TIndirizzoRigaConto a;
    a.DatiAggiuntivi = edit("DatiAggiuntivi", nullptr, 0, 64, 360);
    a.Indirizzo = edit("Indirizzo", "Indirizzo:", 0, 94, 360);
    a.Indirizzo2 = edit("Indirizzo2", nullptr, 0, 120, 360);
    a.IdCap = edit("IdCap", "Cap / Località:", 0, 150, 60);
    a.Localita = edit("Localita", nullptr, 66, 150, 230);
    a.IdProvincia = edit("IdProvincia", nullptr, 302, 150, 40);
    a.IdNazione = edit("IdNazione", "Nazione:", 0, 180, 50);
    a.Telefono1 = edit("Telefono1", "Telefoni:", 0, 210, 170);
    a.Telefono2 = edit("Telefono2", nullptr, 176, 210, 170);
    a.TelCellulare = edit("TelCellulare", "Cellulare / Fax:", 0, 240, 170);
    a.TelFax = edit("TelFax", nullptr, 176, 240, 170);
    return a;
}

QAction *CreaAzioneDuplica(TFDBChild *form, std::function<void()> duplica)
{
    auto *a = new QAction(QStringLiteral("Duplica"), form);
    a->setObjectName(QStringLiteral("mnuDuplica"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    form->addAction(a);
    QObject::connect(a, &QAction::triggered, form, [duplica = std::move(duplica)] { ProteggiEvento(duplica); });
    form->PopupBase()->addSeparator();
    form->PopupBase()->addAction(a);
    return a;
}
