// The account's CRM data frame on a copy of the demo with the CRM's own grid frames, as an account
// form shows it: the contacts, the history painted by state and the attachments of a customer who
// has all three. With KP7_IMMAGINE_DATI_CFP_DEMO set, the frame is photographed on each of those
// tabs ("<name>_contatti.png", "<name>_storico.png", "<name>_allegati.png").

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/activities/views/griglie_crm_regole.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "ui_scriptata.h"

#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "shell/avvio_ditta.h"
#include "shell/demo.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/pagine.h"
#include "ui/forms/registri_classi.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// Everything lives inside Dir, the first member and so the last to be destroyed: the copy of the
// demo is still on disk while the connections to it are being closed.
struct FrameDatiCFPDemo : ::testing::Test {
    QTemporaryDir Dir;
    TAmbienteDemo Demo;
    std::unique_ptr<TConnessioniDemo> Connessioni;
    std::unique_ptr<UiScriptata> Ui;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBArc> Archiviazione;
    std::unique_ptr<TDMIXCOM> Modulo;
    QStringList Errori;
    QWidget Host;
    TFFrameDatiCFP *Frame = nullptr;

    void SetUp() override
    {
        // Where native settings are files, this sends them to the temporary folder, so the run
        // neither reads nor changes the user's own. It comes first because a QSettings made
        // earlier would keep its old path.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.filePath(QStringLiteral("impostazioni")));
        Demo = PreparaAmbienteDemo(Dir.path());
        Ui = std::make_unique<UiScriptata>();
        Connessioni = ApriConnessioniDemo(Demo);
        ImpostaUtenteDemo(Demo, *Connessioni->Azienda);
        Contesto = CreaContestoDitta();
        Archiviazione = CreaArchiviazioneDitta(*Connessioni->Azienda);
        Modulo = std::make_unique<TDMIXCOM>();
        // The connection must be in place before Leggi_parametri, which reads the CRM's parameters
        // from the company's data.
        Modulo->SetDatabase(Connessioni->Azienda.get());
        Modulo->Leggi_parametri();
        // Registers the CRM's real grid classes, which the account frame will look up by name.
        // Without it the casts at the start of the test would give null.
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Host.setWindowTitle(QStringLiteral("Cliente"));
        Host.resize(980, 560);
        auto *layout = new QVBoxLayout(&Host);
        layout->setContentsMargins(4, 4, 4, 4);
    }
    void TearDown() override
    {
        // The frame goes first, while its module and connections are still there. The rest follows
        // in the reverse order of creation, so nothing outlives what it was built on.
        delete Frame;
        ProcGestioneEccezioni = nullptr;
        Modulo.reset();
        Archiviazione.reset();
        Contesto.reset();
        Connessioni.reset();
        Ui.reset();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    QVariant Valore(const QString &sql) { return Connessioni->Azienda->ValoreSQL(sql); }

    // The customer with contacts whose movements at the main address carry the most attachments
    // and the most kinds of state.
    QString ContoConTutto()
    {
        // The number of distinct states counts before the number of attachments: three states with
        // five attachments win over two states with nine. The account code breaks the remaining
        // ties, so the choice is the same at each run. With no such customer the result is an
        // empty string.
        return Valore(QStringLiteral(
                          "SELECT M.IdConto FROM xcom_Movimenti M JOIN xcom_MovimentiAll A ON A.KMovimenti = "
                          "M.KMovimenti AND A.FlOrigine = 0 WHERE M.IdContoTp = 'CL' AND M.IdDestinazione = 0 AND EXISTS (SELECT 1 FROM "
                          "Contatti C WHERE C.IdContoTp = M.IdContoTp AND C.IdConto = M.IdConto) GROUP BY M.IdConto "
                          "ORDER BY COUNT(DISTINCT M.FlStato) DESC, COUNT(*) DESC, M.IdConto LIMIT 1"))
            .toString();
    }
    void Crea(const QString &conto)
    {
        // The class to build is asked of the registry and not named directly, so what comes back
        // is a general frame and has to be cast.
        Frame = qobject_cast<TFFrameDatiCFP *>(TXFrame::CreateFrame(GetClasseFrame(TFFrameDatiCFP::staticMetaObject),
                                                                    &Host));
        ASSERT_TRUE(Frame);
        Host.layout()->addWidget(Frame);
        Frame->InitForm(&Host, QStringLiteral("CL"));
        // The type is set before the load and InitForm2 comes after it. A failed ASSERT leaves
        // only this function, and the caller goes on.
        ASSERT_TRUE(Frame->GestioneDati(0, QStringLiteral("CL"), conto, 0));
        Frame->InitForm2();
        Host.show();
        QApplication::setActiveWindow(&Host);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    }
    void Foto(const QString &suffisso)
    {
        const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_DATI_CFP_DEMO");
        if (immagine.isEmpty())
            return;
        // Lets the pending events run, so the tab just selected is painted before it is
        // photographed.
        QTest::qWait(100);
        QString file = immagine;
        file.insert(file.lastIndexOf(QLatin1Char('.')), QLatin1Char('_') + suffisso);
        EXPECT_TRUE(Host.grab().save(file, "PNG")) << file.toStdString();
    }
    static QColor Pixel(const QImage &img, TKDBGriglia *g, QPoint p)
    {
        // The picture covers the whole grid, header included, while cell positions are relative to
        // the viewport, so the point is moved first. It is then scaled for dense screens: at a
        // ratio of 2 the point (100, 20) is read at (200, 40).
        return img.pixelColor(g->viewport()->mapTo(g, p) * img.devicePixelRatio());
    }
};

} // namespace

TEST_F(FrameDatiCFPDemo, ContattiStoricoColoratoEAllegatiDiUnCliente)
{
    const QString conto = ContoConTutto();
    ASSERT_FALSE(conto.isEmpty());
    Crea(conto);
    auto *contatti = qobject_cast<TFFGrigliaContatti *>(Frame->FrameContatti);
    auto *storico = qobject_cast<TFFGrigliaMov *>(Frame->FrameStorico);
    auto *allegati = qobject_cast<TFFGrigliaAll *>(Frame->FrameAllegati);
    ASSERT_TRUE(contatti && storico && allegati);

    // The contacts, read at the load, are the customer's.
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsContatti);
    const int nContatti =
        Valore(QStringLiteral("SELECT COUNT(*) FROM Contatti WHERE IdContoTp = 'CL' AND IdConto = '%1'").arg(conto)).toInt();
    ASSERT_GT(nContatti, 0);
    EXPECT_EQ(contatti->KDBGContatti->model()->rowCount(), nContatti);
    // Every designed column as wide as designed, the last one too.
    EXPECT_EQ(contatti->KDBGContatti->columnWidth(contatti->KDBGContatti->IndiceColonna(QStringLiteral("EMail"))), 180);
    Foto(QStringLiteral("contatti"));

    // The history, read as its tab shows, every row of the customer and painted by its state.
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsStorico);
    TKDBGriglia *g = storico->KDBGrigliaMovAtt;
    ASSERT_TRUE(storico->qRicerca->Active());
    ASSERT_GT(g->model()->rowCount(), 1);
    for (storico->qRicerca->First(); !storico->qRicerca->Eof(); storico->qRicerca->Next()) {
        EXPECT_EQ(storico->qRicerca->FieldByName(QStringLiteral("IdConto"))->AsString(), conto);
        EXPECT_EQ(storico->qRicerca->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(), 0);
    }
    // The loop above left the cursor past the last row. Going back to the first makes row 0 the
    // current one, as the check of the colours assumes.
    storico->qRicerca->First();
    // Hours as hh,mm and whole dates.
    const QString ora = g->model()->index(0, g->IndiceColonna(QStringLiteral("OraIni"))).data().toString();
    // "9,30" and "14,05" pass, while "9:30" and "9,5" do not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,2},\\d\\d$")).match(ora).hasMatch()) << ora.toStdString();
    const int data = g->IndiceColonna(QStringLiteral("DataInizio"));
    EXPECT_GT(g->columnWidth(data),
              g->fontMetrics().horizontalAdvance(g->model()->index(0, data).data().toString()) + 4);
    QTest::qWait(50);
    // Taken once, with the cursor on row 0. The loop below moves the cursor to read each record,
    // but the picture does not change, so only row 0 appears as selected.
    const QImage img = g->grab().toImage();
    const int colonna = g->IndiceColonna(QStringLiteral("_dsStato"));
    ASSERT_GE(colonna, 0);
    const QColor base = g->palette().color(QPalette::Base);
    int colorate = 0, righe = 0;
    // Row 0 is the current one, painted as selected.
    for (int riga = 1; riga < g->model()->rowCount(); ++riga) {
        const QRect r = g->visualRect(g->model()->index(riga, colonna));
        // Rows run downwards, so the first that does not fit wholly in the viewport ends the
        // check: those after it are not in the picture either.
        if (!g->viewport()->rect().contains(r))
            break;
        // Record numbers start at 1 and grid rows at 0, so grid row 1 is record 2.
        storico->qRicerca->SetRecNo(riga + 1);
        const TColoriStato c =
            ColoriStatoMovimento(storico->qRicerca->FieldByName(QStringLiteral("FlStato"))->AsInteger(),
                                 storico->qRicerca->FieldByName(QStringLiteral("DataInizio"))->AsDateTime(),
                                 UtenteCorrente().Data);
        // An invalid background means that the state has no colour of its own, and the cell keeps
        // the grid's base colour.
        const QColor atteso = c.Sfondo.isValid() ? c.Sfondo : base;
        // The sample is taken near the top right corner of the cell, to read the background and
        // not the text.
        EXPECT_EQ(Pixel(img, g, QPoint(r.right() - 4, r.top() + 3)), atteso) << riga;
        colorate += atteso != base;
        ++righe;
    }
    // The loop can stop early and compare nothing. These two checks ask for at least two rows
    // compared and at least one of them coloured.
    EXPECT_GT(righe, 1);
    EXPECT_GT(colorate, 0);
    storico->qRicerca->First();
    Foto(QStringLiteral("storico"));

    // The attachments of the customer's movements, with their files where the CRM looks for them.
    Frame->DatiAggPageControl->setCurrentWidget(Frame->tsAllegati);
    // The count below comes from the attachments table, which is the right source only while the
    // grid is not reading from the file store.
    ASSERT_FALSE(allegati->FileStore());
    const int nAllegati =
        Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll A JOIN xcom_Movimenti M ON M.KMovimenti = "
                              "A.KMovimenti WHERE A.FlOrigine = 0 AND M.IdContoTp = 'CL' AND M.IdConto = '%1' AND "
                              "M.IdDestinazione = 0")
                   .arg(conto))
            .toInt();
    ASSERT_GT(nAllegati, 0);
    EXPECT_EQ(allegati->DBAGAll->model()->rowCount(), nAllegati);
    // Asks whether the grid itself is shown inside the host, since the right number of rows in its
    // model would not prove that the user sees them.
    EXPECT_TRUE(allegati->DBAGAll->isVisibleTo(&Host));
    Foto(QStringLiteral("allegati"));

    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    // The scripted Ui keeps the messages instead of stopping on them, so a message raised along
    // the way would otherwise go unnoticed.
    EXPECT_TRUE(Ui->Messaggi.isEmpty()) << Ui->Messaggi.value(0).testo.toStdString();
}
