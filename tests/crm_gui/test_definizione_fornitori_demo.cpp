// The definition of provisional suppliers opened by its menu choice on a copy of the demo: the
// product dialog's pop-up menu and keys, the find, the box's colour, the run by F10 with one
// product taken without the dialog and with several chosen in it, and Esc with rows pending. With
// KP7_SCHERMATE set, the form and the product dialog are photographed there.

#include "crm/accounts/forms/dlg_articoli_provv.h"
#include "crm/accounts/forms/form_definizione_fornitori.h"

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "crm/activities/module/parametri_crm.h"
#include "definizione_demo.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// The choice is gated on the suite's version, which the program reads from the CRM parameters.
struct ServiziVersione : IServiziSceltaCRM {
    int VersioneKP7() override { return XCOM_Parametri().VersioneKP7; }
};

struct DefinizioneFornitoriDemo : DefinizioneDemo {
    ServiziVersione Servizi;
    void SetUp() override
    {
        TOpzioniDemoCRM o;
        o.Scelte = {QStringLiteral("WLRA0104D")};
        o.Classi = {QStringLiteral("TFWlra0104d")};
        Prepara(o);
        // The demo company's price-list, customer-offer and causal modules, as its login gives them.
        for (const char *m : {"SLIS", "SOFC", "SCLV"})
            UtenteCorrente().Moduli.Add(QLatin1String(m));
        InstallaServiziSceltaCRM(&Servizi);
    }
    void TearDown() override
    {
        InstallaServiziSceltaCRM(nullptr);
        DemoCRMGui::TearDown();
    }
    TFWlra0104d *ApriForm() { return Apri<TFWlra0104d>(QStringLiteral("WLRA0104D"), "TFWlra0104d"); }
    static QStringList Spuntati(QTreeWidget *l)
    {
        QStringList r;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            if (l->topLevelItem(i)->checkState(0) == Qt::Checked)
                r << l->topLevelItem(i)->text(0);
        return r;
    }
    // The provisional supplier's row moved down with the keyboard.
    static void Scendi(TFWlra0104d *f, const QString &codice)
    {
        const int n = int(Colonna(f->lvForProv, 0).indexOf(codice));
        ASSERT_GE(n, 0) << codice.toStdString();
        f->lvForProv->clearSelection();
        f->lvForProv->topLevelItem(n)->setSelected(true);
        Tasto(f->lvForProv, Qt::Key_F11);
    }
};

} // namespace

TEST_F(DefinizioneFornitoriDemo, DialogoProdottiMenuETasti)
{
    TfSOff0101f_001 d;
    d.Elenca({{QStringLiteral("P1"), QStringLiteral("Uno")},
              {QStringLiteral("P2"), QStringLiteral("Due")},
              {QStringLiteral("P3"), QStringLiteral("Tre")}});
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Selezione prodotti provvisori"));
    EXPECT_EQ(d.btOk->text(), QStringLiteral("&Salva"));
    EXPECT_EQ(d.btAnnulla->text(), QStringLiteral("&Annulla"));
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_EQ(Spuntati(d.lvArticoli), QStringList({"P1", "P2", "P3"}));

    // The right button opens the menu; its second entry unticks every row.
    const QPoint p = d.lvArticoli->visualItemRect(d.lvArticoli->topLevelItem(1)).center();
    QTest::mouseClick(d.lvArticoli->viewport(), Qt::RightButton, Qt::NoModifier, p);
    QContextMenuEvent contesto(QContextMenuEvent::Mouse, p, d.lvArticoli->viewport()->mapToGlobal(p));
    QApplication::sendEvent(d.lvArticoli->viewport(), &contesto);
    QTRY_VERIFY(d.pmArticoli->isVisible());
    EXPECT_EQ(d.pmArticoli->actions().value(0)->text(), QStringLiteral("Seleziona &tutto"));
    Fotografa(&d, "prodotti_provvisori.png");
    QTest::keyClick(d.pmArticoli, Qt::Key_N);
    QTRY_VERIFY(!d.pmArticoli->isVisible());
    EXPECT_TRUE(Spuntati(d.lvArticoli).isEmpty());

    // F11 ticks all, F12 unticks all, the space ticks the current row; F10 saves.
    Tasto(d.lvArticoli, Qt::Key_F11);
    EXPECT_EQ(Spuntati(d.lvArticoli).size(), 3);
    Tasto(d.lvArticoli, Qt::Key_F12);
    EXPECT_TRUE(Spuntati(d.lvArticoli).isEmpty());
    d.lvArticoli->setCurrentItem(d.lvArticoli->topLevelItem(2));
    Tasto(d.lvArticoli, Qt::Key_Space);
    EXPECT_EQ(d.Selezionati(), QStringList({"P3"}));
    Tasto(d.lvArticoli, Qt::Key_F10);
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
}

TEST_F(DefinizioneFornitoriDemo, ListeTrovaECasellaBlu)
{
    TFWlra0104d *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Definizione fornitori provvisori"));
    const int pendenti = Db(QStringLiteral("SELECT COUNT(*) FROM FornitoriProvv WHERE DataDefStato IS NULL AND "
                                           "IdFornitore = ''"))
                             .toInt();
    ASSERT_GT(pendenti, 5);
    EXPECT_EQ(f->lvForProv->topLevelItemCount(), pendenti);
    EXPECT_TRUE(f->lbCodifica->isVisible());

    // The box is ticked and blue; unticked it turns black.
    EXPECT_TRUE(f->chEliminaLISP->isChecked());
    EXPECT_EQ(f->chEliminaLISP->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QTest::mouseClick(f->chEliminaLISP, Qt::LeftButton, Qt::NoModifier, QPoint(8, f->chEliminaLISP->height() / 2));
    EXPECT_FALSE(f->chEliminaLISP->isChecked());
    EXPECT_EQ(f->chEliminaLISP->palette().color(QPalette::WindowText), QColor(Qt::black));

    // The find starts after the current row and wraps; an unknown code is said so.
    const QStringList codici = Colonna(f->lvForProv, 0);
    f->lvForProv->setCurrentItem(f->lvForProv->topLevelItem(2));
    Ui.RispondiTesto(codici.at(1));
    QTest::mouseClick(f->btTrova, Qt::LeftButton);
    EXPECT_EQ(f->lvForProv->currentItem()->text(0), codici.at(1));
    EXPECT_EQ(f->lvForProv->selectedItems().size(), 1);
    const int prima = int(Ui.Messaggi.size());
    Ui.RispondiTesto(QStringLiteral("ZZZ"));
    QTest::mouseClick(f->btTrova, Qt::LeftButton);
    ASSERT_EQ(Ui.Messaggi.size(), prima + 1);
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Impossibile trovare il valore specificato"));

    // Two down; Esc with rows pending asks and, on Yes, puts them back and stays open.
    Scendi(f, QStringLiteral("00000006"));
    Scendi(f, QStringLiteral("00000004"));
    EXPECT_EQ(Colonna(f->lvForDef, 1), QStringList({"00000006", "00000004"}));
    Fotografa(f, "definizione_fornitori.png");
    EscRimetteLeRighe(f);
    if (HasFatalFailure())
        return;
    f->close();
}

TEST_F(DefinizioneFornitoriDemo, F10DefinisceConUnProdottoSenzaDialogoEConPiuProdottiScelti)
{
    TFWlra0104d *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    // 00000005 asks for no provisional product: No to the first question changes nothing.
    Scendi(f, QStringLiteral("00000005"));
    const int domande = int(Ui.Domande.size());
    Ui.Rispondi(TRispostaUi::No);
    Tasto(f->lvForDef, Qt::Key_F10);
    ASSERT_EQ(Ui.Domande.size(), domande + 1);
    EXPECT_EQ(Ui.Domande.last().testo,
              QStringLiteral("Nessun prodotto è stato selezionato per la definizione. \nConferma elaborazione ?"));
    EXPECT_EQ(Colonna(f->lvForDef, 1), QStringList({"00000005"}));
    EXPECT_EQ(Db(QStringLiteral("SELECT IdFornitore FROM FornitoriProvv WHERE IdConto = '00000005'")), QString());
    Tasto(f->lvForDef, Qt::Key_F11);
    ASSERT_EQ(f->lvForDef->topLevelItemCount(), 0);

    // 00000004 asks for one provisional product: taken without the dialog.
    bool mostrato = false;
    f->MostraProdotti = [&](TfSOff0101f_001 &) {
        mostrato = true;
        return false;
    };
    Scendi(f, QStringLiteral("00000004"));
    const QString nuovo = f->lvForDef->topLevelItem(0)->text(0);
    Ui.Rispondi(TRispostaUi::Si);
    Tasto(f->lvForDef, Qt::Key_F10);
    EXPECT_FALSE(mostrato);
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Conferma elaborazione ?"));
    ASSERT_EQ(Db(QStringLiteral("SELECT IdFornitore FROM FornitoriProvv WHERE IdConto = '00000004'")), nuovo)
        << Diagnosi().toStdString();
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE IdProdotto = 'PRV-LUB01'")), QStringLiteral("1"));
    EXPECT_EQ(Db(QStringLiteral("SELECT COUNT(*) FROM ListiniD WHERE IdProdotto = 'PRV-LUB01'")), QStringLiteral("1"));
    EXPECT_EQ(Db(QStringLiteral("SELECT IdContoTp || IdConto FROM ListiniCF WHERE IdProdotto = 'PRV-LUB01'")),
              QStringLiteral("FO") + nuovo);
    EXPECT_EQ(f->lvForDef->topLevelItemCount(), 0);
    EXPECT_FALSE(Colonna(f->lvForProv, 0).contains(QStringLiteral("00000004")));

    // 00000006 asks for three: the dialog lists them all ticked; the gift is unticked and saved.
    QStringList elencati;
    f->MostraProdotti = [&](TfSOff0101f_001 &d) {
        elencati = Spuntati(d.lvArticoli);
        d.lvArticoli->findItems(QStringLiteral("PRV-IMB03"), Qt::MatchExactly).value(0)->setCheckState(0, Qt::Unchecked);
        return true;
    };
    Scendi(f, QStringLiteral("00000006"));
    const QString altro = f->lvForDef->topLevelItem(0)->text(0);
    Tasto(f->lvForDef, Qt::Key_F10);
    EXPECT_EQ(elencati, QStringList({"PRV-IMB01", "PRV-IMB02", "PRV-IMB03"}));
    ASSERT_EQ(Db(QStringLiteral("SELECT IdFornitore FROM FornitoriProvv WHERE IdConto = '00000006'")), altro);
    EXPECT_EQ(Db(QStringLiteral("SELECT group_concat(IdProdotto, ',') FROM (SELECT IdProdotto FROM Articoli WHERE "
                                "IdProdotto LIKE 'PRV-IMB%' ORDER BY 1)")),
              QStringLiteral("PRV-IMB01,PRV-IMB02"));
    // The customer offer naming PRV-IMB01 turns definitive; the gift row stays provisional.
    EXPECT_EQ(Db(QStringLiteral("SELECT TipoRigo FROM OfferteCliRighe WHERE KOfferteCliR = 960101")), QStringLiteral("1"));
    EXPECT_EQ(Db(QStringLiteral("SELECT group_concat(TipoRigo, ',') FROM (SELECT TipoRigo FROM OfferteForRighe WHERE "
                                "KOfferteForT = 960002 ORDER BY NumOrdine)")),
              QStringLiteral("1,1,6,1"));
    // The discount of a line of business stays with the provisional supplier.
    EXPECT_EQ(Db(QStringLiteral("SELECT IdContoTp || IdConto FROM ScontiCM WHERE IdAttivita = 'IND'")),
              QStringLiteral("FP00000006"));
    f->close();
}
