// The demo's Intrastat types and public-contract references as the modules read them: the natures of
// 2022 replacing the configuration, the obsolete ones refused, the public body's references checked
// on an invoice, and the vehicle proposed by transport type and carrier.

#include "accounting/registri/dmib_min.h"
#include "accounting/registri/dmib_nam.h"
#include "base/errori.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "shell/demo.h"
#include "ui/forms/registri_classi.h"

#include <memory>

#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{
class IntrastatNamDemo : public ProvaSuDemo<IntrastatNamDemo> {
protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Db = Connessioni->Azienda.get();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Config = std::make_unique<TXKP7Config>(Db);
        ConfigDitta = Config.get();
        Min = std::make_unique<TDMIBMin>();
        Min->SetDatabase(Db);
        Nam = std::make_unique<TDMIBNam>();
        Nam->SetDatabase(Db);
    }
    void TearDown() override
    {
        Min.reset();
        Nam.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Contesto.reset();
        Connessioni.reset();
    }
    QString Errore(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const EXError &e) {
            return e.Message();
        }
        return QString();
    }

    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    TXDatabase *Db = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TXKP7Config> Config;
    std::unique_ptr<TDMIBMin> Min;
    std::unique_ptr<TDMIBNam> Nam;
};
} // namespace

TEST_F(IntrastatNamDemo, TipiTransazioneDelleDueRegole)
{
    TConfCampiIntra c;
    // Nature "B" of 2022 turns the statistical value and the country of origin off.
    Min->ImpostaCampiIntra({QStringLiteral("B"), 1, 0, EncodeDate(2023, 5, 10)}, c);
    EXPECT_EQ(c.FlTransazioneT, 1);
    EXPECT_EQ(c.FlTransazione, 0);
    EXPECT_EQ(c.FlValoreStat, 0);
    EXPECT_EQ(c.FlIsoProv, 0);
    EXPECT_EQ(c.FlRegime, 1);
    // Type "2" of the old rules does the same to the statistical value only.
    Min->ImpostaCampiIntra({QStringLiteral("2"), 1, 0, EncodeDate(2021, 5, 10)}, c);
    EXPECT_EQ(c.FlTransazione, 1);
    EXPECT_EQ(c.FlTransazioneT, 0);
    EXPECT_EQ(c.FlValoreStat, 0);

    EXPECT_EQ(Errore([this] { Min->ValidaTipoTransazioneT(QStringLiteral("A"), 1); }), QString());
    EXPECT_EQ(Errore([this] { Min->ValidaTipoTransazioneT(QStringLiteral("J"), 1); }),
              QStringLiteral("Tipo transazione <J> obsoleto non utilizzabile"));
    EXPECT_EQ(Errore([this] { Min->ValidaTipoTransazioneD(QStringLiteral("A"), QStringLiteral("2"), 1); }), QString());
    EXPECT_EQ(Errore([this] { Min->ValidaTipoTransazioneD(QStringLiteral("A"), QStringLiteral("9"), 1); }),
              QStringLiteral("Dettaglio tipo transazione <9> obsoleto non utilizzabile"));
}

TEST_F(IntrastatNamDemo, RiferimentiEAutomezziDellEntePubblico)
{
    EXPECT_EQ(Nam->CreaRiferimentoCommessa(QStringLiteral("3"), nullptr),
              QStringLiteral("CUP: E71B23000130005 CIG: A1B2C3D4E5"));

    EseguiScriptSQL(*Db, QStringLiteral("CREATE TABLE TesteNAMProva (KTesta INTEGER PRIMARY KEY, IdClienteTp VARCHAR(2), "
                                        "IdCliente VARCHAR(8), IdDestinazione SMALLINT, IdCausale VARCHAR(3), "
                                        "DataDocumento DATETIME, IdTipoTrasporto SMALLINT, IdSpedizione1 VARCHAR(3), "
                                        "IdSpedizione2 VARCHAR(3), NAMNominativo VARCHAR(60), NAMTarga VARCHAR(15))"));
    TXClientDataSet t;
    t.SetDBConnection(Db);
    t.UsaDizionario = false;
    t.SetCommandText(QStringLiteral("SELECT * FROM TesteNAMProva"));
    t.Open();
    t.Append();
    t.FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
    t.FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("00000110"));
    t.FieldByName(QStringLiteral("IdSpedizione1"))->SetAsString(QStringLiteral("BRT"));
    t.FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(Date());
    // By courier the carrier's vehicle; by rail the customer's own.
    t.FieldByName(QStringLiteral("IdTipoTrasporto"))->SetAsInteger(4);
    Nam->ProponiDatiAutomezzoDoc(&t);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NAMTarga"))->AsString(), QStringLiteral("GB321GH"));
    t.FieldByName(QStringLiteral("IdTipoTrasporto"))->SetAsInteger(2);
    Nam->ProponiDatiAutomezzoDoc(&t);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NAMTarga"))->AsString(), QStringLiteral("GA789EF"));

    // The Livorno reference on an invoice to the main site: refused only where the causal asks for
    // a different destination.
    t.FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(0);
    t.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("FV"));
    EXPECT_TRUE(Nam->CheckRiferimento(1, QStringLiteral("2"), &t));
    t.FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("FDD"));
    EXPECT_FALSE(Nam->CheckRiferimento(1, QStringLiteral("2"), &t));
    t.FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(1);
    EXPECT_TRUE(Nam->CheckRiferimento(1, QStringLiteral("2"), &t));
    // The unbound reference fits the public body; the closed and the suspended ones only inform.
    for (const char *rif : {"4", "5", "6"})
        EXPECT_TRUE(Nam->CheckRiferimento(1, QLatin1String(rif), &t)) << rif;
    QStringList testi;
    for (const auto &m : Ui.MessaggiPersonalizzati)
        testi << m.testo;
    EXPECT_EQ(testi, (QStringList{QStringLiteral("Riferimento commessa pubblica <2> non valido per destinazione"),
                                  QStringLiteral("Attenzione riferimento commessa pubblica <5> chiuso"),
                                  QStringLiteral("Attenzione riferimento commessa pubblica <6> sospeso")}));
    t.Cancel();
}
