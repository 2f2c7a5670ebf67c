// The send lists and the mass run on the demo, each form opened by its menu choice: a list
// created, filled, saved, changed and deleted in "Manutenzione Liste"; "Gestione Massiva Attività"
// with a row corrected in its frame and then run; the run in "Storico Invio Massivi". With
// KP7_SCHERMATE set, the forms are photographed.

#include "base/errori.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/lists/mail/frame_man_liste.h"
#include "crm/lists/mail/gestione_massiva.h"
#include "crm/lists/mail/invio_massivo.h"
#include "crm/lists/mail/manutenzione_liste.h"
#include "crm/lists/mail/stampe_liste.h"
#include "demo_crm_gui.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/pagine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QStyle>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct ListeInvioDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0042F"), QStringLiteral("WLRA0043D"), QStringLiteral("WLRA0031F")},
                 .Classi = {QStringLiteral("Tfwlra0042f"), QStringLiteral("Tfwlra0043d"), QStringLiteral("TFwlra0031f")},
                 .Finestra = {1100, 750},
                 .RegistraScelte = false});
    }
    void Clic(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    QString Messaggi() const { return Diagnosi(); }
};

} // namespace

TEST_F(ListeInvioDemo, UnaListaCreataRiempitaSalvataModificataEliminata)
{
    auto *form = Apri<Tfwlra0042f>(QStringLiteral("WLRA0042F"), "Tfwlra0042f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->Pagina(), plSelezione);
    EXPECT_FALSE(form->btEsegui->isVisible());
    const int liste = form->qListe->RecordCount();
    ASSERT_GT(liste, 0);

    // A code another list has is refused when typed.
    Clic(form->btNuova);
    ASSERT_EQ(form->Pagina(), plIntestazione);
    Scrivi(form->eIdLista, form->qListe->FieldByName("IdLista")->AsString());
    EXPECT_TRUE(Messaggi().contains("Codice lista già presente !")) << Messaggi().toStdString();
    Scrivi(form->eIdLista, "PROVA GUI");
    Scrivi(form->eDsLista, "Lista di prova");
    Clic(form->btEsegui);
    ASSERT_EQ(form->Pagina(), plManutenzione) << Messaggi().toStdString();
    // The header is still unsaved; the form does not close from here.
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = 'PROVA GUI'"), 0);
    form->parentWidget()->close();
    EXPECT_TRUE(form->isVisible());

    TFFrameManListe *f = form->FFrameManListe;
    EXPECT_FALSE(f->cbIdContoTp->Items().contains("Lead"));
    // A new row of an account list starts as a customer.
    QTest::mouseClick(f->navLista->Pulsante(nbInsert), Qt::LeftButton);
    EXPECT_EQ(f->cbIdContoTp->currentText(), "Cliente");
    Scrivi(f->eIdConto, "00000002");
    EXPECT_EQ(f->eRagioneSociale->text(), "Marini Bruno") << Messaggi().toStdString();
    QTest::mouseClick(f->navLista->Pulsante(nbPost), Qt::LeftButton);
    // A free address: its name and e-mail typed, no account.
    QTest::mouseClick(f->navLista->Pulsante(nbInsert), Qt::LeftButton);
    f->cbIdContoTp->setFocus();
    QTest::keyClicks(f->cbIdContoTp, "Ind");
    QTest::keyClick(f->cbIdContoTp, Qt::Key_Tab);
    EXPECT_EQ(f->cdsListaR->FieldByName("IdContoTp")->AsString(), "ZZ");
    Scrivi(f->eRagioneSociale, "Indirizzo libero");
    Scrivi(f->eEMail, "libero@prova.it");
    Clic(form->btEsegui);
    ASSERT_EQ(form->Pagina(), plSelezione) << Messaggi().toStdString();
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = 'PROVA GUI' AND DsLista = 'Lista di prova' "
                     "AND IdOperatore = 1 AND FlTipoLista = 0"),
              1);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'PROVA GUI'"), 2) << Messaggi().toStdString();
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'PROVA GUI' AND IdContoTp = 'ZZ' AND "
                     "IdConto = '' AND EMail = 'libero@prova.it'"),
              1);
    EXPECT_EQ(form->qListe->RecordCount(), liste + 1);

    // Changed: the free address's e-mail corrected; the change date is stamped.
    ASSERT_TRUE(form->qListe->Locate("IdLista", "PROVA GUI", {}));
    Clic(form->btModifica);
    ASSERT_EQ(form->Pagina(), plManutenzione);
    ASSERT_TRUE(f->cdsListaR->Locate("IdContoTp", "ZZ", {}));
    Scrivi(f->eEMail, "nuovo@prova.it");
    Clic(form->btEsegui);
    ASSERT_EQ(form->Pagina(), plSelezione) << Messaggi().toStdString();
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'PROVA GUI' AND EMail = 'nuovo@prova.it'"), 1);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = 'PROVA GUI' AND DataModifica IS NOT NULL"), 1);

    // Deleted after its confirmation.
    ASSERT_TRUE(form->qListe->Locate("IdLista", "PROVA GUI", {}));
    Ui.Rispondi(TRispostaUi::Si);
    Clic(form->btElimina);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = 'PROVA GUI'"), 0);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'PROVA GUI'"), 0);
    EXPECT_EQ(form->qListe->RecordCount(), liste);
}

// File > Esci confirmed while a list is being edited: the main window closes each form, and this
// one, away from its lists' page, asks what to do with the list instead of refusing silently. Sì
// writes it and closes, No drops it and closes, Annulla keeps the form (and so the program) open on
// what was typed; a list that cannot be written is told and kept open too.
TEST_F(ListeInvioDemo, LUscitaConfermataChiedeDiSalvareLaListaInModifica)
{
    const auto esci = [this] {
        // As the main window's exit closes its forms, each asked once.
        Principale.Uscita = true;
        for (QMdiSubWindow *s : Principale.AreaMDI()->subWindowList())
            s->close();
        Principale.Uscita = false;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Principale.AreaMDI()->subWindowList().isEmpty();
    };
    const auto apri = [this] {
        auto *form = Apri<Tfwlra0042f>(QStringLiteral("WLRA0042F"), "Tfwlra0042f");
        EXPECT_TRUE(form) << Diagnosi().toStdString();
        return form;
    };
    const QString righe = QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE IdLista = 'NEWSLETTER'");
    const int prima = Numero(righe), primaDelConto = Numero(righe + " AND IdConto = '00000002'");
    ASSERT_GT(prima, 0);

    // A row added to an existing list; the exit cancelled, then confirmed with Sì.
    Tfwlra0042f *form = apri();
    ASSERT_TRUE(form->qListe->Locate("IdLista", "NEWSLETTER", {}));
    Clic(form->btModifica);
    ASSERT_EQ(form->Pagina(), plManutenzione);
    TFFrameManListe *f = form->FFrameManListe;
    QTest::mouseClick(f->navLista->Pulsante(nbInsert), Qt::LeftButton);
    Scrivi(f->eIdConto, "00000002");
    Ui.Rispondi(TRispostaUi::Annulla);
    EXPECT_FALSE(esci());
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, "Le modifiche alla lista \"NEWSLETTER\" non sono state salvate. Si desidera "
                                   "salvarle prima di uscire?");
    EXPECT_EQ(form->Pagina(), plManutenzione);
    EXPECT_EQ(f->cdsListaR->FieldByName("IdConto")->AsString(), "00000002");
    EXPECT_EQ(Numero(righe), prima);
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(esci()) << Diagnosi().toStdString();
    EXPECT_EQ(Ui.Domande.size(), 2);
    EXPECT_EQ(Numero(righe), prima + 1);
    EXPECT_EQ(Numero(righe + " AND IdConto = '00000002'"), primaDelConto + 1);

    // A new list's header typed, dropped with No: nothing written.
    form = apri();
    Clic(form->btNuova);
    Scrivi(form->eIdLista, "USCITA");
    Ui.Rispondi(TRispostaUi::No);
    EXPECT_TRUE(esci());
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = 'USCITA'"), 0);

    // A header without its code cannot be written: the user is told and the form stays; a list
    // being edited with nothing typed closes without a question.
    form = apri();
    Clic(form->btNuova);
    Scrivi(form->eDsLista, "Senza codice");
    Ui.Messaggi.clear();
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_FALSE(esci());
    EXPECT_TRUE(Diagnosi().contains("Specificare un codice lista")) << Diagnosi().toStdString();
    EXPECT_EQ(form->Pagina(), plIntestazione);
    Scrivi(form->eIdLista, "USCITA");
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(esci()) << Diagnosi().toStdString();
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = 'USCITA' AND DsLista = 'Senza codice'"), 1);

    form = apri();
    ASSERT_TRUE(form->qListe->Locate("IdLista", "NEWSLETTER", {}));
    Clic(form->btModifica);
    const qsizetype domande = Ui.Domande.size();
    EXPECT_TRUE(esci());
    EXPECT_EQ(Ui.Domande.size(), domande);
}

// Every title of the lists' grid is whole: a date column is never narrower than its title, which
// is longer than the date ("Data Creazione" showed as "Data Creazion").
TEST_F(ListeInvioDemo, TitoliDelleListeInteri)
{
    auto *form = Apri<Tfwlra0042f>(QStringLiteral("WLRA0042F"), "Tfwlra0042f");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    QHeaderView *titoli = form->dbgListe->horizontalHeader();
    const QFontMetrics metrica(titoli->font());
    const int margini = 2 * titoli->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titoli);
    QAbstractItemModel *m = form->dbgListe->model();
    QStringList visti;
    for (int i = 0; i < m->columnCount(); ++i) {
        const QString titolo = m->headerData(i, Qt::Horizontal).toString();
        if (titolo.trimmed().isEmpty() || titoli->isSectionHidden(i))
            continue;
        visti << titolo;
        EXPECT_GE(titoli->sectionSize(i), metrica.horizontalAdvance(titolo) + margini) << titolo.toStdString();
    }
    EXPECT_TRUE(visti.contains(QStringLiteral("Data Creazione"))) << visti.join(',').toStdString();
}

TEST_F(ListeInvioDemo, GestioneMassivaConUnaRigaCorrettaPoiStorico)
{
    auto *form = Apri<Tfwlra0043d>(QStringLiteral("WLRA0043D"), "Tfwlra0043d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    Scrivi(form->eIdTipoAttivita, "EMAIL");
    EXPECT_EQ(form->eDescrizione->text(), "E-mail") << Messaggi().toStdString();
    Scrivi(form->eOggetto, "Catalogo di primavera");
    form->cbFlStato->setCurrentIndex(form->cbFlStato->Values().indexOf("0"));
    Scrivi(form->eIdLista, "NEWSLETTER");
    Fotografa(form->parentWidget(), "gestione_massiva_dati.png");
    Scheda(form->pcPagine, form->tsEmail);
    Fotografa(form->parentWidget(), "gestione_massiva_email.png");
    Scheda(form->pcPagine, form->tsLista);
    TFFrameManListe *f = form->FFrameManLista;
    ASSERT_TRUE(f->cdsListaR->Active());
    const int righe = f->cdsListaR->RecordCount();
    ASSERT_GT(righe, 0);
    f->cdsListaR->First();
    const int kConta = f->cdsListaR->FieldByName("KConta")->AsInteger();
    Scrivi(f->eReferente, "Ufficio acquisti");
    Fotografa(form->parentWidget(), "gestione_massiva_lista.png");

    const int prima = Numero("SELECT COUNT(*) FROM xcom_StoricoInvio");
    Ui.Rispondi(TRispostaUi::Si);
    Clic(form->btEsegui);
    EXPECT_TRUE(Messaggi().contains("Elaborazione terminata")) << Messaggi().toStdString() << Ui.Domande.size();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioR WHERE KConta = %1 AND Referente = "
                                    "'Ufficio acquisti'").arg(kConta)),
              1);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_StoricoInvio"), prima + 1);
    const int k = form->Invio->KInvioT;
    EXPECT_GT(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE KInvioT = %1").arg(k)), 0);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE KInvioT = %1 AND Referente = "
                                    "'Ufficio acquisti'").arg(k)),
              1);

    auto *storico = Apri<TFwlra0031f>(QStringLiteral("WLRA0031F"), "TFwlra0031f");
    ASSERT_TRUE(storico) << Diagnosi().toStdString();
    ASSERT_TRUE(storico->tStorico->Locate("KInvioT", k, {}));
    EXPECT_EQ(storico->eDescrizione->text(), "E-mail");
    EXPECT_TRUE(storico->mNominativi->toPlainText().contains("Ufficio acquisti"));
    EXPECT_EQ(storico->cbFlTipoInvio->currentText(), "Solo attività");
}

// The parameters the form keeps no control for, the users chosen in their dialog and the
// attachments picked with the button, all reaching the run's movements.
TEST_F(ListeInvioDemo, MarchioSettoreUtentiEAllegatiNellaCorsa)
{
    auto *form = Apri<Tfwlra0043d>(QStringLiteral("WLRA0043D"), "Tfwlra0043d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    Scrivi(form->eIdTipoAttivita, "EMAIL");
    Scrivi(form->eOggetto, "Catalogo ricambi");
    form->cbFlStato->setCurrentIndex(form->cbFlStato->Values().indexOf("0"));
    Scrivi(form->eIdLista, "NEWSLETTER");

    // Brand and sector: an unknown code is refused with its message, a known one kept.
    TField *collezione = form->xcom0043d->FieldByName("IdCollezione");
    TField *settore = form->xcom0043d->FieldByName("IdSettore");
    const struct {
        TField *Campo;
        const char *Errato, *Buono, *Messaggio;
    } casi[] = {{collezione, "NOPE", "ZEN26", "Codice marchio/collezione non valido"},
                {settore, "X'Y", "RIC", "Codice settore non valido"}};
    for (const auto &c : casi) {
        try {
            c.Campo->SetAsString(c.Errato);
            ADD_FAILURE() << c.Errato;
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), c.Messaggio);
        }
        c.Campo->SetAsString(c.Buono);
        EXPECT_EQ(c.Campo->AsString(), c.Buono);
    }

    // Two users ticked in "Selezione Utenti/Risorse" by double clicks on their rows.
    QList<int> scelti;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFwlra0037d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QAbstractItemView *g = d->dbgUteRis;
        for (int riga : {0, 1}) {
            const QRect r = g->visualRect(g->model()->index(riga, 0));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
            scelti << form->Invio->cdsUtenti->FieldByName("idOperatore")->AsInteger();
        }
        d->reject();
    });
    QTest::mouseClick(form->btUtenti, Qt::LeftButton);
    ASSERT_EQ(scelti.size(), 2);

    // Two files picked with the attachments button, one line each.
    const QString a = Dir.filePath("listino.pdf"), b = Dir.filePath("foto.jpg");
    for (const QString &f : {a, b}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("dati");
    }
    Scheda(form->pcPagine, form->tsEmail);
    Ui.RispondiFileMultipli({a, b});
    QTest::mouseClick(form->btAllegati, Qt::LeftButton);
    EXPECT_EQ(form->mAllegati->toPlainText().split('\n', Qt::SkipEmptyParts), (QStringList{a, b}));

    Ui.Rispondi(TRispostaUi::Si);
    Clic(form->btEsegui);
    ASSERT_TRUE(Messaggi().contains("Elaborazione terminata")) << Messaggi().toStdString();
    const QString run = QString::number(form->Invio->KInvioT);
    const int movimenti = Numero("SELECT COUNT(*) FROM xcom_Movimenti WHERE KInvioT = " + run);
    ASSERT_GT(movimenti, 0);
    const QString dove = " WHERE KMovimenti IN (SELECT KMovimenti FROM xcom_Movimenti WHERE KInvioT = " + run + ")";
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_MovimentiMar" + dove + " AND IdCollezione = 'ZEN26'"), movimenti);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_MovimentiSet" + dove + " AND IdSettore = 'RIC'"), movimenti);
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiD") + dove + QStringLiteral(" AND IdOperatore IN (%1, %2)")
                         .arg(scelti[0]).arg(scelti[1])),
              2 * movimenti);
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_MovimentiD" + dove), 2 * movimenti);
    // The demo keeps attachments in folders: two rows a movement, each file copied once.
    EXPECT_EQ(Numero("SELECT COUNT(*) FROM xcom_MovimentiAll" + dove), 2 * movimenti);
    EXPECT_EQ(Numero("SELECT COUNT(DISTINCT DsAllegato) FROM xcom_MovimentiAll" + dove), 2);
    // The ticks are cleared after the run.
    form->Invio->cdsUtenti->First();
    for (; !form->Invio->cdsUtenti->Eof(); form->Invio->cdsUtenti->Next())
        EXPECT_EQ(form->Invio->cdsUtenti->FieldByName("Selez")->AsInteger(), 0);
}

// The demo's contact persons carry addresses of their own, which their labels print.
TEST_F(ListeInvioDemo, EtichetteDeiReferentiAlLoroIndirizzo)
{
    TXDatabase *db = Connessioni->Azienda.get();
    Tfwlra0042s_001 m;
    m.IntPars(db, QStringLiteral("REFERENTI"), {0, 1, 1});
    int referenti = 0;
    for (m.qMain->First(); !m.qMain->Eof(); m.qMain->Next()) {
        const auto valore = [&](const char *c) { return m.qMain->FieldByName(QLatin1String(c))->AsString().trimmed(); };
        const int contatto = m.qMain->FieldByName(QStringLiteral("Contatto"))->AsInteger();
        if (contatto == 0)
            continue;
        ++referenti;
        QSqlQuery q = db->Esegui(QStringLiteral("SELECT RagioneSociale, Indirizzo, IdCap, Localita, IdProvincia FROM Contatti "
                                                "WHERE IdContoTp = 'CL' AND IdConto = '%1' AND Progressivo = %2")
                                     .arg(valore("IdConto"))
                                     .arg(contatto));
        ASSERT_TRUE(q.next()) << valore("IdConto").toStdString();
        EXPECT_FALSE(q.value(1).toString().isEmpty()) << valore("IdConto").toStdString();
        EXPECT_EQ(valore("RagioneSociale"), q.value(0).toString());
        EXPECT_EQ(valore("Indirizzo"), q.value(1).toString());
        EXPECT_EQ(valore("IdCap"), q.value(2).toString());
        EXPECT_EQ(valore("Localita"), q.value(3).toString());
        EXPECT_EQ(valore("IdProvincia"), q.value(4).toString());
    }
    EXPECT_EQ(referenti, 6);
}
