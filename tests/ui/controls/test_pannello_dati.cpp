// The keyboard data panel with real key events: row changes at the ends of Tab, the commands,
// leaving the panel, and a panel without data.

#include "ui/controls/pannello_dati.h"

#include "base/errori.h"
#include "ui/controls/db_edit.h"

#include "dati_prova.h"
#include "ui_scriptata.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// The form: records the keys that reach it past its controls.
class FormProva : public QWidget {
public:
    QList<int> TastiRicevuti;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() != Qt::Key_Control && e->key() != Qt::Key_Shift)
            TastiRicevuti.append(e->key());
    }
};

class PannelloProva : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto *l = new QVBoxLayout(&form);
        prima = new QLineEdit(&form);
        l->addWidget(prima);
        pannello = new TKDBPanel(&form);
        auto *lp = new QVBoxLayout(pannello);
        for (QLineEdit *&c : campi) {
            c = new QLineEdit(pannello);
            lp->addWidget(c);
        }
        dopo = new QLineEdit(&form);
        l->addWidget(dopo);
        pannello->DataSource = &dati.Sorgente;
        ASSERT_TRUE(MostraEAttiva(form));
    }
    TField *Nome() { return dati.Tabella.FieldByName(QStringLiteral("Nome")); }
    // A key pressed where the focus is, as the user does.
    static void Tasto(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    }

    UiScriptata ui;
    TDatiProva dati;
    FormProva form;
    QLineEdit *prima = nullptr, *dopo = nullptr;
    TKDBPanel *pannello = nullptr;
    QLineEdit *campi[3] = {};
};
}  // namespace

TEST_F(PannelloProva, TabSullUltimoCampoDellUltimaRigaSalvaEAggiunge)
{
    dati.Tabella.Last();
    dati.Tabella.Edit();
    Nome()->SetAsString(QStringLiteral("cambiato"));
    campi[2]->setFocus();
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(dati.Tabella.State(), dsInsert);
    EXPECT_TRUE(campi[0]->hasFocus());
    dati.Tabella.Cancel();
    dati.Tabella.Last();
    EXPECT_EQ(Nome()->AsString(), QStringLiteral("cambiato"));
    // Inside the row Tab walks the fields only.
    campi[0]->setFocus();
    Tasto(Qt::Key_Tab);
    EXPECT_TRUE(campi[1]->hasFocus());
    EXPECT_EQ(dati.Tabella.RecNo(), 5);
    EXPECT_TRUE(form.TastiRicevuti.isEmpty());
}

// The row edited through bound fields: typed text reaches the field through the exit routine.
TEST_F(PannelloProva, CampiLegatiScrivonoEValidanoPrimaDiMuovere)
{
    auto *codice = new TEditLegato(&dati.Sorgente, QStringLiteral("Id"), pannello);
    auto *nome = new TEditLegato(&dati.Sorgente, QStringLiteral("Nome"), pannello);
    pannello->layout()->addWidget(codice);
    pannello->layout()->addWidget(nome);
    for (QLineEdit *c : campi)
        c->setFocusPolicy(Qt::NoFocus);
    QApplication::processEvents();
    dati.Tabella.Last();
    dati.Tabella.Edit();
    nome->setFocus();
    nome->selectAll();
    QTest::keyClicks(nome, QStringLiteral("Nuovo"));
    ASSERT_EQ(dati.Tabella.State(), dsEdit);
    // A refused exit keeps the field, the row and the focus.
    nome->Valida = [](const QString &t) { return t != QLatin1String("Nuovo"); };
    Tasto(Qt::Key_Tab);
    EXPECT_TRUE(nome->hasFocus());
    EXPECT_EQ(dati.Tabella.State(), dsEdit);
    nome->Valida = nullptr;
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(dati.Tabella.State(), dsInsert);
    EXPECT_TRUE(codice->hasFocus());
    EXPECT_TRUE(nome->text().isEmpty());
    QTest::keyClicks(codice, QStringLiteral("42"));
    Tasto(Qt::Key_F10);
    EXPECT_EQ(dati.Tabella.State(), dsBrowse);
    EXPECT_EQ(dati.Tabella.RecordCount(), 6);
    dati.Tabella.SetRecNo(5);
    EXPECT_EQ(Nome()->AsString(), QStringLiteral("Nuovo"));
}

TEST_F(PannelloProva, ShiftTabSullaRigaNuovaIntattaLaScarta)
{
    dati.Tabella.SetRecNo(2);
    campi[1]->setFocus();
    Tasto(Qt::Key_F4);
    ASSERT_EQ(dati.Tabella.State(), dsInsert);
    EXPECT_TRUE(campi[0]->hasFocus());
    Tasto(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dati.Tabella.State(), dsBrowse);
    EXPECT_EQ(dati.Tabella.RecordCount(), 5);
    EXPECT_EQ(dati.Tabella.RecNo(), 5);
    EXPECT_TRUE(campi[2]->hasFocus());
    // On a browsed row Shift+Tab on the first field goes to the previous row's last field.
    campi[0]->setFocus();
    Tasto(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dati.Tabella.RecNo(), 4);
    EXPECT_TRUE(campi[2]->hasFocus());
}

TEST_F(PannelloProva, CtrlF8ConModificheVaAlFormDopoF10EsceDalPannello)
{
    campi[0]->setFocus();
    Tasto(Qt::Key_F3);
    ASSERT_EQ(dati.Tabella.State(), dsEdit);
    Nome()->SetAsString(QStringLiteral("cambiato"));
    Tasto(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_EQ(form.TastiRicevuti, QList<int>{Qt::Key_F8});
    EXPECT_TRUE(campi[0]->hasFocus());
    EXPECT_EQ(dati.Tabella.State(), dsEdit);
    Tasto(Qt::Key_F10);
    EXPECT_EQ(dati.Tabella.State(), dsBrowse);
    Tasto(Qt::Key_F8, Qt::ControlModifier);
    EXPECT_TRUE(dopo->hasFocus());
    // Ctrl+F7 leaves to the same control; a row in edit without changes is cancelled first.
    campi[1]->setFocus();
    Tasto(Qt::Key_F3);
    Tasto(Qt::Key_F7, Qt::ControlModifier);
    EXPECT_TRUE(dopo->hasFocus());
    EXPECT_EQ(dati.Tabella.State(), dsBrowse);
    // The form may choose where to go.
    QList<bool> scelte;
    pannello->OnSelezionaSuccessivo = [&](bool avanti) { scelte.append(avanti); };
    campi[1]->setFocus();
    Tasto(Qt::Key_F7, Qt::ControlModifier);
    EXPECT_EQ(scelte, QList<bool>{false});
    EXPECT_EQ(form.TastiRicevuti.size(), 1);
}

TEST_F(PannelloProva, ComandiDiRiga)
{
    campi[0]->setFocus();
    Tasto(Qt::Key_F8);
    Tasto(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(dati.Tabella.RecNo(), 3);
    Tasto(Qt::Key_F7);
    EXPECT_EQ(dati.Tabella.RecNo(), 2);
    Tasto(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(dati.Tabella.RecNo(), 5);
    // F8 on the last row appends.
    Tasto(Qt::Key_F8);
    EXPECT_EQ(dati.Tabella.State(), dsInsert);
    Tasto(Qt::Key_Escape);
    EXPECT_EQ(dati.Tabella.State(), dsBrowse);
    // Esc with nothing to cancel goes on to the control and the form.
    Tasto(Qt::Key_Escape);
    EXPECT_EQ(form.TastiRicevuti, QList<int>{Qt::Key_Escape});
    ui.Rispondi(TRispostaUi::No);
    Tasto(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Eliminare il record corrente?"));
    EXPECT_EQ(dati.Tabella.RecordCount(), 5);
    ui.Rispondi(TRispostaUi::Si);
    Tasto(Qt::Key_F6);
    EXPECT_EQ(dati.Tabella.RecordCount(), 4);
    // A read-only dataset refuses the changing commands: the keys go on.
    dati.Tabella.SetReadOnly(true);
    form.TastiRicevuti.clear();
    Tasto(Qt::Key_F3);
    Tasto(Qt::Key_F4);
    EXPECT_EQ(dati.Tabella.State(), dsBrowse);
    EXPECT_EQ(form.TastiRicevuti, (QList<int>{Qt::Key_F3, Qt::Key_F4}));
}

TEST_F(PannelloProva, OrdinamentoDiscendenteCtrlHomeVaAllUltima)
{
    dati.Sorgente.OrdinamentoDESC = true;
    dati.Tabella.SetRecNo(3);
    campi[0]->setFocus();
    Tasto(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(dati.Tabella.RecNo(), 5);
    Tasto(Qt::Key_F8);
    EXPECT_EQ(dati.Tabella.RecNo(), 4);
}

TEST_F(PannelloProva, SenzaDatasetITastiPassanoEDoKeyAvvisa)
{
    TDataSource vuota;
    pannello->DataSource = &vuota;
    campi[0]->setFocus();
    Tasto(Qt::Key_F8);
    Tasto(Qt::Key_Tab);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    EXPECT_EQ(form.TastiRicevuti, QList<int>{Qt::Key_F8});
    EXPECT_TRUE(campi[1]->hasFocus());
    EXPECT_FALSE(pannello->DoKey(pkDown));
    EXPECT_EQ(ui.TestiMessaggi(),
              QStringList{QStringLiteral("Attenzione: <DataSource.DataSet = nil> Movimento impossibile!")});
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Errore);
    pannello->DataSource = nullptr;
    EXPECT_FALSE(pannello->DoKey(pkDown));
    pannello->DataSource = &dati.Sorgente;
    dati.Tabella.Close();
    EXPECT_FALSE(pannello->DoKey(pkDown));
    EXPECT_EQ(ui.TestiMessaggi().mid(1),
              (QStringList{QStringLiteral("Attenzione: <DataSource = nil> Movimento impossibile!"),
                           QStringLiteral("Attenzione: <NOT DataSource.DataSet.Active> Movimento impossibile!")}));
}

TEST_F(PannelloProva, OrdineDiTabulazione)
{
    EXPECT_EQ(pannello->GetAbsoluteTabOrder(campi[0]), 0);
    EXPECT_EQ(pannello->GetAbsoluteTabOrder(campi[2]), 2);
    EXPECT_EQ(pannello->GetAbsoluteTabOrder(dopo), -1);
    QWidget::setTabOrder(campi[2], campi[1]);
    EXPECT_EQ(pannello->GetAbsoluteTabOrder(campi[1]), 2);
    // A field without a tab stop is skipped.
    campi[1]->setFocusPolicy(Qt::ClickFocus);
    campi[0]->setFocus();
    Tasto(Qt::Key_Tab);
    EXPECT_TRUE(campi[2]->hasFocus());
}

// The platform's data-aware edits in the panel: typed text reaches the row through their own exit.
TEST_F(PannelloProva, ConIControlliDellaPiattaforma)
{
    auto *nome = new TDBEdit(pannello);
    nome->SetDataField(QStringLiteral("Nome"));
    nome->SetDataSource(&dati.Sorgente);
    pannello->layout()->addWidget(nome);
    QApplication::processEvents();
    dati.Tabella.Last();
    nome->setFocus();
    QTest::keyClick(nome, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(nome, QStringLiteral("Ultima"));
    ASSERT_EQ(dati.Tabella.State(), dsEdit);
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(dati.Tabella.State(), dsInsert);
    EXPECT_TRUE(campi[0]->hasFocus());
    Tasto(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(dati.Tabella.State(), dsBrowse);
    EXPECT_EQ(dati.Tabella.RecNo(), 5);
    EXPECT_EQ(Nome()->AsString(), QStringLiteral("Ultima"));
    EXPECT_TRUE(nome->hasFocus());
}

// A row that cannot be posted keeps the focus on the field that was left; the error reaches the
// application's handler from the key, the caller from a direct call.
TEST_F(PannelloProva, ErroreNelCambioRigaTieneIlCampo)
{
    QStringList errori;
    ProcGestioneEccezioni = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &x) {
            errori << QString::fromUtf8(x.what());
        }
    };
    dati.Tabella.BeforePost = [](TDataSet *) { throw EXError(QStringLiteral("Riga rifiutata")); };
    dati.Tabella.Last();
    dati.Tabella.Edit();
    Nome()->SetAsString(QStringLiteral("cambiato"));
    campi[2]->setFocus();
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(errori, QStringList{QStringLiteral("Riga rifiutata")});
    EXPECT_TRUE(campi[2]->hasFocus());
    EXPECT_EQ(dati.Tabella.State(), dsEdit);
    EXPECT_THROW(pannello->DoKey(pkNextTab), EXError);
    EXPECT_TRUE(campi[2]->hasFocus());
    ProcGestioneEccezioni = nullptr;
    dati.Tabella.BeforePost = nullptr;
}
