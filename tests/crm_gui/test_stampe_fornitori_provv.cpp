// The provisional suppliers' list printed to PDF and read back with pdftotext: the synthetic kind
// over a code range and in the order chosen, the analytic kind with the codes' descriptions; and
// the shipped templates are the built-in layouts.

#include "crm/accounts/forms/regole_fornitori_provv.h"
#include "crm/accounts/forms/stampe_fornitori_provv.h"

#include "modelli_spediti.h"
#include "stampa_conto_prova.h"

namespace {

struct StampeFornitoriProvv : StampaContoProva {
    StampeFornitoriProvv()
        : StampaContoProva(QStringLiteral(
              "INSERT INTO FornitoriProvv (IdContoTp, IdConto, RagioneSociale, Indirizzo, IdCap, Localita, IdProvincia, "
              "TelFax, IdNazione, IdPagamento, IdDivisa, IdBanca, IdAgenzia, IdMastro, IdEsenzione, IdSpedizione1, IdLingua) "
              "VALUES ('FP', '00000001', 'Zeta Imballaggi', 'Via Roma 1', '38122', 'Trento', 'TN', '0461 999', 'IT', 'RD', "
              "'EUR', 1, 0, '0400', 'N1', '', 1),"
              "('FP', '00000002', 'Alfa Metalli', '', '', '', '', '', 'IT', 'RD', 'EUR', 0, 0, '0400', '', '', 1),"
              "('FP', '00000003', 'Beta Plastiche', '', '', '', '', '', 'IT', 'RD', 'EUR', 0, 0, '0400', '', '', 1);")) {}
    QString Stampa(int tipo, const QString &da, const QString &a, const QString &ordine)
    {
        return TestoStampa(PreparaStampaFornitoriProvv(nullptr, nullptr, tipo,
                                                       CondizioneStampaProspetto(QString(), QString(), da, a), ordine));
    }
};

} // namespace

TEST_F(StampeFornitoriProvv, SinteticaConIntervalloEOrdine)
{
    QString t = Stampa(0, QString(), QString(), QStringLiteral("IdConto"));
    EXPECT_TRUE(t.contains(QStringLiteral("Stampa sintetica fornitori provvisori")));
    EXPECT_LT(t.indexOf(QStringLiteral("Zeta Imballaggi")), t.indexOf(QStringLiteral("Alfa Metalli")));
    EXPECT_LT(t.indexOf(QStringLiteral("Alfa Metalli")), t.indexOf(QStringLiteral("Beta Plastiche")));
    EXPECT_TRUE(t.contains(QStringLiteral("38122 Trento (TN)"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("0461 999")));
    // By name, from the second code on: an empty upper bound leaves that side open.
    t = Stampa(0, QStringLiteral("00000002"), QString(), QStringLiteral("RagioneSociale,IdConto"));
    EXPECT_FALSE(t.contains(QStringLiteral("Zeta Imballaggi")));
    EXPECT_GE(t.indexOf(QStringLiteral("Alfa Metalli")), 0);
    EXPECT_LT(t.indexOf(QStringLiteral("Alfa Metalli")), t.indexOf(QStringLiteral("Beta Plastiche")));
    // Up to the first code only.
    t = Stampa(0, QString(), QStringLiteral("00000001"), QStringLiteral("IdConto"));
    EXPECT_TRUE(t.contains(QStringLiteral("Zeta Imballaggi")));
    EXPECT_FALSE(t.contains(QStringLiteral("Alfa Metalli")));
}

TEST_F(StampeFornitoriProvv, AnaliticaConLeDescrizioni)
{
    const QString t = Stampa(1, QStringLiteral("00000001"), QStringLiteral("00000001"), QStringLiteral("IdConto"));
    EXPECT_TRUE(t.contains(QStringLiteral("Stampa analitica fornitori provvisori")));
    EXPECT_FALSE(t.contains(QStringLiteral("Alfa Metalli")));
    for (const char *testo : {"Codice:", "00000001", "Zeta Imballaggi", "38122 Trento (TN)", "Nazione:", "Italia",
                              "Pagamento:", "Rimessa diretta", "Banca:", "Banca Demo del Nord", "Mastro:", "Fornitori",
                              "Lingua:", "Italiano", "Esenzione IVA:", "Spedizioniere 1:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(testo))) << testo << "\n" << t.toStdString();
}

// The templates shipped under resources/reports are the built-in layouts written out.
TEST(ModelliStampeCRM, FornitoriProvvisoriSpeditiComeIlLayoutPredefinito)
{
    ControllaModelliSpediti({{"wlra0103s.rtm", CostruisciLayoutFornitoriProvvSintetica},
                             {"wlra0103s_A.rtm", CostruisciLayoutFornitoriProvvAnalitica}});
}
