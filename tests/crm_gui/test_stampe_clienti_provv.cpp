// The provisional customers' list printed to PDF and read back with pdftotext: the synthetic and
// the analytic kind, a code range, the order by name; and the shipped templates are the built-in
// layouts.

#include "crm/accounts/forms/regole_clienti_provv.h"
#include "crm/accounts/forms/stampe_clienti_provv.h"

#include "modelli_spediti.h"
#include "stampa_conto_prova.h"

namespace {

struct StampeClientiProvv : StampaContoProva {
    StampeClientiProvv()
        : StampaContoProva(QStringLiteral(
              "UPDATE ClientiProvv SET Indirizzo = 'Via Roma 1', IdCap = '38122', Localita = 'Trento', IdProvincia = 'TN', "
              "TelFax = '0461 999', IdNazione = 'IT', IdPagamento = 'RD', IdMastro = '0200', Sconto1 = 5, "
              "ScontoRigo2 = 2.5 WHERE IdConto = '00000002';"
              "INSERT INTO ClientiProvv (IdConto, RagioneSociale) VALUES ('00000004', 'Albergo Alpino'), "
              "('00000007', 'Zeta Srl');")) {}
    QString Stampa(int tipo, const QString &da, const QString &a, int ordine)
    {
        return TestoStampa(PreparaStampaClientiProvv(nullptr, nullptr, tipo, CondizioneStampaProspetto(QString(), QString(), da, a),
                                                     OrdineStampaClientiProvv(ordine, QString())));
    }
};

} // namespace

TEST_F(StampeClientiProvv, SinteticaConIntervalloEOrdine)
{
    // By code: 00000002 Provvisorio Bianchi, 00000004 Albergo Alpino, 00000007 Zeta Srl.
    QString t = Stampa(0, QString(), QString(), 0);
    EXPECT_TRUE(t.contains(QStringLiteral("Stampa sintetica clienti provvisori")));
    EXPECT_LT(t.indexOf(QStringLiteral("Provvisorio Bianchi")), t.indexOf(QStringLiteral("Albergo Alpino")));
    EXPECT_LT(t.indexOf(QStringLiteral("Albergo Alpino")), t.indexOf(QStringLiteral("Zeta Srl")));
    EXPECT_TRUE(t.contains(QStringLiteral("38122 Trento (TN)"))) << t.toStdString();
    // By name, up to the fourth code; a quote in a bound is only a code.
    t = Stampa(0, QString(), QStringLiteral("00000004"), 1);
    EXPECT_FALSE(t.contains(QStringLiteral("Zeta Srl")));
    EXPECT_LT(t.indexOf(QStringLiteral("Albergo Alpino")), t.indexOf(QStringLiteral("Provvisorio Bianchi")));
    t = Stampa(0, QString(), QStringLiteral("00000004' OR '1'='1"), 0);
    EXPECT_TRUE(t.contains(QStringLiteral("Albergo Alpino")));
    EXPECT_FALSE(t.contains(QStringLiteral("Zeta Srl")));
}

TEST_F(StampeClientiProvv, AnaliticaConDescrizioniESconti)
{
    const QString t = Stampa(1, QStringLiteral("00000002"), QStringLiteral("00000002"), 0);
    EXPECT_TRUE(t.contains(QStringLiteral("Stampa analitica clienti provvisori")));
    for (const char *testo : {"Codice:", "00000002", "Provvisorio Bianchi", "38122 Trento (TN)", "Nazione:", "Italia",
                              "Pagamento:", "Rimessa diretta", "Mastro:", "Clienti", "Spedizioniere 1:",
                              "Tipo Trasporto:", "Sconti di testa:", "5,00", "rigo:", "2,50"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(testo))) << testo << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Albergo Alpino")));
}

// The templates shipped under resources/reports are the built-in layouts written out. With
// KP7_AGGIORNA_MODELLI set they are written again there.
TEST(ModelliStampeClientiProvv, SpeditiComeIlLayoutPredefinito)
{
    ControllaModelliSpediti({{"wlra0100s.rtm", CostruisciLayoutClientiProvvSintetica},
                             {"wlra0100s_A.rtm", CostruisciLayoutClientiProvvAnalitica}});
}
