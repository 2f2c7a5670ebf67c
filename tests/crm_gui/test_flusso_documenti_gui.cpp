// The document flow and the business-intelligence models' chooser on a copy of the demo, opened as
// the cockpit opens them, with a local work database of their own; the flow's print read back from
// the report it makes. With KP7_SCHERMATE set to a folder (and a real screen, e.g. under xvfb-run)
// the expanded flow and the chooser are also photographed there.

#include "crm/accounts/analyses/flusso_documenti.h"
#include "crm/accounts/analyses/modelli_bi.h"
#include "crm/accounts/analyses/stampa_flusso_documenti.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/cockpit.h"
#include "demo_crm_gui.h"
#include "crm/flusso_prova.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/engine/modello_xml.h"
#include "reports/engine/pipeline_report.h"
#include "context/apri_programma.h"
#include "ui/forms/finestra_principale.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

// Drives the flow forms through the account cockpit, then reads their tree as a user would.
// DalCockpit opens the cockpit, types the account and clicks through to the form. Radice finds a
// document among the tree's roots, ApriNodo makes a branch load by opening it, and Figli lists
// what appeared under it. The print test skips the forms and feeds the flow engine straight into
// the report, and the last two tests cover the dialog that picks a BI model. The flow's rows go to
// Locale, which is built anew for each test after Prepara.
struct FlussoDemo : DemoCRMGui {
    std::unique_ptr<LocaleFlusso> Locale;
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0011F")},
                 .Classi = {QStringLiteral("Tfwlra0011f"), QStringLiteral("TFwlra0016d_C"),
                            QStringLiteral("TFwlra0016d_F")}});
        Locale = std::make_unique<LocaleFlusso>(Dir.path());
    }
    // Without this reset the work database would live until the fixture's destructor, which runs
    // after TearDown has ended. Resetting an empty pointer does nothing, so the hook needs no
    // check of its own.
    void PrimaDelModulo() override { Locale.reset(); }

    // The cockpit on the account, its "Flusso Documentale" clicked.
    template <class T> T *DalCockpit(const QString &conto)
    {
        // The first letter of conto picks the side and the rest is the code typed: "F00000002"
        // sets the account type to FO and types 00000002, while "C00000001" leaves the type as the
        // cockpit has it.
        auto *c = Apri<Tfwlra0011f>(QStringLiteral("WLRA0011F"), "Tfwlra0011f");
        // An ASSERT cannot be used in a function that returns a value, hence the EXPECT followed
        // by a null return. Callers must assert on the pointer before using it.
        EXPECT_TRUE(c) << Diagnosi().toStdString();
        if (!c)
            return nullptr;
        if (conto.startsWith(QLatin1Char('F')))
            c->tXcom0011f->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("FO"));
        Scrivi(c->edIdConto, conto.mid(1));
        Scheda(c->ScelteMenuPageControl, c->tsStatistiche);
        QTest::mouseClick(c->Pulsanti.value(QStringLiteral("AdvFlussoDocum")), Qt::LeftButton);
        // T's class name is also its key in the registry, so T must declare its own Q_OBJECT. An
        // instance that is absent or of another class comes back as null.
        return qobject_cast<T *>(IstanzaScelta(QLatin1String(T::staticMetaObject.className())).data());
    }
    // Compares only the key, and only among the top-level items. The document type is not checked:
    // 950001 finds an invoice in one tree and a purchase request in another, depending on the type
    // last run.
    static TVoceFlusso *Radice(QTreeWidget *t, qint64 k)
    {
        for (int i = 0; i < t->topLevelItemCount(); ++i)
            if (auto *v = dynamic_cast<TVoceFlusso *>(t->topLevelItem(i)); v && v->Nodo.KDoc == k)
                return v;
        return nullptr;
    }
    // Keeps the text before the first colon, so "DDT: ..." gives "DDT". A text without a colon is
    // kept whole, so a branch not yet read gives a list with one empty string.
    static QStringList Figli(QTreeWidgetItem *v)
    {
        QStringList out;
        for (int i = 0; i < v->childCount(); ++i)
            out << v->child(i)->text(0).section(QLatin1Char(':'), 0, 0);
        return out;
    }
    // Selects the node and opens it with the keyboard, as the user does.
    static void ApriNodo(QTreeWidget *t, QTreeWidgetItem *v)
    {
        // The Right key expands the current item only if it is closed and has a child. On an open
        // item it does not toggle, so callers must close the node before opening it again.
        t->setCurrentItem(v);
        t->setFocus();
        QTest::keyClick(t, Qt::Key_Right);
    }
};

} // namespace

TEST_F(FlussoDemo, DalCockpitLAlberoSiLeggeRamoPerRamo)
{
    auto *f = DalCockpit<TFwlra0016d_C>(QStringLiteral("C00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Analisi flusso documenti clienti (Contatti & Attività)"));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_EQ(f->DSPars->FieldByName(QStringLiteral("IdCliente"))->AsString(), QStringLiteral("00000001"));
    EXPECT_EQ(f->DSPars->FieldByName(QStringLiteral("TipoDocumento"))->AsInteger(), 1);
    // Nobody has pressed btEsegui here: the cockpit's opening has already run the search.
    // SenzaEsecuzioneNienteStampa checks the opposite state, for a form opened without the
    // cockpit.
    EXPECT_TRUE(f->TabGenerata);
    EXPECT_TRUE(bool(f->OnXStampa()));
    // The demo's chained invoice among the account's invoices of the year; from the cockpit the
    // labels never repeat the account.
    TVoceFlusso *fattura = Radice(f->TreeView, 950001);
    ASSERT_TRUE(fattura) << f->TreeView->topLevelItemCount();
    EXPECT_TRUE(fattura->text(0).startsWith(QStringLiteral("Fattura: "))) << fattura->text(0).toStdString();
    EXPECT_FALSE(fattura->text(0).contains(QStringLiteral("Cliente:")));
    // An unread branch holds one child with empty text, which gives the item something to expand.
    // Stato stays at -1 until the branch is read, then becomes 0.
    ASSERT_EQ(fattura->childCount(), 1);
    EXPECT_EQ(fattura->child(0)->text(0), QString());
    EXPECT_EQ(fattura->Stato, -1);

    ApriNodo(f->TreeView, fattura);
    EXPECT_TRUE(fattura->isExpanded());
    EXPECT_EQ(fattura->Stato, 0);
    EXPECT_EQ(Figli(fattura), (QStringList{"DDT", "DDT"}));
    // Reading once: closed and opened again, the same children.
    fattura->setExpanded(false);
    // A second read that appended its rows would leave four children here instead of two.
    ApriNodo(f->TreeView, fattura);
    EXPECT_EQ(fattura->childCount(), 2);

    // "Espandi tutto": every branch read, no placeholder left.
    QTest::keyClick(f->TreeView, Qt::Key_F12, Qt::ShiftModifier);
    int nodi = 0, segnaposto = 0;
    // The lambda calls itself, so it needs a declared std::function type; with auto it could not
    // name itself in its own initializer. Document nodes are TVoceFlusso and placeholders are not,
    // so the cast tells them apart. The roots themselves are not counted.
    std::function<void(QTreeWidgetItem *)> conta = [&](QTreeWidgetItem *v) {
        for (int i = 0; i < v->childCount(); ++i) {
            QTreeWidgetItem *c = v->child(i);
            dynamic_cast<TVoceFlusso *>(c) ? ++nodi : ++segnaposto;
            conta(c);
        }
    };
    for (int i = 0; i < f->TreeView->topLevelItemCount(); ++i)
        conta(f->TreeView->topLevelItem(i));
    EXPECT_EQ(segnaposto, 0);
    // The invoice's chain: two delivery notes, the packing list, the order three times over with its
    // offer, and the supplier order bought for it with its delivery note and invoice (twice).
    EXPECT_GE(nodi, 13);
    Fotografa(f, "flusso_documenti_clienti.png");
    QTest::keyClick(f->TreeView, Qt::Key_F12, Qt::ControlModifier);
    for (int i = 0; i < f->TreeView->topLevelItemCount(); ++i)
        EXPECT_FALSE(f->TreeView->topLevelItem(i)->isExpanded());
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(FlussoDemo, DirezioneNessunRisultatoEFornitori)
{
    auto *f = DalCockpit<TFwlra0016d_C>(QStringLiteral("C00000001"));
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_TRUE(f->BtnGiu->isChecked());
    QTest::mouseClick(f->BtnSu, Qt::LeftButton);
    EXPECT_TRUE(f->VaiSu);
    EXPECT_FALSE(f->BtnGiu->isChecked());
    // Successors of invoices: none; the placeholder goes when opened.
    QTest::keyClick(f->TreeView, Qt::Key_F12);
    // Looked up only after F12, because a run can replace the tree's items and a pointer taken
    // earlier could dangle.
    TVoceFlusso *fattura = Radice(f->TreeView, 950001);
    ASSERT_TRUE(fattura) << Diagnosi().toStdString();
    ApriNodo(f->TreeView, fattura);
    EXPECT_EQ(fattura->childCount(), 0);
    QTest::mouseClick(f->BtnGiu, Qt::LeftButton);
    EXPECT_FALSE(f->VaiSu);
    EXPECT_FALSE(f->BtnSu->isChecked());

    // A run that finds nothing: the message, and the tree and the print as they were.
    const int radici = f->TreeView->topLevelItemCount();
    Scrivi(f->eAnno, QStringLiteral("1990"));
    QTest::mouseClick(f->btEsegui, Qt::LeftButton);
    QStringList messaggi = Ui.TestiMessaggi();
    // The notice may arrive as a plain message or as a customised one, so both lists are joined
    // before the search.
    for (const auto &m : Ui.MessaggiPersonalizzati)
        messaggi << m.testo;
    EXPECT_TRUE(messaggi.contains(QStringLiteral("Nessun documento trovato"))) << Diagnosi().toStdString();
    EXPECT_EQ(f->TreeView->topLevelItemCount(), radici);
    EXPECT_TRUE(bool(f->OnXStampa()));
    // A negative year is refused before anything is read.
    Errori.clear();
    Scrivi(f->eAnno, QStringLiteral("-1"));
    QTest::mouseClick(f->btEsegui, Qt::LeftButton);
    EXPECT_TRUE(Diagnosi().contains(QStringLiteral("L'anno non può essere negativo"))) << Diagnosi().toStdString();
    EXPECT_EQ(f->TreeView->topLevelItemCount(), radici);
    // A refused run leaves early, and both buttons must still be usable afterwards.
    EXPECT_TRUE(f->btEsegui->isEnabled());
    EXPECT_TRUE(f->btChiudi->isEnabled());
    // The refusal was expected. Left in the list, it would fail the check for no errors that
    // closes the supplier's part.
    Errori.clear();

    // The supplier's side from its own account: requests disable the supplier.
    auto *fo = DalCockpit<TFwlra0016d_F>(QStringLiteral("F00000002"));
    ASSERT_TRUE(fo) << Diagnosi().toStdString();
    EXPECT_EQ(fo->DSPars->FieldByName(QStringLiteral("TipoDocumento"))->AsInteger(), 11);
    EXPECT_TRUE(Radice(fo->TreeView, 950001)) << Diagnosi().toStdString();
    EXPECT_TRUE(fo->eIdConto->isEnabled());
    // The type is written to the field, not chosen in a control, so the account box must follow
    // the data itself.
    fo->DSPars->FieldByName(QStringLiteral("TipoDocumento"))->SetAsInteger(15);
    EXPECT_FALSE(fo->eIdConto->isEnabled());
    QTest::keyClick(fo->TreeView, Qt::Key_F12);
    TVoceFlusso *rda = Radice(fo->TreeView, 950001);
    ASSERT_TRUE(rda) << Diagnosi().toStdString();
    EXPECT_TRUE(rda->text(0).startsWith(QStringLiteral("Richiesta acquisto: ")));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(FlussoDemo, SenzaEsecuzioneNienteStampa)
{
    const QMetaObject *c = ClasseScelta(QStringLiteral("TFwlra0016d_C"));
    ASSERT_TRUE(c);
    // The rights are those of the program the form stands for, as the cockpit says.
    FinestraPrincipale()->SetUltimaScelta(QStringLiteral("WLRA0016D_C"));
    // A reference to the registry's own slot: ApriProgramma fills it, and the form is then read
    // back through the same name.
    QPointer<TFDBChildBase> &istanza = IstanzaClasseScelta(QStringLiteral("TFwlra0016d_C"));
    ASSERT_TRUE(ApriProgramma(*c, istanza, taNessuno));
    auto *f = qobject_cast<TFwlra0016d_C *>(istanza.data());
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->TabGenerata);
    EXPECT_FALSE(bool(f->OnXStampa()));
    EXPECT_EQ(f->TreeView->topLevelItemCount(), 0);
}

TEST_F(FlussoDemo, LaStampaInOrdineDAlbero)
{
    FlussoDoc::TMotoreFlusso motore(Connessioni->Azienda.get(), &Locale->Db);
    motore.Parametri.TipoDocumento = 1;
    motore.Parametri.IdConto = QStringLiteral("00000001");
    // Twenty days back can fall in the previous year: on 10 January the date is 21 December, so
    // the engine searches last year's documents.
    motore.Parametri.Anno = QDate::currentDate().addDays(-20).year();
    motore.Parametri.Serie = 9;
    ASSERT_EQ(motore.Esegui(), 1);
    Tfwlra0016s m;
    m.Imposta(&Locale->Db, &motore);
    // A null template selects the report's built-in layout. The order matters: the database and
    // the engine are handed over first, and XReport is dereferenced only after this call.
    m.InitReport(nullptr);
    m.qMain->Open();
    TGeneratoreReport g(*m.XReport);
    g.AggiungiPipeline(m.ppDBPipeline);
    TDocumentoReport doc;
    ASSERT_TRUE(g.Genera(doc));
    ASSERT_FALSE(doc.Pagine.isEmpty());
    // The type descriptions in the tree's order, indented by depth, the purchasing side in italics.
    QList<TTestoPagina> tipi;
    // The texts are taken in the order the page stores them, without sorting by position, so the
    // list below checks the order of generation too.
    for (const TTestoPagina &t : doc.Pagine[0].Testi)
        if (t.Testo.startsWith(QStringLiteral("Ddt")) || t.Testo.startsWith(QStringLiteral("Fattura")) ||
            t.Testo.startsWith(QStringLiteral("Ordine")) || t.Testo.startsWith(QStringLiteral("Offerta")) ||
            t.Testo.startsWith(QStringLiteral("Packing")))
            tipi << t;
    QStringList testi;
    for (const TTestoPagina &t : tipi)
        testi << t.Testo;
    EXPECT_EQ(testi, (QStringList{"Fattura cliente", "Ddt clienti", "Ordine cliente", "Offerta cliente", "Packing list",
                                  "Ordine cliente", "Offerta cliente", "Ddt clienti", "Ordine cliente",
                                  "Offerta cliente", "Ordine fornitore", "Ddt fornitore", "Fattura fornitore",
                                  "Fattura fornitore"}));
    // Stops the test here if the count is wrong, since the checks below index fixed positions up
    // to 10.
    ASSERT_EQ(tipi.size(), 14);
    // Three millimetres in points, 3 * 72 / 25.4 = 8.50, is the indent of one level. The delivery
    // note at depth 1 sits 8.50 to the right of the invoice, and the offer at depth 3 sits 25.51.
    const double mm3 = 3 * 72 / 25.4;
    EXPECT_NEAR(tipi[1].Rettangolo.left() - tipi[0].Rettangolo.left(), mm3, 0.5);
    EXPECT_NEAR(tipi[3].Rettangolo.left() - tipi[0].Rettangolo.left(), 3 * mm3, 0.5);
    EXPECT_FALSE(tipi[2].Font.contains(QStringLiteral(" C")));
    EXPECT_TRUE(tipi[10].Font.endsWith(QStringLiteral(" C"))) << tipi[10].Font.toStdString();

    // A customised template of the same components keeps the depth and the italics.
    const QString rtm = Dir.filePath(QStringLiteral("wlra0016s.rtm"));
    // Saved from a fresh report object, so nothing from the run above gets into the template.
    SalvaModello(*Tfwlra0016s().ppReport(), rtm);
    std::unique_ptr<TReport> caricato = CaricaModello(rtm);
    m.InitReport(caricato.get());
    // Reopened so that the second generation reads its rows from the start.
    m.qMain->Close();
    m.qMain->Open();
    TGeneratoreReport g2(*caricato);
    g2.AggiungiPipeline(m.ppDBPipeline);
    TDocumentoReport doc2;
    ASSERT_TRUE(g2.Genera(doc2));
    QList<TTestoPagina> tipi2;
    for (const TTestoPagina &t : doc2.Pagine[0].Testi)
        if (t.Testo == QStringLiteral("Ddt clienti") || t.Testo == QStringLiteral("Ordine fornitore"))
            tipi2 << t;
    // Two customer delivery notes and one supplier order. The order comes last in the tree, so it
    // is at index 2.
    ASSERT_EQ(tipi2.size(), 3);
    EXPECT_NEAR(tipi2[0].Rettangolo.left(), tipi[1].Rettangolo.left(), 0.5);
    EXPECT_TRUE(tipi2[2].Font.endsWith(QStringLiteral(" C")));

    const QString pdf = Dir.filePath(QStringLiteral("flusso.pdf"));
    ASSERT_TRUE(ScriviPdf(doc, pdf));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also fails when pdftotext cannot be started, so the tool must be installed where the tests
    // run.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString testo = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(testo.contains(QStringLiteral("Stampa analisi flusso documenti"))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Caseificio D'Angelo S.r.l."))) << testo.toStdString();
    EXPECT_TRUE(testo.contains(QStringLiteral("Cavi Elettrici Gallo S.r.l."))) << testo.toStdString();
    EXPECT_LT(testo.indexOf(QStringLiteral("Fattura cliente")), testo.indexOf(QStringLiteral("Ordine fornitore")));
}

TEST_F(FlussoDemo, SceltaDelModelloBI)
{
    EXPECT_EQ(CartellaModelliBI(QStringLiteral("/c/Custom")), QStringLiteral("/c/Custom/Lirra/modelli_bi"));
    // The parameter is shared and supplies the dialog's initial name, so it must be emptied before
    // the dialog is built.
    XCOM_Parametri().NomeModello.clear();
    Tfwlra0023d d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Selezione Modelli Business Intelligent"));
    EXPECT_EQ(d.btApri->toolTip(), QStringLiteral("Apri documento collegato"));
    // Nothing chosen: refused, and the dialog stays.
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    EXPECT_TRUE(Diagnosi().contains(QStringLiteral("Attenzione nessun modello selezionato"))) << Diagnosi().toStdString();
    EXPECT_TRUE(d.isVisible());
    Errori.clear();

    // A typed name is replaced by a file chosen; a cancelled question changes nothing.
    const QString modello = Dir.filePath(QStringLiteral("Vendite 2025.qvw"));
    QFile m(modello);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    m.write("QlikView");
    m.close();
    Scrivi(d.eNomeModello, QStringLiteral("scritto.qvw"));
    Ui.RispondiFileApertura(modello);
    QTest::mouseClick(d.btApri, Qt::LeftButton);
    EXPECT_EQ(d.Modello(), modello);
    EXPECT_EQ(Ui.DomandeFileApertura.last(), QStringLiteral("Apri documento collegato|Qlikview file (*.qvw *.QVW)"));
    // Only one file answer was queued, so this second question gets none and counts as cancelled.
    QTest::mouseClick(d.btApri, Qt::LeftButton);
    EXPECT_EQ(d.Modello(), modello);

    // A program is refused; a missing file is told.
    const QString programma = Dir.filePath(QStringLiteral("avvia.qvw"));
    QFile e(programma);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.write("#!/bin/sh\n");
    e.close();
    // The file has the accepted extension, but also a script's first line and the execute
    // permission, so the refusal cannot rest on the extension.
    e.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Scrivi(d.eNomeModello, programma);
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    EXPECT_TRUE(Diagnosi().contains(QStringLiteral("è un programma o uno script"))) << Diagnosi().toStdString();
    Errori.clear();
    Scrivi(d.eNomeModello, Dir.filePath(QStringLiteral("manca.qvw")));
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    EXPECT_TRUE(Diagnosi().contains(QStringLiteral("non esiste"))) << Diagnosi().toStdString();
    EXPECT_TRUE(Ui.FileAperti.isEmpty());
    EXPECT_TRUE(d.isVisible());
    Errori.clear();

    // A path outside the models' folder is opened as typed, and the dialog closes with Yes.
    Scrivi(d.eNomeModello, modello);
    QTest::mouseClick(d.btOk, Qt::LeftButton);
    EXPECT_EQ(Ui.FileAperti, QStringList{modello});
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

TEST_F(FlussoDemo, IlModelloPredefinitoEDalCockpit)
{
    XCOM_Parametri().NomeModello = QStringLiteral("/modelli/Analisi.qvw");
    auto *c = Apri<Tfwlra0011f>(QStringLiteral("WLRA0011F"), "Tfwlra0011f");
    ASSERT_TRUE(c) << Diagnosi().toStdString();
    QString modello, titolo;
    // Queued before the click because the click does not return while the modal dialog is open.
    // The dialog's own event loop runs this, and reject() lets the click return. If no dialog
    // appears, titolo stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<Tfwlra0023d *>(QApplication::activeModalWidget())) {
            titolo = d->windowTitle();
            modello = d->Modello();
            Fotografa(d, "modelli_bi.png");
            d->reject();
        }
    });
    Scheda(c->ScelteMenuPageControl, c->tsStatistiche);
    QTest::mouseClick(c->Pulsanti.value(QStringLiteral("AdvBI")), Qt::LeftButton);
    EXPECT_EQ(titolo, QStringLiteral("Selezione Modelli Business Intelligent")) << Diagnosi().toStdString();
    EXPECT_EQ(modello, QStringLiteral("/modelli/Analisi.qvw"));
    EXPECT_TRUE(Ui.FileAperti.isEmpty());
}
