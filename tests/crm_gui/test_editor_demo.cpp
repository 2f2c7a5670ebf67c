// The activity editor opened by its menu choice on a demo movement: the pages carry the account's
// CRM data frame and the movement's attachments frame, both made through the frame registry and
// showing that movement.

#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/activities/views/frame_gest_allegati.h"
#include "crm/registra_crm.h"
#include "crm/activities/editor/dialoghi_movimenti.h"
#include "crm/lists/mail/dlg_messaggio_email.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/activities/views/griglie_crm.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_tk.h"
#include "ui/lookup/finestra_ricerca.h"
#include "demo_crm_gui.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

struct EditorDemo : DemoCRMGui {
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0013F")},
                 .Classi = {QStringLiteral("TFWlraViewMovimentiAttivita")},
                 .Finestra = {1000, 700},
                 .LeggiParametri = false,
                 .RegistraScelte = false});
    }
    void DopoIlModulo() override { ASSERT_EQ(DMIXCOM(), Modulo.get()); }
    void TearDown() override
    {
        DemoCRMGui::TearDown();
        EXPECT_EQ(DMIXCOM(), nullptr);
    }
};

TEST_F(EditorDemo, LeSchedeMostranoDatiCRMEAllegatiDelMovimento)
{
    // A customer's movement with more than one attachment.
    QSqlQuery q = Connessioni->Azienda->Esegui(QStringLiteral(
        "SELECT M.KMovimenti, M.IdConto, COUNT(*) FROM xcom_Movimenti M JOIN xcom_MovimentiAll A "
        "ON A.KMovimenti = M.KMovimenti AND A.FlOrigine = 0 WHERE M.IdContoTp = 'CL' GROUP BY M.KMovimenti, M.IdConto "
        "HAVING COUNT(*) > 1 ORDER BY M.KMovimenti LIMIT 1"));
    ASSERT_TRUE(q.next()) << "la demo non ha movimenti di clienti con allegati";
    const qint64 chiave = q.value(0).toLongLong();
    const QString conto = q.value(1).toString();
    const int allegati = q.value(2).toInt();

    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;%1").arg(chiave)); });
    auto *form = qobject_cast<TFWlraViewMovimentiAttivita *>(
        IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    ASSERT_TRUE(form) << Errori.join(QLatin1Char('|')).toStdString()
                      << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(form->Logica->tMain->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt(), chiave);

    // The attachments page is the one shown, with the movement's rows in its grid.
    auto *frameAllegati = qobject_cast<TFFrameGestAllegati *>(form->FrameAllegati);
    ASSERT_TRUE(frameAllegati);
    EXPECT_EQ(frameAllegati->parentWidget(), form->tsAllegati);
    EXPECT_EQ(form->Logica->Allegati, static_cast<IFrameAllegati *>(frameAllegati));
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsAllegati);
    EXPECT_TRUE(frameAllegati->Griglia->isVisible());
    EXPECT_EQ(frameAllegati->cdsAllegati()->RecordCount(), allegati);
    EXPECT_EQ(frameAllegati->Griglia->model()->rowCount(), allegati);
    // Browsing: nothing to add.
    EXPECT_FALSE(frameAllegati->sbRicDocumento->isVisible());

    // The CRM data page, reached by a click on its tab, shows the movement's account.
    ASSERT_TRUE(form->FrameDatiCFP);
    EXPECT_EQ(form->FrameDatiCFP->parentWidget(), form->tsDatiCRM);
    QTabBar *schede = form->pcPagine->tabBar();
    QTest::mouseClick(schede, Qt::LeftButton, {}, schede->tabRect(form->pcPagine->indexOf(form->tsDatiCRM)).center());
    EXPECT_EQ(form->pcPagine->currentWidget(), form->tsDatiCRM);
    EXPECT_TRUE(form->FrameDatiCFP->isVisible());
    EXPECT_EQ(form->FrameDatiCFP->vIdContoTp(), QStringLiteral("CL"));
    EXPECT_EQ(form->FrameDatiCFP->vIdConto(), conto);
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
}

// The hours of an appointment opened by its key (as the agenda's double click opens it) read as
// hh.mm values, whole hours included, browsing and editing alike.
TEST_F(EditorDemo, LeOreIntereSiLegganoConIDecimali)
{
    const qint64 chiave = Numero(QStringLiteral(
        "SELECT MIN(KMovimenti) FROM xcom_Movimenti WHERE OraIni = 9 AND OraFin = 10 AND FlStato = 0"));
    ASSERT_GT(chiave, 0) << "la demo non ha appuntamenti dalle 9 alle 10";
    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0013F;%1").arg(chiave)); });
    auto *form = qobject_cast<TFWlraViewMovimentiAttivita *>(
        IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_EQ(form->eOraIni->text(), QStringLiteral("9,00"))
        << dynamic_cast<TNumericField *>(form->Logica->tMain->FieldByName(QStringLiteral("OraIni")))->DisplayFormat().toStdString();
    EXPECT_EQ(form->eOraFin->text(), QStringLiteral("10,00"));
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F3);
    ASSERT_EQ(form->Logica->tMain->State(), dsEdit) << Diagnosi().toStdString();
    EXPECT_EQ(form->eOraIni->text(), QStringLiteral("9,00"));
    EXPECT_EQ(form->eOraFin->text(), QStringLiteral("10,00"));
    Ui.Rispondi(TRispostaUi::Si);
    QTest::keyClick(form->eDescrizione, Qt::Key_Escape);
}

// A sales person's insert after a search, by keys: F9 on the number, the search by description,
// a double click on a lead's movement, F4, the new movement typed, F10 and Yes. The editor shows
// the new movement, and the internal e-mail offered is the new movement's, to its own assignees.
struct EditorDopoRicercaDemo : DemoCRMGui {
    std::unique_ptr<TDMIXCOM_InviaDocs> Invio;
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0013F")},
                 .Classi = {QStringLiteral("TFWlraViewMovimentiAttivita")},
                 .Finestra = {1100, 760},
                 .RegistraScelte = false});
    }
    void DopoIlModulo() override { Invio = std::make_unique<TDMIXCOM_InviaDocs>(); }
    void PrimaDelModulo() override { Invio.reset(); }
    void TearDown() override
    {
        ImpostaRispostaMessaggioEmail(nullptr);
        DemoCRMGui::TearDown();
        EmailFaxConf() = TEmailFaxConf();
    }
    QStringList Indirizzi(qint64 k)
    {
        QStringList r;
        QSqlQuery q = Connessioni->Azienda->Esegui(
            QStringLiteral("SELECT DISTINCT U.Parametri FROM xcom_MovimentiD D JOIN xcom_Utenti U ON U.IdOperatore = "
                           "D.IdOperatore WHERE D.FlTipo = 0 AND D.KMovimenti = %1")
                .arg(k));
        while (q.next())
            for (const QString &riga : q.value(0).toString().split(QLatin1Char('\n')))
                if (riga.startsWith(QStringLiteral("IndirizzoEmail=")))
                    r << riga.mid(15).trimmed();
        r.sort();
        return r;
    }
};

TEST_F(EditorDopoRicercaDemo, DopoUnaRicercaIlNuovoMovimentoEQuelloMostratoEDellEmail)
{
    ASSERT_EQ(XCOM_Parametri().FlEmailInterna, 0);
    QList<MessaggioPosta> mostrati;
    ImpostaRispostaMessaggioEmail([&](MessaggioPosta &m) {
        mostrati << m;
        return false;
    });
    ProteggiEvento([&] { GestisciScelta(&Principale, QStringLiteral("WLRA"), QStringLiteral("WLRA0013F")); });
    auto *form = qobject_cast<TFWlraViewMovimentiAttivita *>(
        IstanzaScelta(QStringLiteral("TFWlraViewMovimentiAttivita")).data());
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    TXTable *m = form->Logica->tMain;
    const auto chiave = [m] { return m->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt(); };

    // F9 on the number: the search, by description, and a double click on its first row.
    qint64 scelto = 0;
    bool cercato = false;
    QString sql;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<TFWlraViewDMovimentiAttivitaRicerca *>(QApplication::activeModalWidget());
        if (!d)
            return;
        QTimer::singleShot(10000, d, [d] { d->reject(); });
        Scrivi(d->eDescrizione, QStringLiteral("%gamma%"));
        QTest::mouseClick(d->btRicerca, Qt::LeftButton);
        sql = d->FrameMov->qRicerca->CommandText();
        TKDBGriglia *g = d->FrameMov->KDBGrigliaMovAtt;
        if (d->FrameMov->qRicerca->IsEmpty())
            return d->reject();
        cercato = true;
        scelto = d->FrameMov->qRicerca->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();
        const QRect riga = g->visualRect(g->model()->index(0, 1));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, riga.center());
    });
    ProcRicercaControllo = RicercaControllo;
    form->eNumero->setFocus();
    QTest::keyClick(form->eNumero, Qt::Key_F9);
    ProcRicercaControllo = nullptr;
    ASSERT_TRUE(cercato) << "la ricerca per \"%gamma%\" non trova movimenti: " << sql.toStdString() << ' '
                         << Diagnosi().toStdString();
    ASSERT_GT(scelto, 0);
    ASSERT_EQ(chiave(), scelto) << Diagnosi().toStdString();
    const int righe = m->RecordCount();

    // F4, the new movement typed, F10; the save and the internal e-mail answered Yes.
    // Back from the search, the editor's window is the active one again.
    QApplication::setActiveWindow(&Principale);
    QTest::qWait(50);
    form->eDescrizione->setFocus();
    QTest::keyClick(form->eDescrizione, Qt::Key_F4);
    ASSERT_EQ(m->State(), dsInsert) << Diagnosi().toStdString();
    const qint64 nuovo = chiave();
    Scrivi(form->eIdConto, QStringLiteral("00000295"));
    Scrivi(form->eIdTipoAttivita, QStringLiteral("TEL"));
    Scrivi(form->eDescrizione, QStringLiteral("Prova filtro ricerca"));
    Ui.Rispondi(TRispostaUi::Si);
    Ui.Rispondi(TRispostaUi::Si);
    QWidget *fuoco = QApplication::focusWidget();
    ASSERT_TRUE(fuoco && form->isAncestorOf(fuoco));
    QTest::keyClick(fuoco, Qt::Key_F10);
    ASSERT_EQ(m->State(), dsBrowse) << Diagnosi().toStdString();
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE KMovimenti = %1").arg(nuovo)), 1);

    // The editor browses the new movement, among the search's rows.
    EXPECT_EQ(chiave(), nuovo);
    EXPECT_EQ(form->eDescrizione->text(), QStringLiteral("Prova filtro ricerca"));
    EXPECT_EQ(m->RecordCount(), righe + 1);
    // The e-mail shown is the new movement's: its assignees, its subject.
    ASSERT_EQ(mostrati.size(), 1) << Diagnosi().toStdString();
    QStringList a = mostrati[0].a;
    a.sort();
    EXPECT_EQ(a, Indirizzi(nuovo));
    if (Indirizzi(scelto) != Indirizzi(nuovo))
        EXPECT_NE(a, Indirizzi(scelto));
    EXPECT_FALSE(mostrati[0].oggetto.isEmpty());
    EXPECT_TRUE(Ui.Domande.size() >= 2 && Ui.Domande[1].testo == QStringLiteral("Confermi invio email a \"Destinatari\" ?"))
        << Diagnosi().toStdString();
}

} // namespace
