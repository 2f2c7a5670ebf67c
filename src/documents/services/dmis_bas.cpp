/*
 * Ties the document-services module to two process-wide references, the DMISBas() pointer and the
 * installed services interface. The constructor sets both and the destructor withdraws them.
 * Totals and payment-schedule calls go straight on to free functions.
 */
#include "documents/services/dmis_bas.h"
#include "documents/sales/generatore/genera_documenti.h"

#include "documents/services/dlg_seleziona_lettere_intento.h"

#include "data/lookup_table.h"
#include "documents/sales/dmis_con.h"
#include "documents/totals/totali_docs.h"

#include <QPointer>

namespace
{
QPointer<TDMISBas> FDMISBas;
} // namespace

TDMISBas *DMISBas() { return FDMISBas; }

TDMISBas::TDMISBas(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISBas"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetDocumenti(), [this] { return Database(); });
    FDMISBas = this;
    InstallaServiziDocumenti(this);
}

TDMISBas::~TDMISBas()
{
    // A later instance may have replaced this one, so each reference is cleared only while it
    // still points here.
    if (ServiziDocumenti() == this)
        InstallaServiziDocumenti(nullptr);
    if (FDMISBas == this)
        FDMISBas = nullptr;
    FDataSet.reset();
}

TXDatabase *TDMISBas::Database() const { return DatabaseModulo(FDatabase); }

TXlkTable *TDMISBas::LkVarianti()
{
    TXlkTable *lk = FDataSet->Lookup(QStringLiteral("lkVarianti"));
    // Without a connection the lookup is returned closed, and a later call tries again.
    if (lk && !lk->Active() && Database())
        lk->Open();
    return lk;
}

// The leading :: selects the free function; without it the method would call itself endlessly.
bool TDMISBas::CalcolaTotaliDocs(TXParam_TotaliDocs &Param, bool Flag) { return ::CalcolaTotaliDocs(Param, Flag); }

IGeneraDocumenti *TDMISBas::GeneraDocumentiInstance() { return TDMIGeneraDocumenti::Instance(); }

int TDMISBas::ImpostaScadenzario(TDataSet *Dataset, TXParam_TotaliDocs &Param)
{
    return ::ImpostaScadenzario(Dataset, Param);
}

void RegistraClassiDocumenti()
{
    RegistraClasseDataModule(QStringLiteral("TDMISBas"), TDMISBas::staticMetaObject, false, false);
    RegistraClassiTotali();
    RegistraDlgSelezionaLettereIntentoImporto();
    RegistraClassiCONAI();
}
