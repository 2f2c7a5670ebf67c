// The archiving popup at a document form's button, its states and commands, and the choice of the
// ArchiviOK database.

#include "base/errori.h"
#include "base/string_list.h"
#include "data/utente_corrente.h"
#include "context/dmi_base.h"
#include "data/client_dataset.h"
#include "reports/archiving/dlg_database_aok.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "reports/archiviazione_finta.h"
#include "ui/controls/controlli_comuni.h"
#include "ui_scriptata.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// An archive with the states a test sets, recording the documents it is asked to show.
struct ArchivioPopup : ArchivioMuto<TXArchiviazioneManager> {
    QMap<QString, TXArcStatus> Stati;  // "type|id"
    QStringList Chiamate;
    // A document without an entry in Stati counts as not archived, so a test sets only the states
    // that matter to it. The key joins type and number, as in "FATTURAV|12".
    TXArcStatus CheckDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &, int &Trovati) override
    {
        Trovati = 1;
        return Stati.value(TipoDocumento + QLatin1Char('|') + IdDoc, xsNonArchiviato);
    }
    bool VisualizzaDocumento(const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc) override
    {
        Chiamate << QStringLiteral("Visualizza %1|%2|%3").arg(TipoDocumento, IdDoc, IdSubDoc);
        return true;
    }
};

// Records the window and the document the attachments are opened for, without showing anything.
struct AllegatiPopup : ArchivioMuto<TXAllegatiManager> {
    QStringList Chiamate;
    QWidget *Finestra = nullptr;
    void GestioneAllegati(QWidget *F, const QString &TipoDocumento, const QString &IdDoc, const QString &IdSubDoc) override
    {
        Finestra = F;
        Chiamate << QStringLiteral("Allegati %1|%2|%3").arg(TipoDocumento, IdDoc, IdSubDoc);
    }
    void VisualizzaAllegato(const QString &, const QString &, int) override {}
};

// A document form: its main dataset and the archive button that opens the popup.
struct FormDocumento : QWidget {
    TXCustomClientDataSet Testa;
    QPushButton *btArchivio = nullptr;
    QStringList Comandi;
    QString IdAlt;
    // When one of these is false the form hands over an empty procedure, as a form without that
    // command would.
    bool ConArchivia = true;
    bool ConDaFile = true;
    FormDocumento()
    {
        setWindowTitle(QStringLiteral("Fattura di vendita"));
        resize(360, 200);
        auto *l = new QVBoxLayout(this);
        btArchivio = new QPushButton(QStringLiteral("Archivio"), this);
        btArchivio->setObjectName(QStringLiteral("btArchivio"));
        l->addWidget(btArchivio);
        l->addStretch();
        // The fields must be defined before CreateDataSet, and the record comes last. AppendRecord
        // also posts it, so the dataset starts in browse state with one saved document.
        Testa.FieldDefs.Add(QStringLiteral("Numero"), ftInteger, 0);
        Testa.CreateDataSet();
        Testa.AppendRecord({12});
        // The flags and IdAlt are read at each click, so a test can change them between one
        // opening and the next. The two procedures only note their name in Comandi.
        connect(btArchivio, &QPushButton::clicked, this, [this] {
            TXBArcRunArchivia archivia, daFile;
            if (ConArchivia)
                archivia = [this] { Comandi << QStringLiteral("archivia"); };
            if (ConDaFile)
                daFile = [this] { Comandi << QStringLiteral("da file"); };
            // The alternative's type is passed only along with its number: with IdAlt empty both
            // are empty and the popup has the main document alone.
            DMIBArc->ADShowPopupAtButton(this, btArchivio, &Testa, QStringLiteral("FATTURAV"), QStringLiteral("12"),
                                         QStringLiteral("0"), archivia, daFile,
                                         IdAlt.isEmpty() ? QString() : QStringLiteral("DDTV"), IdAlt, QStringLiteral("0"));
        });
    }
};

class PopupArchiviazione : public ::testing::Test {
protected:
    UiScriptata ui;
    TUtenteCorrente SalvaUtente = UtenteCorrente();
    TBARCConfig SalvaBarc = BARCConfig;
    std::unique_ptr<TDMIBArc> Modulo;
    // Plain pointers to the two fakes, which belong to the program's archiving object once SetUp
    // has handed them over. They serve to set states and read calls and must not be deleted here.
    ArchivioPopup *Archivio = nullptr;
    AllegatiPopup *Allegati = nullptr;

    void SetUp() override
    {
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BARC")});
        // Starts from the default configuration, so the two flags below are the only settings that
        // differ from it.
        BARCConfig = TBARCConfig();
        BARCConfig.FlAbilita = true;
        BARCConfig.FlScanner = true;
        // The form opens the popup through DMIBArc, while the tests read the menu through Modulo:
        // the checks hold because both lead to this one object.
        Modulo = std::make_unique<TDMIBArc>(nullptr, nullptr);
        auto a = std::make_unique<ArchivioPopup>();
        // The pointer is taken before the move, which leaves the unique_ptr empty.
        Archivio = a.get();
        ArchiviazioneDocumentaleProgramma().SetArcManager(std::move(a));
        auto g = std::make_unique<AllegatiPopup>();
        Allegati = g.get();
        ArchiviazioneDocumentaleProgramma().SetAllManager(std::move(g));
    }
    void TearDown() override
    {
        Modulo.reset();
        BARCConfig = SalvaBarc;
        UtenteCorrente() = SalvaUtente;
    }
    // Clicks the form's button and gives the module's popup once it is on screen, or null if there
    // is none. The menu remains the module's.
    QMenu *Apri(FormDocumento &f)
    {
        // A popup still open would take the mouse click for itself, so it is closed first. Before
        // the first opening there may be no menu at all.
        if (Modulo->pmArchDoc)
            Modulo->pmArchDoc->hide();
        QTest::mouseClick(f.btArchivio, Qt::LeftButton);
        QMenu *m = Modulo->pmArchDoc;
        if (m) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m));
        }
        return m;
    }
    // By keyboard, as the pointer's position before the menu opened is the platform's to remember.
    void Scegli(QMenu *m, QAction *TDMIBArc::*voce)
    {
        ASSERT_NE(m, nullptr);
        QAction *a = Modulo.get()->*voce;
        // Goes down until the wanted entry is the active one. The limit of 10 ends the loop when
        // the entry can't be reached, for example because it is hidden, and the check below then
        // fails. That failure leaves only this helper, not the test that called it.
        for (int i = 0; i < 10 && m->activeAction() != a; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        ASSERT_EQ(m->activeAction(), a) << a->text().toStdString();
        QTest::keyClick(m, Qt::Key_Return);
        // Lets the events still queued by the choice run before the caller looks at the results.
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(PopupArchiviazione, StatiEAbilitazioni)
{
    FormDocumento f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    struct Caso {
        const char *Nome;
        TXArcStatus Stato;
        TXArcStatus StatoAlt;  // of DDTV 40, given when not xsErrore
        int DataSet;           // 0 browse, 1 edit, 2 insert
        bool Procedure;
        const char *Moduli;
        const char *Testo;
        bool Vedi, Archivia, DaFile, Allegati, AllegatiAttivi;
    };
    // An alternative that is archived gives the popup its state: with the main document still to
    // archive and DDTV 40 archived, the text is "Archiviato" and the view is enabled, yet
    // archiving stays possible. If DDTV 40 is signed, archiving is blocked too. BAFS among the
    // modules makes the attachments visible, and they are disabled while the record is being
    // inserted.
    const Caso casi[] = {
        {"da archiviare", xsNonArchiviato, xsErrore, 0, true, "BARC", "Da archiviare", false, true, true, false, false},
        {"archiviato", xsArchiviato, xsErrore, 0, true, "BARC,BAFS", "Archiviato", true, true, true, true, true},
        {"firmato", xsFirmato, xsErrore, 0, true, "BARC", "Firmato", true, false, false, false, false},
        {"preparato in modifica", xsPreparato, xsErrore, 1, true, "BARC,BAFS", "Preparato", false, false, false, true, true},
        {"conservato in inserimento", xsConservato, xsErrore, 2, true, "BARC,BAFS", "Conservato", false, false, false, true, false},
        {"errore", xsErrore, xsErrore, 0, true, "BARC", "Errore", false, false, false, false, false},
        {"senza procedure", xsNonArchiviato, xsErrore, 0, false, "BARC", "Da archiviare", false, false, false, false, false},
        {"alternativo archiviato", xsNonArchiviato, xsArchiviato, 0, true, "BARC", "Archiviato", true, true, true, false, false},
        {"alternativo firmato", xsNonArchiviato, xsFirmato, 0, true, "BARC", "Firmato", true, false, false, false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        UtenteCorrente().Moduli = TStringList(QString::fromUtf8(c.Moduli).split(QLatin1Char(',')));
        // States of the case before would otherwise remain, such as that of DDTV 40.
        Archivio->Stati.clear();
        Archivio->Stati[QStringLiteral("FATTURAV|12")] = c.Stato;
        f.IdAlt.clear();
        if (c.StatoAlt != xsErrore) {
            f.IdAlt = QStringLiteral("40");
            Archivio->Stati[QStringLiteral("DDTV|40")] = c.StatoAlt;
        }
        f.ConArchivia = f.ConDaFile = c.Procedure;
        // Gives up the edit or insert of the case before, so that each case starts from the single
        // saved record in browse state.
        if (f.Testa.State() != dsBrowse)
            f.Testa.Cancel();
        if (c.DataSet == 1)
            f.Testa.Edit();
        else if (c.DataSet == 2)
            f.Testa.Append();
        QMenu *m = Apri(f);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(Modulo->mnuADStato->text(), QString::fromUtf8(c.Testo));
        // The view is disabled but stays visible, unlike the archiving from file and the
        // attachments, which disappear when not available. Hence the mix of isEnabled and
        // isVisible in these checks.
        EXPECT_TRUE(Modulo->mnuADVisual->isVisible());
        EXPECT_EQ(Modulo->mnuADVisual->isEnabled(), c.Vedi);
        EXPECT_EQ(Modulo->mnuADArchivia->isEnabled(), c.Archivia);
        EXPECT_EQ(Modulo->mnuADArchiviaDaFile->isVisible(), c.DaFile);
        EXPECT_EQ(Modulo->mnuADAllegati->isVisible(), c.Allegati);
        // The enabled state is compared only when the entry is offered.
        if (c.Allegati) {
            EXPECT_EQ(Modulo->mnuADAllegati->isEnabled(), c.AllegatiAttivi);
        }
        EXPECT_EQ(Modulo->BArcPopupInfo.FlDocAlternativo, c.StatoAlt != xsErrore);
        // Below the button's bottom-left corner.
        EXPECT_EQ(m->pos(), f.btArchivio->mapToGlobal(f.btArchivio->rect().bottomLeft()));
        m->hide();
    }
    if (f.Testa.State() != dsBrowse)
        f.Testa.Cancel();

    // Archiving not usable on this computer: only the attachments are offered.
    BARCConfig.FlAbilita = false;
    // Both modules are granted, so it is the configuration alone that hides the archiving entries.
    // It is changed after the module was built and must take effect at the next opening.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BARC"), QStringLiteral("BAFS")});
    QMenu *m = Apri(f);
    for (QAction *a : {Modulo->mnuADVisual, Modulo->mnuADArchivia, Modulo->mnuADStato, Modulo->mnuADArchiviaDaFile})
        EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(Modulo->mnuADAllegati->isVisible());
    m->hide();
}

TEST_F(PopupArchiviazione, Comandi)
{
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BARC"), QStringLiteral("BAFS")});
    FormDocumento f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    Archivio->Stati[QStringLiteral("DDTV|40")] = xsArchiviato;
    f.IdAlt = QStringLiteral("40");
    // The main document is to archive: the view and the attachments go to the archived alternative.
    Scegli(Apri(f), &TDMIBArc::mnuADVisual);
    Scegli(Apri(f), &TDMIBArc::mnuADAllegati);
    // The two archiving commands run the form's own procedures, so they appear in Comandi and add
    // nothing to the calls of the archive.
    Scegli(Apri(f), &TDMIBArc::mnuADArchivia);
    Scegli(Apri(f), &TDMIBArc::mnuADArchiviaDaFile);
    // The state is only shown.
    Scegli(Apri(f), &TDMIBArc::mnuADStato);
    // A single call for five choices: the archive was asked to show a document once, and neither
    // the archiving commands nor the state line reached it.
    EXPECT_EQ(Archivio->Chiamate, QStringList{QStringLiteral("Visualizza DDTV|40|0")});
    EXPECT_EQ(Allegati->Chiamate, QStringList{QStringLiteral("Allegati DDTV|40|0")});
    EXPECT_EQ(Allegati->Finestra, &f);
    EXPECT_EQ(f.Comandi, (QStringList{QStringLiteral("archivia"), QStringLiteral("da file")}));
    // Without an alternative the main document.
    Archivio->Stati[QStringLiteral("FATTURAV|12")] = xsConservato;
    f.IdAlt.clear();
    // The document is "Conservato" and the dataset in browse state, so the view is enabled, unlike
    // in the insert case of the table above.
    Scegli(Apri(f), &TDMIBArc::mnuADVisual);
    EXPECT_EQ(Archivio->Chiamate.value(1), QStringLiteral("Visualizza FATTURAV|12|0"));
    // A failing archive is told, not thrown out of the menu.
    f.ConArchivia = true;
    Archivio->Stati[QStringLiteral("FATTURAV|12")] = xsNonArchiviato;
    f.Comandi.clear();
    QMenu *m = Apri(f);
    // Replaced after the popup is open, because each opening passes the form's procedures again
    // and would put the form's own one back.
    Modulo->BArcPopupInfo.procArchivia = [] { throw EXError(QStringLiteral("Archivio non raggiungibile")); };
    QStringList errori;
    const TProcEccezione salva = ProcGestioneEccezioni;
    // The handler receives the exception as a pointer, so it has to be thrown again to read its
    // message. It refers to the local errori and is therefore removed right after the choice;
    // Scegli returns here even when its checks fail, so the earlier handler is put back in that
    // case too.
    ProcGestioneEccezioni = [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const EXError &x) {
            errori << x.Message();
        }
    };
    Scegli(m, &TDMIBArc::mnuADArchivia);
    ProcGestioneEccezioni = salva;
    EXPECT_EQ(errori, QStringList{QStringLiteral("Archivio non raggiungibile")});

    // For looking at: KP7_POPUP_PNG names the picture of the popup open on the form.
    const QString png = qEnvironmentVariable("KP7_POPUP_PNG");
    if (!png.isEmpty()) {
        Archivio->Stati[QStringLiteral("FATTURAV|12")] = xsArchiviato;
        QMenu *p = Apri(f);
        QTest::qWait(300);
        // The smallest rectangle holding both the form with its frame and the popup, widened by 8
        // pixels on each side. The popup may reach beyond the form, so the screen is grabbed
        // rather than the widget.
        const QRect r = f.frameGeometry().united(p->geometry()).adjusted(-8, -8, 8, 8);
        QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(png);
        p->hide();
    }
}

TEST(DialogoDatabaseAOK, SceltaDelDatabase)
{
    TFXDlgGetAOKDatabase dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Selezione database archiviazione documentale"));
    dlg.Imposta({QStringLiteral("ArchDDT"), QStringLiteral("ArchFatture"), QStringLiteral("Zeta")});
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // The first name is already selected when the dialog opens.
    EXPECT_EQ(dlg.Scelto(), QStringLiteral("ArchDDT"));
    EXPECT_EQ(dlg.btOk->text(), QStringLiteral("&Esegui"));
    EXPECT_EQ(dlg.btAnnulla->text(), QStringLiteral("&Chiudi"));
    // No selection: "&Esegui" does nothing.
    dlg.lbElenco->clearSelection();
    EXPECT_FALSE(dlg.btOk->isEnabled());
    // Called directly, so the disabled button can't stop it: accept itself must refuse while no
    // name is selected.
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    // A double click runs "&Esegui" on the name.
    QListWidgetItem *seconda = dlg.lbElenco->item(1);
    const QPoint p = dlg.lbElenco->visualItemRect(seconda).center();
    QTest::mouseClick(dlg.lbElenco->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(dlg.lbElenco->viewport(), Qt::LeftButton, {}, p);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Scelto(), QStringLiteral("ArchFatture"));

    // "&Chiudi" gives no name.
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<TFXDlgGetAOKDatabase *>(QApplication::activeModalWidget()))
            QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    // The first name is preselected, yet closing the dialog must give an empty string and not "A".
    EXPECT_EQ(SceltaDatabaseAOK({QStringLiteral("A"), QStringLiteral("B")}), QString());
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<TFXDlgGetAOKDatabase *>(QApplication::activeModalWidget())) {
            // One step down from the preselected "A" reaches "B", the name expected back.
            QTest::keyClick(d->lbElenco, Qt::Key_Down);
            QTest::mouseClick(d->btOk, Qt::LeftButton);
        }
    });
    EXPECT_EQ(SceltaDatabaseAOK({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("B"));
}
