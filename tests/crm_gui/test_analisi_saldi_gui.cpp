// The balance analysis and the last sales on a test host, as the account forms open them: the
// tabs asked and with rows, details shown, Esc closing and giving the opener back, the double click's
// destinations, the columns by the user's price option, and the print read back from a PDF.

#include "crm/accounts/analyses/analisi_saldi.h"
#include "crm/accounts/analyses/ultime_vendite.h"
#include "crm/ditta_saldi.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "login_prova.h"
#include "ui_scriptata.h"
#include "pdf_stampe.h"

#include "context/dmi_base.h"
#include "accounting/partite/dmib_pcf.h"
#include "accounting/registra_contabilita.h"
#include "context/record_ditta.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/lettura_righe.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "reports/engine/stampante_report.h"
#include "reports/printing/collegamenti_stampa_su.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/pagine.h"
#include "ui/dati_ini.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/stile_pezzi.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QCheckBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct AnalisiSaldiGui : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{false, SQLDittaSaldi(), "GlobalDatabase"};
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBPCF> Scadenze;
    QWidget Host;
    QStringList Scelte;
    QStringList Errori;
    TApplConfig Config = ApplConfig;
    TKFormati FormatiSalvati;

    // Enough orders of C1 for the orders' grid to scroll.
    void OrdiniPerLoScorrimento()
    {
        Ditta.Esegui(QStringLiteral(
            "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i + 1 < 60) "
            "INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, FlStato) "
            "SELECT 1000 + i, 'OC', 2023, 5, i + 1, datetime('2023-01-01', '+' || i || ' days'), 'C1', 0 FROM c;"
            "INSERT INTO OrdiniCliTot (KOrdiniCliT, TipoRecord, Progressivo, Controvalore1) "
            "SELECT KOrdiniCliT, 'TDC', 101, 100 FROM OrdiniCliTeste WHERE KOrdiniCliT >= 1000;"));
    }

    void SetUp() override
    {
        UtenteCorrente().Codice = 2;
        UtenteCorrente().Data = DataDaQDate(QDate(2024, 3, 15));
        UtenteCorrente().DatiDitta.Id = QStringLiteral("DEMO");
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->XElencoTipiDocFatture = std::make_unique<TXElencoTipiDocFatture>(&Ditta.Db);
        Scadenze = std::make_unique<TDMIBPCF>();
        // The analysis reaches the module through the accounting services.
        RegistraClassiContabilita();
        RegistraClassiCRM();
        ApplConfig.NumScontiR = 2;
        ApplConfig.SegnoSconto = -1;
        FormatiSalvati.Assegna(Formati());
        Formati().SetDecimali(fnValoreIT, 2);
        Formati().SetDecimali(fnPrezzoIT, 2);
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        ProcSceltaMenu = [this](const QString &m, const QString &s) { Scelte << m + QLatin1Char('|') + s; };
        Host.resize(400, 200);
        Host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    }
    void TearDown() override
    {
        EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
        ProcSceltaMenu = nullptr;
        ProcGestioneEccezioni = nullptr;
        Scadenze.reset();
        Contesto.reset();
        ApplConfig = Config;
        Formati().Assegna(FormatiSalvati);
        UtenteCorrente() = TUtenteCorrente();
    }
    static QString Testo(TKDBGriglia *g, int riga, const QString &campo)
    {
        return g->model()->index(riga, g->IndiceColonna(campo)).data().toString();
    }
    static QRect Cella(TKDBGriglia *g, int riga) { return g->visualRect(g->model()->index(riga, 1)); }
    static void DoppioClic(TKDBGriglia *g, int riga)
    {
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, Cella(g, riga).center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, Cella(g, riga).center());
    }
    static QStringList Schede(TfDlgAnalisiRischioFr *f)
    {
        QStringList l;
        for (int i = 0; i < f->pcSaldi->count(); ++i)
            if (f->pcSaldi->isTabVisible(i))
                l << f->pcSaldi->tabText(i);
        return l;
    }
};

// "&Dettaglio": every tab with rows, the caption with the account, details on request, the double
// click inert inside the dialog, Esc closing it and giving the opener back.
TEST_F(AnalisiSaldiGui, DialogoConTutteLeSchedeEDettagli)
{
    QPointer<Tfwlra0072f_001> d = ApriAnalisiSaldi(&Host, QStringLiteral("CL"), QStringLiteral("C1"), true, true, true, true);
    ASSERT_TRUE(d);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    EXPECT_FALSE(Host.isEnabled());
    EXPECT_TRUE(d->isEnabled());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Analisi saldi (Gestione Contatti & Attività)"));
    TfDlgAnalisiRischioFr *f = d->FFrameDlgAnalisiRischio;
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Analisi saldi del cliente: C1 Rossi S.r.l."));
    EXPECT_EQ(Schede(f), (QStringList{QStringLiteral("Ordini in corso"), QStringLiteral("Spedito non fatturato"),
                                     QStringLiteral("Fatturato"), QStringLiteral("Scoperto")}));
    EXPECT_EQ(f->pcSaldi->currentWidget(), f->tsOrdini);

    TKDBGriglia *ordini = f->Documenti[ssOrdini];
    ASSERT_EQ(ordini->model()->rowCount(), 2);
    EXPECT_EQ(Testo(ordini, 0, QStringLiteral("_TipoDoc")), QStringLiteral("Ordine vendita"));
    EXPECT_EQ(Testo(ordini, 0, QStringLiteral("_Valore")), QStringLiteral("380,00"));
    EXPECT_EQ(Testo(ordini, 1, QStringLiteral("_Valore")), QStringLiteral("0,00"));

    // Details hidden until asked: their grid is not even made.
    EXPECT_EQ(f->Dettagli[ssOrdini], nullptr);
    EXPECT_FALSE(f->ContenitoriDettaglio[ssOrdini]->isVisible());
    QTest::mouseClick(f->cbDettagli, Qt::LeftButton, {}, QPoint(6, f->cbDettagli->height() / 2));
    EXPECT_TRUE(f->cbDettagli->isChecked());
    EXPECT_TRUE(f->Dettagli[ssOrdini]->isVisible());
    TKDBGriglia *righe = f->Dettagli[ssOrdini];
    ASSERT_EQ(righe->model()->rowCount(), 3);
    EXPECT_EQ(Testo(righe, 0, QStringLiteral("Descrizione")), QStringLiteral("ANTICIPO SU FORNITURA"));
    EXPECT_EQ(Testo(righe, 0, QStringLiteral("ControvaloreNN")), QStringLiteral("-120,00"));
    // The detail follows the document chosen.
    QTest::mouseClick(ordini->viewport(), Qt::LeftButton, {}, Cella(ordini, 1).center());
    EXPECT_EQ(righe->model()->rowCount(), 3);
    EXPECT_EQ(Testo(righe, 1, QStringLiteral("ControvaloreNN")), QStringLiteral("-40,00"));

    // The credit note on "Fatturato", signed by its kind.
    f->pcSaldi->setCurrentWidget(f->tsFatturato);
    TKDBGriglia *fatture = f->Documenti[ssFatturato];
    ASSERT_EQ(fatture->model()->rowCount(), 2);
    EXPECT_EQ(Testo(fatture, 1, QStringLiteral("_TipoDoc")), QStringLiteral("Nota di credito vendita"));
    EXPECT_EQ(Testo(fatture, 1, QStringLiteral("_Valore")), QStringLiteral("-61,00"));
    f->pcSaldi->setCurrentWidget(f->tsScoperto);
    EXPECT_EQ(Testo(f->Documenti[ssScoperto], 0, QStringLiteral("_Doc")), QStringLiteral("2024-7"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f->Dettagli[ssScoperto]));
    EXPECT_EQ(Testo(f->Documenti[ssScoperto], 0, QStringLiteral("NumDocumento")), QStringLiteral("15"));
    EXPECT_EQ(Testo(f->Documenti[ssScoperto], 0, QStringLiteral("DataDocumento")), QStringLiteral("15/01/2024"));
    // The instalments of the item, the past-due one in red.
    TKDBGriglia *rate = f->Dettagli[ssScoperto];
    ASSERT_EQ(rate->model()->rowCount(), 1);
    EXPECT_EQ(Testo(rate, 0, QStringLiteral("NumRata")), QStringLiteral("1"));
    EXPECT_EQ(Testo(rate, 0, QStringLiteral("DataScadenza")), QStringLiteral("31/01/2024"));
    EXPECT_EQ(Testo(rate, 0, QStringLiteral("Valore")), QStringLiteral("120,00"));
    const QImage img = rate->viewport()->grab().toImage();
    const QRect riga = rate->visualRect(rate->model()->index(0, 1)).united(rate->visualRect(rate->model()->index(0, 5)));
    int rossi = 0;
    for (int y = riga.top(); y <= riga.bottom(); ++y)
        for (int x = riga.left(); x <= riga.right(); ++x) {
            const QColor c = img.pixelColor(QPoint(x, y) * img.devicePixelRatio());
            rossi += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_GT(rossi, 10);

    // Inside the dialog a double click on a document opens nothing.
    DoppioClic(fatture, 0);
    EXPECT_TRUE(Scelte.isEmpty()) << Scelte.join(QLatin1Char('|')).toStdString();

    QApplication::setActiveWindow(d);
    f->Documenti[ssScoperto]->setFocus();
    QTest::keyClick(f->Documenti[ssScoperto], Qt::Key_Escape);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(Host.isEnabled());
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
}

// One tab asked shows that tab alone; an account with invoices only shows "Fatturato" alone.
TEST_F(AnalisiSaldiGui, SchedeChiesteEConRighe)
{
    QPointer<Tfwlra0072f_001> d = ApriAnalisiSaldi(&Host, QStringLiteral("FO"), QStringLiteral("F1"), false, true, false, false);
    ASSERT_TRUE(d);
    EXPECT_EQ(Schede(d->FFrameDlgAnalisiRischio), QStringList{QStringLiteral("Spedito non fatturato")});
    EXPECT_EQ(d->FFrameDlgAnalisiRischio->windowTitle(), QStringLiteral("Analisi saldi del fornitore: F1 Verdi Forniture"));
    d->btChiudi->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_TRUE(Host.isEnabled());

    Ditta.Esegui(QStringLiteral("DELETE FROM OrdiniCliTeste; DELETE FROM BolleCliTeste; DELETE FROM Scadenze;"));
    d = ApriAnalisiSaldi(&Host, QStringLiteral("CL"), QStringLiteral("C1"), true, true, true, true);
    ASSERT_TRUE(d);
    EXPECT_EQ(Schede(d->FFrameDlgAnalisiRischio), QStringList{QStringLiteral("Fatturato")});
    EXPECT_EQ(d->FFrameDlgAnalisiRischio->pcSaldi->currentWidget(), d->FFrameDlgAnalisiRischio->tsFatturato);
    d->close();
}

// The program's style (wrapped so that its tab frames and lines stay on the painting thread) paints
// the dialog as the style alone does, pixel for pixel. With KP7_SCHERMATE set, both pictures are
// written there.
TEST_F(AnalisiSaldiGui, LoStileDelProgrammaDipingeComeLoStileDaSolo)
{
    const QString stilePrima = QApplication::style()->name();
    OrdiniPerLoScorrimento();
    const auto foto = [&](const QString &nome) {
        QPointer<Tfwlra0072f_001> d =
            ApriAnalisiSaldi(&Host, QStringLiteral("CL"), QStringLiteral("C1"), true, true, true, true);
        EXPECT_TRUE(d);
        if (!d)
            return QImage();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        QApplication::processEvents();
        // What the window shows (its backing store) beside the widget painted again.
        const QImage schermo = d->screen()->grabWindow(d->winId()).toImage();
        EXPECT_FALSE(schermo.isNull());
        QImage img = d->grab().toImage();
        EXPECT_TRUE(schermo.isNull() || schermo.convertToFormat(img.format()) == img) << nome.toStdString();
        if (const QString cartella = qEnvironmentVariable("KP7_SCHERMATE"); !cartella.isEmpty())
            schermo.save(cartella + QStringLiteral("/analisi_saldi_") + nome + QStringLiteral(".png"));
        d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return img;
    };
    QApplication::setStyle(QStringLiteral("fusion"));
    const QImage solo = foto(QStringLiteral("stile_da_solo"));
    QApplication::setStyle(StileAPezzi(QStyleFactory::create(QStringLiteral("fusion"))));
    const QImage programma = foto(QStringLiteral("stile_del_programma"));
    QApplication::setStyle(stilePrima);
    ASSERT_FALSE(solo.isNull());
    EXPECT_EQ(programma.size(), solo.size());
    EXPECT_TRUE(programma == solo);
}

// The frame kept between an opener's openings shows for another account what a new dialog shows:
// after scrolling, choosing a row, visiting a tab, after the details shown; kept without rows, and
// gone with its opener.
TEST_F(AnalisiSaldiGui, IlFrameConservatoMostraQuelloCheMostraUnDialogoNuovo)
{
    OrdiniPerLoScorrimento();
    const auto foto = [](Tfwlra0072f_001 *d) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        QApplication::processEvents();
        return d->screen()->grabWindow(d->winId()).toImage();
    };
    // Every tab shown, in turn, back to the first.
    const auto foto_schede = [&](Tfwlra0072f_001 *d) {
        QList<QImage> l{foto(d)};
        QTabWidget *t = d->FFrameDlgAnalisiRischio->pcSaldi;
        const int prima = t->currentIndex();
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i) && i != prima) {
                t->setCurrentIndex(i);
                l << foto(d);
            }
        t->setCurrentIndex(prima);
        // And the details shown.
        d->FFrameDlgAnalisiRischio->cbDettagli->setChecked(true);
        l << foto(d);
        d->FFrameDlgAnalisiRischio->cbDettagli->setChecked(false);
        return l;
    };
    const auto chiudi = [](Tfwlra0072f_001 *d) {
        d->btChiudi->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    struct Caso {
        bool dettagli;
        const char *tipo, *conto;
    };
    for (const Caso &c : {Caso{false, "CL", "C1"}, Caso{true, "FO", "F1"}, Caso{false, "FO", "F1"}}) {
        auto opener = std::make_unique<QWidget>();
        opener->resize(400, 200);
        opener->show();
        QPointer<Tfwlra0072f_001> d =
            ApriAnalisiSaldi(opener.get(), QStringLiteral("CL"), QStringLiteral("C1"), true, true, true, true);
        ASSERT_TRUE(d);
        TfDlgAnalisiRischioFr *f = d->FFrameDlgAnalisiRischio;
        foto(d);
        TKDBGriglia *ordini = f->Documenti[ssOrdini];
        ASSERT_NE(ordini, nullptr);
        QTest::mouseClick(ordini->viewport(), Qt::LeftButton, {}, Cella(ordini, 5).center());
        ordini->verticalScrollBar()->setValue(ordini->verticalScrollBar()->maximum());
        ordini->horizontalHeader()->resizeSection(1, 420);
        ordini->horizontalScrollBar()->setValue(ordini->horizontalScrollBar()->maximum());
        f->pcSaldi->setCurrentWidget(f->tsFatturato);
        ASSERT_NE(f->Documenti[ssFatturato], nullptr);
        f->Documenti[ssFatturato]->horizontalHeader()->resizeSection(2, 300);
        if (c.dettagli) {
            f->cbDettagli->setChecked(true);
            f->pcSaldi->setCurrentWidget(f->tsOrdini);
            f->Divisori[ssOrdini]->setSizes({60, 300});
        }
        foto(d);
        chiudi(d);
        // Kept, hidden and without rows.
        ASSERT_FALSE(f->isVisible());
        for (TXQuery *q : f->qDocumenti)
            EXPECT_FALSE(q->Active());

        d = ApriAnalisiSaldi(opener.get(), QLatin1String(c.tipo), QLatin1String(c.conto), true, true, true, true);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->FFrameDlgAnalisiRischio, f);
        const QList<QImage> conservato = foto_schede(d);
        chiudi(d);

        QWidget altro;
        altro.resize(400, 200);
        altro.show();
        d = ApriAnalisiSaldi(&altro, QLatin1String(c.tipo), QLatin1String(c.conto), true, true, true, true);
        ASSERT_TRUE(d);
        EXPECT_NE(d->FFrameDlgAnalisiRischio, f);
        const QList<QImage> nuovo = foto_schede(d);
        chiudi(d);
        ASSERT_EQ(conservato.size(), nuovo.size());
        for (qsizetype i = 0; i < nuovo.size(); ++i) {
            EXPECT_FALSE(nuovo[i].isNull());
            EXPECT_TRUE(conservato[i] == nuovo[i]) << c.conto << (c.dettagli ? " dopo i dettagli" : "") << ", scheda " << i;
            if (const QString cartella = qEnvironmentVariable("KP7_SCHERMATE"); !cartella.isEmpty()) {
                const QString nome = QStringLiteral("/analisi_saldi_%1_%2_%3.png").arg(QLatin1String(c.conto)).arg(i);
                conservato[i].save(cartella + nome.arg(QStringLiteral("conservato")));
                nuovo[i].save(cartella + nome.arg(QStringLiteral("nuovo")));
            }
        }

        // The frame goes with its opener.
        QPointer<TfDlgAnalisiRischioFr> kept = f;
        opener.reset();
        EXPECT_TRUE(kept.isNull());
    }
}

// What InitForm refuses: its message, no dialog, the opener enabled again.
TEST_F(AnalisiSaldiGui, MessaggiDiInitForm)
{
    struct Caso {
        const char *tipo, *conto;
        bool flag;
        const char *messaggio;
        TTipoMessaggio tipoMessaggio;
    };
    const Caso casi[] = {
        {"CL", "C1", false, "Errore in visualizzazione schede saldi", TTipoMessaggio::Avviso},
        {"CP", "C1", true, "Tipo conto non valido", TTipoMessaggio::Avviso},
        {"CL", "C9", true, "Nessun documento trovato", TTipoMessaggio::Informazione},
        {"CL", "NONE", true, "Nessun documento trovato", TTipoMessaggio::Informazione},
    };
    for (const Caso &c : casi) {
        Ui.Messaggi.clear();
        EXPECT_EQ(ApriAnalisiSaldi(&Host, QLatin1String(c.tipo), QLatin1String(c.conto), c.flag, c.flag, c.flag, c.flag),
                  nullptr)
            << c.messaggio;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(Ui.Messaggi.size(), 1) << c.messaggio;
        EXPECT_EQ(Ui.Messaggi[0].testo, QLatin1String(c.messaggio));
        EXPECT_EQ(Ui.Messaggi[0].tipo, c.tipoMessaggio) << c.messaggio;
        EXPECT_TRUE(Host.isEnabled()) << c.messaggio;
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Tfwlra0072f_001 *>(w), nullptr);
}

// The frame alone (as an account form would embed it): a double click leads to the document's form.
TEST_F(AnalisiSaldiGui, DoppioClicSuiDocumenti)
{
    TDMIBbas *registri = InizializzaDMIBbas(&Host);
    registri->SetDatabase(&Ditta.Db);
    auto *f = TXFrame::CreateFrame<TfDlgAnalisiRischioFr>(&Host);
    Host.resize(700, 450);
    ASSERT_TRUE(f->InitForm(QStringLiteral("CL"), QStringLiteral("C1"), true, true, true, true));
    for (TSchedaSaldi s : kSchedeSaldi) {
        f->pcSaldi->setCurrentWidget(f->Schede[s]);
        DoppioClic(f->Documenti[s], 0);
    }
    ASSERT_TRUE(f->InitForm(QStringLiteral("FO"), QStringLiteral("F1"), true, true, true, true));
    for (TSchedaSaldi s : kSchedeSaldi) {
        f->pcSaldi->setCurrentWidget(f->Schede[s]);
        DoppioClic(f->Documenti[s], 0);
    }
    f->pcSaldi->setCurrentWidget(f->tsFatturato);
    DoppioClic(f->Documenti[ssFatturato], 1);
    EXPECT_EQ(Scelte, (QStringList{QStringLiteral("SORC|SORC0001F;1"), QStringLiteral("SVEN|SVEN0001F_C;1"),
                                   QStringLiteral("SVEN|SVEN0008F_F;1"), QStringLiteral("BPCF|BPCF0001F_C;C1;2024;7;0;EUR"),
                                   QStringLiteral("SORF|SORF0001F;10"), QStringLiteral("SACQ|SORF0013F;10"),
                                   QStringLiteral("SAFT|SAFT0001F;10"), QStringLiteral("BPCF|BPCF0001F_F;F1;2024;20;0;EUR"),
                                   QStringLiteral("SACQ|SACQ0008F;10")}));
    delete f;
    delete registri;
}

// --------------------------------------------------------------- last sales

struct UltimeVenditeGui : AnalisiSaldiGui {
    TFwlra0051f_002 *Apri(int cliFor, const QString &conto, const QString &nome)
    {
        auto *d = CreaDialogo<TFwlra0051f_002>(&Host);
        d->InitForm(conto, nome, cliFor, 0);
        return d;
    }
    static bool Visibile(TKDBGriglia *g, const char *campo)
    {
        return !g->isColumnHidden(g->IndiceColonna(QLatin1String(campo)));
    }
};

TEST_F(UltimeVenditeGui, PrezziPerUnitaBaseScontiEDivisa)
{
    RegistraProceduraUltimiMovSQLite();
    std::unique_ptr<TFwlra0051f_002> d(Apri(0, QStringLiteral("C1"), QStringLiteral("Rossi S.r.l.")));
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Analisi ultime vendite C1 - Rossi S.r.l."));
    TKDBGriglia *g = d->dbgUltimiMov;
    ASSERT_EQ(g->model()->rowCount(), 4);
    EXPECT_TRUE(d->btStampa->isEnabled());
    EXPECT_FALSE(d->btOk->isVisible());
    for (const char *c : {"_Prezzo", "_PrezzoNetto", "SiglaDivisa", "Sconto1", "Sconto2"})
        EXPECT_TRUE(Visibile(g, c)) << c;
    for (const char *c : {"Sconto3", "Sconto4", "Sconto5"})
        EXPECT_FALSE(Visibile(g, c)) << c;
    // 100 with 10 and 5 under sign -1; the third discount is beyond the company's two.
    EXPECT_EQ(Testo(g, 0, QStringLiteral("_Prezzo")), QStringLiteral("100,00"));
    EXPECT_EQ(Testo(g, 0, QStringLiteral("_PrezzoNetto")), QStringLiteral("85,50"));
    EXPECT_EQ(Testo(g, 0, QStringLiteral("Sconto1")), QStringLiteral("10,00"));
    // 24 a box of 12: 2 a piece.
    EXPECT_EQ(Testo(g, 1, QStringLiteral("_Prezzo")), QStringLiteral("2,00"));
    // Dollars with four decimals; factor 0 leaves the price.
    EXPECT_EQ(Testo(g, 2, QStringLiteral("_Prezzo")), QStringLiteral("1,2346"));
    EXPECT_EQ(Testo(g, 2, QStringLiteral("SiglaDivisa")), QStringLiteral("$"));
    TDataSet *ds = d->spUltimiMov;
    ds->First();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("_DsProdotto1"))->AsString(), QStringLiteral("Uno bis"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("_DsProdotto2"))->AsString(), QStringLiteral("Uno ter"));
    ds->Last();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("IdProdotto"))->AsString(), QStringLiteral("A9"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("_DsProdotto1"))->AsString(), QString());
    EXPECT_EQ(ds->FieldByName(QStringLiteral("_DecPrezzo"))->AsInteger(), 4);

    // A user without prices sees articles, dates, units and quantities.
    UtenteCorrente().Opzioni.SetValues(QStringLiteral("FlPrezzoMagazzino"), QStringLiteral("N"));
    std::unique_ptr<TFwlra0051f_002> f(Apri(1, QStringLiteral("F1"), QStringLiteral("Verdi")));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Analisi ultimi acquisti F1 - Verdi"));
    for (const char *c : {"_Prezzo", "_PrezzoNetto", "SiglaDivisa", "Sconto1", "Sconto2"})
        EXPECT_FALSE(Visibile(f->dbgUltimiMov, c)) << c;
    for (const char *c : {"IdProdotto", "DsProdotto", "DataMov", "IdUM1", "Quantita"})
        EXPECT_TRUE(Visibile(f->dbgUltimiMov, c)) << c;
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
}

// The articles' descriptions found whatever the case of the rows' codes, and for codes carrying
// quotes and backslashes.
TEST_F(UltimeVenditeGui, DescrizioniDiCodiciInMaiuscoloEConSegni)
{
    RegistraProceduraUltimiMovSQLite();
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, DsProdotto2, IdUm1) VALUES "
        "('Q\"1\\x', 'Segni', 'Con virgolette', 'E barra', 'PZ'), ('b''2', 'Apice', 'Con apice', '', 'PZ');"
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdDivisa) "
        "VALUES (70, 'FV', 2024, 1, 70, '2024-03-02 00:00:00', 'C7', 'EUR');"
        "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, "
        "IdUm) VALUES (70, 1, 'a1', 'Uno', 1, 1, 1, 'PZ'), (70, 2, 'q\"1\\X', 'Segni', 1, 1, 1, 'PZ'), "
        "(70, 3, 'B''2', 'Apice', 1, 1, 1, 'PZ');"));
    std::unique_ptr<TFwlra0051f_002> d(Apri(0, QStringLiteral("C7"), QStringLiteral("Segni")));
    TDataSet *ds = d->spUltimiMov;
    QStringList letti;
    for (ds->First(); !ds->Eof(); ds->Next())
        letti << ds->FieldByName(QStringLiteral("IdProdotto"))->AsString() + QLatin1Char('=') +
                     ds->FieldByName(QStringLiteral("_DsProdotto1"))->AsString();
    EXPECT_EQ(letti, (QStringList{QStringLiteral("a1=Uno bis"), QStringLiteral("B'2=Con apice"),
                                  QStringLiteral("q\"1\\X=Con virgolette")}));
}

// Each row's descriptions are those the engine's own comparison of the articles' key finds for its
// code, asked code by code: rows by article or by date, codes in another case, runs of articles no
// row names between them, codes no article has, on a key without case and on a binary one, and a
// code of other characters among them.
TEST_F(UltimeVenditeGui, DescrizioniComeLeTrovaLaChiaveDegliArticoli)
{
    RegistraProceduraUltimiMovSQLite();
    // 300 articles K0000..K0299; the rows name every twentieth, a run of ten in a row, one in small
    // letters, and four codes outside.
    Ditta.Esegui(QStringLiteral(
        "CREATE TEMP TABLE n AS WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i + 1 < 300) "
        "SELECT i FROM c;"
        "INSERT INTO Articoli (IdProdotto, DsProdotto, DsProdotto1, DsProdotto2, IdUm1) SELECT printf('K%04d', i), "
        "'Articolo', 'Uno ' || i, 'Due ' || i, 'PZ' FROM n;"
        "CREATE TEMP TABLE codici AS SELECT printf('K%04d', i) AS c FROM n WHERE i % 20 = 0 OR i BETWEEN 100 AND 109 "
        "UNION ALL SELECT 'k0041' UNION ALL SELECT 'K0300' UNION ALL SELECT 'A0' UNION ALL SELECT 'K00405' "
        "UNION ALL SELECT 'Z9';"
        "INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, IdDivisa) "
        "SELECT 500 + rowid, 'FV', 2024, 3, rowid, datetime('2024-01-01', '+' || (rowid * 37 % 61) || ' days'), 'C8', "
        "'EUR' FROM codici;"
        "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, IdUm) "
        "SELECT 500 + rowid, 1, c, 'Riga', 1, 1, 1, 'PZ' FROM codici;"));
    const auto attese = [this](TDataSet *ds) {
        QStringList l;
        TXLetturaRighe q(Ditta.Db, QStringLiteral("SELECT DsProdotto1, DsProdotto2 FROM Articoli WHERE IdProdotto = ?"),
                         TXLetturaRighe::TPreparata{});
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const QString codice = ds->FieldByName(QStringLiteral("IdProdotto"))->AsString();
            q.Lega(0, codice);
            q.Esegui();
            l << (q.Prossima() ? codice + QLatin1Char('=') + q.Testo(0) + QLatin1Char('|') + q.Testo(1) : codice);
            EXPECT_FALSE(q.Prossima()) << codice.toStdString();
        }
        return l;
    };
    const auto lette = [](TDataSet *ds) {
        QStringList l;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const QString uno = ds->FieldByName(QStringLiteral("_DsProdotto1"))->AsString();
            l << ds->FieldByName(QStringLiteral("IdProdotto"))->AsString() +
                     (uno.isEmpty() ? QString()
                                    : QLatin1Char('=') + uno + QLatin1Char('|') +
                                          ds->FieldByName(QStringLiteral("_DsProdotto2"))->AsString());
        }
        return l;
    };
    const struct {
        const char *caso;
        const char *sql;  // run before the dialog opens
        int trovate;      // rows with an article
    } casi[] = {
        {"senza maiuscole", "", 25},
        // The same articles on a binary key, with one more that only small letters find.
        {"binaria",
         "CREATE TABLE ArticoliBin (IdProdotto VARCHAR(22) NOT NULL PRIMARY KEY, DsProdotto VARCHAR(100) NOT NULL "
         "DEFAULT '', DsProdotto1 VARCHAR(60) NOT NULL DEFAULT '', DsProdotto2 VARCHAR(60) NOT NULL DEFAULT '', IdUm1 "
         "VARCHAR(3) NOT NULL DEFAULT ''); INSERT INTO ArticoliBin SELECT IdProdotto, DsProdotto, DsProdotto1, "
         "DsProdotto2, IdUm1 FROM Articoli; DROP TABLE Articoli; ALTER TABLE ArticoliBin RENAME TO Articoli;"
         "INSERT INTO Articoli (IdProdotto, DsProdotto1, DsProdotto2) VALUES ('k0041', 'Piccolo', 'Minuscolo');",
         25},
        {"un codice di altri caratteri",
         "INSERT INTO Articoli (IdProdotto, DsProdotto1, DsProdotto2) VALUES ('Ä1', 'Accento', 'Umlaut');"
         "INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, IdProdotto, Descrizione, Quantita, Prezzo, ImportoNetto, "
         "IdUm) VALUES (501, 2, 'Ä1', 'Riga', 1, 1, 1, 'PZ');",
         26},
    };
    for (const auto &c : casi) {
        if (*c.sql)
            Ditta.Esegui(QString::fromUtf8(c.sql));
        for (int ordine : {0, 1}) {
            SCOPED_TRACE(std::string(c.caso) + (ordine ? ", per data" : ", per articolo"));
            auto d = std::unique_ptr<TFwlra0051f_002>(CreaDialogo<TFwlra0051f_002>(&Host));
            d->InitForm(QStringLiteral("C8"), QStringLiteral("Codici"), 0, ordine);
            const QStringList l = lette(d->spUltimiMov);
            EXPECT_EQ(l.join(QLatin1Char(' ')).toStdString(), attese(d->spUltimiMov).join(QLatin1Char(' ')).toStdString());
            // Four codes no article has.
            EXPECT_EQ(l.filter(QStringLiteral("=")).size(), c.trovate);
            EXPECT_EQ(l.size(), c.trovate + 4);
        }
    }
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
}

// A failing procedure: its message as information, an empty list, "&Stampa" disabled.
TEST_F(UltimeVenditeGui, ProceduraCheFallisce)
{
    RegistraProceduraUltimiMovSQLite();
    Ditta.Esegui(QStringLiteral("DROP TABLE Divise"));
    std::unique_ptr<TFwlra0051f_002> d(Apri(0, QStringLiteral("C1"), QStringLiteral("Rossi")));
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
    EXPECT_TRUE(Ui.Messaggi[0].testo.contains(QLatin1String("spUltimiMovCliFor"))) << Ui.Messaggi[0].testo.toStdString();
    EXPECT_EQ(d->dbgUltimiMov->model()->rowCount(), 0);
    EXPECT_FALSE(d->btStampa->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "&Stampa" on the report's printer: the title with the account, the movements, prices only for a
// user who may see them; the grid back on its data afterwards.
TEST_F(UltimeVenditeGui, StampaLettaDalPdf)
{
    RegistraProceduraUltimiMovSQLite();
    QTemporaryDir dir;
    TXDatabase login;
    login.SetDatabaseName(QStringLiteral("DBLogon"));
    ApriLoginProva(dir, login);
    login.ExecuteDirect(QStringLiteral("INSERT INTO ReportsStampanti VALUES (90, 'wlra0051s_002', '', 0, '',"
                                       " 'PDF Ufficio', 2, 1, NULL)"));
    const int applicazione = DatiINI().IdApplicazione;
    DatiINI().IdApplicazione = 90;
    UtenteCorrente().Cartelle.Custom = dir.filePath(QStringLiteral("custom")) + QLatin1Char('/');
    const TCollegamentiStampaSu collegamenti = CollegamentiStampaSu();
    CollegamentiStampaSu().ElencoStampanti = [] { return QStringList{QStringLiteral("PDF Ufficio")}; };
    QString pdf;
    CollegamentiStampaSu().Stampa = [&](const TDocumentoReport &doc, const TOpzioniStampante &o, bool, QWidget *) {
        QPrinter p(QPrinter::HighResolution);
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
        ImpostaStampante(p, doc, o);
        return StampaDocumento(doc, p);
    };
    const auto stampa = [&](const QString &file) {
        pdf = dir.filePath(file);
        std::unique_ptr<TFwlra0051f_002> d(Apri(0, QStringLiteral("C1"), QStringLiteral("Rossi S.r.l.")));
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        QTest::mouseClick(d->btStampa, Qt::LeftButton);
        EXPECT_EQ(d->dbgUltimiMov->DataSource(), d->dsUltimiMov);
        EXPECT_TRUE(d->updatesEnabled());
        EXPECT_EQ(d->dbgUltimiMov->model()->rowCount(), 4);
        return TestoPdf(pdf);
    };
    const QString conPrezzi = stampa(QStringLiteral("prezzi.pdf"));
    EXPECT_TRUE(conPrezzi.contains(QStringLiteral("Analisi ultimi movimenti articoli ( C1 - Rossi S.r.l. )")) ||
                conPrezzi.contains(QStringLiteral("Analisi ultimi movimenti articoli  ( C1 - Rossi S.r.l. )")))
        << conPrezzi.toStdString();
    for (const char *t : {"Articolo uno", "Articolo sparito", "01/03/2024", "Prezzo netto", "85,50", "1,2346", "36"})
        EXPECT_TRUE(conPrezzi.contains(QString::fromUtf8(t))) << t << "\n" << conPrezzi.toStdString();

    UtenteCorrente().Opzioni.SetValues(QStringLiteral("FlPrezzoMagazzino"), QStringLiteral("N"));
    const QString senzaPrezzi = stampa(QStringLiteral("senza.pdf"));
    for (const char *t : {"Articolo uno", "01/03/2024", "Quantità"})
        EXPECT_TRUE(senzaPrezzi.contains(QString::fromUtf8(t))) << t << "\n" << senzaPrezzi.toStdString();
    for (const char *t : {"Prezzo", "85,50", "100,00", "Divisa"})
        EXPECT_FALSE(senzaPrezzi.contains(QString::fromUtf8(t))) << t << "\n" << senzaPrezzi.toStdString();
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.Messaggi.value(0).testo.toStdString();
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty()) << Ui.MessaggiPersonalizzati.value(0).testo.toStdString();
    CollegamentiStampaSu() = collegamenti;
    DatiINI().IdApplicazione = applicazione;
}

} // namespace
