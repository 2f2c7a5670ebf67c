// The checks of document rows on the demo company: the operator's warehouse, the suppliers' own
// minimums of the cables, the causals' kinds of check, a new lot of cable and the lots of the
// boilers' production order behind the subcontracting row.

#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "data/client_dataset.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "shell/demo.h"
#include "warehouse/stock/dmib_mag.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "ui_scriptata.h"

namespace
{

struct ModuloDemo : TDMIBbas {
    using TDMIBbas::LeggiLottiODPRigoCLV;
};

TEST(ControlliRigheDemo, LeRegoleSulleRigheDellaDemo)
{
    UiScriptata ui;
    QTemporaryDir dir;
    const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());
    std::unique_ptr<TConnessioniDemo> connessioni = ApriConnessioniDemo(demo);
    QObject proprietario;
    auto *modulo = new ModuloDemo;
    modulo->setParent(&proprietario);
    modulo->SetDatabase(connessioni->Azienda.get());
    CreaDataModule<TDMIBMag>(&proprietario)->SetDatabase(connessioni->Azienda.get());
    std::unique_ptr<TDMIBase> contesto(CreaDataModule<TDMIBase>(nullptr));
    contesto->LeggiContiFissi(nullptr);
    InizializzaCacheTipiRigoDoc();
    UtenteCorrente().Data = EncodeDate(2026, 3, 2);

    // The operator works at the branch: the general selection asks the user's warehouse first.
    TXCustomClientDataSet righe;
    righe.FieldDefs.Add(QStringLiteral("IdMagazzino"), ftInteger);
    righe.CreateDataSet();
    righe.Append();
    TField *magazzino = righe.FieldByName(QStringLiteral("IdMagazzino"));
    modulo->AssegnaMagazzinoRigo(0, 2, QStringLiteral("DT"), 1, 3, 0, magazzino);
    EXPECT_EQ(magazzino->AsInteger(), 2);
    // The web orders' selection is out of use: the product's warehouse.
    modulo->AssegnaMagazzinoRigo(2, 1, QStringLiteral("OW"), 1, 3, 4, magazzino);
    EXPECT_EQ(magazzino->AsInteger(), 4);
    modulo->AssegnaMagazzinoRigo(2, 1, QStringLiteral("OC"), 1, 3, 4, magazzino);
    EXPECT_EQ(magazzino->AsInteger(), 3);
    righe.Cancel();

    // Gallo's own minimum of the thin cable before the product's 500 metres; Bernardi's is none.
    TParamCtrlMinimoAcq r;
    r.FlTipoDocumento = 12;
    r.IdCausale = QStringLiteral("OA");
    r.IdProdotto = QStringLiteral("CAV-0150");
    r.IdUmDoc = QStringLiteral("MT");
    r.TipoRigo = 1;
    r.Quantita = 600;
    r.FattConvProd = 1;
    r.IdFornitore = QStringLiteral("00000002");
    QString err;
    EXPECT_FALSE(modulo->ControllaMinQuantitaAcquistabile(r, true, err));
    EXPECT_TRUE(err.contains(QStringLiteral("minimo acquistabile del prodotto CAV-0150"))) << err.toStdString();
    r.IdFornitore = QStringLiteral("00000003");
    EXPECT_TRUE(modulo->ControllaMinQuantitaAcquistabile(r, true, err));
    TXTipoControlloQuantita tipo = cqNessuno;
    EXPECT_TRUE(modulo->EseguiControlliQuantitaMinima(4, QStringLiteral("OF"), QStringLiteral("LED-P60"),
                                                      QStringLiteral("PZ"), 1, 1, 1, false, tipo));
    EXPECT_EQ(tipo, cqVincolante);
    EXPECT_FALSE(modulo->EseguiControlliQuantitaMinima(2, QStringLiteral("OW"), QStringLiteral("LED-P60"),
                                                       QStringLiteral("PZ"), 1, 1, 1, false, tipo));

    // A new lot of cable is dated by its document and lasts five years.
    TXCustomClientDataSet lotti;
    for (const char *c : {"IdProdotto", "IdLotto", "FlTipoLotto"})
        lotti.FieldDefs.Add(QLatin1String(c), ftWideString, 22);
    lotti.FieldDefs.Add(QStringLiteral("FlTipoDocumento"), ftInteger);
    lotti.FieldDefs.Add(QStringLiteral("DataCreazione"), ftDateTime);
    lotti.FieldDefs.Add(QStringLiteral("DataScadenza"), ftDateTime);
    lotti.CreateDataSet();
    EXPECT_TRUE(modulo->InserisciNuovoLotto(&lotti, QStringLiteral("CAV-0150"), QStringLiteral("L-NUOVO"), QString(), 10,
                                            EncodeDate(2026, 1, 10), EncodeDate(2026, 1, 12), true));
    EXPECT_EQ(lotti.FieldByName(QStringLiteral("DataCreazione"))->AsDateTime(), EncodeDate(2026, 1, 10));
    EXPECT_EQ(lotti.FieldByName(QStringLiteral("DataScadenza"))->AsDateTime(), EncodeDate(2026, 1, 10) + 1826);

    QString elenco;
    modulo->LeggiLottiODPRigoCLV(1, 901, elenco);
    EXPECT_EQ(elenco, QStringLiteral("N'CAL-2601', N'CAL-2602'"));
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    contesto.reset();
    UtenteCorrente() = TUtenteCorrente();
}

} // namespace
