// The multiple selection and the report parameter dialogs, the in-form panel and the progress
// manager.

#include "azienda_dialoghi.h"
#include "data/query.h"
#include "ui/controls/edit_k.h"
#include "ui/controls/pannelli.h"
#include "ui/forms/multi_sel.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/rpt_param.h"
#include "ui/forms/xpanel.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
TEST(RptParam, OrderByClause)
{
    const QStringList campi = {QStringLiteral("IdCausale"), QStringLiteral("DsCausale")};
    // Order 0 gives the index fields alone, a higher one puts DsCausale ahead of them, and a
    // negative one gives no clause. An index such as FlTipo;IdCausale is split at the semicolon,
    // and the prefix, if there is one, goes before each name. With neither an index nor an ID
    // field, as in the last row, the clause is empty.
    const struct {
        int orderBy;
        const char *indice;
        QStringList campi;
        const char *prefisso;
        const char *atteso;
    } casi[] = {
        {1, "IdCausale", campi, "a", "ORDER BY a.DsCausale,a.IdCausale"},
        {0, "IdCausale", campi, "a", "ORDER BY a.IdCausale"},
        {-1, "IdCausale", campi, "a", ""},
        {2, "FlTipo;IdCausale", campi, "", "ORDER BY DsCausale,FlTipo,IdCausale"},
        // No index: the first field beginning with "ID", in any case.
        {0, "", {"Codice", "idZona", "DsZona"}, "", "ORDER BY idZona"},
        {1, "", {"Codice", "Nome"}, "t", ""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.atteso);
        EXPECT_EQ(ClausolaOrderBy(c.orderBy, QString::fromLatin1(c.indice), c.campi, QString::fromLatin1(c.prefisso)),
                  QString::fromLatin1(c.atteso));
    }
}

TEST(RptParam, TypedCodesReachTheQueryOnlyAsLiterals)
{
    const QString testo = QStringLiteral("SELECT C.IdCausale, C.DsCausale AS [Descrizione] FROM Causali C WHERE "
                                         "C.IdCausale = [Parametro]");
    // The placeholder [Parametro] is 11 characters long, so the base ends just after "= " and each
    // row adds only the literal it expects.
    const QString base = testo.left(testo.size() - 11);
    // A text code becomes one N'...' literal with its quotes doubled, so x' OR '1'='1 stays a
    // single value. A numeric code goes in without quotes and must be a number as a whole: 12,5 is
    // written 12.5, while 12x gives no query, and neither does 1e999, which is too large for a
    // double.
    const struct {
        bool numerica;
        QString codice;
        QString atteso;  // empty: no query
    } casi[] = {
        {false, QStringLiteral("FT"), base + QStringLiteral("N'FT'")},
        {false, QStringLiteral("x' OR '1'='1"), base + QStringLiteral("N'x'' OR ''1''=''1'")},
        {false, QStringLiteral("]; DELETE FROM Causali; --"), base + QStringLiteral("N']; DELETE FROM Causali; --'")},
        {true, QStringLiteral("12"), base + QStringLiteral("12")},
        {true, QStringLiteral("12,5"), base + QStringLiteral("12.5")},
        {true, QStringLiteral("12x"), QString()},
        {true, QStringLiteral("1; DELETE FROM Zone"), QString()},
        {true, QStringLiteral("1e999"), QString()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.codice.toStdString());
        EXPECT_EQ(SQLDescrizioneCodice(testo, c.numerica, c.codice), c.atteso);
    }
    // Only the placeholder the query ends with is the code's place.
    EXPECT_EQ(SQLDescrizioneCodice(QStringLiteral("SELECT [Parametro] FROM T WHERE X = [Parametro]"), false,
                                   QStringLiteral("a")),
              QStringLiteral("SELECT [Parametro] FROM T WHERE X = N'a'"));
    // One space after the placeholder is enough for the text not to end with it, and the result is
    // empty instead of a query with the mark left in.
    EXPECT_EQ(SQLDescrizioneCodice(QStringLiteral("SELECT A FROM T WHERE X = [Parametro] "), false, QStringLiteral("a")),
              QString());
    // A condition joins before the code, whatever WHERE the descriptor's own text holds.
    EXPECT_EQ(SQLDescrizioneCodice(QStringLiteral("SELECT A, (SELECT B FROM U WHERE U.A = T.A) FROM T "
                                                  "WHERE X = [Parametro]"),
                                   false, QStringLiteral("a'"), QStringLiteral("Tipo = 'CL' OR Tipo = 'CP'")),
              QStringLiteral("SELECT A, (SELECT B FROM U WHERE U.A = T.A) FROM T WHERE (Tipo = 'CL' OR "
                             "Tipo = 'CP') AND X = N'a'''"));
}

TEST(RptParam, TroncaTesto)
{
    // Each character counts as 10, and a text must be narrower than the width, not equal to it. So
    // abc, 30 wide, fits in 40 but not in 30, where even the three dots are too wide. In 60, ab...
    // takes 50 and fits, while abc... would take exactly 60.
    const auto misura = [](const QString &t) { return int(t.size()) * 10; };
    EXPECT_EQ(TroncaTestoCon(30, QStringLiteral("abc"), misura), QString());
    EXPECT_EQ(TroncaTestoCon(40, QStringLiteral("abc"), misura), QStringLiteral("abc"));
    EXPECT_EQ(TroncaTestoCon(60, QStringLiteral("abcdef"), misura), QStringLiteral("ab..."));
}

// Members are built in the order declared, and the table needs the company to exist already.
// Destruction runs the other way, so the dialog goes before the table it searches and the table
// before its database.
struct DialogoRpt {
    AziendaDialoghi azienda;
    std::unique_ptr<TXTable> tabella;
    std::unique_ptr<TFdlgRptParam> d;
    TRPTParams p;
    DialogoRpt(const QString &nomeTabella, const QString &campo)
        : tabella(azienda.Tabella(nomeTabella)), d(CreaDialogo<TFdlgRptParam>(nullptr))
    {
        // Has to come before the two assignments below, which are made on top of the initial
        // values.
        InizializzaRPTParams(p);
        p.DSRicerca = tabella.get();
        p.NCRicerca = campo;
    }
    // The SQL is held as lines; joining them with a space lets a test compare the last lookup as
    // one string.
    QString UltimoSQL() const { return d->qTemp->SQL().join(QLatin1Char(' ')); }
};

TEST(RptParam, DescribesCodesAndBuildsTheOrdering)
{
    UiScriptata ui;
    DialogoRpt f(QStringLiteral("Causali"), QStringLiteral("IdCausale"));
    f.p.Titolo = QStringLiteral("Stampa causali");
    f.p.Da = QStringLiteral("FT");
    f.p.A = QStringLiteral("x' OR '1'='1");
    f.p.OrderBy = 1;
    f.p.OrderByPrefisso = QStringLiteral("a");
    f.d->Prepara(f.p);
    EXPECT_EQ(f.d->windowTitle(), QStringLiteral("Stampa causali"));
    // The dialog has not been shown yet, so isVisible would be false for every child; isHidden
    // tells which panels were hidden on purpose.
    EXPECT_TRUE(f.d->CTipoStampa->isHidden());
    EXPECT_FALSE(f.d->COrdinamento->isHidden());
    EXPECT_EQ(f.d->cbOrdinamento->currentText(), QStringLiteral("Descrizione"));
    EXPECT_EQ(f.d->dsDaCodice->text(), QStringLiteral("Fattura"));
    // The hostile code is looked up as a code, finds nothing and changes no statement.
    EXPECT_EQ(f.d->dsACodice->text(), QString());
    // Prepara describes the first code and then the second, so the query left in qTemp is the one
    // for A.
    EXPECT_EQ(f.UltimoSQL(), QStringLiteral("SELECT C.IdCausale, C.DsCausale AS [Descrizione causale] FROM Causali C "
                                            "WHERE C.IdCausale = N'x'' OR ''1''=''1'"));
    f.d->show();
    f.d->activateWindow();
    // Focus changes reach the fields only in an active window, and the steps below depend on them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.d.get()));
    f.d->edACodice->setFocus();
    f.d->edACodice->setText(QStringLiteral("O'K"));
    // Takes the focus away from edACodice, as when a user moves on, before its new description is
    // read.
    f.d->edDaCodice->setFocus();
    EXPECT_EQ(f.d->dsACodice->text(), QStringLiteral("Con apostrofo"));
    QTest::mouseClick(f.d->btOk, Qt::LeftButton);
    EXPECT_EQ(f.d->result(), QDialog::Accepted);
    f.d->Restituisci(f.p);
    // The code comes back as typed: doubling the quote belongs to the query alone.
    EXPECT_EQ(f.p.A, QStringLiteral("O'K"));
    EXPECT_EQ(f.p.OrderBy, 1);
    EXPECT_EQ(f.p.OrderByString, QStringLiteral("ORDER BY a.DsCausale,a.IdCausale"));
}

TEST(RptParam, NumericCodesAreCheckedBeforeClosing)
{
    UiScriptata ui;
    DialogoRpt f(QStringLiteral("Zone"), QStringLiteral("IdZona"));
    f.p.Da = QStringLiteral("12");
    f.d->Prepara(f.p);
    EXPECT_TRUE(f.d->Numerica);
    EXPECT_EQ(f.d->dsDaCodice->text(), QStringLiteral("Nord"));
    // The numeric code stands bare in the query, 12 and not N'12'.
    EXPECT_TRUE(f.UltimoSQL().endsWith(QStringLiteral("WHERE IdZona = 12")));
    // Only the code range: the buttons follow the code panel.
    EXPECT_TRUE(f.d->CTipoStampa->isHidden());
    EXPECT_TRUE(f.d->COrdinamento->isHidden());
    // The button's top comes to 77 and the dialog's height to 110, so any panel left showing above
    // the buttons would break both sums.
    EXPECT_EQ(f.d->btOk->y(), 65 + 10 + 2);
    EXPECT_EQ(f.d->height(), 65 + 10 + 2 + 25 + 8);
    f.d->show();
    f.d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.d.get()));
    f.d->edDaCodice->setText(QStringLiteral("12x"));
    f.d->edACodice->setFocus();
    QTest::mouseClick(f.d->btOk, Qt::LeftButton);
    // A refused code keeps the dialog open, gives one message and brings the focus back to the
    // faulty field. The old description stays, since 12x led to no new one.
    EXPECT_TRUE(f.d->isVisible());
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Il campo 'Da Codice' deve contenere un valore numerico!"));
    EXPECT_EQ(QApplication::focusWidget(), f.d->edDaCodice);
    EXPECT_EQ(f.d->dsDaCodice->text(), QStringLiteral("Nord"));
    f.d->edDaCodice->setText(QStringLiteral("7"));
    QTest::mouseClick(f.d->btOk, Qt::LeftButton);
    EXPECT_FALSE(f.d->isVisible());
    f.d->Restituisci(f.p);
    EXPECT_EQ(f.p.Da, QStringLiteral("7"));
    // No ordering was on offer in this dialog, so no clause is returned.
    EXPECT_EQ(f.p.OrderByString, QString());
}

TEST(RptParam, CodeSearchesFollowThePrintKindChosen)
{
    UiScriptata ui;
    DialogoRpt f(QStringLiteral("Conti"), QStringLiteral("IdConto"));
    // Only the part after the bar, Conti, ends up as the descriptor of the search.
    f.p.DescrittoreRicerca = QStringLiteral("PROVA|Conti");
    f.p.TipoStampaDSC = QStringLiteral("Clienti;Fornitori");
    f.p.TipoStampa = 0;
    // Receives the position of the chosen print kind: 1 restricts the search to suppliers (FO),
    // anything else to customers (CL).
    f.p.CondizioneRicerca = [](int tipo) {
        return tipo == 1 ? QStringLiteral("A.IdContoTp = 'FO'") : QStringLiteral("A.IdContoTp = 'CL'");
    };
    f.p.Da = QStringLiteral("001");
    f.p.A = QStringLiteral("002");
    f.d->Prepara(f.p);
    EXPECT_EQ(f.d->edDaCodice->Ricerca()->Descrittore, QStringLiteral("Conti"));
    EXPECT_EQ(f.d->edDaCodice->Ricerca()->Tipo, trLookUp);
    // Code 001 exists under both kinds; the condition for kind 0 is what makes this the customer.
    EXPECT_EQ(f.d->dsDaCodice->text(), QStringLiteral("Cliente uno"));
    EXPECT_EQ(f.d->dsACodice->text(), QStringLiteral("Cliente due"));

    QStringList condizioni;
    // Takes the place of the search window: it notes the descriptor, field and condition it was
    // called with, then answers as if the user had picked 001.
    ProcApriRicercaValori = [&](QWidget *, TRicerca &r, const QString &campo, int, QStringList *ret,
                                const QString &w, QString &valore) {
        condizioni << r.Descrittore + QLatin1Char('|') + campo + QLatin1Char('|') + w;
        *ret = QStringList{QStringLiteral("IdConto=001"), QStringLiteral("RagioneSociale=Fornitore uno")};
        valore = QStringLiteral("001");
        return true;
    };
    f.d->show();
    f.d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.d.get()));
    // Another kind: the codes are described again under it, one it lacks left without a name.
    f.d->cbTipoStampa->setFocus();
    // End selects the last kind, Fornitori. Account 002 exists only as CL, so its description
    // becomes empty while 001 changes name.
    QTest::keyClick(f.d->cbTipoStampa, Qt::Key_End);
    EXPECT_EQ(f.d->cbTipoStampa->currentIndex(), 1);
    EXPECT_EQ(f.d->dsDaCodice->text(), QStringLiteral("Fornitore uno"));
    EXPECT_EQ(f.d->dsACodice->text(), QString());
    f.d->edDaCodice->setFocus();
    QTest::keyClick(f.d->edDaCodice, Qt::Key_F9);
    // Goes back to kind 0 between the two searches, so the second must be given the CL condition
    // and not the one in force at the first.
    QTest::keyClick(f.d->cbTipoStampa, Qt::Key_Home);
    f.d->edACodice->setFocus();
    QTest::keyClick(f.d->edACodice, Qt::Key_F9);
    // The hook is global and refers to the local list condizioni, so it must not stay in place
    // after this test.
    ProcApriRicercaValori = nullptr;
    EXPECT_EQ(condizioni, (QStringList{QStringLiteral("Conti|IdConto|A.IdContoTp = 'FO'"),
                                       QStringLiteral("Conti|IdConto|A.IdContoTp = 'CL'")}));
    EXPECT_EQ(f.d->dsDaCodice->text(), QStringLiteral("Cliente uno"));
    f.d->reject();
}

TEST(MultiSel, QuotedKeysRoundTrip)
{
    EXPECT_EQ(ChiaveQuotata(QStringLiteral("O'K")), QStringLiteral("'O''K'"));
    // The quotes are undone while the list is split, so the doubled one in 'O''K' is part of the
    // key and does not end it.
    EXPECT_EQ(ChiaviSelezionate(QStringLiteral("'A', 'O''K', 'B'")),
              (QSet<QString>{QStringLiteral("A"), QStringLiteral("O'K"), QStringLiteral("B")}));
    // A key inside another's quotes is not ticked by a text match.
    EXPECT_FALSE(ChiaviSelezionate(QStringLiteral("'O''A'")).contains(QStringLiteral("A")));
    EXPECT_TRUE(ChiaviSelezionate(QString()).isEmpty());
}

TEST(MultiSel, TicksThePreviousSelectionAndReturnsTheTickedKeys)
{
    AziendaDialoghi azienda;
    std::unique_ptr<TFDlgMultiSel> d(CreaDialogo<TFDlgMultiSel>(nullptr));
    TParametriMultiSel p;
    p.ListaElementiSelezione = QStringLiteral("'FT', 'O''K'");
    // Empties the list in p, yet FT and O'K are found ticked further down: the dialog keeps the
    // earlier selection itself. It has to be called before the other fields of p are filled in.
    d->InitParametri(p);
    EXPECT_TRUE(p.ListaElementiSelezione.isEmpty());
    p.Titolo = QStringLiteral("Causali");
    p.Chiave = QStringLiteral("IdCausale");
    p.NomeTabella = QStringLiteral("Causali");
    p.NumCampi = 2;
    p.Campi[0] = {QStringLiteral("IdCausale"), QStringLiteral("Codice"), 60};
    p.Campi[1] = {QStringLiteral("DsCausale"), QStringLiteral("Descrizione"), 200};
    // The columns follow the order of Campi, and the rows are sorted by Chiave.
    EXPECT_EQ(SQLMultiSel(p), QStringLiteral("SELECT IdCausale, DsCausale FROM Causali ORDER BY IdCausale"));
    ASSERT_TRUE(d->InitForm(p));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Selezione manuale multipla - Causali"));
    ASSERT_EQ(d->lvSelezione->topLevelItemCount(), 3);
    EXPECT_EQ(d->lvSelezione->headerItem()->text(1), QStringLiteral("Descrizione"));
    EXPECT_EQ(d->lvSelezione->topLevelItem(0)->text(1), QStringLiteral("Fattura"));
    // Sorted by code the rows are FT, NC and O'K, so the earlier selection ticks the first and the
    // third.
    EXPECT_EQ(d->lvSelezione->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(d->lvSelezione->topLevelItem(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(d->lvSelezione->topLevelItem(2)->checkState(0), Qt::Checked);
    EXPECT_TRUE(d->GetListaElementi(p));
    // The list comes out in the same quoted form in which it went in, so it can serve as the next
    // previous selection.
    EXPECT_EQ(p.ListaElementiSelezione, QStringLiteral("'FT', 'O''K'"));
    EXPECT_EQ(p.NumElementiSelezione, 2);

    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    d->lvSelezione->setFocus();
    // F11 ticks all three rows and Ctrl+F11 clears them. With nothing ticked GetListaElementi
    // returns false, and it also resets the list and the count instead of leaving the old ones.
    QTest::keyClick(d->lvSelezione, Qt::Key_F11);
    EXPECT_TRUE(d->GetListaElementi(p));
    EXPECT_EQ(p.NumElementiSelezione, 3);
    QTest::keyClick(d->lvSelezione, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_FALSE(d->GetListaElementi(p));
    EXPECT_EQ(p.ListaElementiSelezione, QString());
    EXPECT_EQ(p.NumElementiSelezione, 0);
}

TEST(TXPanel, EscAndF10CloseAsTheirSwitchesSay)
{
    QWidget form;
    form.resize(400, 300);
    auto *fuori = new QLineEdit(&form);
    auto *pannello = new TXPanel(&form);
    pannello->resize(200, 80);
    pannello->Titolo = QStringLiteral("Dettaglio");
    auto *dentro = new QLineEdit(pannello);
    dentro->setGeometry(10, 10, 100, 22);
    QList<bool> chiusure;
    // Records how each closing ended: Esc passes false and F10 passes true.
    pannello->OnDisattiva = [&chiusure](QObject *, bool salva) { chiusure << salva; };
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The focus is put outside first, because closing the panel is expected to give it back to
    // this field.
    fuori->setFocus();

    pannello->UsaF10 = false;
    pannello->Attiva();
    ASSERT_TRUE(pannello->Attivo());
    EXPECT_EQ(pannello->LabelTitolo->text(), QStringLiteral("Dettaglio"));
    EXPECT_EQ(QApplication::focusWidget(), dentro);
    QTest::keyClick(dentro, Qt::Key_F10);
    EXPECT_TRUE(pannello->Attivo());
    QTest::keyClick(dentro, Qt::Key_Escape);
    EXPECT_FALSE(pannello->Attivo());
    // After closing, the panel must again be a child of the form, which also owns and deletes it.
    EXPECT_EQ(pannello->parentWidget(), &form);
    EXPECT_EQ(QApplication::focusWidget(), fuori);

    // The switches are now reversed, so each key is tried both enabled and disabled; the panel is
    // also activated a second time after a full closing.
    pannello->UsaF10 = true;
    pannello->UsaESC = false;
    pannello->Attiva();
    QTest::keyClick(dentro, Qt::Key_Escape);
    EXPECT_TRUE(pannello->Attivo());
    QTest::keyClick(dentro, Qt::Key_F10);
    EXPECT_FALSE(pannello->Attivo());
    EXPECT_EQ(chiusure, (QList<bool>{false, true}));
}

TEST(TXPanel, DraggedByItsTitleInsideTheForm)
{
    QWidget form;
    form.resize(400, 300);
    auto *pannello = new TXPanel(&form);
    pannello->resize(200, 80);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    pannello->Attiva();
    // The frame around the panel is what moves, so it is fetched after Attiva and its position is
    // the one compared.
    TXPanelMoving *cornice = pannello->PanelParent;
    ASSERT_TRUE(cornice);
    const QPoint prima = cornice->pos();
    QTest::mousePress(pannello->LabelTitolo, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // From (5, 5) to (25, 15) the pointer travels 20 across and 10 down, and the frame must move
    // by the same amount. The points are relative to the label, which travels with the frame.
    QTest::mouseMove(pannello->LabelTitolo, QPoint(25, 15));
    EXPECT_EQ(cornice->pos(), prima + QPoint(20, 10));
    // Far beyond the form's corner: it stops at the edge.
    QTest::mouseMove(pannello->LabelTitolo, QPoint(-1000, -1000));
    EXPECT_EQ(cornice->pos(), QPoint(0, 0));
    QTest::mouseRelease(pannello->LabelTitolo, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    pannello->Disattiva(false);
}

TEST(TXProgressManager, StopsATerminatedRun)
{
    TXProgressManager m;
    m.FGestioneTerminato = true;
    m.SetInEsecuzione(true);
    m.SetTesto(QStringLiteral("Elaborazione"));
    // Set after SetInEsecuzione(true), because starting a run clears this flag.
    m.FTerminato = true;
    try {
        m.AvanzaProgressBar();
        FAIL() << "nessuna interruzione";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Esecuzione terminata dall'utente."));
    }
    m.FTerminatoRaiseText = QStringLiteral("Basta");
    // The flag survives the first exception, so the next call on the same run is stopped as well.
    EXPECT_THROW(m.SetSubTesto(QStringLiteral("...")), EXError);
    // A new run starts clean.
    m.SetInEsecuzione(true);
    EXPECT_NO_THROW(m.SetTesto(QStringLiteral("Di nuovo")));
    TXProgressManager copia;
    // The object it is called on is the one filled in: copia takes the text and the switch from m.
    copia.CreateClone(m);
    EXPECT_EQ(copia.Testo(), QStringLiteral("Di nuovo"));
    EXPECT_TRUE(copia.FGestioneTerminato);
}
}  // namespace
