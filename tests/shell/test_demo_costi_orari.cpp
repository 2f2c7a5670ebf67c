// The demo's hourly bands and deposits: a copy of the demo values the Monday's turning and the
// Saturday's assembly by the bands of their operators, and simulates the deposits of the assembly's
// events without quantity with the stock module's production costs.

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "erp/production/dmis_prb.h"
#include "shell/demo.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{
class DemoCostiOrari : public ProvaSuDemo<DemoCostiOrari>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Magazzino.reset(CreaDataModule<TDMIBMag>(nullptr));
        Magazzino->SetDatabase(Connessioni->Azienda.get());
        Cicli.reset(CreaDataModule<TDMIBClv>(nullptr));
        Cicli->SetDatabase(Connessioni->Azienda.get());
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Salvati.Assegna(Formati());
        Formati().SetDecimali(fnValoreIT, 2);
        Formati().SetDecimali(fnPrezzoIT, 4);
        Formati().SetDecimali(fnQuantita, 3);
        Connessioni->Azienda->StartTransaction();
    }
    void TearDown() override
    {
        Connessioni->Azienda->Rollback();
        if (ConfigDitta)
            ConfigDitta->Clear();
        Formati().Assegna(Salvati);
        Modulo.reset();
        Cicli.reset();
        Magazzino.reset();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // The operators valued by the bands on the copy (the demo keeps them off).
    void BandeOrarie()
    {
        Connessioni->Azienda->ExecuteDirect(QStringLiteral(
            "UPDATE Configurazioni SET Opzioni = Opzioni || char(13) || char(10) || 'FlCostoOpOrario=1' "
            "WHERE Modulo = 'SPRB' AND NumConfig = '01'"));
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // The demo's deposit as the deposit form holds it.
    std::unique_ptr<TXCustomClientDataSet> Versamento(int KVersamento)
    {
        auto ds = std::make_unique<TXCustomClientDataSet>();
        for (const char *n : {"IdOperatore", "IdRisorsa"})
            ds->FieldDefs.Add(QLatin1String(n), ftString, 15, false);
        for (const char *n : {"KODL", "KMovimentiBM"})
            ds->FieldDefs.Add(QLatin1String(n), ftInteger, 0, false);
        ds->FieldDefs.Add(QStringLiteral("DataMovimento"), ftDateTime, 0, false);
        for (const char *n : {"TempoLavorazione", "TempoSetup", "QuantitaRie", "QuantitaRnl", "QuantitaSca",
                              "QuantitaScaRec", "QuantitaSal"})
            ds->FieldDefs.Add(QLatin1String(n), ftFloat, 0, false);
        ds->CreateDataSet();
        QSqlQuery q = Connessioni->Azienda->Esegui(
            QStringLiteral("SELECT IdOperatore, IdRisorsa, KODL, KMovimentiBM, DataMovimento, TempoLavorazione, TempoSetup, "
                           "QuantitaRie, QuantitaRnl, QuantitaSca, QuantitaScaRec, QuantitaSal FROM PRDVersamenti "
                           "WHERE KVersamento = %1")
                .arg(KVersamento));
        EXPECT_TRUE(q.next());
        ds->Append();
        for (int i = 0; i < ds->Fields().size(); ++i) {
            TField *f = ds->Fields().at(i);
            if (f->FieldName() == QLatin1String("DataMovimento"))
                f->SetAsDateTime(DataDaQDate(QDate::fromString(q.value(4).toString().left(10), Qt::ISODate)));
            else
                f->SetValue(q.value(f->FieldName()));
        }
        ds->Post();
        return ds;
    }

    TKFormati Salvati;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBMag> Magazzino;
    std::unique_ptr<TDMIBClv> Cicli;
    std::unique_ptr<TDMISPrb> Modulo;
    UiScriptata Ui;
};
} // namespace

// The Monday's turning: 4 hours of the morning shift at 24, one at 24 and two of the afternoon at 26,
// two of the night at 30 on each side of midnight; the setup is no operator's band time.
TEST_F(DemoCostiOrari, VersamentoValorizzatoConLeFasceOrarie)
{
    EXPECT_DOUBLE_EQ(Modulo->CalcolaValoreOperatoriOrario(QStringLiteral("993501"), 993601), 96 + 76 + 120);
    // The Saturday's fitters: the morning shift at 21 with its 50 % surcharge, 4 and 3 hours.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaValoreOperatoriOrario(QString(), 993602), 31.5 * 7);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaValoreOperatoriOrario(QStringLiteral("993503"), 993602), 31.5 * 3);

    auto tornitura = Versamento(993801);
    TDatiVersamentiVal senza;
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(tornitura.get(), senza));
    BandeOrarie();
    TDatiVersamentiVal v;
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(tornitura.get(), v));
    EXPECT_EQ(v.IdOperatore, QStringLiteral("993501"));
    EXPECT_DOUBLE_EQ(v.ValoreOperatori, 292);
    EXPECT_DOUBLE_EQ(v.CostoOperatori, Arrotonda(4, 292.0 * 3600 / 39600));
    // Everything but the operators is as without the bands.
    EXPECT_DOUBLE_EQ(v.ValoreRisorsa, senza.ValoreRisorsa);
    EXPECT_DOUBLE_EQ(v.CostoAggiuntivo, senza.CostoAggiuntivo);
    EXPECT_GT(v.ValoreRisorsa, 0);

    // The Saturday's deposit: two benches, two fitters.
    auto montaggio = Versamento(993802);
    ASSERT_TRUE(Modulo->CalcolaValoriVersamento(montaggio.get(), v));
    EXPECT_EQ(v.IdOperatore, QString());
    EXPECT_DOUBLE_EQ(v.ValoreOperatori, 220.5);
    EXPECT_DOUBLE_EQ(v.TempoLavorazione, 14400 + 10800);
    EXPECT_DOUBLE_EQ(v.TempoSetup, 1800);
    EXPECT_EQ(v.CostoOperatori, 0);
    EXPECT_EQ(v.CostoRisorsa, 0);

    // The questions the deposit form asks of the assembly.
    EXPECT_TRUE(Modulo->CheckMultiRisorsa(993602));
    EXPECT_FALSE(Modulo->CheckMultiRisorsa(993601));
    EXPECT_TRUE(Modulo->CheckEventiProdAperti(993522, 0));
    EXPECT_FALSE(Modulo->CheckEventiProdAperti(993520, 0));
}

// The Monday after's assembly: setup and work on bench 1, work on bench 2, by two fitters; the
// production order was raised for stock, so the customer is "INTERNO".
TEST_F(DemoCostiOrari, SimulazioneDeiVersamentiSenzaQuantita)
{
    TXCustomClientDataSet sim;
    for (const char *n : {"IdOperatore", "IdRisorsa", "IdCliente", "DsCliente", "IdFase", "IdCiclo"})
        sim.FieldDefs.Add(QLatin1String(n), ftString, 60, false);
    for (const char *n : {"KODL", "FlSetup"})
        sim.FieldDefs.Add(QLatin1String(n), ftInteger, 0, false);
    for (const char *n : {"TempoSetup", "TempoLavorazione", "ValoreRisorsa", "ValoreOperatori", "CostoAggiuntivo"})
        sim.FieldDefs.Add(QLatin1String(n), ftFloat, 0, false);
    Modulo->SimulaVersamentoNoQta(Date(), &sim, QString());

    IServiziMagazzino *mag = ServiziMagazzino();
    ASSERT_NE(mag, nullptr);
    QStringList righe;
    for (sim.First(); !sim.Eof(); sim.Next()) {
        if (sim.FieldByName(QStringLiteral("KODL"))->AsInteger() != 993522)
            continue;
        const QString risorsa = sim.FieldByName(QStringLiteral("IdRisorsa"))->AsString();
        const TCostiFase c = mag->CostiFase(risorsa, sim.FieldByName(QStringLiteral("IdCiclo"))->AsString(),
                                            sim.FieldByName(QStringLiteral("IdFase"))->AsString(), Date());
        const double lavoro = sim.FieldByName(QStringLiteral("TempoLavorazione"))->AsFloat();
        EXPECT_DOUBLE_EQ(sim.FieldByName(QStringLiteral("ValoreRisorsa"))->AsFloat(),
                         Arrotonda(2, lavoro * (c.FCostoRisorsa / 3600)))
            << risorsa.toStdString();
        EXPECT_DOUBLE_EQ(sim.FieldByName(QStringLiteral("ValoreOperatori"))->AsFloat(),
                         Arrotonda(2, lavoro * (c.FCostoOperatori / 3600)));
        righe << QStringLiteral("%1 %2 %3 %4 %5 s%6 l%7")
                     .arg(risorsa, sim.FieldByName(QStringLiteral("IdOperatore"))->AsString(),
                          sim.FieldByName(QStringLiteral("IdCliente"))->AsString(),
                          sim.FieldByName(QStringLiteral("DsCliente"))->AsString(),
                          sim.FieldByName(QStringLiteral("IdFase"))->AsString())
                     .arg(sim.FieldByName(QStringLiteral("TempoSetup"))->AsFloat())
                     .arg(lavoro);
    }
    righe.sort();
    EXPECT_EQ(righe, (QStringList{QStringLiteral("BANCO-1  INTERNO INTERNO MON s0 l10800"),
                                  QStringLiteral("BANCO-1  INTERNO INTERNO MON s1800 l0"),
                                  QStringLiteral("BANCO-2  INTERNO INTERNO MON s0 l7200")}));
    // The events of the movements already deposited, and the open one, give nothing.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaQuantitaDaEventi(993520, 0), 0);
}
