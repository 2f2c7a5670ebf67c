// The availability frame in a test host, driven by real clicks and keys under the offscreen
// platform: its set-up, the split buttons and the stock-level choice, the two views, the documents
// behind a quantity, the pages, the find and the export. With KP7_SCHERMATE set, the host is
// photographed into that folder.
#include "ditta_disponibilita.h"

#include "context/moduli.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/pagine.h"
#include "warehouse/disponibilita/frame_disponibilita.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace
{

void Fotografa(QWidget *w, const char *nome)
{
    const QString cartella = qEnvironmentVariable("KP7_SCHERMATE");
    if (cartella.isEmpty())
        return;
    QDir().mkpath(cartella);
    QCoreApplication::processEvents();
    w->grab().save(cartella + QLatin1Char('/') + QLatin1String(nome));
}

struct FrameDisponibilita : DittaDisponibilita {
    QWidget Ospite;
    TfDlgAnDispTempofr *Frame = nullptr;
    FrameDisponibilita()
    {
        Ospite.setWindowTitle(QStringLiteral("Analisi disponibilità nel tempo"));
        Ospite.resize(1000, 560);
        Frame = TXFrame::CreateFrame<TfDlgAnDispTempofr>(&Ospite);
        Frame->SetDatabase(&Db);
        Ospite.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Ospite));
    }
    ~FrameDisponibilita() override { delete Frame; }
    bool Analizza(const QString &prodotto, TDlgAnDispParametri p = Parametri())
    {
        if (!Frame->InitFrame(nullptr, prodotto, 0, true))
            return false;
        p.IdProdotto = prodotto;
        return Frame->InitParametri(p);
    }
    static TDlgAnDispParametri Parametri()
    {
        TDlgAnDispParametri p;
        InitDlgAnDispParametri(p);
        p.AttivaSceltaDettaglio = true;
        return p;
    }
    // The analysis rows the grid shows: delivery date (or period) and availability.
    QStringList Visibili()
    {
        QStringList r;
        TXCustomClientDataSet *d = Frame->cdsDati;
        for (d->First(); !d->Eof(); d->Next()) {
            TField *c = d->FieldByName(QStringLiteral("DataConsegna"));
            r << (c->IsNull() ? d->FieldByName(QStringLiteral("Anno"))->AsString() + QLatin1Char('/') +
                                    d->FieldByName(QStringLiteral("Mese"))->AsString() + QLatin1Char('#') +
                                    d->FieldByName(QStringLiteral("TipoRecord"))->AsString()
                              : QDateDaData(c->AsDateTime()).toString(QStringLiteral("dd/MM"))) +
                     QLatin1Char('=') + d->FieldByName(QStringLiteral("_Disponibile"))->AsString();
        }
        d->First();
        return r;
    }
    QRect Cella(TKDBGriglia *g, int riga, const char *campo)
    {
        const int c = g->IndiceColonna(QLatin1String(campo));
        return g->visualRect(g->model()->index(riga, c));
    }
    void Clic(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A double click on a cell: its first press, apart from the clicks before it (else it would end
    // an earlier double click), makes the cell current, the second opens it.
    void DoppioClic(TKDBGriglia *g, int riga, const char *campo)
    {
        const QPoint p = Cella(g, riga, campo).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p, QApplication::doubleClickInterval() + 20);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    }
    QTreeWidgetItem *Nodo(const QString &testo)
    {
        const auto l = Frame->tvPeriodi->findItems(testo, Qt::MatchExactly | Qt::MatchRecursive);
        return l.isEmpty() ? nullptr : l.first();
    }
    void ClicNodo(const QString &testo)
    {
        QTreeWidgetItem *n = Nodo(testo);
        ASSERT_TRUE(n) << testo.toStdString();
        Frame->tvPeriodi->scrollToItem(n);
        QTest::mouseClick(Frame->tvPeriodi->viewport(), Qt::LeftButton, {},
                          Frame->tvPeriodi->visualItemRect(n).center());
    }
};

TEST_F(FrameDisponibilita, InitFrameEInitParametri)
{
    EXPECT_FALSE(Frame->InitFrame(nullptr, QString(), 0, true));
    TXCustomClientDataSet master;
    master.FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
    master.CreateDataSet();
    EXPECT_FALSE(Frame->InitFrame(&master, QStringLiteral("DISP"), 0, true));
    EXPECT_EQ(Messaggi(), QStringLiteral(
                              "A:Errore in InitFrame parametri non corretti: è ammessa selezione multipla o singola non "
                              "entrambe\nA:Errore in InitFrame parametri non corretti: è ammessa selezione multipla o "
                              "singola non entrambe"));
    EXPECT_FALSE(Frame->InitFrame(nullptr, QStringLiteral("NESSUNO"), 0, true));
    EXPECT_EQ(Messaggi(), QStringLiteral("I:Nessun dato da elaborare"));
    ASSERT_TRUE(Frame->InitFrame(nullptr, QStringLiteral("DISP"), 0, true));
    TDlgAnDispParametri p = Parametri();
    EXPECT_FALSE(Frame->InitParametri(p));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Errore in InitParametri: il codice prodotto è un parametro obbligatorio"));
    p.IdProdotto = QStringLiteral("DISP");
    ASSERT_TRUE(Frame->InitParametri(p));
    // The tree of the three months, the first selected and showing its month record.
    EXPECT_EQ(Frame->tvPeriodi->topLevelItemCount(), 3);
    EXPECT_EQ(Frame->tvPeriodi->currentItem()->text(0), QStringLiteral("2026/03"));
    EXPECT_EQ(Visibili(), QStringList{QStringLiteral("2026/3#0=10")});
    ClicNodo(QStringLiteral("2026/05"));
    EXPECT_EQ(Visibili(), QStringList{QStringLiteral("2026/5#0=12")});
    Frame->tvPeriodi->expandAll();
    ClicNodo(QStringLiteral("15/04/2026"));
    EXPECT_EQ(Visibili(), QStringList{QStringLiteral("15/04=6")});
    // The single product's code column stays hidden, the variant's and lot's buttons are off for a
    // product that has neither, and the location's is not offered by this company.
    EXPECT_FALSE(Frame->grDati->Colonna(QStringLiteral("IdProdotto"))->Visible);
    EXPECT_FALSE(Frame->sbVariante->isEnabled());
    EXPECT_FALSE(Frame->sbUbicazione->isVisibleTo(Frame));
    EXPECT_TRUE(Frame->sbLotto->isVisibleTo(Frame));
    // The hidden button leaves no gap: "&Lotto" sits right after "&Variante".
    EXPECT_LT(Frame->sbLotto->x() - (Frame->sbVariante->x() + Frame->sbVariante->width()), 20);
    // The analysis is the frame's own.
    EXPECT_THROW(Frame->cdsDati->Edit(), EAbort);
    Fotografa(&Ospite, "disponibilita_periodi.png");

    // A code with a quote reaches the selection's filter whole.
    ASSERT_TRUE(Analizza(QStringLiteral("O'K")));
    EXPECT_EQ(Frame->tvPeriodi->topLevelItemCount(), 2);
}

TEST_F(FrameDisponibilita, SplitEScorte)
{
    Esegui(QStringLiteral("UPDATE Articoli SET ScortaMinima = 3 WHERE IdProdotto = 'DISP';"));
    ASSERT_TRUE(Analizza(QStringLiteral("VAR")));
    // Variant and lot pressed: the stock-level choice is off.
    EXPECT_TRUE(Frame->sbVariante->isChecked());
    EXPECT_TRUE(Frame->sbLotto->isChecked());
    EXPECT_FALSE(Frame->cbScorta->isEnabled());
    EXPECT_TRUE(Frame->grDati->Colonna(QStringLiteral("IdLotto"))->Visible);
    EXPECT_EQ(Frame->cdsDati->RecordCount(), 2);
    EXPECT_EQ(Frame->lblDsVariante->text(), Frame->cdsDati->FieldByName(QStringLiteral("_DsVariante"))->AsString());
    EXPECT_TRUE(Frame->lblDsVariante->text().startsWith(QStringLiteral("Colore ")));
    // Releasing the lot rebuilds the analysis by variant alone and offers the choice again.
    Clic(Frame->sbLotto);
    EXPECT_FALSE(Frame->grDati->Colonna(QStringLiteral("IdLotto"))->Visible);
    EXPECT_TRUE(Frame->cbScorta->isEnabled());
    Clic(Frame->sbVariante);
    EXPECT_EQ(Frame->cdsDati->RecordCount(), 1);
    EXPECT_FALSE(Frame->pDescrizioni->isVisibleTo(Frame));
    // Warehouse split: one row per warehouse, its description panel shown.
    Clic(Frame->sbMagazzino);
    EXPECT_EQ(Frame->cdsDati->RecordCount(), 2);
    EXPECT_TRUE(Frame->pDescrizioni->isVisibleTo(Frame));

    // The minimum stock of the other product: net stock 7, availability 3 lower.
    ASSERT_TRUE(Analizza(QStringLiteral("DISP")));
    Frame->cbScorta->setFocus();
    QTest::keyClick(Frame->cbScorta, Qt::Key_Down);
    EXPECT_EQ(Frame->cbScorta->currentText(), QStringLiteral("Scorta minima"));
    EXPECT_TRUE(Frame->grDati->Colonna(QStringLiteral("_GiacNetta"))->Visible);
    Frame->tvPeriodi->expandAll();
    ClicNodo(QStringLiteral("10/03/2026"));
    ASSERT_EQ(Frame->cdsDati->RecordCount(), 1);
    EXPECT_EQ(Frame->cdsDati->FieldByName(QStringLiteral("_GiacNetta"))->AsFloat(), 7);
    EXPECT_EQ(Frame->cdsDati->FieldByName(QStringLiteral("_Disponibile"))->AsFloat(), 7);

    // A preselected level with the lot split pressed: the choice is disabled and back to "Nessuno".
    TDlgAnDispParametri p = Parametri();
    p.FlTrattaScorte = 1;
    ASSERT_TRUE(Analizza(QStringLiteral("VAR"), p));
    EXPECT_FALSE(Frame->sbLotto->isChecked());
    EXPECT_TRUE(Frame->cbScorta->isEnabled());
    EXPECT_EQ(Frame->cbScorta->currentIndex(), 1);
    Clic(Frame->sbLotto);
    EXPECT_FALSE(Frame->cbScorta->isEnabled());
    EXPECT_EQ(Frame->cbScorta->currentText(), QStringLiteral("Nessuno"));
}

TEST_F(FrameDisponibilita, PrenotazioniENegative)
{
    Esegui(QStringLiteral("INSERT INTO LPRProgressivi (IdProdotto, IdMagazzino, QtaPrenotata, QtaPrenotataNoOrd) "
                          "VALUES ('DISP', 1, 2, 2);"));
    UtenteCorrente().Moduli.Add(QStringLiteral("SLPR"));
    TDlgAnDispParametri p = Parametri();
    p.FlPrenotazioni = true;
    ASSERT_TRUE(Analizza(QStringLiteral("DISP"), p));
    EXPECT_TRUE(Frame->grDati->Colonna(QStringLiteral("PrenotatoNoOrd"))->Visible);
    EXPECT_EQ(Visibili(), QStringList{QStringLiteral("2026/3#0=8")});

    // Only the negative records, in every view: O'K has 1 in stock and 3 committed in April.
    p = Parametri();
    p.FlDispNegative = true;
    ASSERT_TRUE(Analizza(QStringLiteral("O'K"), p));
    EXPECT_EQ(Frame->FILTRO_BASE, QStringLiteral("_Disponibile < 0 AND "));
    EXPECT_TRUE(Visibili().isEmpty());
    ClicNodo(QStringLiteral("2026/04"));
    EXPECT_EQ(Visibili(), QStringList{QStringLiteral("2026/4#0=-2")});
    Clic(Frame->btnAnalitico);
    EXPECT_EQ(Visibili(), QStringList{QStringLiteral("10/04=-2")});
}

TEST_F(FrameDisponibilita, VisteDettagliEPagine)
{
    ASSERT_TRUE(Analizza(QStringLiteral("DISP")));
    // The flat view: the days, their delivery date shown, the tree gone.
    Clic(Frame->btnAnalitico);
    EXPECT_EQ(Frame->TagVista(), 0);
    EXPECT_FALSE(Frame->pSinistra->isVisible());
    EXPECT_TRUE(Frame->grDati->Colonna(QStringLiteral("DataConsegna"))->Visible);
    EXPECT_EQ(Visibili(), (QStringList{"10/03=10", "15/04=6", "20/05=12"}));
    Fotografa(&Ospite, "disponibilita_analitica.png");

    // A double click on the stock opens nothing; on the commitment, its order.
    DoppioClic(Frame->grDati, 1, "Giacenza");
    EXPECT_EQ(Frame->KPageControl->currentWidget(), Frame->tsSintetico);
    EXPECT_FALSE(Frame->cdsDettaglio->Active());
    DoppioClic(Frame->grDati, 1, "ImpegnatoCli");
    ASSERT_EQ(Frame->KPageControl->currentWidget(), Frame->tsDettaglio);
    EXPECT_FALSE(Frame->pPulsanti->isEnabled());
    ASSERT_EQ(Frame->cdsDettaglio->RecordCount(), 1);
    EXPECT_EQ(Frame->cdsDettaglio->FieldByName(QStringLiteral("_RifDocumento"))->AsString(), QStringLiteral("Ordine C. OC-12"));
    EXPECT_EQ(Frame->cdsDettaglio->FieldByName(QStringLiteral("_TipoRecord"))->AsString(), QStringLiteral("Impegnato da clienti"));
    EXPECT_EQ(Frame->cdsDettaglio->FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Rossi Srl"));
    EXPECT_EQ(Frame->cdsDettaglio->FieldByName(QStringLiteral("Quantita"))->AsFloat(), 4);
    Fotografa(&Ospite, "disponibilita_dettagli.png");

    // The document of a supplier order goes through the menu choice.
    QString scelta;
    const auto salvato = ProcSceltaMenu;
    ProcSceltaMenu = [&](const QString &m, const QString &s) { scelta = m + QLatin1Char('|') + s; };
    Frame->KPageControl->setCurrentWidget(Frame->tsSintetico);
    DoppioClic(Frame->grDati, 2, "OrdinatoFor");
    ASSERT_EQ(Frame->KPageControl->currentWidget(), Frame->tsDettaglio);
    DoppioClic(Frame->grDettaglio, 0, "Quantita");
    ProcSceltaMenu = salvato;
    EXPECT_EQ(scelta, QStringLiteral("SORF|SORF0001F;8"));

    // Back to the analysis is allowed; from it the user cannot reach the details page.
    const int dettagli = Frame->KPageControl->indexOf(Frame->tsDettaglio);
    const int analisi = Frame->KPageControl->indexOf(Frame->tsSintetico);
    QTest::mouseClick(Frame->KPageControl->tabBar(), Qt::LeftButton, {},
                      Frame->KPageControl->tabBar()->tabRect(analisi).center());
    EXPECT_EQ(Frame->KPageControl->currentWidget(), Frame->tsSintetico);
    EXPECT_FALSE(Frame->KPageControl->isTabVisible(dettagli));
    EXPECT_TRUE(Frame->pPulsanti->isEnabled());
    Frame->KPageControl->setTabVisible(dettagli, true);
    EXPECT_FALSE(Frame->KPageControl->SelectPage(dettagli));
    EXPECT_EQ(Frame->KPageControl->currentWidget(), Frame->tsSintetico);

    // Back to the period view, rebuilt.
    Clic(Frame->btnAnalitico);
    EXPECT_EQ(Frame->TagVista(), 1);
    EXPECT_TRUE(Frame->pSinistra->isVisible());
    EXPECT_EQ(Visibili(), QStringList{QStringLiteral("2026/3#0=10")});

    // Positioned on a delivery date: the flat view, its switch hidden.
    Frame->AttivaAnalisiXConsegna(G(2026, 4, 1));
    EXPECT_FALSE(Frame->btnAnalitico->isVisible());
    EXPECT_EQ(QDateDaData(Frame->cdsDati->FieldByName(QStringLiteral("DataConsegna"))->AsDateTime()),
              QDate(2026, 4, 15));
}

TEST_F(FrameDisponibilita, TrovaEdEsporta)
{
    ASSERT_TRUE(Analizza(QStringLiteral("DISP")));
    const auto trova = [&](const char *testo) {
        Clic(Frame->btnTrova);
        EXPECT_TRUE(Frame->DialogoTrova && Frame->DialogoTrova->isVisible());
        Frame->DialogoTrova->edTesto->clear();
        QTest::keyClicks(Frame->DialogoTrova->edTesto, QString::fromUtf8(testo));
        Clic(Frame->DialogoTrova->btOk);
        return Frame->tvPeriodi->currentItem()->text(0);
    };
    EXPECT_EQ(trova("SETT"), QStringLiteral("Sett. 11/2"));
    EXPECT_EQ(trova("sett"), QStringLiteral("Sett. 16/3"));
    EXPECT_EQ(trova("sett"), QStringLiteral("Sett. 21/3"));
    EXPECT_EQ(trova("sett"), QStringLiteral("Sett. 11/2"));
    EXPECT_EQ(Messaggi(), QString());
    EXPECT_EQ(trova("2027"), QStringLiteral("Sett. 11/2"));
    EXPECT_EQ(Messaggi(), QStringLiteral("I:Impossibile trovare il valore specificato"));

    // Export: nothing in the period view; in the flat view with the product's column, hidden again after.
    Ui.Appunti.clear();
    Frame->mnuAppunti->trigger();
    EXPECT_TRUE(Ui.Appunti.isEmpty());
    Clic(Frame->btnAnalitico);
    Frame->mnuAppunti->trigger();
    EXPECT_TRUE(Ui.Appunti.startsWith(QStringLiteral("Prodotto\t"))) << Ui.Appunti.toStdString();
    EXPECT_EQ(Ui.Appunti.count(QStringLiteral("DISP")), 3);
    EXPECT_FALSE(Frame->grDati->Colonna(QStringLiteral("IdProdotto"))->Visible);
    EXPECT_TRUE(Frame->window()->updatesEnabled());
}

} // namespace
