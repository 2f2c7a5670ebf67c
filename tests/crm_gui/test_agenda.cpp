// The activity agenda on a test company: the run ticks the user when nothing is, the planner shows
// the week from today with each user's colour, a click fills the header, a double click opens the
// activity, nothing is inserted, the calendar moves the view, and only the first page closes.

#include "crm/activities/analyses/agenda.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/db_controlli.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/planner.h"
#include "ui/forms/registri_classi.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

QString Giorno(int giorni) { return QDate::currentDate().addDays(giorni).toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }

struct AgendaGui : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta{true, QString(), "GlobalDatabase"};
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIXCOM> Modulo;
    QStringList Scelte;
    QStringList Errori;
    TFwlra0018d *Form = nullptr;

    void SetUp() override
    {
        UtenteCorrente().Codice = 1;
        UtenteCorrente().Data = DataDaQDate(QDate::currentDate());
        UtenteCorrente().DatiDitta.Id = QStringLiteral("001");
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().GiorniPrima = -1;
        XCOM_Parametri().GiorniDopo = 7;
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        RegistraProcedureCRMSQLite();
        Modulo = std::make_unique<TDMIXCOM>();
        Modulo->SetDatabase(&Ditta.Db);
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        ProcSceltaMenu = [this](const QString &m, const QString &s) { Scelte << m + QLatin1Char('|') + s; };
        // User 1 and resource 1 share their code; activity 1 runs over three days; activity 4 ends
        // at 0, before it starts.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES (1, 'Anna', 'FlColoreAgenda=255'),
  (2, 'Bruno', 'FlColoreAgenda=giallo');
INSERT INTO xcom_Risorse (IdOperatore, DsRisorsa) VALUES (1, 'Sala');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAgenda) VALUES ('VIS', 'Visita', 1);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Rossi Srl');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdTipoAttivita, IdContoTp, IdConto, DataInizio, OraIni,
  OraFin, Descrizione, DataFine) VALUES
  (1, 2026, 1, '%1', 'VIS', 'CL', '00000001', '%1', 9.3, 10, 'Presentazione', '%3'),
  (2, 2026, 2, '%1', 'VIS', '', '', '%1', 11, 12, 'Sala prenotata', '%1'),
  (4, 2026, 4, '%1', 'VIS', '', '', '%2', 15, 0, 'Senza fine', '%2');
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (1, 1, 0), (1, 2, 0), (2, 1, 1);
)")
                         .arg(Giorno(0), Giorno(1), Giorno(3)));
        Form = CreaForm<TFwlra0018d>(nullptr);
        ASSERT_NE(Form, nullptr);
        Form->resize(1000, 700);
        Form->show();
        QApplication::setActiveWindow(Form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
    }
    void TearDown() override
    {
        delete Form;
        EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
        ProcSceltaMenu = nullptr;
        ProcGestioneEccezioni = nullptr;
        Modulo.reset();
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    void Esegui() { QTest::mouseClick(Form->btEsegui, Qt::LeftButton); }
    // "title@hh:mm-hh:mm" of every item.
    QStringList Items() const
    {
        QStringList r;
        for (int i = 0; i < Form->Planner->ItemCount(); ++i) {
            const TPlannerItem &it = Form->Planner->Item(i);
            r << it.Titolo + QLatin1Char('@') + it.Inizio.toString(QStringLiteral("hh:mm")) + QLatin1Char('-') +
                     it.Fine.toString(QStringLiteral("hh:mm"));
        }
        r.sort();
        return r;
    }
};

TEST_F(AgendaGui, SenzaSpuntaLUtenteDelParametroPoiLaSettimanaDaOggi)
{
    EXPECT_EQ(Form->KPageControl->currentIndex(), 0);
    EXPECT_EQ(Form->KPageControl->tabText(1), QStringLiteral("Agenda"));
    EXPECT_EQ(Form->KPageControl->tabText(2), QStringLiteral("Elenco"));
    EXPECT_EQ(QDateDaData(Form->tPars->FieldByName(QStringLiteral("DataDa"))->AsDateTime()),
              QDate::currentDate().addDays(-1));
    EXPECT_EQ(QDateDaData(Form->tPars->FieldByName(QStringLiteral("DataA"))->AsDateTime()),
              QDate::currentDate().addDays(7));
    Esegui();
    EXPECT_EQ(Form->KPageControl->currentIndex(), 1);
    EXPECT_EQ(Form->Spuntati(), (QVector<TAssegnatario>{{1, 0}}));
    // User 1's own activity only: not the room that shares the code.
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("Anna@09:30-10:00")}));
    const TPlannerItem &it = Form->Planner->Item(0);
    EXPECT_EQ(it.ColoreTitolo, ColoreDaWindows(255));
    EXPECT_EQ(it.Colore, QColor(255, 255, 0));
    EXPECT_EQ(it.ChiaveDB, QStringLiteral("1"));
    // Drawn on its start day only.
    EXPECT_EQ(it.Fine, QDateTime(QDate::currentDate(), QTime(10, 0)));
    EXPECT_EQ(it.Hint, it.Testo);
    EXPECT_TRUE(it.Testo.startsWith(QStringLiteral("Rossi Srl\nVisita\n"))) << it.Testo.toStdString();
    EXPECT_EQ(Form->Planner->PrimoGiorno(), QDate::currentDate());
    EXPECT_EQ(Form->Planner->Posizioni, 7);
    EXPECT_EQ(Form->Planner->TestoIntestazione(0), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(Form->grElenco->Columns()[0].Title, QStringLiteral("Nr.Attività"));
    // The dispatcher's InitForm unticks every entry.
    Form->InitForm();
    EXPECT_TRUE(Form->Spuntati().isEmpty());

    // A logged-in user who is no CRM user: every assignee, and the activity with none.
    Form->btAzzeraSelezioniClick();
    Form->tPars->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(9);
    Form->KPageControl->setCurrentIndex(0);
    Esegui();
    EXPECT_TRUE(Form->Spuntati().isEmpty());
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("@15:00-00:00"), QStringLiteral("Anna@09:30-10:00"),
                                    QStringLiteral("Bruno@09:30-10:00"), QStringLiteral("Sala@11:00-12:00")}));
    for (int i = 0; i < Form->Planner->ItemCount(); ++i) {
        const TPlannerItem &x = Form->Planner->Item(i);
        // Bruno's colour is no number and the room is a resource: both yellow.
        const int atteso = x.Titolo == QLatin1String("Anna") ? 255 : 65535;
        EXPECT_EQ(x.ColoreTitolo, ColoreDaWindows(atteso)) << x.Titolo.toStdString();
    }
    // Anna read once, Bruno once, the room never.
    EXPECT_EQ(Form->Colori().Letture(), 2);
}

TEST_F(AgendaGui, ClicRiempieLaTestataDoppioClicApreNienteInserimento)
{
    Esegui();
    Form->Planner->ImpostaInizio(QDateTime(QDate::currentDate(), QTime(8, 0)));
    QApplication::processEvents();
    const QRect r = Form->Planner->RettangoloItem(0);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(Form->Planner->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Form->eDsOperatore2->text(), QStringLiteral("Anna"));
    EXPECT_TRUE(Form->mmDatiAnagrafica->toPlainText().startsWith(QStringLiteral("Rossi Srl")));
    EXPECT_TRUE(Form->eDsOperatore2->isReadOnly());

    QTest::mouseDClick(Form->Planner->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Scelte, (QStringList{QStringLiteral("WLRA|WLRA0013F;1")}));

    // An empty cell: nothing inserted, nothing opened.
    const QRect vuota = Form->Planner->RettangoloCella(QDate::currentDate().addDays(3), 28);
    ASSERT_TRUE(vuota.isValid());
    QTest::mouseDClick(Form->Planner->viewport(), Qt::LeftButton, {}, vuota.center());
    EXPECT_EQ(Form->Planner->ItemCount(), 1);
    EXPECT_EQ(Scelte.size(), 1);
    EXPECT_FALSE(Form->Planner->OnBeforeOpenInsertDialog(QDateTime::currentDateTime(), QDateTime::currentDateTime()));
}

TEST_F(AgendaGui, IlCalendarioSpostaLaVista)
{
    Esegui();
    auto *vista = Form->MonthCalendar->findChild<QTableView *>();
    ASSERT_NE(vista, nullptr);
    // Day 20 appears once in the month's grid, whatever the month.
    QModelIndex venti;
    for (int r = 1; r < vista->model()->rowCount() && !venti.isValid(); ++r)
        for (int c = 0; c < vista->model()->columnCount(); ++c)
            if (vista->model()->index(r, c).data().toString() == QLatin1String("20"))
                venti = vista->model()->index(r, c);
    ASSERT_TRUE(venti.isValid());
    const QDate mostrato(Form->MonthCalendar->yearShown(), Form->MonthCalendar->monthShown(), 20);
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, vista->visualRect(venti).center());
    EXPECT_EQ(Form->Planner->PrimoGiorno(), mostrato);
}

TEST_F(AgendaGui, SiChiudeSoloDallaPrimaPagina)
{
    Esegui();
    for (int pagina : {1, 2}) {
        Form->KPageControl->setCurrentIndex(pagina);
        EXPECT_FALSE(Form->close()) << pagina;
        EXPECT_EQ(Form->KPageControl->currentIndex(), 0);
        EXPECT_TRUE(Form->isVisible());
    }
    QPointer<TFwlra0018d> form = Form;
    EXPECT_TRUE(Form->close());
    Form = nullptr;
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

} // namespace

namespace
{

TEST_F(AgendaGui, OraNonValidaLasciaIlPlannerSenzaDataNonDisegnata)
{
    Esegui();
    ASSERT_EQ(Items(), (QStringList{QStringLiteral("Anna@09:30-10:00")}));
    // 9.75 is no time of day: the run stops with the conversion error, the planner as it was.
    Ditta.Esegui(QStringLiteral("UPDATE xcom_Movimenti SET OraIni = 9.75 WHERE KMovimenti = 1;"));
    Form->KPageControl->setCurrentIndex(0);
    Esegui();
    ASSERT_EQ(Errori.size(), 1);
    EXPECT_TRUE(Errori[0].contains(QStringLiteral("09:75"))) << Errori[0].toStdString();
    Errori.clear();
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("Anna@09:30-10:00")}));
    EXPECT_EQ(Form->KPageControl->currentIndex(), 0);

    // Without dates a movement with no start day is listed, but has no place on the planner.
    Ditta.Esegui(QStringLiteral("UPDATE xcom_Movimenti SET OraIni = 9.3, DataInizio = NULL WHERE KMovimenti = 1;"));
    Form->tPars->FieldByName(QStringLiteral("DataDa"))->Clear();
    Form->tPars->FieldByName(QStringLiteral("DataA"))->Clear();
    Esegui();
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Form->cdsMovimenti->RecordCount(), 1);
    EXPECT_EQ(Form->Planner->ItemCount(), 0);
}

TEST_F(AgendaGui, UtentiRisorseApreLaSceltaSullaLista)
{
    int righe = -1;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFwlra0037d *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        righe = d->dbgUteRis->model()->rowCount();
        // A tick in the dialog is a tick of the form's list.
        Form->cdsUteRis->Locate(QStringLiteral("IdOperatore;FlTipo"), QVariantList{1, 1}, {});
        d->dbgUteRisDblClick();
        d->reject();
    });
    QTest::mouseClick(Form->btUtentiRisorse, Qt::LeftButton);
    EXPECT_EQ(righe, 3);
    EXPECT_EQ(Form->Spuntati(), (QVector<TAssegnatario>{{1, 1}}));
    Esegui();
    EXPECT_EQ(Items(), (QStringList{QStringLiteral("Sala@11:00-12:00")}));
    QTest::mouseClick(Form->btAzzeraSelezioni, Qt::LeftButton);
    EXPECT_TRUE(Form->Spuntati().isEmpty());
}

} // namespace
