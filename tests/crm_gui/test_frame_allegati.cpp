// The attachments frames in a test host: the folders frame's buttons follow the host's state and a
// file chosen with its button is written with the host's save; the file store frame draws the
// dispatch's documents in yellow and hands adding and opening to the file store's manager.

#include "crm/activities/views/frame_gest_allegati.h"
#include "crm/ditta_crm.h"
#include "crm/registra_crm.h"
#include "eccezioni_raccolte.h"
#include "reports/archiviazione_finta.h"
#include "ui_scriptata.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/client_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/forms/registri_classi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <utility>

namespace
{

struct HostAllegati : TXCustomClientDataSet {
    HostAllegati()
    {
        FieldDefs.Add(QStringLiteral("KMovimenti"), ftInteger);
        FieldDefs.Add(QStringLiteral("KInvioT"), ftInteger);
        FieldDefs.Add(QStringLiteral("IdContoTp"), ftWideString, 2);
        FieldDefs.Add(QStringLiteral("IdConto"), ftWideString, 8);
        FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
        CreateDataSet();
        AppendRecord({10, 7, QStringLiteral("CL"), QStringLiteral("00000001"), EncodeDate(2024, 3, 1)});
        First();
    }
};

struct FrameAllegati : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    QTemporaryDir Documenti;
    QString D;
    QString VecchiaCartella;
    HostAllegati Host;
    QWidget Finestra;
    QWidget *Pannello = nullptr;
    QStringList Errori;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        D = Documenti.path() + QStringLiteral("/doc/");
        VecchiaCartella = std::exchange(XCOM_Parametri().PathDocumenti, D);
        RegistraClassiCRM();
        ProcGestioneEccezioni = RaccogliEccezioni(Errori);
        Finestra.resize(640, 420);
        Pannello = new QWidget(&Finestra);
        auto *l = new QVBoxLayout(&Finestra);
        l->addWidget(Pannello);
        Finestra.show();
        QApplication::setActiveWindow(&Finestra);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Finestra));
    }
    void TearDown() override
    {
        ProcGestioneEccezioni = nullptr;
        XCOM_Parametri().PathDocumenti = VecchiaCartella;
    }
    QString Sorgente(const QString &nome)
    {
        const QString p = Documenti.filePath(QStringLiteral("sorgenti/") + nome);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("dati");
        return p;
    }
    static QPoint Cella(TKDBGriglia *g, int riga, const char *campo)
    {
        return g->visualRect(g->model()->index(riga, g->IndiceColonna(QString::fromLatin1(campo)))).center();
    }
};

TEST_F(FrameAllegati, CartellePulsantiSecondoLoStatoDellHost)
{
    Ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_MovimentiAll (KAllegato, KMovimenti, DsAllegato, Descrizione, Data, FlOrigine) VALUES "
        "(1001, 10, 'ATT202400000001.pdf', 'con file', '2024-03-01 00:00:00', 0), "
        "(1002, 10, '', 'senza file', '2024-03-02 00:00:00', 0);"));
    QDir().mkpath(D + QStringLiteral("2024/CL00000001"));
    QFile(Sorgente(QStringLiteral("x.pdf"))).copy(D + QStringLiteral("2024/CL00000001/ATT202400000001.pdf"));

    auto *frame = TXFrame::CreateFrame<TFFrameGestAllegati>(Pannello);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Gestione Allegati"));
    ASSERT_TRUE(frame->InitForm(&Host, 0));
    IFrameAllegati *f = frame;
    ASSERT_TRUE(f->RicercaRecordAllegati());
    QApplication::processEvents();

    // Browse: opening only.
    EXPECT_FALSE(frame->sbRicDocumento->isVisible());
    EXPECT_FALSE(frame->sbAzzera->isVisible());
    EXPECT_FALSE(frame->pnEdit->isEnabled());
    EXPECT_TRUE(frame->Navigatore->isEnabled());
    EXPECT_TRUE(frame->sbApri2->isVisible());
    EXPECT_EQ(frame->sbRicDocumento->toolTip(), QStringLiteral("Selezione file da allegare"));
    QTest::mouseDClick(frame->Griglia->viewport(), Qt::LeftButton, {}, Cella(frame->Griglia, 0, "Descrizione"));
    EXPECT_EQ(Ui.FileAperti, QStringList{D + QStringLiteral("2024/CL00000001/ATT202400000001.pdf")});
    // The row without a file hides the open button.
    QTest::mouseClick(frame->Griglia->viewport(), Qt::LeftButton, {}, Cella(frame->Griglia, 1, "Descrizione"));
    EXPECT_EQ(frame->cdsAllegati()->RecNo(), 2);
    EXPECT_FALSE(frame->sbApri2->isVisible());

    // Edit: adding and deleting.
    Host.Edit();
    f->SettaBottoni();
    EXPECT_TRUE(frame->sbRicDocumento->isVisible());
    EXPECT_TRUE(frame->sbAzzera->isVisible());
    EXPECT_TRUE(frame->pnEdit->isEnabled());
    Ui.RispondiFileApertura(Sorgente(QStringLiteral("nuovo listino.xlsx")));
    QTest::mouseClick(frame->sbRicDocumento, Qt::LeftButton);
    EXPECT_EQ(frame->cdsAllegati()->State(), dsInsert);
    EXPECT_EQ(frame->edDescrizione->text(), QStringLiteral("nuovo listino.xlsx"));
    EXPECT_EQ(frame->edDsAllegato->text(), QStringLiteral("ATT202400000001.xlsx"));
    EXPECT_TRUE(frame->sbApri2->isVisible());

    // The host saves: the row is written and the buttons go.
    Host.Post();
    ASSERT_TRUE(f->SalvataggioRecordAllegati()) << (Ui.Messaggi.isEmpty() ? "" : Ui.Messaggi[0].testo.toStdString());
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Descrizione FROM xcom_MovimentiAll WHERE DsAllegato = "
                                          "'ATT202400000001.xlsx' AND KMovimenti = 10"))
                  .toString(),
              QStringLiteral("nuovo listino.xlsx"));
    EXPECT_FALSE(frame->sbRicDocumento->isVisible());
    EXPECT_FALSE(frame->sbAzzera->isVisible());
    EXPECT_FALSE(frame->pnEdit->isEnabled());
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(FrameAllegati, FileStoreSpedizioneInGialloEGestorePerAggiuntaEApertura)
{
    GestoreFileStoreFinto gestore;
    ArchiviazioneFinta archiviazione{&gestore};
    const QString indice = Ditta.Dir.filePath(QStringLiteral("archivio.db"));
    CreaDatabaseSQLite(indice, QStringLiteral(
                                   "CREATE TABLE FsElenco (IdDitta VARCHAR(10), Classe VARCHAR(50), IdDocumento "
                                   "VARCHAR(50), Progressivo INTEGER, Titolo VARCHAR(100), IdCategoria INTEGER, "
                                   "DataRiferimento DATETIME, ArchiviatoDa VARCHAR(50), NomeFile VARCHAR(100), Data "
                                   "DATETIME, Note TEXT);\n"
                                   "CREATE TABLE FsCategorie (IdCategoria INTEGER, DsCategoria VARCHAR(50));\n"
                                   "INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, Titolo, Note) "
                                   "VALUES ('001', 'xcom_massivo', '7', 1, 'circolare', 'a tutti'), "
                                   "('001', 'xcom_movimenti', '10', 1, 'offerta', 'solo a lui');\n"));
    Ditta.Db.ExecuteDirect(QStringLiteral("ATTACH DATABASE '") + indice + QStringLiteral("' AS KP7FS"));
    const QString vecchioNome = std::exchange(XCOM_Parametri().NomeDbFS, QStringLiteral("KP7FS"));
    const QString vecchiaDitta = std::exchange(UtenteCorrente().DatiDitta.Id, QStringLiteral("001"));

    auto *frame = TXFrame::CreateFrame<TFFrameGestAllegati_FS>(Pannello);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Gestione Allegati FileStore"));
    ASSERT_TRUE(frame->InitForm(&Finestra, &Host, 0));
    IFrameAllegati *f = frame;
    ASSERT_TRUE(f->RicercaRecordAllegati());
    EXPECT_TRUE(f->SalvataggioRecordAllegati());
    QApplication::processEvents();
    ASSERT_EQ(frame->cdsAllegati()->RecordCount(), 2);
    EXPECT_FALSE(frame->Griglia->Colonna(QStringLiteral("Progressivo"))->Visible);

    const QImage immagine = frame->Griglia->viewport()->grab().toImage();
    const qreal dpr = immagine.devicePixelRatio();
    auto sfondo = [&](int riga) {
        const QRect r = frame->Griglia->visualRect(
            frame->Griglia->model()->index(riga, frame->Griglia->IndiceColonna(QStringLiteral("Titolo"))));
        return immagine.pixelColor(QPoint(r.right() - 6, r.center().y()) * dpr);
    };
    EXPECT_EQ(sfondo(0), QColor(Qt::yellow));
    EXPECT_NE(sfondo(1), QColor(Qt::yellow));

    gestore.Chiamate.clear();
    QTest::mouseClick(frame->sbRicDocumento, Qt::LeftButton);
    QApplication::processEvents();
    QTest::mouseClick(frame->Griglia->viewport(), Qt::LeftButton, {}, Cella(frame->Griglia, 1, "Titolo"));
    EXPECT_EQ(frame->cdsAllegati()->RecNo(), 2);
    QTest::mouseDClick(frame->Griglia->viewport(), Qt::LeftButton, {}, Cella(frame->Griglia, 1, "Titolo"));
    EXPECT_EQ(gestore.Chiamate, QStringList({QStringLiteral("GestioneAllegati xcom_movimenti|10|"),
                                             QStringLiteral("VisualizzaAllegato xcom_movimenti|10|1")}));
    EXPECT_EQ(frame->mmNote->toPlainText(), QStringLiteral("solo a lui"));
    EXPECT_TRUE(Errori.isEmpty()) << Errori.join(QLatin1Char('|')).toStdString();

    delete frame;
    XCOM_Parametri().NomeDbFS = vecchioNome;
    UtenteCorrente().DatiDitta.Id = vecchiaDitta;
}

} // namespace
