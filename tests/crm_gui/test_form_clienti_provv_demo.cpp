// The provisional customer form opened by its menu choice on a copy of the demo: its pages and the
// ledger's description, a duplication with the three copy boxes (the CRM card at once,
// destinations and contacts at the save), "Trasforma" reaching the definition of the one account
// or refusing a defined one, deletes refused for offers and movements. With KP7_SCHERMATE set,
// the form and the copy dialog are photographed there.

#include "crm/accounts/forms/dlg_copia_cliente_provv.h"
#include "crm/accounts/forms/form_clienti_provv.h"
#include "crm/accounts/forms/form_definizione_clienti.h"

#include "crm/activities/views/dati_cfp.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "shell/menu/scelte.h"
#include "prospetto_demo.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/lookup/finestra_ricerca.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Drives the provisional customer form with clicks and key presses, then compares what it shows
// with SQL read on the same connection. The fixture prepares the choices and classes before
// ApriForm opens the form, and the tests find their accounts by query or insert them first. Menu
// requests collect in Scelte and messages in Errori; both are cleared before a step whose exact
// output matters. The derived router fixture opens the requested form instead of recording the
// request.
struct FormClientiProvvDemo : ProspettoDemo {
    // Read once inside SetUp to choose between recording and routing, so a derived fixture has to
    // set it before calling this SetUp.
    bool Instrada = false;
    void SetUp() override
    {
        TOpzioniDemoCRM o;
        o.Scelte = {QStringLiteral("WLRA0100F"), QStringLiteral("WLRA0019D")};
        o.Classi = {QStringLiteral("TFwlra0100f"), QStringLiteral("Tfwlra0019d")};
        o.RegistraScelte = !Instrada;
        Prepara(o);
    }
    // Gives null when the form did not open, so callers assert the pointer and print Diagnosi()
    // before touching it.
    TFwlra0100f *ApriForm() { return Apri<TFwlra0100f>(QStringLiteral("WLRA0100F"), "TFwlra0100f"); }
};

// Keeps the base preparation but sends the choices to the router. The flag goes before the base
// SetUp, which reads it, and the handler after, so that nothing set up there replaces it.
struct FormClientiProvvRouter : FormClientiProvvDemo {
    void SetUp() override
    {
        Instrada = true;
        FormClientiProvvDemo::SetUp();
        // Nothing is added to Scelte here: a test on this fixture checks the form that opened, not
        // the text of the request. The lambda uses the fixture's own Principale, so it is valid
        // only while the fixture lives.
        ProcSceltaMenu = [this](const QString &modulo, const QString &scelta) {
            GestisciScelta(&Principale, modulo, scelta);
        };
    }
};

} // namespace

// The steps depend on each other: the account picked for "Trasforma" is then marked as defined,
// and stays the current row for the contacts page.
TEST_F(FormClientiProvvDemo, PagineELeTrasformazioniRifiutate)
{
    TFwlra0100f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Clienti provvisori (Gestione contatti & Attività)"));
    EXPECT_FALSE(f->TMain->IsEmpty());
    EXPECT_TRUE(f->btTrasforma->isVisible());
    EXPECT_TRUE(f->btNuovaAttivita->isVisible());
    // The two buttons sit side by side within the pages' width, their texts whole.
    const QRect nuova = f->btNuovaAttivita->geometry();
    EXPECT_LE(nuova.right(), f->KPageControl->geometry().right());
    EXPECT_FALSE(nuova.intersects(f->btTrasforma->geometry()));
    // The text's advance leaves out the button's padding, so it is a lower bound: a text 90 pixels
    // wide needs a button of at least 90.
    EXPECT_GE(nuova.width(), f->btNuovaAttivita->fontMetrics().horizontalAdvance(f->btNuovaAttivita->text()));
    // geometry() is relative to the parent widget, so this and the comparison with the page
    // control assume that buttons and pages share the form as their parent.
    EXPECT_TRUE(f->rect().contains(nuova));
    QStringList pagine;
    // count() includes hidden tabs, so the list below fixes the full set of pages and their order.
    for (int i = 0; i < f->KPageControl->count(); ++i)
        pagine << f->KPageControl->tabText(i);
    EXPECT_EQ(pagine, (QStringList{QStringLiteral("Dati anagrafici"), QStringLiteral("Dati commerciali"),
                                   QStringLiteral("Spedizione"), QStringLiteral("Contatti"),
                                   QStringLiteral("Recapiti Email/Fax"), QStringLiteral("Destinazioni"),
                                   QStringLiteral("Dati CRM")}));
    // value() gives a null pointer for a key that is not there: the form has no edit for the
    // group.
    EXPECT_FALSE(f->Edit.value(QStringLiteral("IdGruppo")));
    // No coded edit leads to a maintenance program from here.
    for (TKDBEdit *e : f->findChildren<TKDBEdit *>())
        EXPECT_TRUE(e->ManutenzioneS().isEmpty()) << e->objectName().toStdString();
    const QString mastro = Campo(f, "IdMastro");
    // An account without a master account has no description to compare, so the check is skipped
    // for it.
    if (!mastro.isEmpty()) {
        EXPECT_EQ(f->TMain->FieldByName(QStringLiteral("_DsMastro"))->AsString(),
                  Db(QStringLiteral("SELECT DsMastro FROM Mastri WHERE IdMastro = '%1'").arg(mastro)));
    }
    Fotografa(f, "clienti_provv_anagrafica.png");
    Scheda(f->KPageControl, f->tsCommerciale);
    Fotografa(f, "clienti_provv_commerciale.png");
    Scheda(f->KPageControl, f->tsAnagrafica);

    // "Trasforma" asks the router for the definition of this account; a defined one is refused.
    const QString codice = Db(QStringLiteral("SELECT MIN(IdConto) FROM ClientiProvv WHERE IdCliente = ''"));
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), codice, {}));
    Scelte.clear();
    QTest::mouseClick(f->btTrasforma, Qt::LeftButton);
    // A request reads module, bar, choice, semicolon, parameter: for account 00000012 it would be
    // WLRA|WLRA0019D;00000012. Comparing the whole list also proves that one click sends one
    // request.
    EXPECT_EQ(Scelte, QStringList{QStringLiteral("WLRA|WLRA0019D;") + codice});
    // The row is changed behind the form's back, so the table must be refreshed to see the new
    // IdCliente, and the account located again in case the refresh moved the current row.
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("UPDATE ClientiProvv SET IdCliente = '00000001' WHERE IdConto = '%1'").arg(codice));
    f->TMain->Refresh();
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), codice, {}));
    Scelte.clear();
    Errori.clear();
    QTest::mouseClick(f->btTrasforma, Qt::LeftButton);
    // One message and no request: the refusal comes before the router is asked for anything.
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Cliente già definito")});
    EXPECT_TRUE(Scelte.isEmpty());

    // The contacts page shows the account's contact persons; its button carries the provisional kind.
    Scheda(f->KPageControl, f->tsContatti);
    ASSERT_TRUE(f->TRSContatti->Active());
    // The kind is part of the condition because account codes repeat between kinds; the code alone
    // could count another kind's persons too.
    EXPECT_EQ(f->TRSContatti->RecordCount(),
              Numero(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'CP' AND IdConto = '%1'").arg(codice)));
    Scelte.clear();
    QTest::mouseClick(f->btnContatti, Qt::LeftButton);
    // The kind is put straight before the code, as in CP00000012. The account is a defined one by
    // now, and its contacts can still be asked for.
    EXPECT_EQ(Scelte, QStringList{QStringLiteral("WLRA|_WLRA0075F;CP") + codice});
}

// Follows one duplicate through its three stages: the unsaved row, a save the database refuses,
// and the save that succeeds. The counts taken from the source beforehand are what the copies are
// measured against.
TEST_F(FormClientiProvvDemo, DuplicazioneConLeTreCopie)
{
    // A source with destinations, contacts and a CRM card.
    const QString fonte = Db(QStringLiteral(
        "SELECT MIN(IdConto) FROM Destinazioni WHERE IdContoTp = 'CP' AND IdConto IN "
        "(SELECT IdConto FROM Contatti WHERE IdContoTp = 'CP')"));
    ASSERT_FALSE(fonte.isEmpty());
    // Any card already there is removed first, so that the one inserted below is the source's
    // single card and its value is known.
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("DELETE FROM xcom_DatiAggCFP WHERE IdContoTp = 'CP' AND IdConto = '%1'").arg(fonte));
    // A real, non-empty origin is needed: comparing two empty values later would prove nothing.
    const QString fonteAcq = Db(QStringLiteral("SELECT MAX(IdFonte) FROM xcom_FontiAcq"));
    ASSERT_FALSE(fonteAcq.isEmpty());
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomIdFonte) VALUES "
                       "('CP', '%1', 0, '%2')").arg(fonte, fonteAcq));
    // The table name goes into the SQL as text, so it must be a literal of the test. Only rows of
    // the provisional kind are counted.
    const auto conta = [this](const char *tabella, const QString &conto) {
        return Numero(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdContoTp = 'CP' AND IdConto = '%2'")
                          .arg(QLatin1String(tabella), conto));
    };
    // Just the destinations with FlUtilizzo = 0 are expected in the copy, while the contacts below
    // are counted without such a condition. With five destinations, one of them flagged, four
    // copies are expected.
    const int destinazioni =
        Numero(QStringLiteral("SELECT COUNT(*) FROM Destinazioni WHERE IdContoTp = 'CP' AND IdConto = '%1' AND "
                              "FlUtilizzo = 0").arg(fonte));
    const int contatti = conta("Contatti", fonte);
    ASSERT_GT(destinazioni, 0);
    TFwlra0100f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), fonte, {}));

    bool visto = false;
    // DuplicaRecord opens a modal dialog and does not return until it closes. The timer is
    // therefore set before the call, and fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TfWlraViewCopiaCLiente *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves this lambda and not the test, so visto stays false and the
        // assertion after the call stops the test.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Duplica dati da cliente provvisorio"));
        EXPECT_FALSE(d->pnCodice->isVisible());
        // The click falls 6 pixels from the left, on the box itself. The centre of a check box
        // wider than its label can lie beyond the text, where a click does not toggle it.
        for (QWidget *c : {static_cast<QWidget *>(d->cbCopiaDestinazioni), static_cast<QWidget *>(d->cbCopiaContatti),
                           static_cast<QWidget *>(d->cbCopiaDatiCRM)})
            QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
        Fotografa(d, "clienti_provv_copia.png");
        visto = true;
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    ProteggiEvento([&] { f->TMain->DuplicaRecord(); });
    ASSERT_TRUE(visto);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    // The duplicate is a row still being inserted: it has its new code already, but the ledger
    // gets it at Post.
    ASSERT_EQ(f->TMain->State(), dsInsert);
    // The flag, the source's code and the three choices have to survive until the save, which
    // needs them to know what to copy and from where.
    EXPECT_TRUE(f->InDuplicazione);
    EXPECT_EQ(f->OldCodiceDuplica, fonte);
    EXPECT_TRUE(f->Copia.CopiaDestinazioni && f->Copia.CopiaContatti && f->Copia.CopiaDatiCRM);
    const QString nuovo = Campo(f, "IdConto");
    ASSERT_FALSE(nuovo.isEmpty());
    ASSERT_NE(nuovo, fonte);
    // The copy starts as an account not yet defined: the link to a customer is not carried over.
    EXPECT_TRUE(Campo(f, "IdCliente").isEmpty());
    // The card took the source's CRM data at once; destinations and contacts wait for the save.
    ASSERT_TRUE(f->FFrameDatiCFP && f->FFrameDatiCFP->DatiCFP());
    EXPECT_EQ(f->FFrameDatiCFP->DatiCFP()->FieldByName(QStringLiteral("xcomIdFonte"))->AsString(), fonteAcq);
    EXPECT_EQ(conta("Destinazioni", nuovo), 0);

    // A save the database refuses copies nothing, and the row stays to be saved again.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "CREATE TRIGGER RifiutaProva BEFORE INSERT ON ClientiProvv WHEN NEW.RagioneSociale = 'Rifiuta' "
        "BEGIN SELECT RAISE(ABORT, 'Inserimento rifiutato'); END"));
    const QString nome = Campo(f, "RagioneSociale");
    f->TMain->FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(QStringLiteral("Rifiuta"));
    // The answer is given before Post, which would otherwise ask its question with no reply ready;
    // the second save below needs its own.
    Ui.Rispondi(TRispostaUi::Si);
    ProteggiEvento([&] { f->TMain->Post(); });
    EXPECT_FALSE(Errori.isEmpty());
    EXPECT_NE(f->TMain->State(), dsBrowse);
    // Copies written ahead of the account's own row, and not undone with it, would show up here as
    // orphans under the new code.
    EXPECT_EQ(conta("Destinazioni", nuovo), 0);
    EXPECT_EQ(conta("Contatti", nuovo), 0);
    Errori.clear();
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("DROP TRIGGER RifiutaProva"));
    // With its old name back the same row is posted again, without a second duplication: the
    // pending copies must have outlived the failure.
    f->TMain->FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(nome);
    Ui.Rispondi(TRispostaUi::Si);
    ProteggiEvento([&] { f->TMain->Post(); });
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    EXPECT_EQ(conta("Destinazioni", nuovo), destinazioni);
    EXPECT_EQ(conta("Contatti", nuovo), contatti);
    EXPECT_EQ(Db(QStringLiteral("SELECT xcomIdFonte FROM xcom_DatiAggCFP WHERE IdContoTp = 'CP' AND IdConto = '%1'")
                     .arg(nuovo)),
              fonteAcq);
    // The duplication ends with the successful save, so a later save of this row has no copies
    // pending.
    EXPECT_FALSE(f->InDuplicazione);
    EXPECT_FALSE(f->Copia.Attiva());
    // Neither the refused save nor the good one may leave a transaction open on the shared
    // connection.
    EXPECT_FALSE(Connessioni->Azienda->InTransaction());
}

TEST_F(FormClientiProvvDemo, EliminazioneRifiutata)
{
    // The offer's customer must still exist as a provisional account, or there would be no row for
    // the form to delete.
    const QString conOfferte = Db(QStringLiteral(
        "SELECT MIN(IdCliente) FROM OfferteCliTeste WHERE IdClienteTp = 'CP' AND IdCliente IN (SELECT IdConto FROM ClientiProvv)"));
    ASSERT_FALSE(conOfferte.isEmpty());
    // Both rows are written before the form opens, so that its table finds the account when it
    // loads.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO ClientiProvv (IdContoTp, IdConto, RagioneSociale) VALUES ('CP', '99999990', 'Con attività')"));
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto) VALUES "
        "(999990, 2026, 999990, 'CP', '99999990')"));
    TFwlra0100f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const struct {
        QString codice;
        const char *messaggio;
    } casi[] = {{conOfferte, "Impossibile eliminare conto utilizzato in offerte clienti"},
                {QStringLiteral("99999990"), "Impossibile eliminare conto. Esistono movimenti di attività"}};
    for (const auto &c : casi) {
        Errori.clear();
        // The true result means that the deletion could be tried, not that it succeeded: the row
        // is expected to be still there below.
        ASSERT_TRUE(Elimina(f, c.codice)) << c.codice.toStdString();
        EXPECT_EQ(Errori, QStringList{QString::fromUtf8(c.messaggio)}) << Errori.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM ClientiProvv WHERE IdConto = '%1'").arg(c.codice)), 1);
        // A refused deletion has to close its transaction, also because the next case runs on the
        // same form and connection.
        EXPECT_FALSE(Connessioni->Azienda->InTransaction());
    }
}

// Through the real router "Trasforma" opens the definition of this one provisional customer.
TEST_F(FormClientiProvvRouter, TrasformaApreLaDefinizione)
{
    // Stricter than the pick in the recording test, with DataDefStato null as well: here the
    // definition really opens and has to list the account.
    const QString codice = Db(QStringLiteral("SELECT MIN(IdConto) FROM ClientiProvv WHERE IdCliente = '' AND DataDefStato IS NULL"));
    ASSERT_FALSE(codice.isEmpty());
    TFwlra0100f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    ASSERT_TRUE(f->TMain->Locate(QStringLiteral("IdConto"), codice, {}));
    QTest::mouseClick(f->btTrasforma, Qt::LeftButton);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    // The cast gives null both when no such form is open and when the instance is of another
    // class.
    auto *d = qobject_cast<Tfwlra0019d *>(IstanzaScelta(QStringLiteral("Tfwlra0019d")).data());
    ASSERT_TRUE(d) << Diagnosi().toStdString();
    EXPECT_EQ(d->_DaIdContoProv, codice);
    // One row whose first column is the code: the list is narrowed to the account passed, not
    // filled with the other provisional customers.
    ASSERT_EQ(d->lvCliProv->topLevelItemCount(), 1);
    EXPECT_EQ(d->lvCliProv->topLevelItem(0)->text(0), codice);
}

// F9 on the code, while browsing, opens the provisional customers' search and the one chosen there
// is the one the form then shows.
TEST_F(FormClientiProvvDemo, F9SulCodiceCercaIProvvisoriEPortaAQuelloScelto)
{
    TFwlra0100f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    // The highest code serves as a target away from the row shown at opening; the assertion below
    // makes sure that the search has somewhere to move.
    const QString scelto = Db(QStringLiteral("SELECT MAX(IdConto) FROM ClientiProvv"));
    ASSERT_NE(Campo(f, "IdConto"), scelto);
    TKDBEdit *e = f->Edit.value(QStringLiteral("IdConto"));
    // The edit's page is brought to the front first, since a widget on a hidden page cannot take
    // the keyboard focus.
    f->KPageControl->setCurrentIndex(f->KPageControl->PaginaDi(e));
    const TEsitoRicercaF9 esito = ScegliConF9(e, QStringLiteral("IdConto"), scelto);
    ASSERT_TRUE(esito.Aperta);
    EXPECT_TRUE(esito.Sql.contains(QLatin1String("FROM ClientiProvv"))) << esito.Sql.toStdString();
    // The code chosen moves the form to another row; it must not be written into the current one,
    // which would leave the table in edit.
    EXPECT_EQ(f->TMain->State(), dsBrowse);
    EXPECT_EQ(Campo(f, "IdConto"), scelto);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}
