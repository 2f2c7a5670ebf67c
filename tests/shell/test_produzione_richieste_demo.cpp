// The demo's production requests: generating those of the demo's order of this week on a copy of
// the demo gives one request per row with a sheet and per colour of the strip, warns of the row
// whose production date is past and keeps the alternative chosen on it; the routing, the delivery
// times and the units' users of the demo answer as its rows say.

#include "context/config/config_ditta.h"
#include "context/routine_date.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/dmis_prl.h"
#include "shell/demo.h"
#include "warehouse/cicli/dmi_bclv.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{
// Working days Monday to Friday.
struct CalendarioFeriale : IServiziCalendari {
    void CreaCalendariProduzione(TXDatabase *) override {}
    void SvuotaCalendariProduzione() override {}
    void LiberaCalendariProduzione() override {}
    TDateTime DataPrecedente(const QString &, TDateTime vData, int nGiorni) override
    {
        QDate d = QDateDaData(vData);
        while (nGiorni > 0) {
            d = d.addDays(-1);
            if (d.dayOfWeek() <= 5)
                --nGiorni;
        }
        return DataDaQDate(d);
    }
};

class RichiesteProduzioneDemo : public ProvaSuDemo<RichiesteProduzioneDemo>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Config = std::make_unique<TXKP7Config>(Connessioni->Azienda.get());
        ConfigDitta = Config.get();
        // The work-cycle module proposes the alternative of the rows that chose none.
        Cicli.reset(CreaDataModule<TDMIBClv>(nullptr));
        Cicli->SetDatabase(Connessioni->Azienda.get());
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(Connessioni->Azienda.get());
        UtenteCorrente().Data = Date();
    }
    void TearDown() override
    {
        Modulo.reset();
        Cicli.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        for (QSqlQuery q = Connessioni->Azienda->Esegui(sql); q.next();) {
            QStringList v;
            for (int i = 0; q.value(i).isValid(); ++i)
                v << q.value(i).toString();
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }

    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TXKP7Config> Config;
    std::unique_ptr<TDMIBClv> Cicli;
    std::unique_ptr<TDMISPrb> Modulo;
};
} // namespace

TEST_F(RichiesteProduzioneDemo, GenerazioneDellOrdineDellaSettimana)
{
    UiScriptata ui;
    ASSERT_TRUE(Modulo->GeneraRDPDaOrdineCliente(993001));
    EXPECT_EQ(
        Righe(QStringLiteral(
            "SELECT KOrdiniCliR, KDettQta, IdProdotto, IdVariante, Quantita, IdAlternativa, IdUnitaProd, "
            "FlOrigine FROM PRDRichieste WHERE KOrdiniCliR BETWEEN 993011 AND 993014 "
            "ORDER BY KOrdiniCliR, KDettQta")),
        (QStringList{QStringLiteral("993011|0|ZC-CAL30||3|1|UP1|1"),
                     QStringLiteral("993012|0|ZC-CAL30||2|2|UP2|1"),
                     QStringLiteral("993013|993001|LED-STR5|ROSSO|6|1|UP1|1"),
                     QStringLiteral("993013|993002|LED-STR5|BLU|4|1|UP1|1")}));
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_TRUE(ui.MessaggiPersonalizzati[0].testo.startsWith(QStringLiteral("Prodotto: ZC-CAL30 ordine: ")))
        << ui.MessaggiPersonalizzati[0].testo.toStdString();
    EXPECT_TRUE(ui.MessaggiPersonalizzati[0].testo.contains(QStringLiteral("/OC/9.301 - Data produzione <")));
    // The order of a causal without production, and the older one already requested, give nothing.
    EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(993002));
    EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(993003));
    EXPECT_EQ(Righe(QStringLiteral(
                  "SELECT COUNT(*) FROM PRDRichieste WHERE KOrdiniCliR IN (993021, 993031, 993032)")),
              QStringList{QStringLiteral("2")});
    // The rows' codes: requested, in a production order not planned, in the planned one.
    EXPECT_EQ(Modulo->RigoGenRDP(993011, QStringLiteral("OC"), false), 0);
    EXPECT_EQ(Modulo->RigoGenRDP(993031, QStringLiteral("OC"), false), 1);
    EXPECT_EQ(Modulo->RigoGenRDP(993032, QStringLiteral("OC"), false), 2);
    EXPECT_EQ(Modulo->RigoGenRDP(993021, QStringLiteral("OR"), false), -1);
}

TEST_F(RichiesteProduzioneDemo, InstradamentoTempiEUnita)
{
    QString unita;
    EXPECT_TRUE(Modulo->GestioneInstradamento(0, 81, QStringLiteral("ZC-CAL30"), unita));
    EXPECT_EQ(unita, QStringLiteral("UP1"));
    EXPECT_TRUE(Modulo->GestioneInstradamento(0, 81, QStringLiteral("ZC-TERM01"), unita));
    EXPECT_EQ(unita, QStringLiteral("UP2"));
    EXPECT_TRUE(Modulo->GestioneInstradamento(0, 1, QStringLiteral("ZC-TERM01"), unita));
    EXPECT_EQ(unita, QStringLiteral("UP1"));
    EXPECT_EQ(Modulo->LeggiCalendarioUP(QString(), 0, QStringLiteral("UP2")), QStringLiteral("NOTTE"));

    CalendarioFeriale calendario;
    InstallaServiziCalendari(&calendario);
    const TDateTime venerdi = EncodeDate(2026, 12, 18);
    const auto giorno = [&](const char *zona, int destinazione) {
        return QDateDaData(Modulo->CalcolaTempiConsegna(QLatin1String(zona), QStringLiteral("00000008"),
                                                        QStringLiteral("STD"), destinazione, venerdi))
            .day();
    };
    EXPECT_EQ(giorno("G1", 1), 16);
    EXPECT_EQ(giorno("", 1), 11);
    EXPECT_EQ(giorno("", 0), 15);
    InstallaServiziCalendari(nullptr);

    EXPECT_TRUE(Modulo->TestUtenteXUnitaProd(2, QStringLiteral("UP2")));
    EXPECT_FALSE(Modulo->TestUtenteXUnitaProd(1, QStringLiteral("UP2")));
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'SPRB' AND NumConfig = '01'"))
            .join(QString())
            .contains(QStringLiteral("FlCostoOpOrario=1")),
        true);
}

// The forecast module's causal lookup finds the fields it declares on the demo's causals, and its
// protocol follows the demo's second forecast.
TEST_F(RichiesteProduzioneDemo, CausaliEProtocolloDellePrevisioni)
{
    UiScriptata ui;
    std::unique_ptr<TDMISPRL> previsioni(CreaDataModule<TDMISPRL>(nullptr));
    previsioni->SetDatabase(Connessioni->Azienda.get());
    TDataSet *causali = previsioni->DataSetModulo(QStringLiteral("lkCausaliPrevProd"));
    causali->Open();
    ASSERT_TRUE(causali->Locate(QStringLiteral("IdCausale"), QStringLiteral("PM"), {}));
    EXPECT_EQ(causali->FieldByName(QStringLiteral("DsCausaleEstesa"))->AsString(),
              QStringLiteral("Previsione di produzione del mese"));
    EXPECT_EQ(causali->FieldByName(QStringLiteral("FlImpegnato"))->AsInteger(), 1);
    causali->Close();
    // The forecast form's own table of protocols.
    TXClientTable protocolli;
    protocolli.SetDatabase(Connessioni->Azienda.get());
    protocolli.SetXTableName(QStringLiteral("ProtPrevProd"));
    protocolli.SetIndexFieldNames(QStringLiteral("Anno;Serie"));
    const int anno = QDate::currentDate().year();
    EXPECT_TRUE(previsioni->SetProtocolloPrev(&protocolli, anno, 1, 3, 0));
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT Progressivo FROM ProtPrevProd WHERE Serie = 1 AND Anno = %1").arg(anno)),
        QStringList{QStringLiteral("3")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT MAX(Numero) FROM PrevProduzTeste")),
              QStringList{QStringLiteral("2")});
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
}
