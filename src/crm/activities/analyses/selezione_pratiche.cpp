#include "crm/activities/analyses/selezione_pratiche.h"

#include "base/errori.h"
#include "crm/activities/analyses/logica_pratiche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/todo_regole.h"
#include "data/campi.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/regole_altri_controlli.h"

void ValoriSceltaPratiche(TKComboBox *c, TDataSet *dati, const char *campo, TDataSource *ds, bool tipiConto)
{
    TListaValoriCombo v;
    try {
        v = ParsaListaValori(XGetListaValori(dati, QLatin1String(campo)));
    } catch (const std::exception &) {
        // The list stays empty.
    }
    if (tipiConto) {
        const TXCOM_Parametri &p = XCOM_Parametri();
        const QStringList ammessi = TipiContoToDo(v.Values, p.TipoUtente != 0, UtenteFornitoreCRM(), p.VersioneKP7);
        for (qsizetype i = v.Values.size() - 1; i >= 0; --i)
            if (!ammessi.contains(v.Values[i])) {
                v.Values.removeAt(i);
                v.Items.removeAt(i);
            }
    }
    c->SetItems(v.Items);
    c->SetValues(v.Values);
    c->SetDataSource(ds);
    c->SetDataField(QLatin1String(campo));
}

TXlkTable *ControllaContoPratiche(TField *f, TDataSet *selezione, const QString &nonTrovato)
{
    const QString conto = f->AsString().trimmed();
    TDMIXCOM *m = DMIXCOM();
    if (conto.isEmpty() || !m)
        return nullptr;
    TXlkTable *ana = m->lkAnagrafica();
    if (!ana->Active())
        ana->Open();
    if (!ana->Locate(QStringLiteral("IdContoTp;IdConto"),
                     QVariantList{selezione->FieldByName(QStringLiteral("IdContoTp"))->AsString(), conto}, {}))
        throw EXError(nonTrovato);
    const int tipoUtente = XCOM_Parametri().TipoUtente;
    if (tipoUtente != 0 && !m->Age_ControlloAgeGruCli(ana->FieldByName(QStringLiteral("IdAgente1"))->AsString(),
                                                      ana->FieldByName(QStringLiteral("IdAgente2"))->AsString(),
                                                      tipoUtente))
        throw EXError(QStringLiteral("Attenzione, agente non abilitato per l'anagrafica selezionata"));
    return ana;
}
