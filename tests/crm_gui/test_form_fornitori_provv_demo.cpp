// The provisional supplier form opened by its menu choice on a copy of the demo: a numbered new
// supplier warned about a VAT number already used, saved with the counter raised; the first page
// back on every change of state; the contact persons and their maintenance; the deletes refused
// for an offer request and allowed otherwise with the contacts. With KP7_SCHERMATE set, the pages
// are photographed there.

#include "crm/accounts/forms/form_fornitori_provv.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "prospetto_demo.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_scelte.h"
#include "ui/controls/edit_k.h"
#include "ui/forms/rpt_param.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTest>

namespace {

// The suite's version and the user's supplier flag, as the router asks for them.
struct ServiziProva : IServiziSceltaCRM {
    // With version 504 and flag 0 the router lets the form open, so only a test about the refusals
    // has to touch these two values.
    int Versione = 504, Fornitore = 0;
    int VersioneKP7() override { return Versione; }
    int FlFornitore() override { return Fornitore; }
};

// The services object is a member so that it lives as long as the pointer handed to the router.
// GoogleTest builds a new fixture for each test, so a version or flag changed in one does not
// reach the next.
struct FormFornitoriProvvDemo : ProspettoDemo {
    ServiziProva Servizi;
    void SetUp() override
    {
        TOpzioniDemoCRM o;
        o.Scelte = {QStringLiteral("WLRA0103F")};
        o.Classi = {QStringLiteral("Tfwlra0103f")};
        Prepara(o);
        // The router keeps working with the address of this member, so TearDown has to withdraw it
        // before the fixture is destroyed.
        InstallaServiziSceltaCRM(&Servizi);
    }
    void TearDown() override
    {
        // The services go first, while the object still exists. The base TearDown is then called
        // by name, because an override replaces it and it would not run by itself.
        InstallaServiziSceltaCRM(nullptr);
        DemoCRMGui::TearDown();
    }
    // The choice may carry a code after a semicolon, while the class asked for stays the same. The
    // result is null when the router refuses, which the version test relies on.
    Tfwlra0103f *ApriForm(const QString &scelta = QStringLiteral("WLRA0103F"))
    {
        return Apri<Tfwlra0103f>(scelta, "Tfwlra0103f");
    }
    // Trims the base result so that comparisons do not depend on padding. The base must be named
    // in the call, otherwise the method would call itself without end.
    QString Campo(Tfwlra0103f *f, const char *c) { return ProspettoDemo::Campo(f, c).trimmed(); }
};

} // namespace

TEST_F(FormFornitoriProvvDemo, NuovoFornitoreNumeratoConLaPartitaIvaDiUnAltro)
{
    // Read before the form opens, because the code expected for the new supplier is this counter
    // plus one.
    const int ultimo = Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'FornitoriProvv_CP'")).toInt();
    const QString altro = Db(QStringLiteral("SELECT MIN(IdConto) FROM FornitoriProvv WHERE PartitaIVA <> ''"));
    const QString piva = Db(QStringLiteral("SELECT PartitaIVA FROM FornitoriProvv WHERE IdConto = '%1'").arg(altro));
    const QString nome = Db(QStringLiteral("SELECT RagioneSociale FROM FornitoriProvv WHERE IdConto = '%1'").arg(altro));
    Tfwlra0103f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Fornitori provvisori (Contatti & Attività)"));
    EXPECT_TRUE(f->CalcolaCodice);
    EXPECT_EQ(f->KPageControl->currentWidget(), f->tsAnagrafica);
    // The demo grants two head discounts and three row discounts.
    EXPECT_FALSE(f->Edit.value(QStringLiteral("Sconto2"))->isHidden());
    // isHidden tells whether the control itself was hidden, even when its page is not the current
    // one; isVisible would be false there for a granted discount too.
    EXPECT_TRUE(f->Edit.value(QStringLiteral("Sconto3"))->isHidden());
    EXPECT_FALSE(f->Edit.value(QStringLiteral("ScontoRigo3"))->isHidden());
    EXPECT_TRUE(f->Edit.value(QStringLiteral("ScontoRigo4"))->isHidden());
    Fotografa(f, "fornitori_provv_anagrafica.png");
    // Besides the picture, this leaves the commercial page in front, so the return to the first
    // page on insert is a real change.
    Scheda(f->KPageControl, f->tsCommerciale);
    Fotografa(f, "fornitori_provv_commerciale.png");

    // A new supplier starts on the first page, whichever page the key was pressed on.
    Tasto(f, "IdPagamento", Qt::Key_F4);
    ASSERT_EQ(f->TMain->State(), dsInsert);
    EXPECT_EQ(f->KPageControl->currentWidget(), f->tsAnagrafica);
    // The number is padded with zeros to eight digits: a counter of 41 gives 00000042.
    const QString codice = QStringLiteral("%1").arg(ultimo + 1, 8, 10, QLatin1Char('0'));
    EXPECT_EQ(Campo(f, "IdConto"), codice);
    EXPECT_EQ(Campo(f, "IdContoTp"), QStringLiteral("FP"));
    EXPECT_EQ(Campo(f, "IdMastro"), QStringLiteral("0400"));
    EXPECT_EQ(Campo(f, "IdNazione"), QStringLiteral("IT"));
    EXPECT_EQ(Campo(f, "IdDivisa"), QStringLiteral("EUR"));
    EXPECT_FALSE(f->btnContatti->isEnabled());
    // An apostrophe ends a text literal in SQL, so this name also checks that the save copes with
    // one.
    Digita(f, "RagioneSociale", QStringLiteral("Imballaggi D'Amico"));
    // Cleared here so that the first message below is the one raised by the VAT number.
    Ui.Messaggi.clear();
    Digita(f, "PartitaIVA", piva);
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    EXPECT_EQ(Ui.Messaggi.first().testo, QStringLiteral("Partita Iva già usata per il codice ") + altro +
                                             QLatin1Char(' ') + nome);
    // The warning does not reject the value: it stays in the field, and the save further down goes
    // through with the duplicate.
    EXPECT_EQ(Campo(f, "PartitaIVA"), piva);
    // An empty payment is refused at save; the row stays in insert, on the page where it was.
    Tasto(f, "RagioneSociale", Qt::Key_F10);
    // Comparing with a list of one checks the text and also that nothing else was reported. The
    // list is then emptied, or the check after the second save would fail on this old error.
    EXPECT_EQ(Errori, QStringList{QStringLiteral("Codice pagamento non valido")});
    Errori.clear();
    ASSERT_EQ(f->TMain->State(), dsInsert);
    Digita(f, "IdPagamento", QStringLiteral("RB"));
    EXPECT_EQ(f->KPageControl->currentWidget(), f->tsCommerciale);
    Tasto(f, "IdPagamento", Qt::Key_F10);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    // F10 was pressed on the commercial page, so it is the passage from insert to browse that
    // brings the first page back.
    EXPECT_EQ(f->KPageControl->currentWidget(), f->tsAnagrafica);
    EXPECT_EQ(Db(QStringLiteral("SELECT RagioneSociale FROM FornitoriProvv WHERE IdContoTp = 'FP' AND IdConto = '%1'")
                     .arg(codice)),
              QStringLiteral("Imballaggi D'Amico"));
    // Two saves were tried and one was refused, yet the counter must have moved by one only.
    EXPECT_EQ(Db(QStringLiteral("SELECT Contatore FROM Contatori WHERE Tabella = 'FornitoriProvv_CP'")).toInt(), ultimo + 1);
    // The CRM card was saved with the supplier.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAggCFP WHERE IdContoTp = 'FP' AND IdConto = '%1'")
                         .arg(codice)),
              1);
}

TEST_F(FormFornitoriProvvDemo, ContattiEManutenzione)
{
    // MIN over no rows still returns a row, holding NULL, so a demo without supplier contacts
    // shows up as an empty code and stops the test here.
    const QString conto = Db(QStringLiteral("SELECT MIN(IdConto) FROM Contatti WHERE IdContoTp = 'FP'"));
    ASSERT_FALSE(conto.isEmpty());
    const int suoi = Numero(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'FP' AND IdConto = '%1'").arg(conto));
    // The choice with a code positions the new form on that supplier.
    Tfwlra0103f *f = ApriForm(QStringLiteral("WLRA0103F;") + conto);
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(Campo(f, "IdConto"), conto);
    // The contacts are read only when their page is shown, so the dataset must still be closed at
    // this point.
    EXPECT_FALSE(f->TRSContatti->Active());
    Scheda(f->KPageControl, f->tsContatti);
    ASSERT_TRUE(f->TRSContatti->Active());
    EXPECT_EQ(f->TRSContatti->RecordCount(), suoi);
    // The expected text is built from the current row: name, one space, additional data. With no
    // additional data the trailing space would remain part of it.
    const QString nominativo = f->TRSContatti->FieldByName(QStringLiteral("RagioneSociale"))->AsString() + QLatin1Char(' ') +
                               f->TRSContatti->FieldByName(QStringLiteral("DatiAggiuntivi"))->AsString();
    EXPECT_EQ(f->TRSContatti->FieldByName(QStringLiteral("_Nominativo"))->AsString(), nominativo);
    Fotografa(f, "fornitori_provv_contatti.png");
    ASSERT_TRUE(f->btnContatti->isEnabled());
    Scelte.clear();
    QTest::mouseClick(f->btnContatti, Qt::LeftButton);
    // Type and code are joined without a separator: for account 00000012 the choice ends in
    // FP00000012.
    EXPECT_EQ(Scelte, QStringList{QStringLiteral("WLRA|_WLRA0075F;FP") + conto});
    // Leaving the page closes the contacts.
    Scheda(f->KPageControl, f->tsDatiCRM);
    EXPECT_FALSE(f->TRSContatti->Active());
    Fotografa(f, "fornitori_provv_crm.png");
}

TEST_F(FormFornitoriProvvDemo, EliminazioneRifiutataConRichiestaDiOfferta)
{
    // The lowest and the highest code serve as the refused and the allowed case, so the table
    // needs at least two suppliers; with one, both halves would act on the same row.
    const QString conOfferta = Db(QStringLiteral("SELECT MIN(IdConto) FROM FornitoriProvv"));
    const QString senza = Db(QStringLiteral("SELECT MAX(IdConto) FROM FornitoriProvv"));
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("INSERT INTO OfferteForTeste (KOfferteForT, Anno, Serie, Numero, IdFornitoreTp, IdFornitore) "
                       "VALUES (990001, 2026, 9, 990001, 'FP', '%1')")
            .arg(conOfferta));
    // Offer requests and movements of the second supplier are removed, so that whatever the demo
    // holds, they cannot stand in the way of its delete.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("DELETE FROM OfferteForTeste WHERE IdFornitoreTp = 'FP' AND IdFornitore = '%1'").arg(senza));
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("DELETE FROM xcom_Movimenti WHERE IdContoTp = 'FP' AND IdConto = '%1'").arg(senza));
    // Both suppliers get a contact, otherwise counts of zero before and after would prove nothing
    // about contacts being kept or removed.
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES ('FP', '%1', 91, 'Anna')").arg(conOfferta));
    Connessioni->Azienda->ExecuteDirect(QStringLiteral(
        "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES ('FP', '%1', 91, 'Luca')").arg(senza));
    const auto contatti = [this](const QString &c) {
        return Numero(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'FP' AND IdConto = '%1'").arg(c));
    };
    Tfwlra0103f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();

    const int suoi = contatti(conOfferta);
    // Elimina returns true for the refused delete as well as for the accepted one, so the outcome
    // is judged from the errors and the tables.
    ASSERT_TRUE(Elimina(f, conOfferta));
    EXPECT_TRUE(Errori.contains(QStringLiteral("Impossibile eliminare conto utilizzato in richieste di offerta")))
        << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM FornitoriProvv WHERE IdConto = '%1'").arg(conOfferta)), 1);
    EXPECT_EQ(contatti(conOfferta), suoi);
    // A refusal must also end the transaction, or later work on this connection would fall inside
    // it.
    EXPECT_FALSE(Connessioni->Azienda->InTransaction());

    Errori.clear();
    ASSERT_TRUE(Elimina(f, senza));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM FornitoriProvv WHERE IdConto = '%1'").arg(senza)), 0);
    EXPECT_EQ(contatti(senza), 0);
    // Lets the event loop run briefly, so that anything the delete has queued is done before the
    // transaction is checked.
    QTest::qWait(20);
    EXPECT_FALSE(Connessioni->Azienda->InTransaction());
}

// The router opens the form from the suite's version 3.3 on, and never for a supplier user.
TEST_F(FormFornitoriProvvDemo, VersioneEUtenteFornitore)
{
    // 302 is the last value below the limit and 303 the first accepted, so the two sides of the
    // boundary are both tried.
    Servizi.Versione = 302;
    EXPECT_FALSE(ApriForm());
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.first().testo, QStringLiteral("procedura abilitata solo a partire dalla versione 3.3 KP7"));
    Servizi.Versione = 303;
    // The version is now sufficient, so this refusal can come only from the supplier flag.
    Servizi.Fornitore = 1;
    EXPECT_FALSE(ApriForm());
    Servizi.Fornitore = 0;
    EXPECT_TRUE(ApriForm()) << Diagnosi().toStdString();
}

// The form's print asks the code range, the order and the kind under the form's caption; closing
// the dialog prints nothing.
TEST_F(FormFornitoriProvvDemo, DialogoDiStampa)
{
    const QString primo = Db(QStringLiteral("SELECT MIN(IdConto) FROM FornitoriProvv"));
    Tfwlra0103f *f = ApriForm();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    bool visto = false;
    QString titolo, da, nome;
    QStringList tipi;
    // Stampa runs a modal dialog and returns only once it is closed, so the timer is armed
    // beforehand and fires inside the dialog's own event loop. The locals captured by reference
    // are still alive then.
    QTimer::singleShot(0, [&] {
        TFdlgRptParam *d = nullptr;
        // Up to 200 tries of 5 ms give the dialog about a second to appear.
        for (int i = 0; i < 200 && !d; ++i) {
            d = qobject_cast<TFdlgRptParam *>(QApplication::activeModalWidget());
            if (!d)
                QTest::qWait(5);
        }
        if (!d)
            return;
        visto = true;
        titolo = d->windowTitle();
        for (int i = 0; i < d->cbTipoStampa->count(); ++i)
            tipi << d->cbTipoStampa->itemText(i);
        d->edDaCodice->setFocus();
        QTest::keyClicks(d->edDaCodice, primo);
        // Tab leaves the edit, so the text read next is the one it keeps after its own checks.
        QTest::keyClick(d->edDaCodice, Qt::Key_Tab);
        da = d->edDaCodice->text();
        nome = d->edDaCodice->Ricerca()->Descrittore;
        // Ends the modal loop; without it Stampa would not return.
        d->reject();
    });
    f->Stampa(true);
    ASSERT_TRUE(visto);
    EXPECT_EQ(titolo, f->windowTitle());
    // The list fixes the number and the order of the kinds too. The extra parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(tipi, (QStringList{QStringLiteral("Sintetica"), QStringLiteral("Analitica")}));
    EXPECT_EQ(da, primo);
    // The codes are searched through the registry's own descriptor.
    EXPECT_EQ(nome, QStringLiteral("XCOM_FornitoriProvv"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}
