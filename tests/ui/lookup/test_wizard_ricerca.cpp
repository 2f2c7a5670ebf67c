/*
 * Runs the search wizard and its dialogs as a user would, on a temporary set of folders and a demo
 * company. A descriptor is written to the standard folder, read into the dialog's model, changed
 * page by page (fields, criteria, preview) and saved as a variant, which is then read back. Modal
 * dialogs block the click that opens them, so the code that answers them is always queued before
 * that click. Messages and questions are collected by the scripted UI and compared as text.
 */
#include "ambiente_wizard.h"
#include "ui/controls/griglia.h"
#include "data/query.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "ui/lookup/finestra_ricerca.h"
#include "ui/lookup/wizard_ricerca.h"
#include "ui/lookup/wizard_ricerca_dlg.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Both the search code given to the wizard and the start of the descriptors' file names, as in
// ANAG.ric and ANAG_Mio.ric.
const QString kCodice = QStringLiteral("ANAG");

// Finds a descendant at any depth by its object name, so renaming a widget in a dialog breaks
// these tests. EXPECT is used because the function returns a value.
template <class T>
T *Figlio(QWidget *w, const char *nome)
{
    T *c = w->findChild<T *>(QLatin1String(nome));
    EXPECT_TRUE(c) << nome;
    return c;
}

// Sends a real mouse click to the middle of the widget, so a disabled button does not react, as it
// would not for a user.
void Clic(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center()); }

// The text must match exactly and the first match is used. Item rectangles are in viewport
// coordinates, so the events go to the viewport and not to the list itself. A double click comes
// after a plain one, as with a real mouse, so the entry is already current when it arrives.
void ClicVoce(QListWidget *l, const QString &testo, bool doppio = false)
{
    const auto voci = l->findItems(testo, Qt::MatchExactly);
    ASSERT_FALSE(voci.isEmpty()) << testo.toStdString();
    const QPoint p = l->visualItemRect(voci.first()).center();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
    if (doppio)
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, p);
}

// Runs f on the next modal dialog of type T as soon as it shows.
template <class T>
void AlProssimoDialogo(std::function<void(T *)> f)
{
    // Polls every 10 ms from inside the dialog's own event loop, which is the only code running
    // while exec() blocks the caller. A modal dialog of another type is passed over and the wait
    // goes on.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            if (auto *t = dynamic_cast<T *>(d)) {
                // Stopped before f runs: f may open further dialogs with their own event loops,
                // and a live timer would then call f again.
                timer->stop();
                timer->deleteLater();
                f(t);
            }
    });
    timer->start();
}

// Two columns on one table. Campi, the SELECT list and the Campo lines agree with each other, and
// the widths 80 and 200 are looked for again after a save.
void ScriviManoCustomer(TAmbienteWizard &a)
{
    TAmbienteRicerche::Scrivi(a.Standard + "ANAG.ric",
                              QStringLiteral("Descrizione=Clienti\r\nSelect=IdConto, RagioneSociale FROM Clienti\r\n"
                                             "Campi=2\r\nCampo00=Codice;80;1;0\r\nCampo01=Ragione sociale;200;1;0\r\n"));
}
}  // namespace

// A whole run with the mouse and the keyboard: a joined table through the two dialogs, a criterion,
// a named variant whose name loses its invalid characters, the preview, the save.
TEST(WizardRicerca, UnGiroCompletoScriveLaVariante)
{
    TAmbienteWizard a;
    UiScriptata ui;
    // The false selects the file store, so a saved variant can be checked by its path. The
    // instance must exist before a dialog or the test asks for ZoomConfig().
    TXZoomConfig::CreateInstance(false, nullptr, 90);
    ScriviManoCustomer(a);
    TFZoomWizardDlg dlg(nullptr, &a.Ditta);
    ASSERT_TRUE(dlg.LeggiRicerca(a.Standard + "ANAG.ric", kCodice));
    dlg.show();
    EXPECT_EQ(Figlio<QLabel>(&dlg, "lblPagina")->text(), QStringLiteral("Tabelle e campi"));
    EXPECT_FALSE(Figlio<QPushButton>(&dlg, "btIndietro")->isEnabled());

    // Destinazioni, linked on its first key field to Clienti.IdConto; Ok is refused until then.
    AlProssimoDialogo<TFSelezionaTabellaDlg>([](TFSelezionaTabellaDlg *d) {
        // Queued inside the outer handler, before the double click that chooses the table, because
        // that click opens the relation dialog and does not return until it closes.
        AlProssimoDialogo<TFRelazioneDlg>([](TFRelazioneDlg *r) {
            // Nothing is linked yet, so Ok must leave the dialog open and add a message, which is
            // checked once both dialogs have closed.
            Clic(Figlio<QPushButton>(r, "btOk"));
            EXPECT_TRUE(r->isVisible());
            ClicVoce(Figlio<QListWidget>(r, "lstCollegata"), "Clienti");
            ClicVoce(Figlio<QListWidget>(r, "lstCampi"), "IdConto");
            // The list has one row for each key field of the new table: the first now points to
            // IdConto, the second is still free.
            EXPECT_EQ(Figlio<QListWidget>(r, "lstRelazioni")->item(0)->text(), QStringLiteral("IdConto"));
            EXPECT_EQ(Figlio<QListWidget>(r, "lstRelazioni")->item(1)->text(), QStringLiteral("(Nessuno)"));
            Clic(Figlio<QPushButton>(r, "btOk"));
        });
        ClicVoce(Figlio<QListWidget>(d, "lstTabelle"), "Destinazioni", true);
    });
    Clic(Figlio<QToolButton>(&dlg, "btAggiungiTabella"));
    ASSERT_EQ(dlg.Modello().Tabelle, (QStringList{"Clienti", "Destinazioni"}));
    ASSERT_FALSE(ui.TestiMessaggi().isEmpty());
    EXPECT_TRUE(ui.TestiMessaggi().first().startsWith("Indicare la tabella"));
    // The memo shows the link from the new table's side: its IdCliente equals IdConto of Clienti.
    EXPECT_EQ(Figlio<QPlainTextEdit>(&dlg, "mmRelazione")->toPlainText(),
              QStringLiteral("Tabella: Clienti\nTipo: Molti a Uno (Stretta)\nIdCliente = IdConto"));
    // The new table is the selected one after being added, so its fields are listed and the chosen
    // one is stored with the table name in front.
    ClicVoce(Figlio<QListWidget>(&dlg, "lstCampi"), "Indirizzo", true);
    EXPECT_EQ(dlg.Modello().CampiSEL.last(), QStringLiteral("Destinazioni.Indirizzo"));
    // Clienti is not the last table and Destinazioni is linked to it, so the removal is refused
    // and both tables stay.
    ClicVoce(Figlio<QListWidget>(&dlg, "lstTabelle"), "Clienti");
    Clic(Figlio<QToolButton>(&dlg, "btEliminaTabella"));
    EXPECT_EQ(ui.TestiMessaggi().last(), QStringLiteral("E' possibile eliminare solo l'ultima tabella aggiunta"));
    EXPECT_EQ(dlg.Modello().Tabelle.size(), 2);

    // A criterion on the customers' name.
    Clic(Figlio<QPushButton>(&dlg, "btAvanti"));
    EXPECT_EQ(Figlio<QLabel>(&dlg, "lblPagina")->text(), QStringLiteral("Condizioni / ordinamento"));
    auto *criteri = Figlio<QTableWidget>(&dlg, "CriteriG");
    // One row for each selected field: the two of the descriptor and the address added above.
    ASSERT_EQ(criteri->rowCount(), 3);
    AlProssimoDialogo<TFCriteriDlg>([](TFCriteriDlg *c) {
        EXPECT_EQ(Figlio<QLabel>(c, "lblCampo")->text(), QStringLiteral("Clienti.RagioneSociale"));
        // The enum value is used as the combo index, so the entries of the combo must keep the
        // order of the enum.
        Figlio<QComboBox>(c, "cbTipo")->setCurrentIndex(ocSimile);
        Clic(Figlio<QPushButton>(c, "btOk"));  // no value yet
        EXPECT_TRUE(c->isVisible());
        auto *valore = Figlio<QLineEdit>(c, "edValore");
        valore->setFocus();
        // The leading apostrophe is there to be doubled later, in the SQL of the saved condition.
        QTest::keyClicks(valore, QStringLiteral("'Brien"));
        Clic(Figlio<QPushButton>(c, "btOk"));
    });
    // Row 1 is the second field, the customer's name. The plain click makes the cell current
    // before the double click opens its dialog.
    const QRect cella = criteri->visualRect(criteri->model()->index(1, 0));
    QTest::mouseClick(criteri->viewport(), Qt::LeftButton, Qt::NoModifier, cella.center());
    QTest::mouseDClick(criteri->viewport(), Qt::LeftButton, Qt::NoModifier, cella.center());
    EXPECT_EQ(criteri->item(1, 1)->text(), QStringLiteral("Simile a"));
    EXPECT_EQ(criteri->item(1, 3)->text(), QStringLiteral("'Brien"));
    EXPECT_TRUE(ui.TestiMessaggi().contains("Impossibile valutare l'espressione: manca un valore!"));

    // The last page: the preview and the name.
    Clic(Figlio<QPushButton>(&dlg, "btAvanti"));
    EXPECT_EQ(Figlio<QLabel>(&dlg, "lblPagina")->text(), QStringLiteral("Fine"));
    EXPECT_FALSE(Figlio<QPushButton>(&dlg, "btAvanti")->isEnabled());
    auto *griglia = Figlio<TKDBGriglia>(&dlg, "Griglia");
    // The condition already applies to the preview: one customer is left.
    EXPECT_EQ(griglia->model()->rowCount(), 1);
    EXPECT_EQ(griglia->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codice"));
    // A click on a title renames the column.
    AlProssimoDialogo<QInputDialog>([](QInputDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Titolo colonna"));
        EXPECT_EQ(d->labelText(), QStringLiteral("Titolo:"));
        d->setTextValue(QStringLiteral("Nome"));
        d->accept();
    });
    QHeaderView *titoli = griglia->horizontalHeader();
    // sectionViewportPosition takes scrolling into account; 5 pixels further lands just inside the
    // second title.
    QTest::mouseClick(titoli->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(titoli->sectionViewportPosition(1) + 5, titoli->height() / 2));
    EXPECT_EQ(griglia->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    // The name box accepts text only while this choice is selected.
    Clic(Figlio<QRadioButton>(&dlg, "rbNomeRicerca"));
    auto *nome = Figlio<QLineEdit>(&dlg, "edNome");
    ASSERT_TRUE(nome->isEnabled());
    nome->setFocus();
    QTest::keyClicks(nome, QStringLiteral("Mia/prova"));
    Clic(Figlio<QPushButton>(&dlg, "btSalva"));
    // The slash cannot be part of a file name and becomes an underscore; the box shows the
    // corrected name and a message tells the user.
    EXPECT_EQ(nome->text(), QStringLiteral("Mia_prova"));
    EXPECT_TRUE(ui.TestiMessaggi().contains(TModelloWizard::AvvisoNomeRicerca()));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Built from the shared folder, the code, an underscore and the corrected name.
    EXPECT_EQ(dlg.NomeFile(), a.Custom + "ANAG_Mia_prova.ric");
    QStringList righe;
    ZoomConfig().LoadFromFile(dlg.NomeFile(), kCodice, righe);
    // The typed value is wrapped in percent signs and its apostrophe doubled, so 'Brien becomes
    // N'%''Brien%'.
    EXPECT_EQ(ValoreRicerca(righe, "Where"), QStringLiteral("Clienti.RagioneSociale LIKE N'%''Brien%'"));
    EXPECT_EQ(ValoreRicerca(righe, "Campo00"), QStringLiteral("Codice;80;-1;0"));
    // The title typed in the preview is saved, with the width of 200 unchanged.
    EXPECT_EQ(ValoreRicerca(righe, "Campo01"), QStringLiteral("Nome;200;-1;0"));
}

// From the search window: the wizard saves a variant with a condition and the window switches to it.
TEST(WizardRicerca, LaFinestraDiRicercaPassaAllaVarianteSalvata)
{
    TAmbienteWizard a;
    UiScriptata ui;
    TXZoomConfig::CreateInstance(false, nullptr, 90);
    ScriviManoCustomer(a);
    TFRicerca f;
    f.qFind->SetDatabase(&a.Ditta);
    f.InitRicerca(nullptr, kCodice, QString(), a.Standard + "ANAG.ric", 0, 0);
    f.CambiaOrdine();
    f.show();
    // The count before the wizard; the saved condition must bring it down to 1.
    EXPECT_EQ(f.qFind->RecordCount(), 3);
    // Proves that the handler ran. Without it, a wizard that did not open would skip the checks
    // inside unnoticed.
    bool visto = false;
    AlProssimoDialogo<TFZoomWizardDlg>([&](TFZoomWizardDlg *w) {
        visto = true;
        EXPECT_EQ(w->Modello().Tabelle, QStringList{"Clienti"});
        Clic(Figlio<QPushButton>(w, "btAvanti"));
        // Written straight into the model once the criteria page is reached; the next btAvanti
        // carries it to the preview.
        w->Modello().CriteriG[1] = {"Clienti.RagioneSociale", ocSimile, true, "Rossi"};
        Clic(Figlio<QPushButton>(w, "btAvanti"));
        auto *titolo = Figlio<QLineEdit>(w, "edTitolo");
        titolo->selectAll();
        titolo->setFocus();
        QTest::keyClicks(titolo, QStringLiteral("Solo Rossi"));
        Clic(Figlio<QPushButton>(w, "btSalva"));
    });
    QTest::mouseClick(f.btModifica, Qt::LeftButton);
    EXPECT_TRUE(visto);
    // No name was chosen, so the variant takes the plain file name in the shared folder, and the
    // window now points there and no longer to the standard file.
    EXPECT_EQ(f.Stato().InfoRic.vDescrittore, a.Custom + "ANAG.ric");
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Solo Rossi"));
    EXPECT_EQ(f.qFind->RecordCount(), 1);
    EXPECT_TRUE(ui.TestiMessaggi().isEmpty()) << ui.TestiMessaggi().join('\n').toStdString();
}

// A double click on the memo edits the selected table's relation, linked only to the tables before it.
TEST(WizardRicerca, RelazioneModificataDalMemo)
{
    TAmbienteWizard a;
    UiScriptata ui;
    TXZoomConfig::CreateInstance(false, nullptr, 90);
    ScriviManoCustomer(a);
    TFZoomWizardDlg dlg(nullptr, &a.Ditta);
    ASSERT_TRUE(dlg.LeggiRicerca(a.Standard + "ANAG.ric", kCodice));
    dlg.show();
    // Handed out one per call, so the two additions get Destinazioni first and Nazioni second.
    QStringList daScegliere{"Destinazioni", "Nazioni"};
    // The two callbacks answer in place of the modal dialogs, so no handler has to be queued here.
    dlg.ScegliTabella = [&](const QStringList &tabelle) {
        EXPECT_EQ(tabelle, (QStringList{"Clienti", "Destinazioni", "Nazioni"}));
        return daScegliere.takeFirst();
    };
    QStringList viste;
    dlg.ConfermaRelazione = [&](TModelloRelazione &r) {
        viste << r.Tabella + ":" + r.AltreTabelle.join(',');
        r.ScegliTabella("Clienti", {"IdConto", "IdNazione"});
        r.Collega(0, r.Tabella == "Nazioni" ? "IdNazione" : "IdConto");
        // True for the first two calls and false for the third: by then the table is Destinazioni
        // again and viste has three entries. Only the edit from the memo therefore loosens the
        // join.
        r.Stretta = r.Tabella != "Destinazioni" || viste.size() == 1;
        return true;
    };
    Clic(Figlio<QToolButton>(&dlg, "btAggiungiTabella"));
    Clic(Figlio<QToolButton>(&dlg, "btAggiungiTabella"));
    ClicVoce(Figlio<QListWidget>(&dlg, "lstTabelle"), "Destinazioni");
    auto *memo = Figlio<QPlainTextEdit>(&dlg, "mmRelazione");
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The third entry is the edit: Nazioni is already in the model but comes after Destinazioni,
    // so it is not offered as a table to link to.
    EXPECT_EQ(viste, (QStringList{"Destinazioni:Clienti", "Nazioni:Clienti,Destinazioni", "Destinazioni:Clienti"}));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Tabella: Clienti\nTipo: Molti a Uno\nIdCliente = IdConto"));
    // Relations are counted from the first joined table, since Clienti has none; index 0 is
    // Destinazioni.
    EXPECT_EQ(dlg.Modello().vRelazioni[0].TipoJoin, 1);
}

// A value that does not fit its column stops the preview on the criteria page, naming the column.
TEST(WizardRicerca, ValoreNonNumericoFermaLAnteprima)
{
    TAmbienteWizard a;
    UiScriptata ui;
    TXZoomConfig::CreateInstance(false, nullptr, 90);
    TAmbienteRicerche::Scrivi(a.Standard + "ANAG.ric",
                              QStringLiteral("Select=IdConto, Fido FROM Clienti\r\nCampi=2\r\n"));
    TFZoomWizardDlg dlg(nullptr, &a.Ditta);
    ASSERT_TRUE(dlg.LeggiRicerca(a.Standard + "ANAG.ric", kCodice));
    dlg.show();
    Clic(Figlio<QPushButton>(&dlg, "btAvanti"));
    // Set in the model directly, so the check under test is the one made on leaving the page. Fido
    // is numeric, and text placed unchecked in the condition would be read as SQL.
    dlg.Modello().CriteriG[1] = {"Clienti.Fido", ocUguale, true, "1 OR 1=1"};
    Clic(Figlio<QPushButton>(&dlg, "btAvanti"));
    // Pages count from 0: fields, criteria, preview. The refusal leaves the wizard on the
    // criteria.
    EXPECT_EQ(dlg.Pagina(), 1);
    EXPECT_EQ(ui.TestiMessaggi(),
              QStringList{"Il valore \"1 OR 1=1\" indicato per il campo Clienti.Fido non è un numero valido!"});
    // Only the value is corrected; the same step then goes through, which shows that the refusal
    // left the wizard usable.
    dlg.Modello().CriteriG[1].Valori = QStringLiteral("1000");
    Clic(Figlio<QPushButton>(&dlg, "btAvanti"));
    EXPECT_EQ(dlg.Pagina(), 2);
    auto *griglia = Figlio<TKDBGriglia>(&dlg, "Griglia");
    EXPECT_EQ(griglia->model()->rowCount(), 1);
    // The order of the columns belongs to the first page: a move here is undone.
    griglia->horizontalHeader()->moveSection(0, 1);
    // Lets events still in the queue run before the order and the message are checked.
    QApplication::processEvents();
    EXPECT_EQ(ui.TestiMessaggi().last(),
              QStringLiteral("Non è possibile spostare le colonne da qui. Occorre tornare alla pagine dei campi e "
                             "definire li l'ordine desiderato"));
    EXPECT_EQ(griglia->Columns()[0].FieldName, QStringLiteral("IdConto"));
}

// An unknown WizInfo value makes the read fail: the function returns false, reports the path with
// the reason, and empties the output name. That name starts as "x" so that the emptying can be
// seen.
TEST(WizardRicerca, IlDescrittoreNonLeggibileNonApreIlWizard)
{
    TAmbienteWizard a;
    UiScriptata ui;
    TXZoomConfig::CreateInstance(false, nullptr, 90);
    TAmbienteRicerche::Scrivi(a.Standard + "ANAG.ric", QStringLiteral("WizInfo=7\r\n"));
    QString file = QStringLiteral("x");
    EXPECT_FALSE(ApriWizardRicerca(nullptr, &a.Ditta, a.Standard + "ANAG.ric", file, kCodice));
    EXPECT_TRUE(file.isEmpty());
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{"Errore in lettura ricerca '" + a.Standard +
                                              "ANAG.ric': Versione di wizard non riconosciuta."});
}

TEST(WizardRicerca, ElencoVariantiConEliminazione)
{
    TAmbienteWizard a;
    UiScriptata ui;
    TXZoomConfig::CreateInstance(false, nullptr, 90);
    // One file at each level: private, shared and standard. The dialog must list them in this
    // order and select the first.
    for (const QString &f : QStringList{a.Privata + "ANAG_Mio.ric", a.Custom + "ANAG.ric", a.Standard + "ANAG.ric"})
        TAmbienteRicerche::Scrivi(f, QStringLiteral("Campi=1\r\n"));
    TFScegliRicercaDlg dlg(nullptr, kCodice);
    dlg.show();
    auto *lista = Figlio<QListWidget>(&dlg, "lstRicerche");
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->currentRow(), 0);
    EXPECT_EQ(dlg.NomeFile(), a.Privata + "ANAG_Mio.ric");

    ClicVoce(lista, "[Standard]");
    Clic(Figlio<QToolButton>(&dlg, "btElimina"));
    // The standard entry is refused outright, without a question; the count of two questions
    // further down confirms it.
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{"Non è possibile eliminare la ricerca standard"});
    EXPECT_EQ(lista->count(), 3);

    ClicVoce(lista, "Mio");
    // The answer is set before the click, because the question is asked while the click is being
    // handled. After No the entry is still selected, so the second click acts on the same file.
    ui.Rispondi(TRispostaUi::No);
    Clic(Figlio<QToolButton>(&dlg, "btElimina"));
    EXPECT_TRUE(QFileInfo::exists(a.Privata + "ANAG_Mio.ric"));
    ui.Rispondi(TRispostaUi::Si);
    Clic(Figlio<QToolButton>(&dlg, "btElimina"));
    EXPECT_EQ(ui.Domande.size(), 2);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Conferma eliminazione della ricerca selezionata ?"));
    EXPECT_FALSE(QFileInfo::exists(a.Privata + "ANAG_Mio.ric"));
    EXPECT_EQ(lista->count(), 2);
    // After a removal another entry becomes current, so Ok stays enabled and has a file to return.
    EXPECT_EQ(lista->currentRow(), 0);
    EXPECT_TRUE(Figlio<QPushButton>(&dlg, "btOk")->isEnabled());

    // Ok by double click returns the entry's file.
    ClicVoce(lista, "[Standard]", true);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.NomeFile(), a.Standard + "ANAG.ric");
}

// The wizard's last page for the documentation, when KP7_IMMAGINE_WIZARD names the file to write
// (run under Xvfb, see docs/comandi.md).
TEST(WizardRicerca, ImmagineUltimaPagina)
{
    const QString destinazione = qEnvironmentVariable("KP7_IMMAGINE_WIZARD");
    if (destinazione.isEmpty())
        GTEST_SKIP() << "KP7_IMMAGINE_WIZARD non impostata";
    TAmbienteWizard a;
    UiScriptata ui;
    TXZoomConfig::CreateInstance(false, nullptr, 90);
    ScriviManoCustomer(a);
    TFZoomWizardDlg dlg(nullptr, &a.Ditta);
    ASSERT_TRUE(dlg.LeggiRicerca(a.Standard + "ANAG.ric", kCodice));
    dlg.Modello().AggiungiCampo("Clienti", "Fido");
    dlg.Modello().AggiungiCampo("Clienti", "DataInserimento");
    // The criteria follow the fields, so they are rebuilt after the two additions and before row
    // 2, the third field, is written.
    dlg.Modello().RicostruisciCriteri();
    dlg.Modello().CriteriG[2] = {"Clienti.Fido", ocMaggiore, true, "500"};
    dlg.show();
    dlg.VaiPagina(2);
    Figlio<QRadioButton>(&dlg, "rbNomeRicerca")->setChecked(true);
    Figlio<QLineEdit>(&dlg, "edNome")->setText(QStringLiteral("Clienti con fido"));
    // Gives the window time to lay itself out and paint before it is captured.
    QTest::qWait(200);
    ASSERT_TRUE(dlg.grab().save(destinazione));
}
