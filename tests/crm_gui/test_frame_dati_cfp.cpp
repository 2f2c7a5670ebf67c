// The account's CRM data frame in a host form, driven as the account forms drive it: tabs by host
// and parameters, buttons by the row's state, the registry summary and map, the grids of other
// modules reached by class name and not asked again for the same account, and the questions of
// the three maintenance dialogs.

#include "crm/activities/views/frame_dati_cfp.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/dati_ass_cfp.h"
#include "crm/activities/views/dati_cfp.h"
#include "crm/ditta_crm.h"
#include "eccezioni_raccolte.h"
#include "reports/archiviazione_finta.h"
#include "ui_scriptata.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registri_classi.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

// A grid frame as the account frame sees one: a query named "qRicerca" whose openings are counted.
class TGrigliaProva : public TXFrame {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the constructor in the meta-object. The registry holds only a QMetaObject
    // for each name, so without it the frame could not be built from its registration.
    Q_INVOKABLE explicit TGrigliaProva(QWidget *parent = nullptr) : TXFrame(parent)
    {
        qRicerca = new TXClientDataSet(this);
        qRicerca->setObjectName(QStringLiteral("qRicerca"));
        qRicerca->SetDBConnection(DMIXCOM()->Database());
        // One more for each opening, so a test can tell a grid that was asked again from one left
        // as it was. The query is a child of the frame, so the captured pointer stays good for as
        // long as the query can open.
        qRicerca->AfterOpen = [this](TDataSet *) { ++Aperture; };
    }
    TXClientDataSet *qRicerca;
    int Aperture = 0;
};

// Stands in for the history grid. It selects the account and the destination under the alias T,
// because the conditions put in place of XWHERE name the columns that way: a test looks for
// "T.IdDestinazione = 0" in the final text.
class TStoricoProva : public TGrigliaProva {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TStoricoProva(QWidget *parent = nullptr) : TGrigliaProva(parent)
    {
        qRicerca->SetXSQL({QStringLiteral("SELECT T.KMovimenti, T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio"),
                           QStringLiteral("FROM xcom_Movimenti T"), QStringLiteral("{WHERE XWHERE}"),
                           QStringLiteral("{ORDER BY XORDERBY}")});
    }
};

// Stands in for the contacts grid. Its rows belong to an account and are not split by destination,
// which is why a change of destination alone must not open it again.
class TContattiProva : public TGrigliaProva {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TContattiProva(QWidget *parent = nullptr) : TGrigliaProva(parent)
    {
        qRicerca->SetXSQL({QStringLiteral("SELECT C.* FROM Contatti C"), QStringLiteral("{WHERE XWHERE}")});
    }
};

// The documents frame: remembers what it was given.
class TDocumentiProva : public TXFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TDocumentiProva(QWidget *parent = nullptr) : TXFrame(parent) {}
    // Invokable, so that a caller who does not know this class can reach it through the
    // meta-object. It loads nothing and only writes down the call: type CL, account C1 and
    // destination 3 become "CL/C1/3".
    Q_INVOKABLE void InitForm(const QString &tipo, const QString &conto, int destinazione)
    {
        Chiamate << tipo + QLatin1Char('/') + conto + QLatin1Char('/') + QString::number(destinazione);
    }
    QStringList Chiamate;
};

// The attachments frame: its file-store query and the loads asked of it.
class TAllegatiProva : public TXFrame {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TAllegatiProva(QWidget *parent = nullptr) : TXFrame(parent)
    {
        cdsAllegati_FS = new TXClientDataSet(this);
        cdsAllegati_FS->setObjectName(QStringLiteral("cdsAllegati_FS"));
        cdsAllegati_FS->SetDBConnection(DMIXCOM()->Database());
        // Needs no table, so a test can open it by hand and later see whether the account frame
        // closed it.
        cdsAllegati_FS->SetCommandText(QStringLiteral("SELECT 1 AS Uno"));
    }
    // Writes down all five arguments and leaves the query alone. The movement, the sending and the
    // destination are kept even when they are 0, so "CL/C1/0/0/0" shows that no destination was
    // passed on.
    Q_INVOKABLE void EseguoQuery(const QString &tipo, const QString &conto, int KMovimento, int KInvioT, int destinazione)
    {
        Chiamate << QStringLiteral("%1/%2/%3/%4/%5").arg(tipo, conto).arg(KMovimento).arg(KInvioT).arg(destinazione);
    }
    TXClientDataSet *cdsAllegati_FS;
    QStringList Chiamate;
};

// The stand-ins registered for one test, what was there before put back after it.
struct RegistrazioneProva {
    QString Nome;
    const QMetaObject *Prima;
    RegistrazioneProva(const char *nome, const QMetaObject &classe)
        : Nome(QString::fromLatin1(nome)), Prima(ClasseFrameRegistrata(Nome))
    {
        RegistraClasseFrame(Nome, classe, true, false);
    }
    ~RegistrazioneProva()
    {
        if (Prima)
            RegistraClasseFrame(Nome, *Prima, true, false);
        else
            RimuoviClasseFrame(Nome);
    }
};

// The grid frames some earlier test of the run may have registered for real, left out for one
// test and put back after it: each test registers only what it means to use.
struct SenzaGriglieRegistrate {
    // The null entries are kept as well: they mark the names that had no class and must stay
    // without one.
    QList<QPair<QString, const QMetaObject *>> Prima;
    SenzaGriglieRegistrate()
    {
        for (const char *c : {"TFFGrigliaMov", "TFFGrigliaContatti", "TFFGrigliaAll", "TFFrameDocumenti"}) {
            const QString nome = QString::fromLatin1(c);
            Prima.append({nome, ClasseFrameRegistrata(nome)});
            RimuoviClasseFrame(nome);
        }
    }
    // Runs when the fixture is destroyed, after the RegistrazioneProva objects local to a test
    // body have gone. Those found the names empty and leave them empty, so the real classes can be
    // put back here without being overwritten.
    ~SenzaGriglieRegistrate()
    {
        for (const auto &[nome, classe] : Prima)
            if (classe)
                RegistraClasseFrame(nome, *classe, true, false);
    }
};

// The order of the members matters, since they are destroyed from the last to the first. Modulo
// keeps a pointer to the database inside Ditta and so comes after it, and Griglie comes first so
// that the real classes return when all the rest is gone.
struct FrameDatiCFP : ::testing::Test {
    SenzaGriglieRegistrate Griglie;
    UiScriptata Ui;
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    QWidget Host;
    QStringList Errori;
    TFFrameDatiCFP *Frame = nullptr;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Data = EncodeDate(2026, 12, 15);
        // The parameters are global and outlive a test, so they start from their defaults. Etiche3
        // is set before the frame exists because its label is expected to carry the text as soon
        // as the frame is built.
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().Etiche3 = QStringLiteral("Settore:");
        // Exceptions that reach the application's handler end up in Errori instead of being shown.
        // Each test closes by asking that the list be empty, or such an error would pass
        // unnoticed.
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        // C1 has a contact, a data row and a movement, the last two at destination 0 only. C2 has
        // just its registry row, so editing its data has to begin with an insert.
        Ditta.Esegui(QStringLiteral(
            "INSERT INTO Clienti (IdConto, RagioneSociale, Indirizzo, IdCap, Localita, IdProvincia, IdNazione, "
            "Telefono1) VALUES ('C1', 'Rossi SpA', 'Via Roma 1', '20100', 'Milano', 'MI', 'IT', '02 1234'), "
            "('C2', 'Verdi Srl', '', '', 'Roma', '', '', '');\n"
            "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) VALUES ('CL', 'C1', 1, 'Anna');\n"
            "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomNote) VALUES ('CL', 'C1', 0, 'nota');\n"
            "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto, IdDestinazione, DataInizio) "
            "VALUES (1, 2026, 1, 'CL', 'C1', 0, '2026-11-20');\n"
            "INSERT INTO xcom_Associazioni (IdAssociazione, DsAssociazione) VALUES (1, 'Confindustria');"));
        Host.resize(800, 420);
    }
    // Kept apart from SetUp so that a test can first set the parameters and register the frame
    // classes, both of which the frame looks at while it is being built.
    void Crea()
    {
        Frame = TXFrame::CreateFrame<TFFrameDatiCFP>(&Host);
        Frame->InitForm3(&Host);
        Host.show();
    }
    void TearDown() override
    {
        // The frame goes while the module, the database and its host are still alive. Deleting a
        // null pointer is harmless, so this also holds for a test that stopped before Crea.
        delete Frame;
        ProcGestioneEccezioni = nullptr;
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    bool Visibile(QWidget *pagina) const
    {
        return Frame->DatiAggPageControl->isTabVisible(Frame->DatiAggPageControl->indexOf(pagina));
    }
    QStringList TitoliVisibili() const
    {
        QStringList l;
        for (int i = 0; i < Frame->DatiAggPageControl->count(); ++i)
            if (Frame->DatiAggPageControl->isTabVisible(i))
                l << Frame->DatiAggPageControl->tabText(i);
        return l;
    }
    // Runs `azione` on the modal dialog as soon as it shows.
    static void SulDialogo(std::function<void(TfDatiAssCFPBase *)> azione)
    {
        // The timer is set before the click that opens the dialog. That click does not return
        // while the dialog is up, so the timer fires inside the dialog's own event loop, the only
        // moment when the test can act on it. The ASSERT leaves only this lambda: with no such
        // dialog the action is skipped and the test goes on.
        QTimer::singleShot(0, [azione] {
            auto *d = qobject_cast<TfDatiAssCFPBase *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            azione(d);
        });
    }
};

} // namespace

TEST_F(FrameDatiCFP, PagineSecondoParametriEHost)
{
    // Set before Crea, since the tabs are chosen as the frame is built. With the flag off the list
    // expected below has no competition tab.
    XCOM_Parametri().FlDatiConcorrenza = false;
    Crea();
    EXPECT_EQ(Frame->windowTitle(), QStringLiteral("Gestione Dati Contatti"));
    // Nothing registered for the documents: their tab stays hidden.
    EXPECT_EQ(TitoliVisibili(), (QStringList{QStringLiteral("Dati Aggiuntivi(1)"), QStringLiteral("Dati Aggiuntivi (2)"),
                                             QStringLiteral("Dati Aggiuntivi (3)"), QStringLiteral("Associaz./Informaz."),
                                             QStringLiteral("Storico Attività"), QStringLiteral("Allegati")}));
    EXPECT_EQ(Frame->DatiAggPageControl->currentWidget(), Frame->tsDatiAgg1);
    EXPECT_EQ(Frame->findChild<QLabel *>(QStringLiteral("lCodifica3"))->text(), QStringLiteral("Settore:"));
    // isVisibleTo asks whether the panel would show inside the frame, whatever the state of the
    // window. The panel stays hidden until an account has been loaded.
    EXPECT_FALSE(Frame->pDateUltimi->isVisibleTo(Frame));

    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    EXPECT_TRUE(Frame->pDateUltimi->isVisibleTo(Frame));
    // Called once an account is loaded. By its end the registry and contacts tabs, absent from the
    // list above, can be seen and the registry tab is in front.
    Frame->InitForm2();
    EXPECT_TRUE(Visibile(Frame->tsDatiAnagrafici));
    EXPECT_TRUE(Visibile(Frame->tsContatti));
    EXPECT_EQ(Frame->DatiAggPageControl->currentWidget(), Frame->tsDatiAnagrafici);
    // The fourth line of the summary joins postal code, town and province, and turns the nation
    // code IT into "Italia". Using value(3) gives an empty string, and so a plain failure, if
    // there are fewer lines.
    EXPECT_EQ(Frame->mmAnagrafica->toPlainText().split(QLatin1Char('\n')).value(3),
              QStringLiteral("20100  Milano  (MI) - Italia"));
    // Pictures are taken only when the variable is set. An ordinary run skips the waits and writes
    // no files.
    const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_DATI_CFP");
    if (!immagine.isEmpty()) {
        QTest::qWait(100);
        EXPECT_TRUE(Host.grab().save(immagine, "PNG"));
        // The data tabs too, beside it: "<name>_2.png" ... .
        for (QWidget *p : {Frame->tsDatiAgg1, Frame->tsDatiAgg2, Frame->tsDatiAgg3}) {
            Frame->DatiAggPageControl->setCurrentWidget(p);
            QTest::qWait(50);
            QString file = immagine;
            // The page's object name goes in just before the last dot, so each picture takes the
            // name of its page and not a number.
            file.insert(file.lastIndexOf(QLatin1Char('.')), QLatin1Char('_') + p->objectName());
            EXPECT_TRUE(Host.grab().save(file, "PNG"));
        }
        // Puts the registry tab back in front, so the rest of the test starts from the same state
        // with or without pictures.
        Frame->DatiAggPageControl->setCurrentWidget(Frame->tsDatiAnagrafici);
    }

    // The scripted Ui writes down the address that would have been opened. The count is asserted,
    // not just expected, because the next line reads element 0.
    Frame->sbMapsClick();
    ASSERT_EQ(Ui.UrlAperti.size(), 1);
    EXPECT_TRUE(Ui.UrlAperti[0].contains(QStringLiteral("Milano"))) << Ui.UrlAperti[0].toStdString();

    // An account that is not there: empty summary, and the map does nothing.
    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("MANCA"), 0));
    EXPECT_TRUE(Frame->mmAnagrafica->toPlainText().isEmpty());
    QTest::mouseClick(Frame->sbMaps, Qt::LeftButton);
    // Still the one address from the earlier map request: the click on the empty account added
    // nothing.
    EXPECT_EQ(Ui.UrlAperti.size(), 1);

    // The coding searches offer the codes of position 0 and of their own.
    QString where;
    // Index 2 is the third coding, so its own position is 3: the position is the index plus one.
    // The handler is called directly and fills `where` with the filter.
    Frame->eCodifica[2]->OnRicerca(Frame->eCodifica[2], where);
    EXPECT_EQ(where, QStringLiteral("FlPosizione in ('0','3')"));

    // With the type LE the registry and contacts tabs are hidden again, though they were showing
    // for the customer just before.
    Frame->InitForm(&Host, QStringLiteral("LE"));
    EXPECT_FALSE(Visibile(Frame->tsDatiAnagrafici));
    EXPECT_FALSE(Visibile(Frame->tsContatti));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(FrameDatiCFP, PulsantiDeiDettagliSoloInModifica)
{
    Crea();
    // Reads the three buttons afresh at each call, so the same lambda can be compared after every
    // change of state.
    const auto abilitati = [this] {
        return QList<bool>{Frame->btAssociazioni->isEnabled(), Frame->btInformazioni->isEnabled(),
                           Frame->btManutenzione->isEnabled()};
    };
    const QList<bool> no{false, false, false};
    const QList<bool> si{true, true, true};
    EXPECT_EQ(abilitati(), no);
    // The first argument selects what the host is doing. In this test 0 shows the account, 1
    // starts editing, 3 leaves the editing, and 4 writes the row.
    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    EXPECT_EQ(abilitati(), no);
    ASSERT_TRUE(Frame->GestioneDati(1, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    EXPECT_EQ(abilitati(), si);
    ASSERT_TRUE(Frame->GestioneDati(3, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    EXPECT_EQ(abilitati(), no);
    // A brand-new row being inserted keeps them off.
    ASSERT_TRUE(Frame->GestioneDati(1, QStringLiteral("CL"), QStringLiteral("C2"), 0));
    // C2 has no row in xcom_DatiAggCFP, so the same call that edited C1 starts an insert here. The
    // detail buttons stay off even though the first argument is 1.
    EXPECT_EQ(Frame->DatiCFP()->State(), dsInsert);
    EXPECT_EQ(abilitati(), no);
    // The edits follow the row: typed only while the host edits.
    auto *nota = Frame->findChild<TKDBEdit *>(QStringLiteral("excomEMail"));
    ASSERT_TRUE(nota);
    // A widget on a hidden page cannot take the focus, so the page of the edit is brought forward
    // before the typing.
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsDatiAgg3);
    nota->setFocus();
    QTest::keyClicks(nota, QStringLiteral("info@verdi.it"));
    // The edit still has the focus when the row is written, so the typed text has to reach the row
    // without the user leaving the field first.
    ASSERT_TRUE(Frame->GestioneDati(4, QStringLiteral("CL"), QStringLiteral("C2"), 0));
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT xcomEMail FROM xcom_DatiAggCFP WHERE IdConto = 'C2'")),
              QVariant(QStringLiteral("info@verdi.it")));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(FrameDatiCFP, GriglieDiAltriModuliPerNomeENonRiletteperLoStessoConto)
{
    // Registered before Crea, which looks the classes up by name. Registering them afterwards
    // would leave the frame without its grids.
    RegistrazioneProva storico("TFFGrigliaMov", TStoricoProva::staticMetaObject);
    RegistrazioneProva contatti("TFFGrigliaContatti", TContattiProva::staticMetaObject);
    RegistrazioneProva documenti("TFFrameDocumenti", TDocumentiProva::staticMetaObject);
    XCOM_Parametri().FlAbilitaDD = true;
    Crea();
    auto *mov = qobject_cast<TStoricoProva *>(Frame->FrameStorico);
    auto *con = qobject_cast<TContattiProva *>(Frame->FrameContatti);
    auto *doc = qobject_cast<TDocumentiProva *>(Frame->FrameDocumenti);
    ASSERT_TRUE(mov && con && doc);
    EXPECT_TRUE(Visibile(Frame->tsDocumenti));

    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    // The contacts load together with the account, though their tab has not been brought forward.
    EXPECT_EQ(con->Aperture, 1);
    EXPECT_EQ(con->qRicerca->FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Anna"));
    // The same account with another destination: the contacts are not asked again.
    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 2));
    EXPECT_EQ(con->Aperture, 1);

    // The history loads as its tab shows (destination 2: nothing there), then for each other destination.
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsStorico);
    // One opening and not two: both loads above happened while this tab was hidden, so the history
    // waited and then asked once, for the latest destination.
    EXPECT_EQ(mov->Aperture, 1);
    EXPECT_EQ(mov->qRicerca->RecordCount(), 0);
    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    // With the history in front, a change of destination asks again at once. Destination 0 holds
    // the only movement, hence one row.
    EXPECT_EQ(mov->Aperture, 2);
    EXPECT_EQ(mov->qRicerca->RecordCount(), 1);
    EXPECT_TRUE(mov->qRicerca->CommandText().contains(QStringLiteral("T.IdDestinazione = 0")));
    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    // Type, account and destination are all as before, so the count stays at 2. The next call
    // changes only the destination and takes it to 3.
    EXPECT_EQ(mov->Aperture, 2);
    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 3));
    EXPECT_EQ(mov->Aperture, 3);

    // The documents see the destination as given.
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsDocumenti);
    // Only the last call is compared, as the number of calls is not part of the rule. On an empty
    // list value(-1) gives an empty string, so the test fails without reading out of range.
    EXPECT_EQ(doc->Chiamate.value(doc->Chiamate.size() - 1), QStringLiteral("CL/C1/3"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(FrameDatiCFP, DialoghiDiManutenzioneChiedonoPrimaDiSalvareOAbbandonare)
{
    Crea();
    ASSERT_TRUE(Frame->GestioneDati(1, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsAssociazioni);
    QStringList titoli;
    bool rimastoAperto = false;
    // Cancel: answered No, the dialog stays; Yes, it closes without writing.
    Ui.Rispondi(TRispostaUi::No);
    Ui.Rispondi(TRispostaUi::Si);
    SulDialogo([&](TfDatiAssCFPBase *d) {
        titoli << d->windowTitle();
        // A row left in insert gives the dialog something to lose. It must not be in the table
        // after the second Escape.
        d->cdsDati->Insert();
        d->cdsDati->FieldByName(QStringLiteral("IdAssociazione"))->SetAsInteger(1);
        QTest::keyClick(d, Qt::Key_Escape);
        // Read here, between the two key presses, because once the click that opened the dialog
        // returns the dialog is already closed.
        rimastoAperto = d->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(Frame->btAssociazioni, Qt::LeftButton);
    EXPECT_TRUE(rimastoAperto);
    ASSERT_EQ(Ui.Domande.size(), 2);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Confermi abbandono modifiche ?"));
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_DatiAssCFP")).toInt(), 0);

    // Save: No keeps the dialog and the row pending; Yes writes it and closes.
    Ui.Domande.clear();
    Ui.Rispondi(TRispostaUi::No);
    Ui.Rispondi(TRispostaUi::Si);
    SulDialogo([&](TfDatiAssCFPBase *d) {
        titoli << d->windowTitle();
        d->cdsDati->Insert();
        d->cdsDati->FieldByName(QStringLiteral("IdAssociazione"))->SetAsInteger(1);
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        rimastoAperto = d->isVisible();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    QTest::mouseClick(Frame->btAssociazioni, Qt::LeftButton);
    EXPECT_TRUE(rimastoAperto);
    ASSERT_EQ(Ui.Domande.size(), 2);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Confermi salvataggio dati ?"));
    // The join gives the description only if the row was written for C1 with association 1, so one
    // value checks both the account and the code.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT DsAssociazione FROM xcom_DatiAssCFP A JOIN xcom_Associazioni X ON "
                                          "X.IdAssociazione = A.IdAssociazione WHERE A.IdConto = 'C1'")),
              QVariant(QStringLiteral("Confindustria")));
    // The frame's list shows the new row.
    EXPECT_EQ(Modulo.qLeggiAss()->RecordCount(), 1);

    // The competition list sorted by a column's title.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_DatiConcCFP (KDettaglio, IdContoTp, IdConto, IdDestinazione, Valore) "
                                "VALUES (1, 'CL', 'C1', 0, 30), (2, 'CL', 'C1', 0, 10), (3, 'CL', 'C2', 0, 1);"));
    // Going to 0 and back to 1 loads the account again and ends in editing, which the button
    // clicked at the end of this test needs to be enabled.
    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    ASSERT_TRUE(Frame->GestioneDati(1, QStringLiteral("CL"), QStringLiteral("C1"), 0));
    ASSERT_EQ(Frame->qConcorrenza->RecordCount(), 2);
    EXPECT_EQ(Frame->qConcorrenza->FieldByName(QStringLiteral("Valore"))->AsFloat(), 30);
    const int colonna = Frame->grConcorrenza->IndiceColonna(QStringLiteral("Valore"));
    ASSERT_GE(colonna, 0);
    // The handler is called with the column's index, so no point on the header has to be found.
    // The first value passes from 30 to 10, the ascending order, and both rows are still there.
    Frame->grConcorrenza->OnTitleClick(Frame->grConcorrenza, colonna);
    EXPECT_EQ(Frame->qConcorrenza->FieldByName(QStringLiteral("Valore"))->AsFloat(), 10);
    EXPECT_EQ(Frame->qConcorrenza->RecordCount(), 2);

    Ui.Rispondi(TRispostaUi::Si);
    SulDialogo([&](TfDatiAssCFPBase *d) {
        titoli << d->windowTitle();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsConcorrenza);
    QTest::mouseClick(Frame->btManutenzione, Qt::LeftButton);
    EXPECT_EQ(titoli, (QStringList{QStringLiteral("Manutenzione Associazioni Anagrafica"),
                                   QStringLiteral("Manutenzione Associazioni Anagrafica"),
                                   QStringLiteral("Gestione Concorrenza")}));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

TEST_F(FrameDatiCFP, AllegatiDellAnagraficaNelFileStoreEDescrizioniDeiCodici)
{
    // Registered for the whole test, so both frames built below find it and the two halves differ
    // only by the archive.
    RegistrazioneProva allegati("TFFGrigliaAll", TAllegatiProva::staticMetaObject);
    {
        // Without an archive in the file store the button tells why and nothing breaks.
        Crea();
        ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 0));
        QTest::mouseClick(Frame->btVisAllegato, Qt::LeftButton);
        EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QString::fromUtf8(kMsgGestoreAllegatiNonValido)});
        delete Frame;
        // Cleared so that TearDown does not delete the same frame twice if the test stops before
        // the second Crea.
        Frame = nullptr;
    }
    // Created before the second frame, because the file store is checked while the frame is being
    // built. The archive is given a pointer to the store, so the store is declared first and
    // destroyed last.
    GestoreFileStoreFinto gestore;
    ArchiviazioneFinta archivio(&gestore);
    // The UPDATE has no condition because the table holds a single row, that of C1.
    Ditta.Esegui(QStringLiteral("INSERT INTO xcom_StatoAnagr (IdStato, DsStato) VALUES (2, 'Attivo');\n"
                                "INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (7, 'Mario Rossi');\n"
                                "UPDATE xcom_DatiAggCFP SET xcomIdStato = 2, xcomIdOperatore = 7;"));
    Crea();
    EXPECT_EQ(gestore.Chiamate, QStringList{QStringLiteral("CheckInitFSEngine")});
    auto *all = qobject_cast<TAllegatiProva *>(Frame->FrameAllegati);
    ASSERT_TRUE(all);
    // The only data row is at destination 0, yet its state and operator must show for destination
    // 4 too.
    ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), QStringLiteral("C1"), 4));
    EXPECT_EQ(Frame->findChild<QLabel *>(QStringLiteral("_DsStato"))->text(), QStringLiteral("Attivo"));
    EXPECT_EQ(Frame->findChild<QLabel *>(QStringLiteral("_DsOpeIns"))->text(), QStringLiteral("Mario Rossi"));
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsAllegati);
    // The attachments belong to the whole account: the frame was given destination 4 but passes 0
    // on. The request comes when the tab is shown.
    EXPECT_EQ(all->Chiamate, QStringList{QStringLiteral("CL/C1/0/0/0")});
    all->cdsAllegati_FS->Open();
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsDatiAgg3);
    QTest::mouseClick(Frame->btVisAllegato, Qt::LeftButton);
    // The key joins type and account, CL and C1, with no destination in it.
    EXPECT_EQ(archivio.Chiamate, QStringList{QStringLiteral("ApriGestioneAllegati xcom_daticfp|CLC1|")});
    EXPECT_EQ(archivio.Finestra, &Host);
    EXPECT_EQ(archivio.Database, &Ditta.Db);
    // The store's list is read again for the account.
    EXPECT_FALSE(all->cdsAllegati_FS->Active());
    EXPECT_EQ(all->Chiamate.size(), 2);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
}

#include "test_frame_dati_cfp.moc"
