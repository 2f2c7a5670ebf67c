// The provisional suppliers' list printed to PDF and read back with pdftotext: the synthetic kind
// over a code range and in the order chosen, the analytic kind with the codes' descriptions; and
// the shipped templates are the built-in layouts.

#include "crm/accounts/forms/regole_fornitori_provv.h"
#include "crm/accounts/forms/stampe_fornitori_provv.h"
#include "crm/lists/mail/stampe_liste.h"

#include "crm/ditta_lead.h"
#include "data/utente_corrente.h"
#include "login_prova.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "ui/dati_ini.h"
#include "ui_scriptata.h"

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

struct StampeFornitoriProvv : ::testing::Test {
    QTemporaryDir Dir;
    UiScriptata Ui;
    TXDatabase Login;
    DittaLead Ditta{QString::fromUtf8(
        "INSERT INTO FornitoriProvv (IdContoTp, IdConto, RagioneSociale, Indirizzo, IdCap, Localita, IdProvincia, "
        "TelFax, IdNazione, IdPagamento, IdDivisa, IdBanca, IdAgenzia, IdMastro, IdEsenzione, IdSpedizione1, IdLingua) "
        "VALUES ('FP', '00000001', 'Zeta Imballaggi', 'Via Roma 1', '38122', 'Trento', 'TN', '0461 999', 'IT', 'RD', "
        "'EUR', 1, 0, '0400', 'N1', '', 1),"
        "('FP', '00000002', 'Alfa Metalli', '', '', '', '', '', 'IT', 'RD', 'EUR', 0, 0, '0400', '', '', 1),"
        "('FP', '00000003', 'Beta Plastiche', '', '', '', '', '', 'IT', 'RD', 'EUR', 0, 0, '0400', '', '', 1);"),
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
    QString Stampa(int tipo, const QString &da, const QString &a, const QString &ordine)
    {
        std::unique_ptr<TfKP7ReportB> m = PreparaStampaFornitoriProvv(
            nullptr, nullptr, tipo, CondizioneStampaFornitoriProvv(QString(), da, a), ordine);
        EXPECT_TRUE(m) << (Ui.Messaggi.isEmpty() ? std::string() : Ui.Messaggi.last().testo.toStdString());
        if (!m)
            return QString();
        const TDocumentoReport d = GeneraDocumento(*m);
        const QString file = Dir.filePath(QStringLiteral("fornitori.pdf"));
        EXPECT_TRUE(ScriviPdf(d, file));
        return TestoPdf(file);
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

// The templates shipped under resources/reports are the built-in layouts written out. With
// KP7_AGGIORNA_MODELLI set they are written again there.
TEST(ModelliStampeCRM, FornitoriProvvisoriSpeditiComeIlLayoutPredefinito)
{
    const struct {
        const char *File;
        void (*Costruisci)(TReport &);
    } modelli[] = {{"wlra0103s.rtm", CostruisciLayoutFornitoriProvvSintetica},
                   {"wlra0103s_A.rtm", CostruisciLayoutFornitoriProvvAnalitica}};
    const QString cartella = QStringLiteral(KP7_RESOURCES_DIR "/reports/");
    for (const auto &m : modelli) {
        TReport r;
        m.Costruisci(r);
        const QByteArray scritto = ScriviModello(r);
        const QString file = cartella + QLatin1String(m.File);
        if (!qEnvironmentVariableIsEmpty("KP7_AGGIORNA_MODELLI"))
            SalvaModello(r, file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << m.File;
        EXPECT_EQ(f.readAll(), scritto) << m.File;
        EXPECT_NO_THROW(CaricaModello(file)) << m.File;
    }
}
