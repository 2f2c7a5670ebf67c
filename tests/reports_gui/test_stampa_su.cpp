// The print component from a small form: the output choice "Stampa...", the preview, direct
// printing, the printer default, the file page's folder, the designer's entry.

#include "login_prova.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "platform/stampa_raw.h"
#include "reports/designer/designer_report.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/output/anteprima_report.h"
#include "reports/output/esportazione_report.h"
#include "reports/printing/collegamenti_stampa_su.h"
#include "reports/printing/stampa_aghi.h"
#include "reports/printing/stampa_su.h"
#include "reports/printing/stampa_su_dialogo.h"
#include "reports/printing/uscita_aghi.h"
#include "reports/esempio_report.h"
#include "reports/printing/crea_sender.h"
#include "ui/email_config.h"
#include "ui/controls/griglia.h"
#include "attesa.h"
#include "messaggio_mime.h"
#include "server_smtp_finto.h"
#include "ui_scriptata.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
QString TestoPdfSenzaImpaginazione(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A form with its report and print component, as a report module holds them; the login database
// names the export library for every kind, and the system's printers are two of the test's.
struct FormProva : QWidget {
    Esempio E{12};
    TXStampaSu Stampa{this};
    QTemporaryDir Dir;
    TXDatabase Login;
    TCollegamentiStampaSu Prima = CollegamentiStampaSu();
    QStringList Stampe;  // printer|dialog|file of every print
    FormProva()
    {
        Login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(Dir, Login);
        Login.ExecuteDirect(QStringLiteral("INSERT INTO ExportDevices VALUES (0, 'Quillon4', 'Quillon4', 'Quillon4', "
                                           "'Quillon4', 'Quillon4')"));
        TXPrintDevices::Distruggi();
        TXPrintDevices::Crea().Initialize();
        Stampa.Report = &E.r;
        Stampa.Pipeline = {&E.p};
        Stampa.PreparaGeneratore = [this](TGeneratoreReport &g) { g.TestoCampo = E.Generatore()->TestoCampo; };
        Stampa.Finestra = this;
        Stampa.ProprietarioReport = this;
        CollegamentiStampaSu().ElencoStampanti = [] { return QStringList{QStringLiteral("Ufficio"), QStringLiteral("PDF")}; };
        // Every print goes to a PDF file through a QPrinter, as on a real printer.
        CollegamentiStampaSu().Stampa = [this](const TDocumentoReport &doc, const TOpzioniStampante &o, bool dialogo, QWidget *) {
            const QString pdf = Dir.filePath(QStringLiteral("stampa%1.pdf").arg(Stampe.size()));
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            ImpostaStampante(printer, doc, o);
            Stampe << QStringLiteral("%1|%2|%3").arg(o.Stampante).arg(dialogo).arg(pdf);
            return StampaDocumento(doc, printer);
        };
        ImpostaStampanteCorrente(QStringLiteral("Ufficio"));
        UtenteCorrente().Admin = false;
    }
    ~FormProva() override
    {
        CollegamentiStampaSu() = Prima;
        TXPrintDevices::Distruggi();
        ImpostaStampanteCorrente(QString());
        UtenteCorrente().Admin = false;
    }
};

// Runs `azione` on the first modal window of that class once it shows (other modal windows, such as
// the cancel dialog of a generation, may come first).
template <class W> void AlModale(std::function<void(W *)> azione)
{
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, azione] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w)
            return;
        t->stop();
        t->deleteLater();
        // Focus and typing behave as for a user only in the active window; the first window of a
        // run is not made active by itself.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        azione(w);
        // A failed check leaves the window open: close it so the test goes on.
        if (w->isVisible() && ::testing::Test::HasFailure())
            w->close();
    });
    t->start();
}

void AlDialogo(std::function<void(TfXStampaSu *)> azione) { AlModale<TfXStampaSu>(std::move(azione)); }

// A click on the box itself (the middle of a wide check box may be past its text).
void Spunta(QCheckBox *c)
{
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
}

void ScriviNomeFile(TfXStampaSu *d, const QString &file)
{
    QLineEdit *e = d->EditNomeFile();
    e->selectAll();
    QTest::keyClicks(e, file);
}
}  // namespace

TEST(StampaSu, DialogoAcrobatScriveIlPdf)
{
    UiScriptata ui;
    FormProva f;
    const QString pdf = f.Dir.filePath(QStringLiteral("clienti.pdf"));
    bool visto = false;
    AlDialogo([&](TfXStampaSu *d) {
        visto = true;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Stampa..."));
        // "Stampa" pressed on the printers' page; the report's printer... none: the current one.
        EXPECT_TRUE(d->Pulsante(tsStampaDef)->isChecked());
        EXPECT_EQ(d->PaginaMostrata(), TPaginaStampaSu::Stampanti);
        EXPECT_EQ(d->ListaStampanti()->currentItem()->text(), QStringLiteral("Ufficio"));
        // Fax and the export group's buttons are not shown while the print group is open.
        EXPECT_FALSE(d->Pulsante(tsFax)->isVisible());
        EXPECT_FALSE(d->Pulsante(tsWord)->isVisible());
        EXPECT_EQ(d->EditOggetto()->text(), QStringLiteral("Elenco clienti"));
        QTest::mouseClick(d->Pulsante(tsPDF), Qt::LeftButton);
        EXPECT_EQ(d->PaginaMostrata(), TPaginaStampaSu::File);
        EXPECT_TRUE(d->EditNomeFile()->text().endsWith(QStringLiteral("/Elenco clienti.pdf")));
        EXPECT_TRUE(d->CheckVisualizza()->isChecked());
        ScriviNomeFile(d, pdf);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
    });
    f.Stampa.Esegui(false, false);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(TestoPdfSenzaImpaginazione(pdf).contains(QStringLiteral("Elenco dei clienti"))) << TestoPdfSenzaImpaginazione(pdf).toStdString();
    // Kept for a look when asked (KP7_PDF_STAMPA_SU names the copy).
    if (const QString copia = qEnvironmentVariable("KP7_PDF_STAMPA_SU"); !copia.isEmpty())
        QFile::copy(pdf, copia);
    // The file is opened at the end.
    EXPECT_EQ(ui.FileAperti, QStringList{pdf});
}

TEST(StampaSu, CartellaMancanteCreataSuSiTenutaSuNo)
{
    UiScriptata ui;
    FormProva f;
    const QString pdf = f.Dir.filePath(QStringLiteral("nuova/sotto/clienti.pdf"));
    int giri = 0;
    AlDialogo([&](TfXStampaSu *d) {
        QTest::mouseClick(d->Pulsante(tsPDF), Qt::LeftButton);
        ScriviNomeFile(d, pdf);
        d->CheckVisualizza()->setChecked(false);
        ui.Rispondi(TRispostaUi::No);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
        // No: nothing made, the dialog stays with "&Ok" enabled.
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->PulsanteOk()->isEnabled());
        EXPECT_FALSE(QDir(f.Dir.filePath(QStringLiteral("nuova"))).exists());
        ++giri;
        ui.Rispondi(TRispostaUi::Si);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
        ++giri;
    });
    f.Stampa.Esegui(false, false);
    EXPECT_EQ(giri, 2);
    ASSERT_EQ(ui.Domande.size(), 2);
    EXPECT_EQ(ui.Domande.at(0).testo, QStringLiteral("La cartella specificata non esiste. Si desidera crearla?"));
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_TRUE(ui.FileAperti.isEmpty());

    // A folder that cannot be made (a file stands in its path): told, the dialog stays.
    QFile intralcio(f.Dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(intralcio.open(QIODevice::WriteOnly));
    intralcio.close();
    bool aperto = false;
    AlDialogo([&](TfXStampaSu *d) {
        QTest::mouseClick(d->Pulsante(tsPDF), Qt::LeftButton);
        ScriviNomeFile(d, f.Dir.filePath(QStringLiteral("file/sotto/x.pdf")));
        ui.Rispondi(TRispostaUi::Si);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
        aperto = d->isVisible();
        d->reject();
    });
    f.Stampa.Esegui(false, false);
    EXPECT_TRUE(aperto);
    ASSERT_FALSE(ui.Messaggi.isEmpty());
    EXPECT_TRUE(ui.Messaggi.last().testo.startsWith(QStringLiteral("Impossibile creare la cartella"))) << ui.Messaggi.last().testo.toStdString();
}

TEST(StampaSu, StampaDirettaSenzaDialogoEAnteprimaAncheConStampaDiretta)
{
    UiScriptata ui;
    FormProva f;
    f.Stampa.FStampaDiretta = true;
    ImpostaStampanteCorrente(QStringLiteral("PDF"));
    // No dialog may open: a modal window here is a fault.
    bool modale = false;
    QTimer sentinella;
    QObject::connect(&sentinella, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (qobject_cast<TfXStampaSu *>(m) || qobject_cast<TppXPrintPreview *>(m)) {
            modale = true;
            m->close();
        }
    });
    sentinella.start(10);
    f.Stampa.Esegui(false, false);
    sentinella.stop();
    EXPECT_FALSE(modale);
    ASSERT_EQ(f.Stampe.size(), 1);
    const QStringList s = f.Stampe.at(0).split(QLatin1Char('|'));
    // On the current printer, without the print dialog.
    EXPECT_EQ(s.value(0), QStringLiteral("PDF"));
    EXPECT_EQ(s.value(1), QStringLiteral("0"));
    EXPECT_TRUE(TestoPdfSenzaImpaginazione(s.value(2)).contains(QStringLiteral("Elenco dei clienti")));

    // A preview asked for is shown even so, and the flag comes back.
    int pagine = 0;
    AlModale<TppXPrintPreview>([&](TppXPrintPreview *p) {
        pagine = p->NumeroPagine();
        p->close();
    });
    f.Stampa.Esegui(true, false);
    EXPECT_EQ(pagine, 1);
    EXPECT_EQ(f.Stampe.size(), 1);
    EXPECT_TRUE(f.Stampa.FStampaDiretta);

    // A current printer the system lacks cannot be printed on.
    ImpostaStampanteCorrente(QStringLiteral("Sparita"));
    try {
        f.Stampa.Esegui(false, false);
        ADD_FAILURE() << "printed on a missing printer";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nome di stampante non valido o non trovato. Errore inatteso!"));
    }
    EXPECT_TRUE(f.Stampa.FStampaDiretta);
}

TEST(StampaSu, ArchiviazioneRiceveLArchivioPoiRimosso)
{
    struct Archivio : TXVirtualStampaArchDoc {
        QString File;
        qint64 Dimensione = 0;
        bool GetAttivo() const override { return true; }
        void EseguiArchiviazione(const QString &f) override
        {
            File = f;
            Dimensione = QFileInfo(f).size();
        }
    };
    UiScriptata ui;
    FormProva f;
    Archivio a;
    f.Stampa.FStampaArchDoc = &a;
    // Archiving needs no printer: a computer without any archives all the same.
    CollegamentiStampaSu().ElencoStampanti = [] { return QStringList(); };
    f.Stampa.Esegui(false, false);
    EXPECT_GT(a.Dimensione, 0);
    EXPECT_FALSE(QFile::exists(a.File));
    EXPECT_TRUE(f.Stampe.isEmpty());

    // The base hook's messages.
    TXVirtualStampaArchDoc base;
    for (auto [chiamata, atteso] : std::initializer_list<std::pair<std::function<void()>, const char *>>{
             {[&] { base.GetAttivo(); }, "Proprietà virtuale \"Attivo\" non valida o non implementata."},
             {[&] { base.SetAttivo(true); }, "Proprietà virtuale \"Attivo\" non valida o non implementata."},
             {[&] { base.EseguiArchiviazione(QString()); },
              "Metodo virtuale \"EseguiArchiviazione\" non valido o non implementato."}}) {
        try {
            chiamata();
            ADD_FAILURE() << atteso;
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(atteso));
        }
    }
}

TEST(StampaSu, PredefinitoScriveReportsStampanti)
{
    UiScriptata ui;
    FormProva f;
    // The table as the report modules keep it in the login database.
    f.Login.ExecuteDirect(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS ReportsStampanti (IdApplicazione INTEGER NOT NULL, IdReport VARCHAR(255) NOT NULL, "
        "IdDitta VARCHAR(4) NOT NULL, IdUtente SMALLINT NOT NULL, NomePC VARCHAR(50) NOT NULL, NomeStampante "
        "VARCHAR(255), FlAnteprima SMALLINT, NumeroCopie SMALLINT, IdTipoEmulazione SMALLINT, PRIMARY KEY "
        "(IdApplicazione, IdReport, IdDitta, IdUtente, NomePC))"));
    f.Stampa.OnSalvaDefault = [&](TXStampaSu *, const QString &stampante, bool aghi) {
        f.Login.ExecuteDirect(QStringLiteral("INSERT OR REPLACE INTO ReportsStampanti VALUES (90, 'Clienti', '', 0, '', "
                                             "%1, 0, 1, %2)")
                                  .arg(QuotedStr(stampante))
                                  .arg(aghi ? 1 : 0));
    };
    AlDialogo([&](TfXStampaSu *d) {
        QPushButton *p = d->PulsantePredefinito();
        EXPECT_TRUE(p->isVisible());
        EXPECT_EQ(p->toolTip(), QStringLiteral("Associazione del report alla stampante"));
        // Only for the printers' kinds.
        QTest::mouseClick(d->Pulsante(tsPDF), Qt::LeftButton);
        EXPECT_FALSE(p->isEnabled());
        QTest::mouseClick(d->Pulsante(tsStampa), Qt::LeftButton);
        EXPECT_TRUE(p->isEnabled());
        QListWidget *l = d->ListaStampanti();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
        QTest::mouseClick(p, Qt::LeftButton);
        d->reject();
    });
    f.Stampa.Esegui(false, false);
    TXQuery q;
    q.UsaDizionario = false;
    q.SetDatabaseName(QStringLiteral("DBLogon"));
    q.SetSQL(QStringLiteral("SELECT NomeStampante, IdTipoEmulazione FROM ReportsStampanti WHERE IdReport = 'Clienti'"));
    q.Open();
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.Fields().at(0)->AsString(), QStringLiteral("PDF"));
    EXPECT_EQ(q.Fields().at(1)->AsInteger(), 0);
}

TEST(StampaSu, ModificaStampaSoloPerLAmministratore)
{
    UiScriptata ui;
    FormProva f;
    f.Stampa.XDEFFiles.Report = f.Dir.filePath(QStringLiteral("Custom/Reports/Clienti.xml"));
    QStringList aperti;
    CollegamentiStampaSu().ModificaReport = [&](QWidget *, TReport &r, const QString &modello,
                                                const QList<TPipelineReport *> &p, const auto &) {
        aperti << r.NomeDocumento + QLatin1Char('|') + modello + QLatin1Char('|') + QString::number(p.size());
    };
    AlDialogo([&](TfXStampaSu *d) {
        EXPECT_TRUE(d->AzioneModifica()->isEnabled());
        QTest::keyClick(d, Qt::Key_F12, Qt::AltModifier);
        d->reject();
    });
    f.Stampa.Esegui(false, false);
    // A user who is not an administrator: nothing at all.
    EXPECT_TRUE(aperti.isEmpty());
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    EXPECT_TRUE(ui.Domande.isEmpty());

    UtenteCorrente().Admin = true;
    AlDialogo([&](TfXStampaSu *d) {
        QTest::keyClick(d, Qt::Key_F12, Qt::AltModifier);
        d->reject();
    });
    f.Stampa.Esegui(false, false);
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_EQ(aperti.at(0), QStringLiteral("Elenco clienti|") + f.Stampa.XDEFFiles.Report + QStringLiteral("|1"));
    // The template's folder is made for the designer to save in.
    EXPECT_TRUE(QDir(f.Dir.filePath(QStringLiteral("Custom/Reports"))).exists());
    // A customisation already there asks first; No stops.
    QFile(f.Stampa.XDEFFiles.Report).open(QIODevice::WriteOnly);
    ui.Rispondi(TRispostaUi::No);
    f.Stampa.ModificaStampa();
    EXPECT_EQ(aperti.size(), 1);
    EXPECT_EQ(ui.Domande.last().testo, QStringLiteral("Esiste già una personalizzazione del report, si desidera continuare?"));
    // By default the report designer opens on the template's path.
    CollegamentiStampaSu().ModificaReport = f.Prima.ModificaReport;
    QFile::remove(f.Stampa.XDEFFiles.Report);
    QString titolo;
    AlModale<TFDesignerReport>([&](TFDesignerReport *d) {
        titolo = d->windowTitle();
        d->reject();
    });
    f.Stampa.ModificaStampa();
    EXPECT_TRUE(titolo.endsWith(QStringLiteral(" [Modifica report]"))) << titolo.toStdString();
    // Without a template path: the information.
    f.Stampa.XDEFFiles.Report.clear();
    f.Stampa.ModificaStampa();
    EXPECT_EQ(ui.Messaggi.last().testo, QStringLiteral("Modifica layout non disponibile per il report selezionato!"));
}

TEST(StampaSu, ErroriDelModoCarattere)
{
    UiScriptata ui;
    FormProva f;
    f.Stampa.FAghi = true;
    const auto errore = [&](bool anteprima) {
        try {
            f.Stampa.Esegui(anteprima, false);
        } catch (const EXError &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(errore(true), QStringLiteral("Oggetto StampaAghi non assegnato!"));
    TXStampaAghi aghi;
    f.Stampa.StampaAghi = &aghi;
    EXPECT_EQ(errore(true), QStringLiteral("Descrittore per stampa ad Aghi non assegnato!"));
    const QString rep = f.Dir.filePath(QStringLiteral("fattura.rep"));
    QFile d(rep);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write("[Generale]\r\nRighePagina=5\r\n[Corpo]\r\nMaxTipiRiga=1\r\n[Corpo.0]\r\nRighe=1\r\nRR00=|Riga di prova\r\n");
    d.close();
    f.Stampa.XDEFFiles.Aghi = rep;
    EXPECT_EQ(errore(true), QStringLiteral("Evento CallBack 'StampaDocumento' non implementato!"));

    // The owner prints in the engine's event; the lines go to the character-mode window.
    aghi.StampaDocumento = [](TXStampaAghi *s) { s->StampaRiga(0); };
    f.Stampa.Emulazione.SetGrassetto = QStringLiteral("1B45");
    QList<TParametriUscitaAghi> uscite;
    QStringList righe;
    UscitaAghi() = [&](const TParametriUscitaAghi &p) {
        uscite << p;
        righe = LeggiRigheTesto(p.File);
    };
    EXPECT_EQ(errore(true), QString());
    f.Stampa.FStampaDiretta = true;
    EXPECT_EQ(errore(false), QString());
    UscitaAghi() = nullptr;
    ASSERT_EQ(uscite.size(), 2);
    EXPECT_TRUE(uscite.at(0).Anteprima);
    EXPECT_FALSE(uscite.at(0).StampaDefault);
    // Direct printing: on the current printer without the dialog.
    EXPECT_FALSE(uscite.at(1).Anteprima);
    EXPECT_TRUE(uscite.at(1).StampaDefault);
    EXPECT_EQ(uscite.at(1).Emulazione.SetGrassetto, QStringLiteral("1B45"));
    EXPECT_EQ(righe.value(0), QStringLiteral("Riga di prova"));
    EXPECT_TRUE(f.Stampa.FStampaDiretta);

    // Through the dialog: the printers' kinds and the text file only; the file is the print's text.
    f.Stampa.FStampaDiretta = false;
    const QString txt = f.Dir.filePath(QStringLiteral("fattura.txt"));
    AlDialogo([&](TfXStampaSu *d) {
        EXPECT_FALSE(d->Pulsante(tsPDF)->isVisible());
        QTest::mouseClick(d->Intestazione(TGruppoStampaSu::Esporta), Qt::LeftButton);
        EXPECT_TRUE(d->Pulsante(tsTXT)->isChecked());
        EXPECT_FALSE(d->Pulsante(tsXML)->isVisible());
        ScriviNomeFile(d, txt);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
    });
    EXPECT_EQ(errore(false), QString());
    EXPECT_EQ(LeggiRigheTesto(txt).value(0), QStringLiteral("Riga di prova"));
    EXPECT_EQ(ui.FileAperti, QStringList{txt});
}

TEST(StampaSu, EMailDelPdfConAllegatiEDestinatari)
{
    UiScriptata ui;
    FormProva f;
    f.Stampa.EMailA = QStringLiteral("mario@esempio.it; ;luigi@esempio.it");
    f.Stampa.EMailMessage = QStringLiteral("In allegato l'elenco.");
    f.Stampa.OnEMailCC = [](TXStampaSu *, QString &cc) { cc += QStringLiteral("capo@esempio.it"); };
    f.Stampa.OnSendEmail = [](TXStampaSu *, QString &altri) { altri = QStringLiteral("/dati/listino.pdf;"); };
    QList<TEmailReport> inviate;
    QString pdfInviato, testoPdf;
    bool esito = true;
    CollegamentiStampaSu().InviaEmail = [&](const TEmailReport &e, QString &errore) {
        inviate << e;
        pdfInviato = e.Allegati.value(0).section(QLatin1Char('|'), 0, 0);
        testoPdf = TestoPdfSenzaImpaginazione(pdfInviato);
        errore = QStringLiteral("550 destinatario rifiutato");
        return esito;
    };
    const auto invia = [&] {
        AlDialogo([&](TfXStampaSu *d) {
            QTest::mouseClick(d->Pulsante(tsEMail), Qt::LeftButton);
            EXPECT_EQ(d->PaginaMostrata(), TPaginaStampaSu::EMail);
            // The dialog gives the field its focus whether or not the platform has made the window active.
            EXPECT_EQ(d->focusWidget(), d->EditA());
            EXPECT_FALSE(d->PulsanteA()->isEnabled());
            QTest::mouseClick(d->PulsanteCC(), Qt::LeftButton);
            EXPECT_EQ(d->EditCC()->text(), QStringLiteral("capo@esempio.it"));
            Spunta(d->CheckConferma());
            QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
        });
        f.Stampa.Esegui(false, false);
    };
    invia();
    ASSERT_EQ(inviate.size(), 1);
    const TEmailReport &e = inviate.at(0);
    // Empty parts of the lists are dropped; the PDF shows under the document's name.
    EXPECT_EQ(e.A, (QStringList{QStringLiteral("mario@esempio.it"), QStringLiteral("luigi@esempio.it")}));
    EXPECT_EQ(e.CC, QStringList{QStringLiteral("capo@esempio.it")});
    EXPECT_EQ(e.Allegati, (QStringList{pdfInviato + QStringLiteral("|Elenco clienti.pdf"), QStringLiteral("/dati/listino.pdf")}));
    EXPECT_EQ(e.Oggetto, QStringLiteral("Elenco clienti"));
    EXPECT_EQ(e.Messaggio, QStringLiteral("In allegato l'elenco."));
    EXPECT_TRUE(e.ConfermaLettura);
    EXPECT_TRUE(testoPdf.contains(QStringLiteral("Elenco dei clienti")));
    // The temporary PDF goes once sent.
    EXPECT_FALSE(QFile::exists(pdfInviato));
    EXPECT_TRUE(ui.Messaggi.isEmpty());

    // A failure is told with the sender's reason, and the PDF goes all the same.
    esito = false;
    invia();
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi.at(0).testo, QStringLiteral("Errore durante l'invio della email: 550 destinatario rifiutato"));
    EXPECT_FALSE(QFile::exists(pdfInviato));
}

// The same choice through the link every user has: the sender made from the user's settings, here an
// SMTP server on this computer, and the message read back as the recipient gets it.
TEST(StampaSu, EMailDelPdfTramiteIlServerSmtpDelleImpostazioni)
{
    UiScriptata ui;
    FormProva f;
    const TXMessageEmailMapiConfigFactory impostazioniPrima = MessageEmailConfig();
    struct Ripristino {
        TXMessageEmailMapiConfigFactory prima;
        ~Ripristino() { MessageEmailConfig() = prima; }
    } ripristino{impostazioniPrima};
    const auto impostaServer = [](const TServerSmtpFinto &server) {
        TXMessageEmailMapiConfigFactory &c = MessageEmailConfig();
        c = TXMessageEmailMapiConfigFactory();
        c.EmailType = etSmtp;
        c.Host = QStringLiteral("127.0.0.1");
        c.Port = server.Porta();
        c.NomeMittente = QStringLiteral("Ufficio vendite");
        c.EMailMittente = QStringLiteral("vendite@ditta.it");
        c.EmailCCN = QStringLiteral("archivio@ditta.it");
    };
    f.Stampa.OnEMailCC = [](TXStampaSu *, QString &cc) { cc += QStringLiteral("capo@esempio.it"); };
    const auto invia = [&] {
        AlDialogo([&](TfXStampaSu *d) {
            QTest::mouseClick(d->Pulsante(tsEMail), Qt::LeftButton);
            QTest::keyClicks(d->EditA(), QStringLiteral("mario@esempio.it; luigi@esempio.it"));
            QTest::mouseClick(d->PulsanteCC(), Qt::LeftButton);
            d->EditOggetto()->selectAll();
            QTest::keyClicks(d->EditOggetto(), QStringLiteral("Elenco clienti di dicembre"));
            QTest::keyClicks(d->EditMessaggio(), QStringLiteral("In allegato l'elenco."));
            Spunta(d->CheckConferma());
            QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
        });
        f.Stampa.Esegui(false, false);
    };

    {
        TServerSmtpFinto server;
        impostaServer(server);
        invia();
        EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.Messaggi.value(0).testo.toStdString();
        ASSERT_EQ(server.Messaggi().size(), 1);
        const TServerSmtpFinto::TMessaggio arrivato = server.Messaggi().at(0);
        EXPECT_EQ(arrivato.Mittente, QByteArray("vendite@ditta.it"));
        EXPECT_EQ(arrivato.Destinatari, (QList<QByteArray>{"mario@esempio.it", "luigi@esempio.it", "capo@esempio.it",
                                                           "archivio@ditta.it"}));
        const TMessaggioMime letto = LeggiMessaggioMime(arrivato.Dati);
        ASSERT_TRUE(letto.Letto);
        EXPECT_EQ(letto.Oggetto, QStringLiteral("Elenco clienti di dicembre"));
        EXPECT_EQ(letto.A, QStringLiteral("mario@esempio.it, luigi@esempio.it"));
        EXPECT_EQ(letto.Cc, QStringLiteral("capo@esempio.it"));
        EXPECT_TRUE(letto.Ccn.isEmpty());
        EXPECT_TRUE(letto.ConfermaLettura.contains(QStringLiteral("vendite@ditta.it")))
            << letto.ConfermaLettura.toStdString();
        EXPECT_TRUE(QString::fromUtf8(letto.Parte("text/plain").Contenuto).contains(QStringLiteral("In allegato l'elenco.")));
        // The temporary PDF arrives under the document's name, as a PDF the recipient can read.
        const TParteMime pdf = letto.Parte("application/pdf");
        EXPECT_EQ(pdf.NomeFile, QStringLiteral("Elenco clienti.pdf"));
        ASSERT_TRUE(pdf.Contenuto.startsWith("%PDF"));
        QTemporaryDir dir;
        const QString copia = dir.filePath(QStringLiteral("arrivato.pdf"));
        QFile file(copia);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf.Contenuto);
        file.close();
        EXPECT_TRUE(TestoPdfSenzaImpaginazione(copia).contains(QStringLiteral("Elenco dei clienti")));
    }

    // A server that refuses a recipient: the user reads the sender's own reason after the fixed words.
    TServerSmtpFinto::TConfigurazione rifiuta;
    rifiuta.DestinatariRifiutati = {QStringLiteral("luigi@esempio.it")};
    TServerSmtpFinto server(rifiuta);
    impostaServer(server);
    invia();
    EXPECT_TRUE(server.Messaggi().isEmpty());
    ASSERT_EQ(ui.Messaggi.size(), 1);
    const auto diretto = TXMessageEmailMapiSenderFactory::CreateSender();
    diretto->A().Add(QStringLiteral("luigi@esempio.it"));
    ASSERT_FALSE(SpedisciEmail(*diretto));
    ASSERT_TRUE(diretto->LastError().contains(QStringLiteral("luigi@esempio.it"))) << diretto->LastError().toStdString();
    EXPECT_EQ(ui.Messaggi.at(0).testo, QStringLiteral("Errore durante l'invio della email: ") + diretto->LastError());
    EXPECT_EQ(ui.Messaggi.at(0).tipo, TTipoMessaggio::Avviso);
}

TEST(StampaSu, SoliDatiDallaPipelineDelReport)
{
    UiScriptata ui;
    FormProva f;
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("Nome"), ftWideString, 30);
    ds.FieldDefs.Add(QStringLiteral("Numero"), ftInteger);
    ds.CreateDataSet();
    ds.AppendRecord({QStringLiteral("Rossi \"srl\""), 1});
    ds.AppendRecord({QStringLiteral("Bianchi"), 2});
    TDataSource sorgente;
    sorgente.SetDataSet(&ds);
    TPipelineDB pipeline(&sorgente);
    pipeline.Nome = QStringLiteral("DBPipeline");
    f.Stampa.Pipeline = {&pipeline};
    const QString txt = f.Dir.filePath(QStringLiteral("dati.txt"));
    AlDialogo([&](TfXStampaSu *d) {
        QTest::mouseClick(d->Intestazione(TGruppoStampaSu::Esporta), Qt::LeftButton);
        EXPECT_TRUE(d->Pulsante(tsXML)->isEnabled());
        QTest::mouseClick(d->Pulsante(tsTXT), Qt::LeftButton);
        EXPECT_TRUE(d->CheckSoloDati()->isVisible());
        EXPECT_FALSE(d->CheckSoloDati()->isChecked());
        Spunta(d->CheckSoloDati());
        EXPECT_TRUE(d->CheckSoloDati()->isChecked());
        ScriviNomeFile(d, txt);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
    });
    f.Stampa.Esegui(false, false);
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("\xEF\xBB\xBFNome\tNumero\r\nRossi 'srl'\t1\r\nBianchi\t2\r\n"));
    EXPECT_EQ(ui.FileAperti, QStringList{txt});

    // The owner may take the dataset away: nothing is written.
    f.Stampa.OnExportDati = [](TXStampaSu *, TDataSet *&d) { d = nullptr; };
    const QString xml = f.Dir.filePath(QStringLiteral("dati.xml"));
    AlDialogo([&](TfXStampaSu *d) {
        QTest::mouseClick(d->Intestazione(TGruppoStampaSu::Esporta), Qt::LeftButton);
        QTest::mouseClick(d->Pulsante(tsXML), Qt::LeftButton);
        ScriviNomeFile(d, xml);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
    });
    f.Stampa.Esegui(false, false);
    EXPECT_FALSE(QFile::exists(xml));
}

TEST(StampaSu, StampaConDialogoSullaStampanteSceltaEFileSystemSpento)
{
    UiScriptata ui;
    FormProva f;
    AlDialogo([&](TfXStampaSu *d) {
        QTest::mouseClick(d->Pulsante(tsStampa), Qt::LeftButton);
        QListWidget *l = d->ListaStampanti();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
    });
    f.Stampa.Esegui(false, false);
    // The printer chosen becomes the current one, and the print dialog is asked for.
    ASSERT_EQ(f.Stampe.size(), 1);
    EXPECT_TRUE(f.Stampe.at(0).startsWith(QStringLiteral("PDF|1|")));
    EXPECT_EQ(StampanteCorrente(), QStringLiteral("PDF"));

    // The file-system functions off: exports are refused with a notice, the dialog stays.
    FileSystemAbilitato = false;
    bool aperto = false;
    AlDialogo([&](TfXStampaSu *d) {
        EXPECT_FALSE(d->AzioneSalvaQuery()->isEnabled());
        QTest::mouseClick(d->Pulsante(tsPDF), Qt::LeftButton);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
        aperto = d->isVisible();
        d->reject();
    });
    f.Stampa.Esegui(false, false);
    FileSystemAbilitato = true;
    EXPECT_TRUE(aperto);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi.at(0).testo.startsWith(QStringLiteral("Le funzioni di accesso ai file sono disabilitate")));

    // The owner's Word export replaces the library's.
    int word = 0;
    f.Stampa.OnWinWordExport = [&] { ++word; };
    AlDialogo([&](TfXStampaSu *d) {
        QTest::mouseClick(d->Intestazione(TGruppoStampaSu::Esporta), Qt::LeftButton);
        EXPECT_TRUE(d->Pulsante(tsWord)->isChecked());
        EXPECT_EQ(d->PaginaMostrata(), TPaginaStampaSu::Vuota);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
    });
    f.Stampa.Esegui(false, false);
    EXPECT_EQ(word, 1);
}
