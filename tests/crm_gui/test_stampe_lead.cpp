// The lead list printed to PDF and read back with pdftotext: the synthetic and the analytic kind, a
// code range, the order by name; and the shipped templates are the built-in layouts.

#include "crm/accounts/forms/regole_lead.h"
#include "crm/accounts/forms/stampe_lead.h"

#include "modelli_spediti.h"
#include "stampa_conto_prova.h"

namespace {

struct StampeLead : StampaContoProva {
    StampeLead()
        : StampaContoProva(QStringLiteral(
              "UPDATE xcom_Lead SET Indirizzo = 'Via Roma 1', IdCap = '38122', Localita = 'Trento', IdProvincia = 'TN', "
              "TelFax = '0461 999', IdNazione = 'IT', IdPagamento = 'RD' WHERE IdConto = '00000003';"
              "INSERT INTO xcom_FontiAcq (IdFonte, DsFonte) VALUES ('FIE', 'Fiera di Verona');"
              "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomIdFonte) VALUES "
              "('LE', '00000003', 0, 'FIE');")) {}
    QString Stampa(int tipo, const QString &da, const QString &a, int ordine)
    {
        return TestoStampa(PreparaStampaLead(nullptr, nullptr, tipo,
                                             CondizioneStampaProspetto(QStringLiteral("L"), QString(), da, a),
                                             OrdineStampaLead(ordine)));
    }
};

} // namespace

TEST_F(StampeLead, SinteticaConIntervalloEOrdine)
{
    // By code: 00000001 Lead Uno, 00000003 Lead Verdi, 00000004 Lead Gialli.
    QString t = Stampa(0, QString(), QString(), 0);
    EXPECT_TRUE(t.contains(QStringLiteral("Stampa sintetica lead")));
    EXPECT_LT(t.indexOf(QStringLiteral("Lead Uno")), t.indexOf(QStringLiteral("Lead Verdi")));
    EXPECT_LT(t.indexOf(QStringLiteral("Lead Verdi")), t.indexOf(QStringLiteral("Lead Gialli")));
    EXPECT_TRUE(t.contains(QStringLiteral("38122 Trento (TN)"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("0461 999")));
    // By name, from the third code on.
    t = Stampa(0, QStringLiteral("00000003"), QString(), 1);
    EXPECT_FALSE(t.contains(QStringLiteral("Lead Uno")));
    EXPECT_LT(t.indexOf(QStringLiteral("Lead Gialli")), t.indexOf(QStringLiteral("Lead Verdi")));
    // One code only.
    t = Stampa(0, QStringLiteral("00000003"), QStringLiteral("00000003"), 0);
    EXPECT_TRUE(t.contains(QStringLiteral("Lead Verdi")));
    EXPECT_FALSE(t.contains(QStringLiteral("Lead Gialli")));
}

TEST_F(StampeLead, AnaliticaConLeDescrizioniELaFonte)
{
    const QString t = Stampa(1, QStringLiteral("00000003"), QStringLiteral("00000003"), 0);
    EXPECT_TRUE(t.contains(QStringLiteral("Stampa analitica Lead")));
    for (const char *testo : {"Codice:", "00000003", "Lead Verdi", "Via Roma 1", "38122 Trento (TN)", "Nazione:",
                              "Italia", "Pagamento:", "Rimessa diretta", "Fonte", "Fiera di Verona"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(testo))) << testo << "\n" << t.toStdString();
}

// The templates shipped under resources/reports are the built-in layouts written out. With
// KP7_AGGIORNA_MODELLI set they are written again there.
TEST(ModelliStampeLead, SpeditiComeIlLayoutPredefinito)
{
    ControllaModelliSpediti({{"wlra0027s.rtm", CostruisciLayoutLeadSintetica},
                             {"wlra0027s_A.rtm", CostruisciLayoutLeadAnalitica}});
}
