#pragma once
// The fixture of the prospect lists' print tests: a login database and a company made from the
// test's statements, the user of company "PROVA" on 15/12/2026, and a module printed to PDF and
// read back as text with pdftotext.

#include "crm/ditta_lead.h"
#include "data/utente_corrente.h"
#include "login_prova.h"
#include "reports/engine/dispositivi_report.h"
#include "crm/lists/mail/stampe_liste.h"
#include "reports/engine/generatore_report.h"
#include "reports/printing/modulo_report.h"
#include "ui/dati_ini.h"
#include "ui_scriptata.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

struct StampaContoProva : ::testing::Test {
    QTemporaryDir Dir;
    UiScriptata Ui;
    TXDatabase Login;
    DittaLead Ditta;
    TUtenteCorrente UtenteSalvato = UtenteCorrente();
    int ApplicazioneSalvata = DatiINI().IdApplicazione;

    explicit StampaContoProva(const QString &Istruzioni) : Ditta(Istruzioni, "GlobalDatabase") {}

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
    // The module's document as the text of its PDF; empty (and a failure) when it was not prepared.
    QString TestoStampa(std::unique_ptr<TfKP7ReportB> m)
    {
        EXPECT_TRUE(m) << (Ui.Messaggi.isEmpty() ? std::string() : Ui.Messaggi.last().testo.toStdString());
        if (!m)
            return QString();
        const QString file = Dir.filePath(QStringLiteral("stampa.pdf"));
        EXPECT_TRUE(ScriviPdf(GeneraDocumento(*m), file));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};
