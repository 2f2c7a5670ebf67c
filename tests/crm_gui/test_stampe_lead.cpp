// The lead list printed to PDF and read back with pdftotext: the synthetic and the analytic kind, a
// code range, the order by name; and the shipped templates are the built-in layouts.

#include "crm/accounts/forms/regole_lead.h"
#include "crm/accounts/forms/stampe_lead.h"
#include "crm/lists/mail/stampe_liste.h"

#include "base/errori.h"
#include "ui/dati_ini.h"
#include "crm/ditta_lead.h"
#include "data/utente_corrente.h"
#include "login_prova.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "ui_scriptata.h"
#include "modelli_spediti.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

QString TestoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct StampeLead : ::testing::Test {
    QTemporaryDir Dir;
    UiScriptata Ui;
    TXDatabase Login;
    DittaLead Ditta{QStringLiteral(
        "UPDATE xcom_Lead SET Indirizzo = 'Via Roma 1', IdCap = '38122', Localita = 'Trento', IdProvincia = 'TN', "
        "TelFax = '0461 999', IdNazione = 'IT', IdPagamento = 'RD' WHERE IdConto = '00000003';"
        "INSERT INTO xcom_FontiAcq (IdFonte, DsFonte) VALUES ('FIE', 'Fiera di Verona');"
        "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomIdFonte) VALUES "
        "('LE', '00000003', 0, 'FIE');"),
        "GlobalDatabase"};
    TUtenteCorrente UtenteSalvato = UtenteCorrente();
    int ApplicazioneSalvata = DatiINI().IdApplicazione;

    void SetUp() override
    {
        Login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(Dir, Login);
        DatiINI().IdApplicazione = 90;
        UtenteCorrente().Codice = 1;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("PROVA");
        UtenteCorrente().Data = EncodeDate(2026, 12, 15);
        UtenteCorrente().Cartelle.Custom = Dir.filePath(QStringLiteral("custom")) + QLatin1Char('/');
    }
    void TearDown() override
    {
        UtenteCorrente() = UtenteSalvato;
        DatiINI().IdApplicazione = ApplicazioneSalvata;
    }
    QString Stampa(int tipo, const QString &da, const QString &a, int ordine)
    {
        std::unique_ptr<TfKP7ReportB> m =
            PreparaStampaLead(nullptr, nullptr, tipo, CondizioneStampaLead(QString(), da, a), OrdineStampaLead(ordine));
        EXPECT_TRUE(m) << (Ui.Messaggi.isEmpty() ? std::string() : Ui.Messaggi.last().testo.toStdString());
        if (!m)
            return QString();
        const TDocumentoReport d = GeneraDocumento(*m);
        const QString file = Dir.filePath(QStringLiteral("lead.pdf"));
        EXPECT_TRUE(ScriviPdf(d, file));
        return TestoPdf(file);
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
