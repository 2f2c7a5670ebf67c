// The account and lead selection wizards on the demo, each opened by its menu choices: one open
// wizard reused in the next mode, a send list prepared, a multiple selection confirmed and then
// cancelled, the filters saved and read back; the free codes' form with the captions the site gave
// its fields; the visit tour reached from the wizard's visit mode, searched, a row unticked by a
// double click and run. Neither window closes while its run writes. With KP7_SCHERMATE set, the
// free codes are photographed (the wizard and the visit tour are taken from the real client by
// scripts/schermate-selezione).

#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/selection/codifiche_libere.h"
#include "crm/lists/selection/dlg_giro_visite.h"
#include "crm/lists/selection/dlg_selezioni_salvate.h"
#include "crm/lists/selection/selezione_anagrafiche_form.h"
#include "demo_crm_gui.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/multi_sel.h"
#include "ui/lookup/finestra_ricerca.h"
#include "ui/controls/regole_tk.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace
{

struct SelezioneDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0022D_PC"), QStringLiteral("WLRA0022D_S"), QStringLiteral("WLRA0022D_GV"),
                            QStringLiteral("WLRA0030D_PL"), QStringLiteral("WLRA0030D_S"), QStringLiteral("WLRA0030D_GV"),
                            QStringLiteral("WLRA0028F")},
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
    // The earlier mode's panel keeps its visibility on a reused form, clear of the print panel
    // and of the competitor box.
    EXPECT_TRUE(form->pnListaInvio->isVisible());
    EXPECT_TRUE(form->cbConcorrenza->isVisible());
    EXPECT_FALSE(form->pnListaInvio->geometry().intersects(form->pnStampa->geometry()));
    EXPECT_FALSE(form->pnListaInvio->geometry().intersects(form->cbConcorrenza->geometry()));
    for (const char *campo : {"FlFormato", "FlOrdinamento", "NumBande", "NumEtichette"})
        EXPECT_FALSE(form->Controllo(QLatin1String(campo))->geometry().translated(form->pnStampa->pos())
                         .intersects(form->cbConcorrenza->geometry())) << campo;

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

// The phone book's question is asked in any mode: a wizard reused from the print mode with the
// phone book chosen asks it before its send list, and orders by name.
TEST_F(SelezioneDemo, RubricaChiedeIContattiAncheNellaListaInvio)
{
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_S"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    F(form, "FlFormato")->SetAsInteger(2);
    F(form, "FlOrdinamento")->SetAsInteger(0);
    ASSERT_EQ(Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_PC"), "Tfwlra0022d"), form);
    Scrivi(form->Controllo(QStringLiteral("IdLista")), QStringLiteral("RUBRICA"));
    Ui.Rispondi(TRispostaUi::No);
    Clic(form->btEsegui);
    QStringList domande;
    for (const auto &d : Ui.Domande)
        domande << d.testo;
    EXPECT_EQ(domande, QStringList{QStringLiteral("Includere anche i contatti ?")}) << Diagnosi().toStdString();
    EXPECT_EQ(F(form, "FlOrdinamento")->AsInteger(), 1);
    EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'RUBRICA'")), 0)
        << Diagnosi().toStdString();
}

// Each code search of the wizard offers what its own filter leaves: no leads among the accounts, the
// accounts' ledgers, the free codes of position 0 or of the field's own.
TEST_F(SelezioneDemo, RicercheDeiCodiciConILoroFiltri)
{
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_PC"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    ProcRicercaControllo = RicercaControllo;
    struct Ripristino {
        ~Ripristino() { ProcRicercaControllo = nullptr; }
    } ripristino;
    const auto cerca = [&](const char *campo) {
        auto *e = qobject_cast<TKDBEdit *>(form->Controllo(QLatin1String(campo)));
        if (!e)
            return QString();
        for (QWidget *p = e->parentWidget(); p; p = p->parentWidget())
            if (form->pcPagine->indexOf(p) >= 0)
                Scheda(form->pcPagine, p);
        QString visto;
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<TFRicerca *>(QApplication::activeModalWidget())) {
                visto = d->qFind->SQL().join(QLatin1Char(' '));
                d->reject();
            }
        });
        QTest::mouseDClick(e, Qt::LeftButton);
        return visto;
    };
    EXPECT_TRUE(cerca("IdContoA").contains(QLatin1String("IdContoTp <> 'LE'"))) << Diagnosi().toStdString();
    const QString mastri = cerca("IdMastroDa");
    EXPECT_TRUE(mastri.contains(QLatin1String("Mastri.FlTipoMastro IN ( 1, 2, 3, 4,5,6,7,8 )"))) << mastri.toStdString();
    EXPECT_TRUE(cerca("xcomIdCodifica3").contains(QLatin1String("FlPosizione in ('0','3')")));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
}

// The lead wizard on its three choices, one instance: its own captions and panels, no account
// kinds, ledgers, contact persons or class selections; a mailing consent picks the leads whose
// send list is written, the visit mode wants the CRM row's periodicity.
TEST_F(SelezioneDemo, AssistenteLeadNelleSueTreScelte)
{
    auto *form = Apri<Tfwlra0030d>(QStringLiteral("WLRA0030D_PL"), "Tfwlra0030d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Preparazione Liste invio "));
    EXPECT_TRUE(form->pnListaInvio->isVisible());
    EXPECT_FALSE(form->pnStampa->isVisible());
    EXPECT_TRUE(form->cbConcorrenza->isVisible());
    for (const char *campo : {"FlClienti", "IdMastroDa", "FlDestinazioni", "FlContatti", "xcomFlBloccata"})
        EXPECT_EQ(form->Controllo(QLatin1String(campo)), nullptr) << campo;
    EXPECT_EQ(form->PulsanteMulti(smClasseFatt), nullptr);
    ASSERT_TRUE(form->Controllo(QStringLiteral("xcomFlMail")));

    F(form, "xcomFlMail")->SetAsInteger(0);
    Scrivi(form->Controllo(QStringLiteral("IdLista")), QStringLiteral("LEAD MAIL"));
    const QString lead = QStringLiteral(
        "SELECT COUNT(*) FROM xcom_Lead C LEFT JOIN xcom_DatiAggCFP D ON (D.IdContoTp = C.IdContoTp AND "
        "D.IdConto = C.IdConto AND D.IdDestinazione = 0) WHERE ");
    const int consenso = Numero(lead + form->CostruisciWhere());
    ASSERT_GT(consenso, 0) << form->CostruisciWhere().toStdString();
    EXPECT_LT(consenso, Numero(lead + QStringLiteral("C.IdStato < '10'")));
    Clic(form->btEsegui);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'LEAD MAIL'")), consenso)
        << Diagnosi().toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT FlTipoLista FROM xcom_ListaInvioT WHERE IdLista = 'LEAD MAIL'")), 1);

    EXPECT_EQ(Apri<Tfwlra0030d>(QStringLiteral("WLRA0030D_S"), "Tfwlra0030d"), form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Stampa Anagrafica Lead "));
    EXPECT_TRUE(form->pnStampa->isVisible());
    EXPECT_FALSE(form->pnListaInvio->isVisible());
    EXPECT_FALSE(form->btSalvaSel->isVisible());

    EXPECT_EQ(Apri<Tfwlra0030d>(QStringLiteral("WLRA0030D_GV"), "Tfwlra0030d"), form);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Giro Visite Lead "));
    EXPECT_FALSE(form->pnStampa->isVisible());
    EXPECT_TRUE(form->CostruisciWhere().contains(QStringLiteral(" D.xcomIdPeriodicita <> ''")));
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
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

    // A save that cannot be written is told, and the dialog stays open with what was typed.
    Contesto->DatabaseAzienda()->ExecuteDirect(QStringLiteral(
        "CREATE TRIGGER guasto BEFORE INSERT ON xcom_SalvaSelezioni BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    Scheda(form->pcPagine, form->pcPagine->widget(0));
    Scrivi(form->Controllo(QStringLiteral("IdLista")), QStringLiteral("SEL NUOVA"));
    bool aperto = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<Tfwlra0048d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        aperto = d->isVisible();
        if (d->isVisible())
            d->reject();
    });
    Ui.Messaggi.clear();
    Clic(form->btSalvaSel);
    Contesto->DatabaseAzienda()->ExecuteDirect(QStringLiteral("DROP TRIGGER guasto"));
    EXPECT_TRUE(aperto);
    EXPECT_EQ(Ui.TestiMessaggi().size(), 1) << Diagnosi().toStdString();
    EXPECT_TRUE(Ui.TestiMessaggi().value(0).contains(QStringLiteral("disco pieno"))) << Diagnosi().toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_SalvaSelezioni WHERE CodiceSel = 'SEL NUOVA'")), 0);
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

TEST_F(SelezioneDemo, GiroVisiteDalloAssistenteCercatoSpuntatoEseguito)
{
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_GV"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    QPointer<Tfwlra0022d> assistente(form);
    const int movimenti = Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti"));
    const QString tipo =
        Contesto->DatabaseAzienda()->ValoreSQL(QStringLiteral("SELECT MIN(IdTipoAttivita) FROM xcom_TipoAttivita")).toString();
    qsizetype proposte = -1;
    bool spuntate = false, rifiutataSenzaDati = false, apertaDurante = false;
    QTimer durante;
    // The visit tour opens modally over the wizard with the accounts due a visit.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<Tfwlra0063d *>(QApplication::activeModalWidget());
        if (!d)
            return;
        Clic(d->btRicerca);
        proposte = d->Proposte().size();
        spuntate = std::all_of(d->Proposte().begin(), d->Proposte().end(),
                               [](const TPropostaVisita &p) { return p.FlSelez == 1; });
        if (proposte < 2) {
            d->reject();
            return;
        }
        // A double click unticks a row.
        const QRect r = d->grMovimenti->visualItemRect(d->grMovimenti->topLevelItem(0));
        QTest::mouseClick(d->grMovimenti->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->grMovimenti->viewport(), Qt::LeftButton, {}, r.center());
        // A run without its data is refused and the dialog stays.
        Clic(d->btOk);
        rifiutataSenzaDati = Errori.contains(QStringLiteral("Impostare codice causale attività")) && d->isVisible();
        Errori.clear();
        d->xcom0063d->FieldByName(QStringLiteral("IdTipoAttivita"))->SetAsString(tipo);
        d->xcom0063d->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Visita"));
        d->xcom0063d->FieldByName(QStringLiteral("Data"))->SetAsDateTime(EncodeDate(2026, 1, 10));
        Ui.Rispondi(TRispostaUi::Si);
        // Escape while the movements are written is refused; the run goes on and closes the dialog.
        QObject::connect(&durante, &QTimer::timeout, [&, d] {
            if (!Contesto->DatabaseAzienda()->InTransaction())
                return;
            durante.stop();
            QTest::keyClick(d, Qt::Key_Escape);
            apertaDurante = d->isVisible();
        });
        durante.start(0);
        Clic(d->btOk);
        if (d->isVisible())
            d->reject();
    });
    Clic(form->btEsegui);
    ASSERT_GE(proposte, 2) << Diagnosi().toStdString();
    EXPECT_TRUE(spuntate);
    EXPECT_TRUE(rifiutataSenzaDati) << Diagnosi().toStdString();
    EXPECT_FALSE(durante.isActive());
    EXPECT_TRUE(apertaDurante);
    EXPECT_TRUE(Ui.TestiMessaggi().contains(QStringLiteral("Elaborazione in corso. Attendere..."))) << Diagnosi().toStdString();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    // One movement for every ticked proposal; the wizard closes after the tour.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti")), movimenti + int(proposte) - 1);
    QTest::qWait(0);
    EXPECT_TRUE(!assistente || !assistente->isVisible());
}
