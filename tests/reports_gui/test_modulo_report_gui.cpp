// A form's print through its report module and the print component: the company's template
// variant, its query override and the report's printer default, printed without dialog on a
// PDF-file printer and read back with pdftotext.

#include "context/record_ditta.h"
#include "data/connection.h"
#include "data/campi.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "platform/stampa_raw.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "reports/engine/stampante_report.h"
#include "reports/printing/collegamenti_stampa_su.h"
#include "reports/printing/modulo_report.h"
#include "reports/output/esportazione_report.h"
#include "reports/printing/dialoghi_modulo_report.h"
#include "reports/printing/stampa_su.h"
#include "reports/printing/stampa_su_dialogo.h"
#include "ui/dati_ini.h"

#include "login_prova.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The module of the articles' price list: the base layout with the title and two columns.
class TrListinoArticoli : public TfKP7ReportB {
    Q_OBJECT

public:
    // Each TestoDB component names in Campo a column of the SELECT below, so the two must change
    // together. The bracketed lines of the query are where the filter and order given to
    // ImpostaQuery go in.
    explicit TrListinoArticoli(QObject *owner = nullptr) : TfKP7ReportB(owner)
    {
        ppReport()->TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Listino articoli");
        TBandaReport *d = ppReport()->Banda(TTipoBanda::Dettaglio);
        // Description spans 0 to 100 and price 120 to 160, which leaves a gap of 20 between the
        // two columns.
        d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Descrizione"), QRectF(0, 0, 100, 5))->Campo =
            QStringLiteral("Descrizione");
        d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("Prezzo"), QRectF(120, 0, 40, 5))->Campo =
            QStringLiteral("Prezzo");
        qMain->SetXSQL({QStringLiteral("SELECT Descrizione, Prezzo FROM Articoli"), QStringLiteral("{WHERE XWHERE}"),
                        QStringLiteral("{ORDER BY XORDERBY}")});
    }
};

// The form: its button prints the list of the articles dearer than the price typed, as the forms do.
class FormListino : public QWidget {
public:
    FormListino()
    {
        auto *l = new QVBoxLayout(this);
        btStampa = new QPushButton(QStringLiteral("&Stampa"), this);
        l->addWidget(btStampa);
        // Nothing may be thrown out of a slot into Qt's event delivery, so the whole print runs
        // inside the try and the text of an exception is kept in Errore for the test to compare.
        connect(btStampa, &QPushButton::clicked, this, [this] {
            try {
                // The class is given by name together with the function that builds it. Crea makes
                // the module with the form as its owner, and the unique_ptr deletes it as soon as
                // the click has been handled.
                const TClasseReport classe = GetClasseReport(
                    {QStringLiteral("TrListinoArticoli"), [](QObject *o) -> TfKP7ReportB * { return new TrListinoArticoli(o); }});
                std::unique_ptr<TfKP7ReportB> m(classe.Crea(this));
                m->Finestra = this;
                m->InitReport(nullptr);
                // The steps are chained: the report is prepared only if the query was accepted,
                // and printed only if both returned true. A false leaves Errore empty, so it shows
                // in the test as a print that never arrived.
                if (m->ImpostaQuery(m->qMain, 0, QStringLiteral("WHERE Prezzo > 10"), QStringLiteral("ORDER BY Descrizione")) &&
                    m->ImpostaReport())
                    m->EseguiStampa(false, false);
            } catch (const std::exception &e) {
                Errore = QString::fromUtf8(e.what());
            }
        });
    }
    QPushButton *btStampa;
    QString Errore;
};

// Runs pdftotext with "-" as its output, so the text comes back on standard output, and with
// "-layout", so the lines keep their place on the page. If the tool can't start or finds no file
// the result is empty, and the first check on the text fails.
QString TestoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A login database with the company's variant of the price list, a company with three articles,
// the user 2 of DEMO at a working date, the company's template and query override, and two printers.
class ModuloReportGui : public ::testing::Test {
protected:
    // Declared before the two databases, so it is destroyed after them: their files lie in this
    // directory, which is removed when the object goes.
    QTemporaryDir dir;
    UiScriptata ui;
    // These copies are taken while the fixture is built, before SetUp changes the globals, and
    // TearDown writes them back.
    TUtenteCorrente salvaUtente = UtenteCorrente();
    int salvaApplicazione = DatiINI().IdApplicazione;
    TApplConfig salvaConfig = ApplConfig;
    TCollegamentiStampaSu salvaCollegamenti = CollegamentiStampaSu();
    TXDatabase login, ditta;

    void SetUp() override
    {
        // The baseline for the end of both tests: whatever printer a print goes to, the current
        // one must be this again afterwards.
        ImpostaStampanteCorrente(QStringLiteral("Predefinita"));
        login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(dir, login);
        // The 90 and DEMO of this row are the application and company set further down, and
        // ListinoDitta is the base name of the template and query files written below. The three
        // places must agree for the variant to be found.
        login.ExecuteDirect(QStringLiteral("INSERT INTO ReportsUtenti VALUES (90, 'ListinoArticoli', 'DEMO', 0, 1,"
                                           " 'ListinoDitta', 'Listino della ditta')"));
        // The prices and names are chosen so that filter and order both show: "Prezzo > 10" drops
        // Matita (2) and keeps Sedia (25) and Armadio (250). Ascending order would put Armadio
        // first, the override's descending order puts Sedia first.
        CreaDatabaseSQLite(dir.filePath(QStringLiteral("ditta.db")),
                           QStringLiteral("CREATE TABLE Articoli (Descrizione VARCHAR(40), Prezzo INTEGER);"
                                          "INSERT INTO Articoli VALUES ('Sedia', 25), ('Matita', 2), ('Armadio', 250);"));
        ditta.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        ditta.SetTipoDataBase(tdbSQLite);
        ditta.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("ditta.db")));
        ditta.SetPathDizionario(dir.path() + QLatin1Char('/'));
        ditta.Open();

        DatiINI().IdApplicazione = 90;
        UtenteCorrente().Codice = 2;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
        // Printed in the report as 09/03/2026, which ControllaListino looks for.
        UtenteCorrente().Data = DataDaQDate(QDate(2026, 3, 9));
        UtenteCorrente().Cartelle.Custom = dir.filePath(QStringLiteral("custom")) + QLatin1Char('/');
        ApplConfig.RagioneDitta = QStringLiteral("Lirra Dimostrativa S.r.l.");
        ApplConfig.DatiAggDitta.clear();

        // The company's template (the module's layout retitled) and its query override.
        TrListinoArticoli m;
        // Only this instance is retitled. The module the tests print is built with "Listino
        // articoli", so finding this title in the PDF shows that the saved template was used.
        m.ppReport()->TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Listino della ditta");
        // Creates custom/Reports on the way, which the query file needs too: the template goes in
        // the company's own folder, the query one level above it.
        QDir().mkpath(dir.filePath(QStringLiteral("custom/Reports/DEMO")));
        SalvaModello(*m.ppReport(), dir.filePath(QStringLiteral("custom/Reports/DEMO/ListinoDitta.rtm")));
        QFile sql(dir.filePath(QStringLiteral("custom/Reports/ListinoDitta.sql")));
        // A failure here skips the test's body, but TearDown still runs and restores the globals.
        ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
        // DESC stands after the placeholder, so the "ORDER BY Descrizione" given by the form
        // becomes a descending order. The module's own query has no DESC, which is how the test
        // tells the two apart.
        sql.write(BloccoSezioneQuery(0, {QStringLiteral("SELECT Descrizione, Prezzo FROM Articoli"),
                                         QStringLiteral("{WHERE XWHERE}"), QStringLiteral("{ORDER BY XORDERBY DESC}")})
                      .join(QLatin1Char('\n'))
                      .toUtf8());
        // Fixes the printers on offer to these two names, whatever is installed on the computer
        // running the tests.
        CollegamentiStampaSu().ElencoStampanti = [] {
            return QStringList{QStringLiteral("Laser Ufficio"), QStringLiteral("PDF Ufficio")};
        };
    }
    void TearDown() override
    {
        // The tests of one program share these globals, so a hook or a user left behind would
        // reach the tests that follow.
        CollegamentiStampaSu() = salvaCollegamenti;
        UtenteCorrente() = salvaUtente;
        DatiINI().IdApplicazione = salvaApplicazione;
        ApplConfig = salvaConfig;
        TXPrintDevices::Distruggi();
    }

    // The price list's text as printed: the company's title, name and working date, the override's
    // descending order and the form's filter.
    void ControllaListino(const QString &pdf)
    {
        const QString testo = TestoPdf(pdf);
        EXPECT_TRUE(testo.contains(QStringLiteral("Listino della ditta"))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("Lirra Dimostrativa S.r.l.")));
        EXPECT_TRUE(testo.contains(QStringLiteral("Stampa del 09/03/2026")));
        // A missing word has position -1. Requiring Sedia at 0 or more and Armadio after it
        // therefore proves both that the two are present and that the order is descending.
        const qsizetype sedia = testo.indexOf(QStringLiteral("Sedia")), armadio = testo.indexOf(QStringLiteral("Armadio"));
        EXPECT_GE(sedia, 0);
        EXPECT_GT(armadio, sedia);
        EXPECT_FALSE(testo.contains(QStringLiteral("Matita")));
    }

    // Gives the rows of the printer assignments as text, fields joined by "|" and rows by line
    // breaks. An empty table gives an empty string. The query sets no order, so a comparison is
    // dependable for one row only.
    QString Associazione()
    {
        TXQuery q;
        q.SetDatabaseName(QStringLiteral("DBLogon"));
        q.UsaDizionario = false;
        q.SetSQL(QStringLiteral("SELECT IdReport, IdDitta, IdUtente, NomeStampante, FlAnteprima, NumeroCopie"
                                " FROM ReportsStampanti"));
        q.Open();
        QStringList righe;
        for (; !q.Eof(); q.Next()) {
            QStringList v;
            // The 6 is the number of columns in the SELECT above and must follow it.
            for (int i = 0; i < 6; ++i)
                v << q.Fields().at(i)->AsString();
            righe << v.join(QLatin1Char('|'));
        }
        return righe.join(QLatin1Char('\n'));
    }
};

TEST_F(ModuloReportGui, StampaDirettaDellaVarianteDellaDittaSuPdf)
{
    // The form passes neither a printer nor a number of copies: the "PDF Ufficio" and the 2 copies
    // that the hook receives can come only from this row.
    login.ExecuteDirect(QStringLiteral("INSERT INTO ReportsStampanti VALUES (90, 'ListinoArticoli', '', 0, '',"
                                       " 'PDF Ufficio', 2, 2, NULL)"));
    const QString pdf = dir.filePath(QStringLiteral("listino.pdf"));
    QStringList stampanti;
    int copie = 0;
    bool conDialogo = true;
    // Stands in for the real print: it notes what it was asked and draws the document to a PDF
    // file. It holds the test's locals by reference, so it must not be called once the body has
    // ended; TearDown puts the earlier hooks back.
    CollegamentiStampaSu().Stampa = [&](const TDocumentoReport &doc, const TOpzioniStampante &o, bool dialogo, QWidget *) {
        // Two entries for each call, the current printer at the time of printing and the one in
        // the options. The list of exactly two checked below thus also shows that the print ran
        // once.
        stampanti << StampanteCorrente() << o.Stampante;
        copie = o.Copie;
        conDialogo = dialogo;
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        // The 2 copies are already noted in copie; the file itself is drawn with one, so the text
        // read back holds the list once.
        TOpzioniStampante unaCopia = o;
        unaCopia.Copie = 1;
        ImpostaStampante(p, doc, unaCopia);
        return StampaDocumento(doc, p);
    };

    FormListino form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The click runs the slot before it returns, so the print is over when the checks start.
    QTest::mouseClick(form.btStampa, Qt::LeftButton);
    EXPECT_EQ(form.Errore, QString());
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty()) << ui.MessaggiPersonalizzati.value(0).testo.toStdString();

    // On the report's printer, its copies, no dialog; the current printer put back afterwards.
    EXPECT_EQ(stampanti, (QStringList{QStringLiteral("PDF Ufficio"), QStringLiteral("PDF Ufficio")}));
    EXPECT_EQ(copie, 2);
    EXPECT_FALSE(conDialogo);
    EXPECT_EQ(StampanteCorrente(), QStringLiteral("Predefinita"));
    ControllaListino(pdf);
    // The PDF goes away with the temporary directory; this variable names a place to keep it.
    // QFile::copy doesn't overwrite, so a file already there stays as it was.
    if (!qEnvironmentVariableIsEmpty("KP7_PDF_MODULO"))
        QFile::copy(pdf, qEnvironmentVariable("KP7_PDF_MODULO"));
}

// "Stampa...": "&Predefinito..." assigns the chosen printer through the assignment dialog, then
// "Acrobat" exports the report to a PDF file.
TEST_F(ModuloReportGui, DialogoPredefinitoEAcrobat)
{
    login.ExecuteDirect(QStringLiteral("INSERT INTO ExportDevices (IdExportDevices, AcrobatLibrary) VALUES (0, 'Quillon4')"));
    TXPrintDevices::Crea().Initialize();
    const QString pdf = dir.filePath(QStringLiteral("uscita/listino.pdf"));
    QDir().mkpath(dir.filePath(QStringLiteral("uscita")));
    bool assegnato = false, esportato = false;
    QString rigaDopoAssociazione;

    // Runs from a timer inside the event loop of the assignment dialog, which is then the active
    // modal widget. It must close that dialog, since the click that opened it returns only
    // afterwards.
    const auto associa = [&] {
        auto *a = qobject_cast<TfdlgDefReports *>(QApplication::activeModalWidget());
        if (!a) {
            ADD_FAILURE() << "no assignment dialog";
            return;
        }
        EXPECT_EQ(a->lbStampante->text(), QStringLiteral("Laser Ufficio"));
        // Selecting the whole text makes the typed 2 replace the number shown. Without it a 1
        // already there would become 12 or 21.
        a->edNumeroCopie->setFocus();
        a->edNumeroCopie->selectAll();
        QTest::keyClicks(a->edNumeroCopie, QStringLiteral("2"));
        // Picks the last entry of the combo box; the row read back afterwards is expected to hold
        // 2 in FlAnteprima.
        QTest::keyClick(a->cbTipoStampa, Qt::Key_End);
        QTest::mouseClick(a->btOk, Qt::LeftButton);
        assegnato = true;
    };
    const auto scegli = [&] {
        auto *d = qobject_cast<TfXStampaSu *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no print dialog";
            return;
        }
        EXPECT_TRUE(d->PulsantePredefinito()->isVisible());
        const auto trovate = d->ListaStampanti()->findItems(QStringLiteral("Laser Ufficio"), Qt::MatchExactly);
        if (trovate.isEmpty()) {
            ADD_FAILURE() << "printer not listed";
            return;
        }
        // visualItemRect is in the coordinates of the viewport, so the click goes to the viewport
        // and not to the list itself.
        QTest::mouseClick(d->ListaStampanti()->viewport(), Qt::LeftButton, {},
                          d->ListaStampanti()->visualItemRect(trovate.first()).center());
        // The timer is set before the click because the click blocks while the assignment dialog
        // is open. When it returns the assignment has been stored, so the row can be read on the
        // next line.
        QTimer::singleShot(0, associa);
        QTest::mouseClick(d->PulsantePredefinito(), Qt::LeftButton);
        rigaDopoAssociazione = Associazione();

        QToolButton *acrobat = d->Pulsante(tsPDF);
        EXPECT_TRUE(acrobat->isVisible());
        QTest::mouseClick(acrobat, Qt::LeftButton);
        d->EditNomeFile()->setFocus();
        d->EditNomeFile()->selectAll();
        QTest::keyClicks(d->EditNomeFile(), pdf);
        // A click toggles the box, so it is made only when the box is checked.
        if (d->CheckVisualizza()->isChecked())
            QTest::mouseClick(d->CheckVisualizza(), Qt::LeftButton);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
        // Tells only that the dialog closed on OK; what was exported is checked by
        // ControllaListino after the print returns.
        esportato = !d->isVisible();
    };

    TrListinoArticoli m;
    // Here the filter and order come without WHERE and ORDER BY, while the form above includes the
    // keywords. Both ways must give the same list.
    ASSERT_TRUE(m.ImpostaQuery(m.qMain, 0, QStringLiteral("Prezzo > 10"), QStringLiteral("Descrizione")))
        << ui.MessaggiPersonalizzati.value(0).testo.toStdString();
    ASSERT_TRUE(m.ImpostaReport());
    // Set before EseguiStampa, which doesn't return until the print dialog is closed. The same two
    // false arguments print without a dialog in the test above, where the report had a stored
    // printer; this test stores none beforehand.
    QTimer::singleShot(0, scegli);
    m.EseguiStampa(false, false);

    EXPECT_TRUE(assegnato);
    // In the order of the SELECT: report, the company and user set in SetUp, the printer chosen,
    // FlAnteprima and the copies typed.
    EXPECT_EQ(rigaDopoAssociazione, QStringLiteral("ListinoArticoli|DEMO|2|Laser Ufficio|2|2"));
    EXPECT_EQ(m.XReport->Copie, 2);
    EXPECT_TRUE(esportato);
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty()) << ui.MessaggiPersonalizzati.value(0).testo.toStdString();
    ControllaListino(pdf);
    EXPECT_EQ(StampanteCorrente(), QStringLiteral("Predefinita"));
}

}  // namespace

#include "test_modulo_report_gui.moc"
