// The account and lead selection wizards on the demo, each opened by its menu choices: one open
// wizard reused in the next mode, a send list prepared, a multiple selection confirmed and then
// cancelled, the filters saved and read back; the free codes' form with the captions the site gave
// its fields; the visit tour searched, a row unticked by a double click and run. Neither window closes
// while its run writes. With KP7_SCHERMATE set, the free codes are photographed (the wizard and the
// visit tour are taken from the real client by scripts/schermate-selezione).

#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/selection/codifiche_libere.h"
#include "crm/lists/selection/dlg_giro_visite.h"
#include "crm/lists/selection/dlg_selezioni_salvate.h"
#include "crm/lists/selection/selezione_anagrafiche_form.h"
#include "demo_crm_gui.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/mem_table.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/multi_sel.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

struct SelezioneDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0022D_PC"), QStringLiteral("WLRA0022D_S"), QStringLiteral("WLRA0022D_GV"),
                            QStringLiteral("WLRA0030D_PL"), QStringLiteral("WLRA0028F")},
                 .Classi = {QStringLiteral("Tfwlra0022d"), QStringLiteral("Tfwlra0030d"), QStringLiteral("TFwlra0028f")},
                 .Finestra = {1100, 750},
                 .RegistraScelte = false});
    }
    void Clic(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    TField *F(TFSelezioneAnagrafiche *f, const char *c) { return f->tPars->FieldByName(QLatin1String(c)); }
};

} // namespace

TEST_F(SelezioneDemo, TreSceltePerUnSoloAssistente)
{
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_PC"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preparazione Liste invio "));
    EXPECT_TRUE(form->pnListaInvio->isVisible());
    EXPECT_FALSE(form->pnStampa->isVisible());
    EXPECT_TRUE(form->btSalvaSel->isVisible());
    for (int i = 0; i < form->pcPagine->count(); ++i)
        Scheda(form->pcPagine, form->pcPagine->widget(i));
    Scheda(form->pcPagine, form->pcPagine->widget(0));

    auto *stessa = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_S"), "Tfwlra0022d");
    EXPECT_EQ(stessa, form);
    EXPECT_EQ(form->TipoLavoro, 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Stampa Anagrafica Clienti / Fornitori "));
    EXPECT_TRUE(form->pnStampa->isVisible());
    EXPECT_FALSE(form->btSalvaSel->isVisible());
    // The earlier mode's panel keeps its visibility on a reused form.
    EXPECT_TRUE(form->pnListaInvio->isVisible());

    F(form, "FlFornitori")->SetAsInteger(1);
    Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_GV"), "Tfwlra0022d");
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Giro Visite Periodico Clienti / Fornitori "));
    EXPECT_EQ(F(form, "FlFornitori")->AsInteger(), 0);
    EXPECT_FALSE(form->pnListaInvio->isVisible());
    EXPECT_TRUE(form->CostruisciWhere().contains(QStringLiteral("C.xcomIdPeriodicita <> ''")));
}

TEST_F(SelezioneDemo, ListaInvioDaiFiltriEMultiselezione)
{
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_PC"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    // Without a code the run is refused.
    Clic(form->btEsegui);
    EXPECT_TRUE(Errori.contains(QStringLiteral("Impostare codice lista !"))) << Diagnosi().toStdString();
    Errori.clear();

    Scheda(form->pcPagine, form->findChild<QWidget *>(QStringLiteral("tsSelezioni2")));
    Scrivi(form->Controllo(QStringLiteral("IdZonaDa")), QStringLiteral("A"));
    ASSERT_EQ(F(form, "IdZonaDa")->AsString(), QStringLiteral("A"));
    QStringList spuntati;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFDlgMultiSel *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QTreeWidget *l = d->lvSelezione;
        ASSERT_GE(l->topLevelItemCount(), 1);
        l->setFocus();
        l->setCurrentItem(l->topLevelItem(0));
        QTest::keyClick(l, Qt::Key_Space);
        spuntati << QLatin1Char('\'') + l->topLevelItem(0)->text(0) + QLatin1Char('\'');
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    Clic(form->PulsanteMulti(smZona));
    EXPECT_EQ(form->MultiSel[smZona].ListaElementiSelezione, spuntati.join(QStringLiteral(", ")));
    EXPECT_TRUE(F(form, "IdZonaDa")->AsString().isEmpty());
    EXPECT_TRUE(form->CostruisciWhere().contains(QStringLiteral(" C.IdZona in (") + spuntati.join(", ") + ")"));

    // Cancelled, the selection is empty again.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<TFDlgMultiSel *>(QApplication::activeModalWidget()))
            QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    Clic(form->PulsanteMulti(smZona));
    EXPECT_TRUE(form->MultiSel[smZona].ListaElementiSelezione.isEmpty());

    Scheda(form->pcPagine, form->pcPagine->widget(0));
    Scrivi(form->Controllo(QStringLiteral("IdLista")), QStringLiteral("GUI'1"));
    Scrivi(form->Controllo(QStringLiteral("DsLista")), QStringLiteral("Dalla selezione"));
    const int conti = Numero(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Anagrafiche C WHERE ") + form->CostruisciWhere());
    ASSERT_GT(conti, 0);
    // Closing the window while the list is written is refused, and the run goes on.
    bool chiusa = true;
    QTimer durante;
    QObject::connect(&durante, &QTimer::timeout, [&] {
        if (!Contesto->DatabaseAzienda()->InTransaction())
            return;
        durante.stop();
        chiusa = form->close();
    });
    durante.start(0);
    Clic(form->btEsegui);
    EXPECT_FALSE(durante.isActive());
    EXPECT_FALSE(chiusa);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Ui.TestiMessaggi().contains(QStringLiteral("Elaborazione in corso. Attendere..."))) << Diagnosi().toStdString();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_EQ(Ui.TestiMessaggi().value(Ui.TestiMessaggi().size() - 1), QStringLiteral("Preparazione terminata !"));
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'GUI''1'")), conti);
}

TEST_F(SelezioneDemo, IntervalloDiListiniDiOgniTipoMaNonSconosciuti)
{
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_PC"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    Scheda(form->pcPagine, form->findChild<QWidget *>(QStringLiteral("tsSelezioni1")));
    // A range may run from a sale list to a purchase list.
    Scrivi(form->Controllo(QStringLiteral("IdListinoDa")), QStringLiteral("001"));
    Scrivi(form->Controllo(QStringLiteral("IdListinoA")), QStringLiteral("A01"));
    EXPECT_EQ(F(form, "IdListinoDa")->AsString(), QStringLiteral("001"));
    EXPECT_EQ(F(form, "IdListinoA")->AsString(), QStringLiteral("A01"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Diagnosi().toStdString();
    // An unknown code is told by the check itself and left behind; what follows is only the silent
    // abort, which the application's handler shows nothing for.
    Scrivi(form->Controllo(QStringLiteral("IdListinoA")), QStringLiteral("ZZZ"));
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Codice listino <ZZZ> non trovato")}) << Diagnosi().toStdString();
    EXPECT_EQ(F(form, "IdListinoA")->AsString(), QStringLiteral("A01"));
    EXPECT_EQ(Errori, QStringList{EAbort().Message()}) << Diagnosi().toStdString();
    // The demo's accounts on the base sale list are the ones the range picks.
    Scrivi(form->Controllo(QStringLiteral("IdListinoA")), QStringLiteral("L1"));
    Scrivi(form->Controllo(QStringLiteral("IdListinoDa")), QStringLiteral("L1"));
    const QString where = form->CostruisciWhere();
    EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Anagrafiche C WHERE ") + where), 0) << where.toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM vXCOM_Anagrafiche C WHERE C.IdListino <> 'L1' AND ") + where), 0);
}

TEST_F(SelezioneDemo, SelezioneSalvataERiletta)
{
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_PC"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    Scrivi(form->Controllo(QStringLiteral("IdLista")), QStringLiteral("SEL GUI"));
    Scrivi(form->Controllo(QStringLiteral("DsLista")), QStringLiteral("Torinesi"));
    Scheda(form->pcPagine, form->findChild<QWidget *>(QStringLiteral("tsSelezioni1")));
    Scrivi(form->Controllo(QStringLiteral("Localita")), QStringLiteral("Torino"));
    QString titolo;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<Tfwlra0048d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        titolo = d->windowTitle();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    Clic(form->btSalvaSel);
    EXPECT_EQ(titolo, QStringLiteral("Gestione Selezioni Maschere"));
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_SalvaSelezioni WHERE Programma = 'wlra0022d-0' AND "
                                    "CodiceSel = 'SEL GUI' AND Selezioni LIKE '%Localita=Torino%'")),
              1);

    Scrivi(form->Controllo(QStringLiteral("Localita")), QStringLiteral("Altrove"));
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<Tfwlra0048d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    Clic(form->btLeggiSel);
    EXPECT_EQ(F(form, "Localita")->AsString(), QStringLiteral("Torino"));
}

TEST_F(SelezioneDemo, CodificheLibereConLeEtichetteDelSito)
{
    XCOM_Parametri().Etiche2 = QStringLiteral("Canale:");
    auto *form = Apri<TFwlra0028f>(QStringLiteral("WLRA0028F"), "TFwlra0028f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tabella Codifiche Libere Anagrafiche"));
    ASSERT_TRUE(form->cbFlPosizione());
    EXPECT_EQ(form->cbFlPosizione()->Items().value(2), QStringLiteral("Canale:"));
    EXPECT_EQ(form->cbFlPosizione()->Items().size(), 6);
    Fotografa(form, "codifiche_libere.png");
}

TEST_F(SelezioneDemo, GiroVisiteCercatoSpuntatoEseguito)
{
    const int movimenti = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti"));
    Tfwlra0063d d(&Principale);
    d.CompletaCreazione();
    QList<TContoGiroVisite> conti;
    {
        TXQuery q;
        q.UsaDizionario = false;
        q.SetDatabase(Contesto->DatabaseAzienda());
        q.SetSQL(QStringLiteral("SELECT M.IdContoTp, M.IdConto, 0 AS IdDestinazione, A.RagioneSociale, A.Referente, "
                                "'PV' AS xcomIdPeriodicita FROM xcom_Movimenti M JOIN vXCOM_Anagrafiche A ON "
                                "A.IdContoTp = M.IdContoTp AND A.IdConto = M.IdConto AND A.IdDestinazione = 0 "
                                "GROUP BY M.IdContoTp, M.IdConto LIMIT 3"));
        q.Open();
        conti = ContiGiroVisite(&q);
    }
    ASSERT_FALSE(conti.isEmpty());
    Contesto->DatabaseAzienda()->ExecuteDirect(
        QStringLiteral("INSERT OR REPLACE INTO xcom_TipoPeriodicita (IdPeriodicita, DsPeriodicita, Giorni) VALUES "
                       "('PV', 'Prova', 30)"));
    d.InitForm(0, conti);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    Clic(d.btRicerca);
    ASSERT_EQ(d.Proposte().size(), conti.size()) << Diagnosi().toStdString();
    // A double click unticks a row.
    QTreeWidgetItem *prima = d.grMovimenti->topLevelItem(0);
    const QRect r = d.grMovimenti->visualItemRect(prima);
    QTest::mouseClick(d.grMovimenti->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(d.grMovimenti->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(d.Proposte()[0].FlSelez, 0);
    // A run without its data is refused and the dialog stays.
    Clic(d.btOk);
    EXPECT_TRUE(Errori.contains(QStringLiteral("Impostare codice causale attività"))) << Diagnosi().toStdString();
    EXPECT_TRUE(d.isVisible());
    Errori.clear();

    const QString tipo = Contesto->DatabaseAzienda()->ValoreSQL(QStringLiteral("SELECT MIN(IdTipoAttivita) FROM xcom_TipoAttivita")).toString();
    d.xcom0063d->FieldByName(QStringLiteral("IdTipoAttivita"))->SetAsString(tipo);
    d.xcom0063d->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Visita"));
    d.xcom0063d->FieldByName(QStringLiteral("Data"))->SetAsDateTime(EncodeDate(2026, 1, 10));
    Ui.Rispondi(TRispostaUi::Si);
    // Escape while the movements are written is refused; the run goes on and closes the dialog.
    QTimer durante;
    QObject::connect(&durante, &QTimer::timeout, [&] {
        if (!Contesto->DatabaseAzienda()->InTransaction())
            return;
        durante.stop();
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_TRUE(d.isVisible());
    });
    durante.start(0);
    Clic(d.btOk);
    EXPECT_FALSE(durante.isActive());
    EXPECT_TRUE(Ui.TestiMessaggi().contains(QStringLiteral("Elaborazione in corso. Attendere..."))) << Diagnosi().toStdString();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")), movimenti + int(conti.size()) - 1);
}
