#include "crm/lists/selection/codifiche_libere.h"

#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/selection/regole_codifiche.h"
#include "ui/controls/kdb_controlli.h"

namespace
{
const TFattiTabellaCodici &FattiCodifiche()
{
    static const TFattiTabellaCodici f{
        QStringLiteral("WLRA0028F"),
        QStringLiteral("TFwlra0028f"),
        QStringLiteral("Tabella Codifiche Libere Anagrafiche"),
        QStringLiteral("xcom_TabCodifiche"),
        {{QStringLiteral("IdCodifica"), TTipoColonnaCodice::Testo, 8, QStringLiteral("Codice Codifica:"), false, {}},
         {QStringLiteral("DsCodifica"), TTipoColonnaCodice::Testo, 50, QString(), false, {}},
         {QStringLiteral("FlPosizione"), TTipoColonnaCodice::Elenco, 0, QStringLiteral("Posizione Gestita:"), false, {}}},
        {}};
    return f;
}
} // namespace

TFwlra0028f::TFwlra0028f(QWidget *owner) : TFTabellaCodici(FattiCodifiche(), owner)
{
    // The captions are read when the form opens: a renamed field shows its new name next time.
    const TXCOM_Parametri &p = XCOM_Parametri();
    if (TKComboBox *cb = cbFlPosizione()) {
        cb->SetItems(TestiPosizioniCodifica(cb->Items(), {p.Etiche1, p.Etiche2, p.Etiche3, p.Etiche4, p.Etiche5}));
        if (cb->Values().size() < 6)
            cb->SetValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5")});
    }
}

TKComboBox *TFwlra0028f::cbFlPosizione() const { return qobject_cast<TKComboBox *>(Controllo(QStringLiteral("FlPosizione"))); }
