// The demo's agents' commissions: the commissions module on the demo company finds an agent's
// table row by zone, category and product, a contract's quantity band, the allocation's agent (an
// agent who has left not assigned), the area managers' chain and the discount flags; the chart of
// accounts knows where the customers are and the commissions are kept by row.

#include "accounting/provvigioni/dmib_pra.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "data/connection.h"
#include "shell/demo.h"

#include <QDate>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "stampa_qt.h"
#include "ui_scriptata.h"

namespace
{
class DemoProvvigioni : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           Dir->filePath(QStringLiteral("impostazioni")));
        Demo = new TAmbienteDemo(PreparaAmbienteDemo(Dir->path()));
    }
    static void TearDownTestSuite()
    {
        delete Demo;
        delete Dir;
    }
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Pra = std::make_unique<TDMIBPra>();
        Pra->SetDatabase(Connessioni->Azienda.get());
        ApplConfig.SegnoSconto = -1;
        ApplConfig.NumScontiR = 3;
        ApplConfig.NumScontiT = 2;
    }
    void TearDown() override
    {
        Pra.reset();
        Connessioni.reset();
        ApplConfig = ApplPrima;
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }
    static TDateTime Oggi()
    {
        const QDate d = QDate::currentDate();
        return EncodeDate(d.year(), d.month(), d.day());
    }
    // The first agent as the demo has it: ranked zone, category and product.
    static TProvvInfo AgenteColombo()
    {
        TProvvInfo info;
        info.Agente1.FLValida = true;
        info.Agente1.Codice = QStringLiteral("001");
        info.Agente1.LivZona = 1;
        info.Agente1.LivCateg = 2;
        info.Agente1.LivProdotto = 3;
        info.Agente1.PercProvv = 3;
        return info;
    }

    static QTemporaryDir *Dir;
    static TAmbienteDemo *Demo;
    UiScriptata Ui;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<TDMIBPra> Pra;
    TApplConfig ApplPrima = ApplConfig;
};
QTemporaryDir *DemoProvvigioni::Dir = nullptr;
TAmbienteDemo *DemoProvvigioni::Demo = nullptr;
} // namespace

TEST_F(DemoProvvigioni, PercentualiDaTabellaEContratto)
{
    // Sud Costruzioni (Milano, North-West): the chair's own row, the desk's category row, the
    // thermostat's contract by quantity.
    TParamCalcoloProvv p;
    p.Tipo = QStringLiteral("CL");
    p.Cliente = QStringLiteral("00000008");
    p.Divisa = QStringLiteral("EUR");
    p.Prezzo = 14.9;
    p.Quantita = 1;
    p.DataDoc = Oggi();
    double p1 = 0, p2 = 0, p3 = 0;
    const TProvvInfo info = AgenteColombo();
    for (const auto &[prodotto, quantita, attesa] :
         {std::tuple{"ART001", 1.0, 4.5}, std::tuple{"ART002", 1.0, 4.0}, std::tuple{"ZC-TERM01", 60.0, 5.0},
          std::tuple{"ZC-TERM01", 10.0, 6.0}, std::tuple{"ZC-TERM01", 250.0, 4.0}}) {
        SCOPED_TRACE(prodotto);
        p.Prodotto = QLatin1String(prodotto);
        p.Quantita = quantita;
        Pra->CalcolaProvvigioni(info, p, p1, p2, p3);
        EXPECT_EQ(p1, attesa);
    }
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT IdZona || IdAttivita FROM PianoConti WHERE IdContoTp = 'CL' AND IdConto = "
                         "'00000008'"))
                  .toString(),
              QStringLiteral("NOING"));
    EXPECT_TRUE(Valore(QStringLiteral(
                           "SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BPRA' AND NumConfig = '01'"))
                    .toString()
                    .contains(QStringLiteral("FlProvvRigo=1")));
}

TEST_F(DemoProvvigioni, AgentiCapoareaESconti)
{
    EXPECT_EQ(Pra->CalcoloIdAgente(QStringLiteral("00000008"), QStringLiteral("ART001"), 0, 1, Oggi(), false),
              QStringLiteral("001"));
    EXPECT_EQ(
        Pra->CalcoloIdAgente(QStringLiteral("00000008"), QStringLiteral("ZC-CAL24"), 0, 1, Oggi(), false),
        QStringLiteral("002"));
    // The second band's agent has left.
    EXPECT_EQ(Pra->CalcoloIdAgente(QStringLiteral("00000008"), QStringLiteral("ART001"), 0, 2, Oggi(), false),
              QString());
    QStringList lista;
    Pra->CalcoloCapoArea(QStringLiteral("021"), 5, Oggi(), lista);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("00;021;5,00;5,00"), QStringLiteral("01;022;2,50;2"),
                                  QStringLiteral("02;023;1,25;1")}));
    int pag = -1, testa = -1, rigo = -1;
    Pra->AgenteTipoSconti(QStringLiteral("003"), pag, testa, rigo);
    EXPECT_EQ((std::array<int, 3>{pag, testa, rigo}), (std::array<int, 3>{0, 1, 1}));
}
