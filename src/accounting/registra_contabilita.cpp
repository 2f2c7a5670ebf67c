/*
 * Connects the accounting modules to the rest of the program. A single registration call records
 * each data module class under its name, then installs one shared service object and registers the
 * letter-of-intent dialog. That service object holds no modules itself: each accessor asks the
 * module's global function at the time of the call and returns the result as an interface. The
 * dialog is the exception, as a new handle is built on each request.
 */
#include "accounting/registra_contabilita.h"

#include "accounting/barcode/dmib_pos.h"
#include "accounting/partite/dmib_pcf.h"
#include "accounting/recapiti/dmib_idm.h"
#include "accounting/web/dmie_bas.h"
#include "accounting/generale/dmib_cge.h"
#include "accounting/iva/dlg_sel_lett_intento.h"
#include "accounting/analitica/dmib_can.h"
#include "accounting/registri/dmib_min.h"
#include "accounting/registri/dmib_nam.h"
#include "accounting/ritenute/dmib_rda.h"
#include "accounting/bilancio/dmib_abi.h"
#include "accounting/registri/dmib_cor.h"
#include "accounting/cespiti/dmib_ces.h"
#include "accounting/provvigioni/dmib_pra.h"
#include "accounting/cassa/dmib_bcs.h"
#include "context/servizi_contabilita.h"
#include "ui/forms/registro_dialoghi.h"

#include <QPointer>

namespace
{
// The letter-of-intent dialog as the document services see it: made for the owner, freed with its
// handle.
class TSelezioneLettereIntento final : public ISelezioneLettereIntento {
public:
    // The dialog has two possible destroyers, the owner widget and this handle.
    explicit TSelezioneLettereIntento(QWidget *owner) : F(CreaDialogo<TfDlgSelLettIntento>(owner)) {}
    // If the owner has already destroyed the dialog, the QPointer is null and deleting null does
    // nothing, so it is not freed twice.
    ~TSelezioneLettereIntento() override { delete F.data(); }
    int InitPars(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc, int Anno, int FlDogana) override
    {
        // The null tests in these methods cover a dialog destroyed before its handle: the calls
        // then answer 0 or false instead of touching freed memory.
        return F ? F->InitPars(IdContoTp, IdConto, vDataDoc, Anno, FlDogana) : 0;
    }
    // exec runs the dialog modally and returns when it closes; any outcome other than acceptance,
    // including closing the window, gives false.
    bool Mostra() override { return F && F->exec() == QDialog::Accepted; }
    // Read from the live dialog and not cached, so it must be asked for while the handle and the
    // owner still exist.
    int KLettera() const override { return F ? F->_KLettera : 0; }

private:
    QPointer<TfDlgSelLettIntento> F;
};

// Each accessor answers the module made at start-up, whichever class it is.
class TServiziContabilita final : public IServiziContabilita {
public:
    IDMIBPos *Pos() override { return DMIBPos(); }
    // The module derives from both TXDataModule and IDMIBIdm, so this conversion needs the full
    // class definition from its header. The result is null before the module is created and after
    // it is freed, so callers should ask again instead of keeping the pointer.
    IDMIBIdm *Idm() override { return DMIBIdm(); }
    IDMIEBAS *EBAS() override { return DMIEBAS(); }
    IDMIBPCF *PCF() override { return DMIBPCF(); }
    IDMIBCge *Cge() override { return DMIBCge(); }
    // Ownership of the handle passes to the caller; dropping it also deletes the dialog, even if
    // the owner widget is still open.
    std::unique_ptr<ISelezioneLettereIntento> CreaSelezioneLettereIntento(QWidget *owner) override
    {
        return std::make_unique<TSelezioneLettereIntento>(owner);
    }
    IDMIBCan *Can() override { return DMIBCan(); }
    IDMIBMin *Min() override { return DMIBMin(); }
    IDMIBNam *Nam() override { return DMIBNam(); }
    IDMIBrda *Rda() override { return DMIBrda(); }
    IDMIBAbi *Abi() override { return DMIBAbi(); }
    IDMIBCor *Cor() override { return DMIBCor(); }
    IDMIBCes *Ces() override { return DMIBCes(); }
    IDMIBPra *Pra() override { return DMIBPra(); }
    IDMIBBcs *Bcs() override { return DMIBBcs(); }
};
// It has static storage because its address is handed to InstallaServiziContabilita and must stay
// valid after the registration function returns.
TServiziContabilita Servizi;
} // namespace

void RegistraClassiContabilita()
{
    // Only the name and the meta-object are passed, so no module is constructed here. Creating an
    // object from a QMetaObject needs a constructor marked Q_INVOKABLE, as TDMIBIdm has. A new
    // module needs its line here and, if other folders must reach it, an accessor in the class
    // above.
    RegistraClasseDataModule(QStringLiteral("TDMIBPos"), TDMIBPos::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBIdm"), TDMIBIdm::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIEBAS"), TDMIEBAS::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBPCF"), TDMIBPCF::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBCge"), TDMIBCge::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBCan"), TDMIBCan::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBMin"), TDMIBMin::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBNam"), TDMIBNam::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBrda"), TDMIBrda::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBAbi"), TDMIBAbi::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBCor"), TDMIBCor::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBCes"), TDMIBCes::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBPra"), TDMIBPra::staticMetaObject, false, false);
    RegistraClasseDataModule(QStringLiteral("TDMIBBcs"), TDMIBBcs::staticMetaObject, false, false);
    // "TDMIBMar" of the start-up's table has no rules of its own yet: it stays unregistered.
    InstallaServiziContabilita(&Servizi);
    RegistraDlgSelLettIntento();
}
