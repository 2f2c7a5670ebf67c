#include "registries/dmib_bas.h"

#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "context/servizi_registri.h"
#include "ui/controls/scala.h"
#include "ui/forms/segnalazioni.h"
#include "warehouse/calendari_produzione.h"

#include <QPointer>
#include <QTextEdit>

namespace {
QPointer<TDMIBbas> FDMIBbas;

// What the company context asks of this module while it exists.
class TServiziBbas : public IServiziRegistri {
public:
    // Kind 1: a product of a sector with its own price management (priced by quantity details).
    bool MBASTestProdotto(int tipo, const QString &id) override
    {
        if (tipo != 1 || !DMIBase || !ModuloAttivo(QStringLiteral("MBAS")))
            return false;
        TXlkTable *a = DMIBase->Lookup(QStringLiteral("lkArticoli"));
        if (!a->Locate(QStringLiteral("IdArticolo"), id, {}))
            return false;
        TField *settore = a->FindField(QStringLiteral("IdSettore"));
        TField *gestione = a->FindField(QStringLiteral("FlTipoGestionePrezzo"));
        return settore && gestione && !settore->AsString().trimmed().isEmpty() && gestione->AsInteger() != 0;
    }
    int GetPosizioneEsercizio(int esercizio) override { return FDMIBbas ? FDMIBbas->GetPosizioneEsercizio(esercizio) : 0; }
    // The calendars are the warehouse's; the context reaches them through this module.
    void CreaCalendariProduzione(TXDatabase *db) override { ::CreaCalendariProduzione(db); }
    void SvuotaCalendariProduzione() override { ::SvuotaCalendariProduzione(); }
    void LiberaCalendariProduzione() override { ::LiberaCalendariProduzione(); }
};
TServiziBbas ServiziBbas;
}

TDMIBbas::TDMIBbas(QObject *owner) : TXDataModule(owner) { SetNameRuntime(QStringLiteral("DMIBBas")); }

void TDMIBbas::ScalaRichEdit(QTextEdit *reCampo)
{
    const int p = GetFattoreScala();
    if (!reCampo || p <= 100)
        return;
    QFont f = reCampo->font();
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * p / 100);
    else
        f.setPointSizeF(f.pointSizeF() * p / 100.0);
    reCampo->setFont(f);
}

int TDMIBbas::GetPosizioneEsercizio(int esercizio)
{
    for (int i = 0; i < NumDatiProtCont; ++i)
        if (DatiProtCont[i].Esercizio == esercizio)
            return i + 1;
    return 0;
}

TDMIBbas *DMIBbas() { return FDMIBbas; }

TDMIBbas *InizializzaDMIBbas(QObject *owner)
{
    FDMIBbas = CreaDataModule<TDMIBbas>(owner);
    if (!ServiziRegistri())
        InstallaServiziRegistri(&ServiziBbas);
    ProcScalaRichEdit = [](QTextEdit *r) {
        if (FDMIBbas)
            FDMIBbas->ScalaRichEdit(r);
    };
    return FDMIBbas;
}
