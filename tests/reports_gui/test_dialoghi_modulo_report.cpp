// The report modules on real widgets: the variant choice, the printer assignment, and the current
// printer around a print (the print component shows windows).

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "platform/stampa_raw.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/modulo_report.h"
#include "reports/printing/stampa_su.h"
#include "reports/printing/dialoghi_modulo_report.h"
#include "ui/dati_ini.h"

#include "login_prova.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The numbers 3 and 7 differ from the row positions 0 and 1, so returning an index instead of the
// variant's number would be noticed.
const QList<TVoceVariante> Voci{{QStringLiteral("Listino al pubblico"), 3}, {QStringLiteral("Listino rivenditori"), 7}};

TEST(DialogoSelezioneReport, DoppioClicSceglieEdEscNonAnnulla)
{
    TfdlgSelReports d(nullptr, Voci);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Selezione tipo report"));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_FALSE(d.btAnnulla->isVisible());
    EXPECT_EQ(d.lbReports->count(), 2);
    EXPECT_EQ(d.Progressivo(), 3);
    const QRect riga = d.lbReports->visualItemRect(d.lbReports->item(1));
    QTest::mouseClick(d.lbReports->viewport(), Qt::LeftButton, {}, riga.center());
    // A real double click begins with a single one, so both are sent: the click selects the second
    // row, the double click accepts the dialog.
    QTest::mouseDClick(d.lbReports->viewport(), Qt::LeftButton, {}, riga.center());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Progressivo(), 7);

    // Closed with Esc the selected entry still answers.
    QTimer::singleShot(0, [] {
        QWidget *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        auto *lista = w->findChild<QListWidget *>(QStringLiteral("lbReports"));
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Down);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_EQ(SceltaVarianteReport(nullptr, Voci), 7);
}

// Gives each test a fresh login database in a temporary folder and a known user, company and
// application. The two salva members copy the shared settings while the fixture is constructed,
// before SetUp overwrites them; dir is declared before login so that the folder outlives the
// connection.
class DialogoAssociazione : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TXDatabase login;
    UiScriptata ui;
    TUtenteCorrente salvaUtente = UtenteCorrente();
    int salvaApplicazione = DatiINI().IdApplicazione;
    TChiaveAssociazione chiave;

    void SetUp() override
    {
        // The name is set before opening because the queries, including the one in Riga, find this
        // connection by it.
        login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(dir, login);
        login.ExecuteDirect(QStringLiteral("INSERT INTO Emulazioni (IdTipoEmulazione, DsTipoEmulazione) VALUES (1, 'Epson')"));
        DatiINI().IdApplicazione = 90;
        UtenteCorrente().Codice = 2;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
        // Built last, since the key takes the application, company and user from the shared
        // settings assigned just above.
        chiave = ChiaveAssociazioneCorrente(QStringLiteral("Listino"), QStringLiteral("PC1"));
    }
    void TearDown() override
    {
        // These settings belong to the whole process; without putting them back, later tests would
        // run as user 2 of DEMO.
        UtenteCorrente() = salvaUtente;
        DatiINI().IdApplicazione = salvaApplicazione;
    }
    // Returns the whole assignment table as text, fields joined by a bar and rows by a newline. An
    // empty string means no rows, and a second row would show up as an extra line.
    QString Riga()
    {
        TXQuery q;
        q.SetDatabaseName(QStringLiteral("DBLogon"));
        q.UsaDizionario = false;
        q.SetSQL(QStringLiteral("SELECT IdDitta, IdUtente, NomePC, NomeStampante, FlAnteprima, NumeroCopie,"
                                " IdTipoEmulazione FROM ReportsStampanti"));
        q.Open();
        QStringList righe;
        for (; !q.Eof(); q.Next()) {
            QStringList v;
            for (const char *c : {"IdDitta", "IdUtente", "NomePC", "NomeStampante", "FlAnteprima", "NumeroCopie",
                                  "IdTipoEmulazione"})
                v << q.FieldByName(QString::fromLatin1(c))->AsString();
            righe << v.join(QLatin1Char('|'));
        }
        return righe.join(QLatin1Char('\n'));
    }
};

TEST_F(DialogoAssociazione, OkScriveLaRigaAnnullaNo)
{
    {
        TfdlgDefReports d(nullptr, chiave, QStringLiteral("Laser Ufficio"), 0, 2, true, false);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Associazione report / stampante"));
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        EXPECT_EQ(d.lbStampante->text(), QStringLiteral("Laser Ufficio"));
        EXPECT_TRUE(d.lbStampante->font().bold());
        EXPECT_TRUE(d.edNumeroCopie->isEnabled());
        EXPECT_FALSE(d.cbEmulazione->isEnabled());
        // A new row asked from a preview starts as "Anteprima".
        EXPECT_EQ(d.cbTipoStampa->currentText(), QStringLiteral("Anteprima"));
        QTest::mouseClick(d.btAnnulla, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // Cancelling must leave the table empty; the second dialog therefore also starts without an
    // existing row.
    EXPECT_EQ(Riga(), QString());

    TfdlgDefReports d(nullptr, chiave, QStringLiteral("Laser Ufficio"), 0, 2, false, false);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.cbTipoStampa->currentText(), QStringLiteral("Stampa"));
    d.edNumeroCopie->setFocus();
    // Selecting the number first makes the typed 3 replace the 2 passed to the dialog instead of
    // being added to its digits.
    d.edNumeroCopie->selectAll();
    QTest::keyClicks(d.edNumeroCopie, QStringLiteral("3"));
    d.cbTipoStampa->setFocus();
    // The arrows move between fields here: End takes the last kind.
    QTest::keyClick(d.cbTipoStampa, Qt::Key_End);
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.Esito().Ok);
    EXPECT_EQ(d.Esito().NumeroCopie, 3);
    // The last kind of print is stored as 2, followed by 3 copies and emulation 0, as the
    // emulation list was disabled.
    EXPECT_EQ(Riga(), QStringLiteral("DEMO|2|PC1|Laser Ufficio|2|3|0"));
}

TEST_F(DialogoAssociazione, InModoCaratteriSoloEmulazione)
{
    // The key fields equal those of chiave, so confirming updates this row: the printer changes
    // from "Vecchia", copies go from 5 to 1 and emulation from 0 to 1, while the kind of print
    // stays 1.
    login.ExecuteDirect(QStringLiteral("INSERT INTO ReportsStampanti VALUES (90, 'Listino', 'DEMO', 2, 'PC1', 'Vecchia',"
                                       " 1, 5, 0)"));
    TfdlgDefReports d(nullptr, chiave, QStringLiteral("Aghi Magazzino"), 0, 1, false, true);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_FALSE(d.edNumeroCopie->isEnabled());
    EXPECT_TRUE(d.cbEmulazione->isEnabled());
    // An existing row keeps its kind of print.
    EXPECT_EQ(d.cbTipoStampa->currentText(), QStringLiteral("Anteprima"));
    d.cbEmulazione->setFocus();
    QTest::keyClick(d.cbEmulazione, Qt::Key_End);
    EXPECT_EQ(d.cbEmulazione->currentText(), QStringLiteral("Epson"));
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    EXPECT_EQ(d.Esito().IdTipoEmulazione, 1);
    EXPECT_EQ(d.Esito().NumeroCopie, 1);
    EXPECT_EQ(Riga(), QStringLiteral("DEMO|2|PC1|Aghi Magazzino|1|1|1"));
}

// An active archiving hook takes the print instead of the screen or a printer.
class ArchivioProva : public TXVirtualStampaArchDoc {
public:
    // Requests to switch the hook on or off are ignored, so it stays active throughout the print.
    void SetAttivo(bool) override {}
    bool GetAttivo() const override { return true; }
    // Notes which printer is current at the moment of the call, the one thing that cannot be seen
    // after the print has put the old one back.
    void EseguiArchiviazione(const QString &) override { StampanteDurante << StampanteCorrente(); }
    QStringList StampanteDurante;
};

TEST_F(DialogoAssociazione, LaStampaRimetteLaStampanteCorrente)
{
    // The current printer is shared by the process: it is kept here, replaced by a known name for
    // the test, and restored on the last line.
    const QString salvaStampante = StampanteCorrente();
    ImpostaStampanteCorrente(QStringLiteral("Predefinita"));
    login.ExecuteDirect(
        QStringLiteral("INSERT INTO ReportsStampanti VALUES (90, 'KP7ReportB', '', 0, '', 'Laser Ufficio', 2, 1, NULL)"));
    TfKP7ReportB m;
    // A fixed list replaces the system's, so the result does not depend on the printers installed
    // on the machine.
    m.StampantiSistema = [] { return QStringList{QStringLiteral("Laser Ufficio")}; };
    ArchivioProva archivio;
    m.StampaSu->FStampaArchDoc = &archivio;
    m.ImpostaReport();
    // Cleared on purpose: finding it equal to XReport afterwards shows that EseguiStampa connects
    // the report itself.
    m.StampaSu->Report = nullptr;
    m.NomeDocumento = QStringLiteral("Listino del giorno");
    // The print itself is the component's: whatever it does or raises, the printer is put back.
    try {
        m.EseguiStampa(false, false);
    } catch (const EXError &) {
    }
    // If the print raises before reaching the hook the list is empty and the loop checks nothing;
    // the restored printer is verified either way.
    for (const QString &s : archivio.StampanteDurante)
        EXPECT_EQ(s, QStringLiteral("Laser Ufficio"));
    EXPECT_EQ(StampanteCorrente(), QStringLiteral("Predefinita"));
    EXPECT_TRUE(m.Inizializzato);
    EXPECT_TRUE(m.StampaSu->FStampaDiretta);
    EXPECT_EQ(m.StampaSu->Report, m.XReport);
    EXPECT_EQ(m.XReport->NomeDocumento, QStringLiteral("Listino del giorno"));
    ImpostaStampanteCorrente(salvaStampante);
}

}  // namespace
