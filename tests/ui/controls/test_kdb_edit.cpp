#include "base/errori.h"
#include "eccezioni_raccolte.h"
#include "base/formato.h"
#include "azienda_articoli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui_scriptata.h"
#include "stampa_qt.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct RicercaRegistrata {
    QString campo;
    QString testo;
    QString parametri;
    int ordine;
    TTipoRicerca tipo;
};

// A window with edits bound to the articles of a temporary company; the process-wide hooks record
// what the controls ask of the main window and of the later services.
class EditProva : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProcBeep = [this] { ++beep; };
        ProcGestioneEccezioni = RaccogliEccezioni(errori);
        ProcKHint = [this](const QString &h) { hint << h; };
        ProcAbilitaPulsanti = [this](const TPulsantiControllo &p) { pulsanti << p; };
        ProcRicercaControllo = [this](QWidget *, TRicerca &r, TField *campo, const QString &parametri,
                                      const QString &testo, int ordine, const TRicercaEvent &) {
            ricerche.append({campo ? campo->FieldName() : QString(), testo, parametri, ordine, r.Tipo});
            return sceltaRicerca;
        };
        tabella = azienda.Articoli();
        sorgente.SetDataSet(tabella.get());
        tabella->Open();
        finestra.resize(400, 300);
    }

    void TearDown() override
    {
        finestra.close();
        ProcBeep = nullptr;
        ProcGestioneEccezioni = nullptr;
        ProcKHint = nullptr;
        ProcAbilitaPulsanti = nullptr;
        ProcRicercaControllo = nullptr;
        ProcSceltaMenu = nullptr;
        ProcIsActiveNavigation = nullptr;
        ProcNavigate = nullptr;
        ProcApriPostIN = nullptr;
        ProcChiudiPostIN = nullptr;
        ProcMostraMiniHelp = nullptr;
        ProcRicercaEstesa = nullptr;
        TipoFocus = 0;
        TipoRicerca = 0;
        RicercaConTipo = false;
        UsaRicercaEstesa = false;
        RecordCTRLK = TkRecordCTRLK();
    }

    TKDBEdit *Edit(const char *campo, int y)
    {
        auto *e = new TKDBEdit(&finestra);
        e->setObjectName(QString::fromLatin1(campo));
        e->SetDataSource(&sorgente);
        e->SetDataField(QString::fromLatin1(campo));
        e->setGeometry(10, y, 200, 22);
        return e;
    }

    void Mostra(QWidget *fuoco)
    {
        finestra.show();
        QApplication::setActiveWindow(&finestra);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&finestra));
        fuoco->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    TField *Campo(const char *nome) { return tabella->FieldByName(QString::fromLatin1(nome)); }

    UiScriptata ui;
    AziendaArticoli azienda;
    std::unique_ptr<TXTable> tabella;
    TDataSource sorgente;
    QWidget finestra;
    int beep = 0;
    QStringList errori;
    QStringList hint;
    QList<TPulsantiControllo> pulsanti;
    QList<RicercaRegistrata> ricerche;
    bool sceltaRicerca = true;
};
}  // namespace

TEST_F(EditProva, TestoVisualizzatoEDiModificaSolaLetturaFinoAlPrimoTastoEdEscRipristina)
{
    auto *descrizione = Edit("Descrizione", 10);
    auto *prezzo = Edit("Prezzo", 40);
    prezzo->SetFormato(fnValoreIT);  // the dictionary's code 7 wins: foreign-currency price
    Mostra(descrizione);
    EXPECT_EQ(prezzo->Formato(), fnPrezzoES);
    EXPECT_EQ(prezzo->text(), QStringLiteral("1.234,500"));
    EXPECT_TRUE(descrizione->isReadOnly());

    QTest::keyClick(descrizione, Qt::Key_End);
    QTest::keyClicks(descrizione, QStringLiteral("x"));
    EXPECT_EQ(tabella->State(), dsEdit);
    EXPECT_FALSE(descrizione->isReadOnly());
    EXPECT_EQ(descrizione->text(), QStringLiteral("Vite M6x"));
    QTest::keyClick(descrizione, Qt::Key_Escape);
    EXPECT_EQ(descrizione->text(), QStringLiteral("Vite M6"));
    tabella->Cancel();

    // The edit text while focused; a refused character beeps and starts nothing; "." is the
    // locale's decimal comma; leaving writes and shows the display text again.
    prezzo->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(prezzo->text(), QStringLiteral("1234,500"));
    QTest::keyClicks(prezzo, QStringLiteral("a"));
    EXPECT_EQ(beep, 1);
    EXPECT_EQ(tabella->State(), dsBrowse);
    prezzo->selectAll();
    QTest::keyClicks(prezzo, QStringLiteral("2.5"));
    EXPECT_EQ(prezzo->text(), QStringLiteral("2,5"));
    descrizione->setFocus(Qt::TabFocusReason);
    EXPECT_DOUBLE_EQ(Campo("Prezzo")->AsFloat(), 2.5);
    EXPECT_EQ(prezzo->text(), QStringLiteral("2,500"));
    tabella->Post();

    // Ctrl+0 types three zeros as keystrokes: they too start the edit.
    prezzo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(prezzo, Qt::Key_End);
    QTest::keyClick(prezzo, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(prezzo->text(), QStringLiteral("2,500000"));
    EXPECT_EQ(tabella->State(), dsEdit);
    tabella->Cancel();

    // Without AutoEdit a read-only box stays so.
    sorgente.AutoEdit = false;
    QTest::keyClicks(descrizione, QStringLiteral("y"));
    EXPECT_EQ(tabella->State(), dsBrowse);
    EXPECT_EQ(descrizione->text(), QStringLiteral("Vite M6"));
}

TEST_F(EditProva, DecimaliSoloPerLeValuteEstere)
{
    auto *prezzo = Edit("Prezzo", 10);
    auto *numero = Edit("Numero", 40);
    Mostra(numero);
    prezzo->SetDecimali(1);  // fnPrezzoES from the dictionary
    numero->SetDecimali(2);  // fnIntero from the dictionary: no
    auto *p = static_cast<TNumericField *>(Campo("Prezzo"));
    auto *n = static_cast<TNumericField *>(Campo("Numero"));
    EXPECT_EQ(p->DisplayFormat(), QStringLiteral("#,##0.0"));
    EXPECT_EQ(p->EditFormat(), QStringLiteral("#.#"));
    EXPECT_EQ(prezzo->text(), QStringLiteral("1.234,5"));
    EXPECT_EQ(n->DisplayFormat(), QStringLiteral("#,##0"));
    prezzo->SetDecimali(0);
    EXPECT_EQ(p->DisplayFormat(), QStringLiteral("#,##0"));
    EXPECT_EQ(p->EditFormat(), QStringLiteral("#"));
    prezzo->SetDecimali(-1);
    EXPECT_EQ(p->DisplayFormat(), Formati().GetDisplay(fnPrezzoES));
}

TEST_F(EditProva, CompletamentoDelleDate)
{
    auto *data = Edit("DataIns", 10);
    auto *altro = Edit("Descrizione", 40);
    Mostra(data);
    data->selectAll();
    QTest::keyClicks(data, QStringLiteral("15032024"));
    altro->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(QDateDaData(Campo("DataIns")->AsDateTime()), QDate(2024, 3, 15));
    EXPECT_TRUE(errori.isEmpty()) << errori.join(QLatin1Char('\n')).toStdString();

    data->setFocus(Qt::TabFocusReason);
    data->selectAll();
    QTest::keyClicks(data, QStringLiteral("12345"));
    altro->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(errori, QStringList{QStringLiteral("Could not parse SQL TimeStamp string")});
    EXPECT_TRUE(data->hasFocus());
    EXPECT_EQ(data->selectedText(), QStringLiteral("12345"));
    EXPECT_EQ(QDateDaData(Campo("DataIns")->AsDateTime()), QDate(2024, 3, 15));
    tabella->Cancel();
}

TEST_F(EditProva, RicercheDaTastieraOrdineEStatiCheSuonano)
{
    auto *codice = Edit("IdArticolo", 10);      // position search from the dictionary
    auto *categoria = Edit("IdCategoria", 40);  // lookup search from the dictionary
    auto *descrizione = Edit("Descrizione", 70);
    Mostra(categoria);
    EXPECT_EQ(codice->Ricerca()->Tipo, trPosizione);
    EXPECT_EQ(categoria->Ricerca()->Tipo, trLookUp);
    EXPECT_EQ(categoria->Ricerca()->Colonna, 2);
    EXPECT_EQ(categoria->Ricerca()->Descrittore, QStringLiteral("Categorie|Categorie"));
    EXPECT_EQ(categoria->Ricerca()->AssocCampi(), QStringList{QStringLiteral("Descrizione=DsCategoria")});

    // The order is -1 until the start-up switch is on; then the preferred one, Ctrl+F9 the other.
    QTest::keyClick(categoria, Qt::Key_F9);
    RicercaConTipo = true;
    QTest::keyClick(categoria, Qt::Key_F9);
    QTest::keyClick(categoria, Qt::Key_F9, Qt::ControlModifier);
    TipoRicerca = 1;
    QTest::keyClick(categoria, Qt::Key_F9);
    QTest::keyClick(categoria, Qt::Key_F9, Qt::ControlModifier);
    QTest::keyClick(categoria, Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);  // no command
    ASSERT_EQ(ricerche.size(), 5);
    EXPECT_EQ(ricerche[0].ordine, -1);
    EXPECT_EQ(ricerche[1].ordine, 0);
    EXPECT_EQ(ricerche[2].ordine, 1);
    EXPECT_EQ(ricerche[3].ordine, 1);
    EXPECT_EQ(ricerche[4].ordine, 0);
    EXPECT_EQ(ricerche[0].campo, QStringLiteral("IdCategoria"));
    EXPECT_EQ(ricerche[0].testo, QStringLiteral("VIT"));

    // The four states that only beep.
    ricerche.clear();
    tabella->Edit();
    QTest::keyClick(codice, Qt::Key_F9);  // position search while editing
    tabella->Cancel();
    sorgente.AutoEdit = false;
    QTest::keyClick(categoria, Qt::Key_F9);  // lookup without AutoEdit while browsing
    sorgente.AutoEdit = true;
    tabella->SetReadOnly(true);
    QTest::keyClick(categoria, Qt::Key_F9);  // lookup on a dataset that cannot change
    tabella->SetReadOnly(false);
    categoria->SetReadOnly(true);
    categoria->EseguiRicerca(0);  // lookup on a read-only control
    categoria->SetReadOnly(false);
    EXPECT_EQ(beep, 4);
    EXPECT_TRUE(ricerche.isEmpty());
    // A search of a later layer that is not there yet only beeps too.
    ProcRicercaControllo = nullptr;
    QTest::keyClick(codice, Qt::Key_F9);
    EXPECT_EQ(beep, 5);

    // Events of the outcome; an error of the search reaches the caller after the cancel event.
    int fine = 0, annullate = 0;
    categoria->OnEndRicerca = [&](QObject *) { ++fine; };
    categoria->OnCancelRicerca = [&](QObject *) { ++annullate; };
    ProcRicercaControllo = [&](QWidget *, TRicerca &, TField *, const QString &, const QString &, int,
                               const TRicercaEvent &) { return sceltaRicerca; };
    categoria->EseguiRicerca(0);
    sceltaRicerca = false;
    categoria->EseguiRicerca(0);
    ProcRicercaControllo = [](QWidget *, TRicerca &, TField *, const QString &, const QString &, int,
                              const TRicercaEvent &) -> bool { throw EXError(QStringLiteral("Descrittore errato")); };
    EXPECT_THROW(categoria->EseguiRicerca(0), EXError);
    EXPECT_EQ(fine, 1);
    EXPECT_EQ(annullate, 2);
    // From the keyboard the same error goes to the application's handler.
    QTest::keyClick(categoria, Qt::Key_F9);
    EXPECT_EQ(errori, QStringList{QStringLiteral("Descrittore errato")});
    EXPECT_FALSE(descrizione->Ricerca()->Tipo != trNessuna);
}

TEST_F(EditProva, RicercaPropriaDellaFormAlPostoDiQuellaDelControllo)
{
    auto *categoria = Edit("IdCategoria", 40);
    Mostra(categoria);
    // The form's search runs without the later layer's, with the order asked, and the service is
    // never called.
    ProcRicercaControllo = nullptr;
    QList<int> ordini;
    bool scelta = true;
    categoria->RicercaPropria = [&](TKDBEdit &e, int ordine) {
        EXPECT_EQ(&e, categoria);
        ordini << ordine;
        if (scelta) {
            if (tabella->State() == dsBrowse)
                tabella->Edit();
            Campo("IdCategoria")->SetAsString(QStringLiteral("DAD"));
        }
        return scelta;
    };
    int fine = 0, annullate = 0;
    categoria->OnEndRicerca = [&](QObject *) { ++fine; };
    categoria->OnCancelRicerca = [&](QObject *) { ++annullate; };
    RicercaConTipo = true;
    QTest::keyClick(categoria, Qt::Key_F9);
    QTest::mouseDClick(categoria, Qt::LeftButton);
    scelta = false;
    QTest::keyClick(categoria, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(ordini, (QList<int>{0, 0, 1}));
    EXPECT_EQ(fine, 2);
    EXPECT_EQ(annullate, 1);
    EXPECT_EQ(Campo("IdCategoria")->AsString(), QStringLiteral("DAD"));
    EXPECT_TRUE(ricerche.isEmpty());
    // The control's state still decides first: a dataset that cannot change only beeps.
    tabella->Cancel();
    tabella->SetReadOnly(true);
    QTest::keyClick(categoria, Qt::Key_F9);
    EXPECT_EQ(beep, 1);
    EXPECT_EQ(ordini.size(), 3);
    EXPECT_TRUE(errori.isEmpty()) << errori.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EditProva, ManutenzioneConCtrlWERecordCTRLKPulitoAncheSeLaSceltaFallisce)
{
    auto *categoria = Edit("IdCategoria", 10);  // maintenance choice from the dictionary
    auto *descrizione = Edit("Descrizione", 40);
    Mostra(categoria);
    EXPECT_EQ(categoria->ManutenzioneS(), QStringLiteral("bbas0026f"));

    // Unassigned main-window entry: the message, through the application's handler.
    QTest::keyClick(categoria, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(errori, QStringList{QStringLiteral("Evento 'OnSceltaMenu' non assegnato!")});

    QStringList scelte;
    QVariant idDurante;
    bool flagDurante = false;
    ProcSceltaMenu = [&](const QString &modulo, const QString &scelta) {
        scelte << modulo + QLatin1Char('|') + scelta;
        idDurante = RecordCTRLK.Id;
        flagDurante = RecordCTRLK.Flag;
    };
    QTest::keyClick(categoria, Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(scelte, QStringList{QStringLiteral("bbas|bbas0026f")});
    EXPECT_EQ(idDurante.toString(), QStringLiteral("VIT"));
    EXPECT_TRUE(flagDurante);
    EXPECT_FALSE(RecordCTRLK.Flag);
    EXPECT_FALSE(RecordCTRLK.Id.isValid());

    // A choice that fails leaves no stale key for the next form.
    ProcSceltaMenu = [](const QString &, const QString &) { throw EXError(QStringLiteral("Scelta non consentita")); };
    EXPECT_THROW(EseguiEventoInterno(categoria, 3), EXError);  // a direct call: to the caller
    EXPECT_FALSE(RecordCTRLK.Flag);
    EXPECT_FALSE(RecordCTRLK.Id.isValid());

    // A menu item wins over the choice; without either, Ctrl+W goes to the edit and does nothing.
    QAction voce;
    int cliccata = 0;
    QObject::connect(&voce, &QAction::triggered, [&] { ++cliccata; });
    categoria->SetManutenzione(&voce);
    EseguiEventoInterno(categoria, 3);
    EXPECT_EQ(cliccata, 1);
    scelte.clear();
    descrizione->setFocus(Qt::TabFocusReason);
    QTest::keyClick(descrizione, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(scelte.isEmpty());
    EXPECT_EQ(descrizione->text(), QStringLiteral("Vite M6"));
    // Other controls ignore the toolbar commands.
    QLineEdit semplice;
    EseguiEventoInterno(&semplice, 3);
    EseguiEventoInterno(nullptr, 3);
    EXPECT_EQ(cliccata, 1);
}

TEST(EditMdi, CtrlWInUnFiglioMdiNonChiudeLaFinestra)
{
    UiScriptata ui;
    AziendaArticoli azienda;
    auto tabella = azienda.Articoli();
    TDataSource sorgente;
    sorgente.SetDataSet(tabella.get());
    tabella->Open();

    QMdiArea area;
    area.resize(600, 400);
    auto *figlio = new QWidget;
    auto *edit = new TKDBEdit(figlio);
    edit->SetDataSource(&sorgente);
    edit->SetDataField(QStringLiteral("Descrizione"));
    QMdiSubWindow *sotto = area.addSubWindow(figlio);
    area.show();
    QApplication::setActiveWindow(&area);
    sotto->show();
    area.setActiveSubWindow(sotto);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());

    QTest::keyClick(edit, Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(sotto->isVisible());
    EXPECT_EQ(area.subWindowList().size(), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("Vite M6"));

    // What the edit prevents: a plain line edit lets the key close its window.
    auto *altro = new QWidget;
    auto *semplice = new QLineEdit(altro);
    QPointer<QMdiSubWindow> secondo = area.addSubWindow(altro);
    secondo->show();
    area.setActiveSubWindow(secondo);
    semplice->setFocus();
    QApplication::processEvents();
    QTest::keyClick(semplice, Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(secondo.isNull());
    EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST_F(EditProva, DizionarioSolaLetturaProtezionePasswordEColonnaDelCampoLookup)
{
    auto categorie = azienda.Categorie();
    categorie->Open();
    // A lookup field showing the category's description through the category code.
    auto *ds = new TXStringField(tabella.get());
    ds->SetFieldName(QStringLiteral("DsCat"));
    ds->SetFieldKind(fkLookup);
    ds->KeyFields = QStringLiteral("IdCategoria");
    ds->LookupDataSet = categorie.get();
    ds->LookupKeyFields = QStringLiteral("IdCategoria");
    ds->LookupResultField = QStringLiteral("DsCategoria");
    ds->SetSize(40);
    tabella->Close();
    ds->SetDataSet(tabella.get());
    tabella->Open();

    auto *numero = Edit("Numero", 10);      // the dictionary keeps it unmodifiable
    auto *note = Edit("Note", 40);          // protection level 1
    auto *segreto = Edit("Segreto", 70);    // password
    auto *lookup = Edit("DsCat", 100);
    auto *lookup5 = Edit("DsCat", 130);
    lookup5->Ricerca()->Colonna = 5;
    auto *descrizione = Edit("Descrizione", 160);
    Mostra(descrizione);

    // Unmodifiable in the dictionary: no read-only look, a tab stop, editable while inserting.
    EXPECT_FALSE(numero->ReadOnly());
    EXPECT_TRUE(numero->focusPolicy() & Qt::TabFocus);
    EXPECT_NE(numero->palette().color(QPalette::Base), ColoreReadOnly);
    numero->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(numero, QStringLiteral("9"));
    EXPECT_EQ(tabella->State(), dsBrowse);
    tabella->Insert();
    numero->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(numero, QStringLiteral("9"));
    EXPECT_EQ(numero->text(), QStringLiteral("09"));
    tabella->Cancel();

    // A lookup field: read-only look, no tab stop; the search of its key field with the column plus
    // one, only while the form left it at 0.
    EXPECT_TRUE(lookup->ReadOnly());
    EXPECT_FALSE(lookup->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(lookup->palette().color(QPalette::Base), ColoreReadOnly);
    EXPECT_EQ(lookup->Ricerca()->Tipo, trLookUp);
    EXPECT_EQ(lookup->Ricerca()->Colonna, 3);
    EXPECT_EQ(lookup5->Ricerca()->Colonna, 5);
    EXPECT_EQ(lookup->text(), QStringLiteral("Viti"));

    // A password is never shown nor copied.
    EXPECT_EQ(segreto->echoMode(), QLineEdit::Password);
    EXPECT_NE(segreto->displayText(), QStringLiteral("pw1"));

    // The form's protection level on the fields the dictionary protects.
    EXPECT_EQ(note->Protezione(), 1);
    ImpostaFormatiControlli(&finestra, nullptr, 0);
    EXPECT_TRUE(note->isEnabled());
    EXPECT_EQ(note->displayText(), QStringLiteral("nota"));
    ImpostaFormatiControlli(&finestra, nullptr, 1);
    EXPECT_EQ(note->ProtCampo(), pReadOnly);
    EXPECT_FALSE(note->isEnabled());
    EXPECT_EQ(note->displayText(), QStringLiteral("nota"));
    ImpostaFormatiControlli(&finestra, nullptr, 2);
    EXPECT_EQ(note->ProtCampo(), pInvisible);
    EXPECT_TRUE(note->displayText().trimmed().isEmpty());
    note->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(note->hasFocus());
    EXPECT_TRUE(descrizione->isEnabled());
    EXPECT_EQ(descrizione->ProtCampo(), pNessuna);
    // ImpostaFuoco gives the focus only where it can be taken.
    ImpostaFuoco(note);
    EXPECT_FALSE(note->hasFocus());
    ImpostaFuoco(segreto);
    EXPECT_TRUE(segreto->hasFocus());
    ImpostaFuoco(nullptr);
}

TEST_F(EditProva, FuocoColoreCorniceHintPulsantiEMemo)
{
    auto categorie = azienda.Categorie();
    categorie->Open();
    auto *ds = new TXStringField(tabella.get());
    ds->SetFieldName(QStringLiteral("DsCat"));
    ds->SetFieldKind(fkLookup);
    ds->KeyFields = QStringLiteral("IdCategoria");
    ds->LookupDataSet = categorie.get();
    ds->LookupKeyFields = QStringLiteral("IdCategoria");
    ds->LookupResultField = QStringLiteral("DsCategoria");
    tabella->Close();
    ds->SetDataSet(tabella.get());
    tabella->Open();

    QList<int> aperti, chiusi;
    ProcApriPostIN = [&](QWidget *, int k, bool mostra, bool elimina) {
        EXPECT_TRUE(mostra);
        EXPECT_FALSE(elimina);
        aperti << k;
    };
    ProcChiudiPostIN = [&](int k) { chiusi << k; };
    auto *categoria = Edit("IdCategoria", 10);
    auto *descrizione = Edit("Descrizione", 40);
    categoria->SetKHint(QStringLiteral("Categoria (%SF1%)"));
    const QColor base = categoria->palette().color(QPalette::Base);
    Mostra(descrizione);  // the window's first control had the focus on activation
    hint.clear();
    pulsanti.clear();
    aperti.clear();
    chiusi.clear();

    TipoFocus = 1;
    categoria->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(categoria->palette().color(QPalette::Base), ColoreFocus);
    EXPECT_TRUE(hint.contains(QStringLiteral("Categoria (F11)")));
    ASSERT_FALSE(pulsanti.isEmpty());
    EXPECT_TRUE(pulsanti.last().Ricerca && pulsanti.last().Manutenzione && pulsanti.last().Aiuto);
    EXPECT_FALSE(pulsanti.last().Navigazione);  // no navigation service yet
    EXPECT_EQ(categoria->KPostIN(), 5);
    EXPECT_EQ(aperti, QList<int>{5});

    descrizione->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(categoria->palette().color(QPalette::Base), base);
    EXPECT_TRUE(hint.contains(QString()));
    EXPECT_EQ(chiusi, QList<int>{5});
    EXPECT_EQ(categoria->KPostIN(), -1);

    // The frame: on the parent, one pixel outside, transparent to the mouse; hidden on leaving.
    TipoFocus = 2;
    ProcIsActiveNavigation = [](const QString &d) { return d == QStringLiteral("Categorie|Categorie"); };
    pulsanti.clear();
    categoria->setFocus(Qt::TabFocusReason);
    QWidget *cornice = categoria->Regole().CorniceFuoco();
    ASSERT_NE(cornice, nullptr);
    EXPECT_EQ(cornice->parentWidget(), &finestra);
    EXPECT_EQ(cornice->geometry(), categoria->geometry().adjusted(-1, -1, 1, 1));
    EXPECT_TRUE(cornice->isVisible());
    EXPECT_TRUE(cornice->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(categoria->palette().color(QPalette::Base), base);
    EXPECT_TRUE(pulsanti.last().Navigazione);

    // Ctrl+D while editing posts the control's text into the field before navigating.
    QStringList navigazioni;
    ProcNavigate = [&](const QString &d, const QString &id) {
        navigazioni << d + QLatin1Char('=') + id + QLatin1Char('/') +
                           tabella->FieldByName(QStringLiteral("IdCategoria"))->AsString();
    };
    categoria->selectAll();
    QTest::keyClicks(categoria, QStringLiteral("DAD"));
    QTest::keyClick(categoria, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(navigazioni, QStringList{QStringLiteral("Categorie|Categorie=DAD/DAD")});
    descrizione->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(cornice->isVisible());
    EXPECT_FALSE(pulsanti.last().Ricerca || pulsanti.last().Navigazione || pulsanti.last().Aiuto);
    tabella->Cancel();
}

// Forms set the read-only look again at every loading: set twice it stays, cleared it gives back the
// colour the control had, and a read-only colour changed in the options is taken the next time.
TEST_F(EditProva, ColoreDiSolaLetturaRipetutoTolto_ECambiatoDalleOpzioni)
{
    auto *e = Edit("Descrizione", 10);
    Mostra(e);
    const QColor base = e->palette().color(QPalette::Base);
    const QColor prima = ColoreReadOnly;
    struct Ripristino {
        QColor c;
        ~Ripristino() { ColoreReadOnly = c; }
    } ripristino{prima};
    for (const QColor &colore : {prima, prima, QColor(0xF0, 0xE0, 0xA0)}) {
        ColoreReadOnly = colore;
        e->kSetReadOnly(true);
        for (const auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(e->palette().color(g, QPalette::Base), colore) << g;
        EXPECT_FALSE(e->focusPolicy() & Qt::TabFocus);
    }
    e->kSetReadOnly(false);
    EXPECT_EQ(e->palette().color(QPalette::Base), base);
    EXPECT_TRUE(e->focusPolicy() & Qt::TabFocus);
}

TEST_F(EditProva, AiutoDelCampoCalendarioERicercaEstesa)
{
    QStringList aiuti;
    ProcMostraMiniHelp = [&](QWidget *, const QString &t, int) { aiuti << t; };
    auto *categoria = Edit("IdCategoria", 10);
    auto *descrizione = Edit("Descrizione", 40);
    auto *data = Edit("DataIns", 70);
    Mostra(categoria);
    QTest::keyClick(categoria, Qt::Key_F1);
    QTest::keyClick(descrizione, Qt::Key_F1);  // no help text: the key goes on
    EXPECT_EQ(aiuti, QStringList{QStringLiteral("Categoria merceologica|F9 per cercarla")});

    // F9 on a date without search opens the calendar; the day changes, the time of day stays.
    tabella->Edit();
    Campo("DataIns")->SetAsDateTime(DataDaQDateTime(QDateTime(QDate(2024, 1, 2), QTime(10, 30))));
    tabella->Post();
    QTimer::singleShot(0, [] {
        auto *dlg = qobject_cast<TfkdlgData *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->Calendario->setSelectedDate(QDate(2024, 1, 31));
        dlg->btnOk->click();
    });
    data->setFocus(Qt::TabFocusReason);
    QTest::keyClick(data, Qt::Key_F9);
    EXPECT_EQ(tabella->State(), dsEdit);
    EXPECT_EQ(QDateTimeDaData(Campo("DataIns")->AsDateTime()), QDateTime(QDate(2024, 1, 31), QTime(10, 30)));
    tabella->Cancel();
    // Without AutoEdit while browsing, and on a read-only control, only a beep.
    sorgente.AutoEdit = false;
    data->EseguiRicercaData();
    sorgente.AutoEdit = true;
    data->SetReadOnly(true);
    data->EseguiRicercaData();
    EXPECT_EQ(beep, 2);

    // The window is active again once the calendar has closed.
    QApplication::setActiveWindow(&finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));
    // The extended search runs on leaving a changed code while editing, with the company setting on.
    int estese = 0;
    ProcRicercaEstesa = [&](TKDBEdit &e) {
        EXPECT_EQ(&e, categoria);
        ++estese;
    };
    UsaRicercaEstesa = true;
    categoria->setFocus(Qt::TabFocusReason);
    descrizione->setFocus(Qt::TabFocusReason);  // unchanged, browsing
    categoria->setFocus(Qt::TabFocusReason);
    categoria->selectAll();
    QTest::keyClicks(categoria, QStringLiteral("D"));
    descrizione->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(estese, 1);
    tabella->Cancel();
}

TEST_F(EditProva, DizionarioLettoQuandoIlDatasetSiApreDopoLaPrimaVisualizzazione)
{
    tabella->Close();
    auto *categoria = Edit("IdCategoria", 10);
    Mostra(categoria);
    EXPECT_FALSE(categoria->XLoaded());
    EXPECT_EQ(categoria->Ricerca()->Tipo, trNessuna);
    EXPECT_TRUE(categoria->text().isEmpty());
    tabella->Open();
    EXPECT_TRUE(categoria->XLoaded());
    EXPECT_EQ(categoria->Ricerca()->Tipo, trLookUp);
    EXPECT_EQ(categoria->ManutenzioneS(), QStringLiteral("bbas0026f"));
    EXPECT_EQ(categoria->text(), QStringLiteral("VIT"));
    // Forced, the set-up reads the dictionary again over what the form changed.
    categoria->Ricerca()->Tipo = trNessuna;
    categoria->EseguiLoaded();
    EXPECT_EQ(categoria->Ricerca()->Tipo, trNessuna);
    categoria->EseguiLoaded(true);
    EXPECT_EQ(categoria->Ricerca()->Tipo, trLookUp);
}

TEST_F(EditProva, IncollaECancellaAvvianoLaModificaEscSenzaModifichePassaOltre)
{
    auto *descrizione = Edit("Descrizione", 10);
    auto *note = Edit("Note", 40);
    Mostra(descrizione);
    QApplication::clipboard()->setText(QStringLiteral("Bullone"));
    descrizione->selectAll();
    QTest::keyClick(descrizione, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(tabella->State(), dsEdit);
    EXPECT_EQ(descrizione->text(), QStringLiteral("Bullone"));
    tabella->Cancel();
    EXPECT_EQ(descrizione->text(), QStringLiteral("Vite M6"));

    note->setFocus(Qt::TabFocusReason);
    QTest::keyClick(note, Qt::Key_End);
    QTest::keyClick(note, Qt::Key_Backspace);
    EXPECT_EQ(tabella->State(), dsEdit);
    EXPECT_EQ(note->text(), QStringLiteral("not"));
    // Called by a panel before it moves the focus: the field has the text, the box keeps it.
    EXPECT_TRUE(UscitaControlloAttivo(QApplication::focusWidget()));
    EXPECT_EQ(Campo("Note")->AsString(), QStringLiteral("not"));
    EXPECT_TRUE(note->hasFocus());
    tabella->Cancel();

    // Esc with nothing to drop goes on to the window (its cancel command).
    int escFinestra = 0;
    class Filtro : public QObject {
    public:
        int *conta;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
                ++*conta;
            return false;
        }
    } filtro;
    filtro.conta = &escFinestra;
    finestra.installEventFilter(&filtro);
    QTest::keyClick(note, Qt::Key_Escape);
    EXPECT_EQ(escFinestra, 1);
    QTest::keyClicks(note, QStringLiteral("x"));
    QTest::keyClick(note, Qt::Key_Escape);
    EXPECT_EQ(escFinestra, 1);
    EXPECT_EQ(note->text(), QStringLiteral("nota"));
    finestra.removeEventFilter(&filtro);
    tabella->Cancel();
}

TEST_F(EditProva, FormatiDiUnaTabellaPrivataDellaForm)
{
    auto *prezzo = Edit("Prezzo", 10);
    auto *descrizione = Edit("Descrizione", 40);
    Mostra(descrizione);
    TKFormati privata;
    privata.Assegna(Formati());
    ImpostaFormatiDivisa(2, &privata);
    ImpostaFormatiControlli(&finestra, &privata, 0);
    EXPECT_EQ(prezzo->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(Formati().GetDisplay(fnPrezzoES), QStringLiteral("#,##0.000"));
    ImpostaFormatiControlli(&finestra, nullptr, 0);
    EXPECT_EQ(prezzo->text(), QStringLiteral("1.234,500"));
}

TEST_F(EditProva, IncollaDalMenuContestualeAvviaLaModifica)
{
    auto *descrizione = Edit("Descrizione", 10);
    Mostra(descrizione);
    QApplication::clipboard()->setText(QStringLiteral("Rondella"));
    descrizione->selectAll();
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste"))) {
                EXPECT_TRUE(a->isEnabled());
                a->trigger();
            }
        menu->close();
    });
    QContextMenuEvent evento(QContextMenuEvent::Mouse, QPoint(5, 5), descrizione->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(descrizione, &evento);
    EXPECT_EQ(tabella->State(), dsEdit);
    EXPECT_EQ(descrizione->text(), QStringLiteral("Rondella"));
    EXPECT_FALSE(descrizione->isReadOnly());
    tabella->Post();
    EXPECT_EQ(Campo("Descrizione")->AsString(), QStringLiteral("Rondella"));

    // Without AutoEdit the paste cannot start the edit: the field's text comes back.
    sorgente.AutoEdit = false;
    descrizione->selectAll();
    QTimer::singleShot(0, [] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (a->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste")))
                a->trigger();
        menu->close();
    });
    QApplication::clipboard()->setText(QStringLiteral("Perno"));
    QApplication::sendEvent(descrizione, &evento);
    EXPECT_EQ(tabella->State(), dsBrowse);
    EXPECT_EQ(descrizione->text(), QStringLiteral("Rondella"));
    EXPECT_TRUE(descrizione->isReadOnly());
}

TEST_F(EditProva, DoppioClicCercaOApreIlCalendario)
{
    auto *categoria = Edit("IdCategoria", 10);
    auto *descrizione = Edit("Descrizione", 40);
    auto *data = Edit("DataIns", 70);
    Mostra(descrizione);
    TipoRicerca = 1;
    RicercaConTipo = true;
    QTest::mouseDClick(categoria, Qt::LeftButton);
    ASSERT_EQ(ricerche.size(), 1);
    EXPECT_EQ(ricerche[0].ordine, 1);

    bool calendario = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<TfkdlgData *>(QApplication::activeModalWidget());
        calendario = dlg != nullptr;
        if (dlg)
            dlg->btnAnnulla->click();
    });
    QTest::mouseDClick(data, Qt::LeftButton);
    EXPECT_TRUE(calendario);
    EXPECT_EQ(tabella->State(), dsBrowse);  // cancelled: nothing written

    // Neither: the edit's own double click (a word selected).
    QApplication::setActiveWindow(&finestra);
    QTest::mouseDClick(descrizione, Qt::LeftButton, Qt::NoModifier, QPoint(5, descrizione->height() / 2));
    EXPECT_EQ(descrizione->selectedText(), QStringLiteral("Vite"));
    EXPECT_EQ(ricerche.size(), 1);
}
