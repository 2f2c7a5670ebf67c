// The form bases: the customisation file, the two-step creation, frames, the MDI sub-window's
// maximise toggle and the extended data page built from a customer's dictionary extension.

#include "data/campi.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/azienda_nazioni.h"
#include "forme_prova/forme_prova.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/pannelli.h"
#include "ui/forms/dati_estesi.h"
#include "ui/forms/form_base.h"
#include "ui/forms/personalizzazione.h"
#include "ui/forms/posizioni_widget.h"
#include "ui_scriptata.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace prova {
// A form with one label and one panel for the customisation files to act on. Ordine records the
// creation steps as they happen, so a test can check both their order and that none is repeated.
class TFPersonalizzata : public TXForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFPersonalizzata(QWidget *owner = nullptr) : TXForm(owner)
    {
        Etichetta = new QLabel(QStringLiteral("Codice"), this);
        // The files refer to controls by object name: the element lCodice reaches this label, and
        // the member name Etichetta plays no part.
        Etichetta->setObjectName(QStringLiteral("lCodice"));
        Pannello = new TXZEVPanel(this);
        Pannello->setObjectName(QStringLiteral("Pannello2"));
        Pannello->setGeometry(10, 100, 200, 80);
    }
    QLabel *Etichetta;
    TXZEVPanel *Pannello;
    QStringList Ordine;

protected:
    // Only leaves a trace in Ordine, to be compared with the one left by OnXCreate.
    void FormCreate() override { Ordine << QStringLiteral("FormCreate"); }
};

// Adds nothing to TXFrame but a class of its own for CreateFrame to build.
class TFrameProva : public TXFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFrameProva(QWidget *parent = nullptr) : TXFrame(parent) {}
};
} // namespace prova
using namespace prova;

namespace {
// Points the current user's custom folder at a temporary directory for the life of the object.
// Forms have to be created while it is alive. The destructor body runs before Dir is destroyed, so
// the global path is cleared before the directory is removed.
struct CartellaCustom {
    QTemporaryDir Dir;
    CartellaCustom() { UtenteCorrente().Cartelle.Custom = Dir.path() + QLatin1Char('/'); }
    ~CartellaCustom() { UtenteCorrente().Cartelle.Custom.clear(); }
    void Scrivi(const QString &classe, const QString &xml)
    {
        // The file is named after the class, as in Forms/TFPersonalizzata.xml.
        AziendaNazioni::Scrivi(Dir.filePath(QStringLiteral("Forms/") + classe + QStringLiteral(".xml")), xml);
    }
};
} // namespace

TEST(Personalizzazione, ProprietaPercorsiEGenitore)
{
    UiScriptata ui;
    CartellaCustom custom;
    // The inner element is handled first: the outer attribute wins. Unknown components and
    // properties, and values that do not convert, are skipped.
    custom.Scrivi(QStringLiteral("TFPersonalizzata"), QStringLiteral(R"(<?xml version="1.0"?>
<Form>
  <FPersonalizzata Caption="Clienti speciali" XEstensione.Posizione="2" Width="bad">
    <lCodice Caption="interno" Font.Size="15" Inesistente="1" Font.Colore="3">
      <lCodice Caption="Codice cliente" enabled="False" textFormat="RichText" Parent="Pannello2"/>
    </lCodice>
    <Nessuno Caption="x"/>
  </FPersonalizzata>
</Form>)"));
    auto *f = CreaForm<TFPersonalizzata>();
    std::unique_ptr<TFPersonalizzata> guardia(f);
    // The object name is the class name without its leading T, and it is also the name of the
    // element that customises the form itself.
    EXPECT_EQ(f->objectName(), QStringLiteral("FPersonalizzata"));
    EXPECT_EQ(f->Caption(), QStringLiteral("Clienti speciali"));
    EXPECT_EQ(f->XEstensione()->Posizione, 2);
    // Both lCodice elements reach the same label. The inner one sets "Codice cliente" and the
    // outer one then overwrites it with "interno", while the disabled state, the text format and
    // the parent set only by the inner one remain.
    EXPECT_EQ(f->Etichetta->text(), QStringLiteral("interno"));
    EXPECT_EQ(f->Etichetta->font().pointSize(), 15);
    EXPECT_FALSE(f->Etichetta->isEnabled());
    EXPECT_EQ(f->Etichetta->textFormat(), Qt::RichText);
    // Parent is resolved by object name too: "Pannello2" moves the label from the form into the
    // panel.
    EXPECT_EQ(f->Etichetta->parentWidget(), f->Pannello);
    // Skipped entries are silent: neither the bad Width nor the unknown element produces a
    // message.
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

// lCodice is still open when </Form> arrives on the fourth line, which is the line the message
// must give. The second form meets the same file and adds no second message.
TEST(Personalizzazione, FileMalformatoAvvisatoUnaVoltaEIgnorato)
{
    UiScriptata ui;
    CartellaCustom custom;
    custom.Scrivi(QStringLiteral("TFPersonalizzata"),
                  QStringLiteral("<Form>\n<FPersonalizzata Caption=\"A\">\n<lCodice Caption=\"B\">\n</Form>"));
    std::unique_ptr<TFPersonalizzata> a(CreaForm<TFPersonalizzata>());
    std::unique_ptr<TFPersonalizzata> b(CreaForm<TFPersonalizzata>());
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi[0].testo.contains(QStringLiteral("TFPersonalizzata.xml")));
    EXPECT_TRUE(ui.Messaggi[0].testo.contains(QStringLiteral("riga 4")));
    // The label keeps its built-in text although the element with Caption "B" comes before the
    // error: a malformed file is not applied in part.
    EXPECT_EQ(a->Etichetta->text(), QStringLiteral("Codice"));
}

// Two thousand elements nested in one another are followed by a plain sibling. The expected text
// is the sibling's, so handling has to get through the nest and still reach what comes after it.
TEST(Personalizzazione, AnnidamentoOstileNonFermaIlProgramma)
{
    UiScriptata ui;
    CartellaCustom custom;
    QString xml = QStringLiteral("<Form>");
    for (int i = 0; i < 2000; ++i)
        xml += QStringLiteral("<lCodice Caption=\"x\">");
    for (int i = 0; i < 2000; ++i)
        xml += QStringLiteral("</lCodice>");
    xml += QStringLiteral("<lCodice Caption=\"fuori\"/></Form>");
    custom.Scrivi(QStringLiteral("TFPersonalizzata"), xml);
    std::unique_ptr<TFPersonalizzata> f(CreaForm<TFPersonalizzata>());
    EXPECT_EQ(f->Etichetta->text(), QStringLiteral("fuori"));
}

// Construction and Create() are separate steps, and this test uses the gap between them: defaults
// are read and OnXCreate is assigned on a form that is built but not yet created.
TEST(FormBase, CreazioneEventiEStampa)
{
    CartellaCustom custom;
    custom.Scrivi(QStringLiteral("TFPersonalizzata"), QStringLiteral("<F><lCodice Caption=\"da file\"/></F>"));
    auto *f = new TFPersonalizzata();
    std::unique_ptr<TFPersonalizzata> guardia(f);
    EXPECT_FALSE(f->XEstensione()->Manuale);
    EXPECT_EQ(f->XEstensione()->Posizione, -1);
    EXPECT_TRUE(f->XFileStore()->ClasseDocumento.isEmpty());
    QString visto;
    // The text is captured inside the handler, to show that the customisation file has already
    // been applied when OnXCreate runs.
    f->OnXCreate = [&](QObject *s) {
        f->Ordine << QStringLiteral("OnXCreate");
        EXPECT_EQ(s, f);
        visto = f->Etichetta->text();
    };
    EXPECT_FALSE(f->BaseCreated());
    f->Create();
    // A second Create() must do nothing; Ordine would otherwise hold four entries instead of two.
    f->Create();
    EXPECT_TRUE(f->BaseCreated());
    EXPECT_EQ(f->Ordine, (QStringList{QStringLiteral("FormCreate"), QStringLiteral("OnXCreate")}));
    EXPECT_EQ(visto, QStringLiteral("da file"));
    int attivazioni = 0;
    f->OnActivate = [&](QObject *) { ++attivazioni; };
    // Assigning a print handler runs OnActivate once, which takes the counter from 0 to 1.
    f->SetOnXStampa([](QObject *, bool) {});
    EXPECT_EQ(attivazioni, 1);
}

TEST(FormBase, FrameRiempieIlGenitoreSenzaBordo)
{
    QWidget genitore;
    genitore.resize(300, 200);
    genitore.show();
    auto *f = TXFrame::CreateFrame<TFrameProva>(&genitore);
    ASSERT_TRUE(f);
    // Gives the event loop a turn before the geometry is read; the same is done after the parent
    // is resized.
    QTest::qWait(1);
    EXPECT_EQ(f->parentWidget(), &genitore);
    EXPECT_EQ(f->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->geometry(), genitore.rect());
    genitore.resize(400, 260);
    QTest::qWait(1);
    EXPECT_EQ(f->geometry(), genitore.rect());
}

// The sub-window replaces Qt's maximised state with one of its own. The first showMaximized()
// fills the viewport, the second goes back to the minimum size at the origin, so the 250 by 180
// geometry set at 30, 30 is not restored.
TEST(FormBase, MassimizzaAlternaAreaEDimensioneMinima)
{
    TFinestraProva principale;
    principale.show();
    auto *form = new QWidget();
    TXSottoFinestra *s = InserisciInAreaMDI(form);
    ASSERT_TRUE(s);
    s->SetMinDimW(QSize(200, 150));
    s->setGeometry(30, 30, 250, 180);
    s->show();
    s->showMaximized();
    // Qt's own flag stays off; code that needs the state has to ask Massimizzata().
    EXPECT_FALSE(s->isMaximized());
    EXPECT_TRUE(s->Massimizzata());
    EXPECT_EQ(s->geometry(), principale.AreaMDI()->viewport()->rect());
    s->showMaximized();
    EXPECT_FALSE(s->Massimizzata());
    EXPECT_EQ(s->geometry(), QRect(0, 0, 200, 150));
    QPointer<TXSottoFinestra> p(s);
    delete form;
    // The sub-window goes away through a deferred deletion when its form is deleted. No event loop
    // is running here to deliver it, so it is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

// ---------------------------------------------------------------- extended data

namespace {
// Finds the description box beside an extended field by its name, the prefix XDS_ and the field
// name. It returns null when there is none, and the callers use the result directly.
QLineEdit *Box(QWidget *f, const QString &campo) { return f->findChild<QLineEdit *>(QStringLiteral("XDS_") + campo); }
} // namespace

// Follows the extended page from its layout to its live content. The form's own controls move to
// the first tab and the generated ones go to the second; the description boxes then follow both a
// change of record and a change of field value.
TEST(DatiEstesi, PaginaControlliEDescrizioni)
{
    UiScriptata ui;
    AziendaNazioni azienda(true);
    std::unique_ptr<TFNazioni> f(CreaForm<TFNazioni>());
    f->InitProtezioni(0, 0, QString(), taPrimo);
    ASSERT_TRUE(f->XPageControlEstensione());
    TKPageControl *p = f->XPageControlEstensione();
    ASSERT_EQ(p->count(), 2);
    EXPECT_EQ(p->tabText(0), QStringLiteral("Dati generali"));
    EXPECT_EQ(p->tabText(1), QStringLiteral("Dati estesi"));
    EXPECT_EQ(p->currentIndex(), 0);
    EXPECT_EQ(f->eIdNazione->parentWidget(), f->XPagina1());
    // The size marker moved down with the tabs, and the client size follows it.
    EXPECT_EQ(f->spDimW->y(), 140 + 30);
    // The marker lies 30 lower than its original 140, so the form's height is 170 plus the height
    // of the marker.
    EXPECT_EQ(f->height(), 140 + 30 + f->spDimW->height());

    // Generated controls are found by prefix and field name: XUT_ for the input control, XLB_ for
    // its label and XDS_ for its description.
    auto *vicina = f->findChild<TKDBEdit *>(QStringLiteral("XUT_UT_Vicina"));
    ASSERT_TRUE(vicina);
    EXPECT_EQ(f->findChild<TKLabel *>(QStringLiteral("XLB_UT_Vicina"))->text(), QStringLiteral("Nazione vicina:"));
    EXPECT_EQ(f->findChild<TKDBEdit *>(QStringLiteral("XUT_UT_Cambio"))->Formato(), fnCambio);
    EXPECT_EQ(f->findChild<TKDBEdit *>(QStringLiteral("XUT_UT_Prezzo"))->Formato(), fnPrezzoES);
    EXPECT_TRUE(f->findChild<TKDBCheckBox *>(QStringLiteral("XUT_UT_Attiva")));
    // A check box comes without a separate label, and the field UT_Nascosto gets no control at
    // all.
    EXPECT_FALSE(f->findChild<QWidget *>(QStringLiteral("XLB_UT_Attiva")));
    EXPECT_FALSE(f->findChild<QWidget *>(QStringLiteral("XUT_UT_Nascosto")));

    f->tNazioni->Locate(QStringLiteral("IdNazione"), QStringLiteral("IT"), TLocateOptions());
    EXPECT_EQ(Box(f.get(), QStringLiteral("UT_Vicina"))->text(), QStringLiteral("Francia"));
    EXPECT_GT(Box(f.get(), QStringLiteral("UT_Vicina"))->width(), 1);
    // Numbers and dates reach the query in SQL form, not as the Italian display text.
    EXPECT_EQ(Box(f.get(), QStringLiteral("UT_Aliquota"))->text(), QStringLiteral("Ridotta"));
    EXPECT_EQ(Box(f.get(), QStringLiteral("UT_Scadenza"))->text(), QStringLiteral("Fine trimestre"));
    // A descriptor that cannot be found: the box stays empty and hidden.
    EXPECT_TRUE(Box(f.get(), QStringLiteral("UT_Perso"))->text().isEmpty());
    // isHidden() reports a control hidden on its own account; isVisible() is also false for a
    // child of a window that is not on screen.
    EXPECT_TRUE(Box(f.get(), QStringLiteral("UT_Perso"))->isHidden());
    // All boxes share one left edge.
    EXPECT_EQ(Box(f.get(), QStringLiteral("UT_Vicina"))->x(), Box(f.get(), QStringLiteral("UT_Aliquota"))->x());

    // A field can be set only while the record is being edited. The box must follow each new value
    // at once, before any post.
    f->tNazioni->Edit();
    f->tNazioni->FieldByName(QStringLiteral("UT_Vicina"))->SetAsString(QStringLiteral("DE"));
    EXPECT_EQ(Box(f.get(), QStringLiteral("UT_Vicina"))->text(), QStringLiteral("Germania"));
    // The whole text has to be taken as one code. No nation has that code, so the description
    // empties and, as checked at the end, no message appears.
    f->tNazioni->FieldByName(QStringLiteral("UT_Vicina"))->SetAsString(QStringLiteral("X OR 1=1"));
    EXPECT_TRUE(Box(f.get(), QStringLiteral("UT_Vicina"))->text().isEmpty());
    f->tNazioni->Cancel();
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

TEST(DatiEstesi, PaginaEsistenteEManuale)
{
    AziendaNazioni azienda(true);
    {
        // Built with new rather than CreaForm, because the page control and Posizione must be in
        // place before Create() runs.
        auto *f = new TFNazioni();
        std::unique_ptr<TFNazioni> g(f);
        auto *pc = new TKPageControl(f);
        pc->addTab(new QWidget(), QStringLiteral("Uno"));
        pc->addTab(new QWidget(), QStringLiteral("Due"));
        f->XEstensione()->Posizione = 0;
        // The form is sized to the lower right corner of the marker. It is worked out before
        // Create() to show that an added tab changes neither marker nor size.
        const QSize prima(f->spDimW->x() + f->spDimW->width(), f->spDimW->y() + f->spDimW->height());
        f->Create();
        // The form already has a page control, so none is made: the extended page joins it at
        // index Posizione, here 0, and the two tabs become three.
        EXPECT_FALSE(f->XPageControlEstensione());
        ASSERT_EQ(pc->count(), 3);
        EXPECT_EQ(pc->tabText(0), QStringLiteral("Dati estesi"));
        EXPECT_EQ(f->spDimW->y(), 140);
        EXPECT_EQ(f->size(), prima);
    }
    {
        auto *f = new TFNazioni();
        std::unique_ptr<TFNazioni> g(f);
        // With Manuale set, Create() builds neither the page nor the user area.
        f->XEstensione()->Manuale = true;
        f->Create();
        EXPECT_FALSE(f->XPageControlEstensione());
        EXPECT_FALSE(f->XAreaUtente());
    }
}

// The literal depends on the type of the field: text is quoted with an N prefix, numbers use a
// decimal point and drop needless decimals (2.5 and 2), and dates take the form that the
// connection itself produces.
TEST(DatiEstesi, ValoreSQLDelleDescrizioni)
{
    AziendaNazioni azienda(true);
    TXTable t;
    t.SetDatabase(&azienda.Db());
    t.SetTableName(QStringLiteral("Nazioni"));
    t.Open();
    t.Locate(QStringLiteral("IdNazione"), QStringLiteral("IT"), TLocateOptions());
    EXPECT_EQ(TXAreaUtente::ValoreSQL(t.FieldByName(QStringLiteral("Descrizione")), &azienda.Db()),
              QStringLiteral("N'Italia'"));
    EXPECT_EQ(TXAreaUtente::ValoreSQL(t.FieldByName(QStringLiteral("UT_Aliquota")), &azienda.Db()),
              QStringLiteral("2.5"));
    EXPECT_EQ(TXAreaUtente::ValoreSQL(t.FieldByName(QStringLiteral("UT_Prezzo")), &azienda.Db()), QStringLiteral("2"));
    EXPECT_EQ(TXAreaUtente::ValoreSQL(t.FieldByName(QStringLiteral("UT_Scadenza")), &azienda.Db()),
              azienda.Db().FormatDataSQL(t.FieldByName(QStringLiteral("UT_Scadenza"))->AsDateTime()));
}

#include "test_form_base.moc"
