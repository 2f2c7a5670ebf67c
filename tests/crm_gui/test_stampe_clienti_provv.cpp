// The provisional customers' list printed to PDF and read back with pdftotext: the synthetic and
// the analytic kind, a code range, the order by name; and the shipped templates are the built-in
// layouts.

#include "crm/accounts/forms/regole_clienti_provv.h"
#include "crm/accounts/forms/stampe_clienti_provv.h"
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

struct StampeClientiProvv : ::testing::Test {
    QTemporaryDir Dir;
    UiScriptata Ui;
    TXDatabase Login;
    DittaLead Ditta{QStringLiteral(
        "UPDATE ClientiProvv SET Indirizzo = 'Via Roma 1', IdCap = '38122', Localita = 'Trento', IdProvincia = 'TN', "
        "TelFax = '0461 999', IdNazione = 'IT', IdPagamento = 'RD', IdMastro = '0200', Sconto1 = 5, "
        "ScontoRigo2 = 2.5 WHERE IdConto = '00000002';"
        "INSERT INTO ClientiProvv (IdConto, RagioneSociale) VALUES ('00000004', 'Albergo Alpino'), "
        "('00000007', 'Zeta Srl');"),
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
            PreparaStampaClientiProvv(nullptr, nullptr, tipo, CondizioneStampaClientiProvv(QString(), da, a),
                                      OrdineStampaClientiProvv(ordine, QString()));
        EXPECT_TRUE(m) << (Ui.Messaggi.isEmpty() ? std::string() : Ui.Messaggi.last().testo.toStdString());
        if (!m)
            return QString();
        const TDocumentoReport d = GeneraDocumento(*m);
        const QString file = Dir.filePath(QStringLiteral("clienti_provv.pdf"));
        EXPECT_TRUE(ScriviPdf(d, file));
        return TestoPdf(file);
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
    const struct {
        const char *File;
        void (*Costruisci)(TReport &);
    } modelli[] = {{"wlra0100s.rtm", CostruisciLayoutClientiProvvSintetica},
                  {"wlra0100s_A.rtm", CostruisciLayoutClientiProvvAnalitica}};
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
