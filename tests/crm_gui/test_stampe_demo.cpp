// "&Stampa" of the activity analysis and the memo dialog's print on a copy of the demo, through the
// output choice with the preview preselected, read back from the preview's archive as PDF text.
// With KP7_SCHERMATE set to a folder (and a real screen, e.g. under xvfb-run) the preview of the
// analysis is photographed there.

#include "crm/activities/analyses/analisi_movimenti.h"
#include "crm/activities/views/dlg_memo.h"
#include "demo_crm_gui.h"
#include "pdf_stampe.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/output/anteprima_report.h"
#include "reports/printing/collegamenti_stampa_su.h"
#include "reports/printing/stampa_su.h"
#include "reports/printing/stampa_su_dialogo.h"
#include "ui/controls/kdb_edit.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// Runs `azione` on the first modal window of that class once it shows.
template <class W> void AlModale(std::function<void(W *)> azione)
{
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, azione] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w)
            return;
        t->stop();
        t->deleteLater();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        azione(w);
        if (w->isVisible() && ::testing::Test::HasFailure())
            w->close();
    });
    t->start();
}

struct StampeDemo : DemoCRMGui {
    TCollegamentiStampaSu Salvati = CollegamentiStampaSu();
    QString Testo;
    int Pagine = 0;
    const char *Foto = nullptr;

    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0017D")}, .Classi = {QStringLiteral("TFwlra0017d")}});
        // The preview's archive read back as PDF text; shown and photographed only when asked.
        CollegamentiStampaSu().MostraArchivio = [this](QWidget *owner, const QString &archivio) {
            const TDocumentoReport d = LeggiArchivio(archivio);
            Pagine = int(d.Pagine.size());
            const QString pdf = Dir.filePath(QStringLiteral("anteprima.pdf"));
            ASSERT_TRUE(ScriviPdf(d, pdf));
            Testo = TestoPdf(pdf);
            if (Foto && !qEnvironmentVariableIsEmpty("KP7_SCHERMATE")) {
                const char *foto = Foto;
                AlModale<TppXPrintPreview>([this, foto](TppXPrintPreview *p) {
                    Fotografa(p, foto);
                    p->close();
                });
                Salvati.MostraArchivio(owner, archivio);
            }
        };
    }
    void TearDown() override
    {
        CollegamentiStampaSu() = Salvati;
        DemoCRMGui::TearDown();
    }

    // The output choice opens on the preview, preselected: its "&Ok" shows it.
    void ConfermaAnteprima(bool &vista)
    {
        AlModale<TfXStampaSu>([&vista](TfXStampaSu *d) {
            vista = true;
            EXPECT_TRUE(d->Pulsante(tsAnteprima)->isChecked());
            QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
        });
    }
};

} // namespace

TEST_F(StampeDemo, StampaDellAnalisiNeiQuattroLayout)
{
    auto *form = Apri<TFwlra0017d>(QStringLiteral("WLRA0017D"), "TFwlra0017d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    ASSERT_TRUE(form->btStampa->isEnabled());
    // The demo ships the templates into its reports folder.
    EXPECT_TRUE(QFileInfo::exists(UtenteCorrente().Cartelle.Custom + QStringLiteral("Reports/wlra0017s_A.rtm")));
    Scrivi(form->eDaData, QDate::currentDate().addDays(-10).toString(QStringLiteral("dd/MM/yyyy")));
    const struct {
        int Stampa, Ordina;
        const char *Titolo;
        const char *Foto;
    } casi[] = {
        {0, 0, "Analisi Movimenti Attività", "analisi_movimenti_anteprima.png"},
        {0, 7, "Analisi Attività", nullptr},
        {1, 0, "Elenco sintetico movimenti attività", nullptr},
        {2, 3, "Elenco Movimenti Attività", nullptr},
    };
    for (const auto &c : casi) {
        form->tXcom0017d->FieldByName(QStringLiteral("FlStampa"))->SetAsInteger(c.Stampa);
        form->tXcom0017d->FieldByName(QStringLiteral("FlOrdina"))->SetAsInteger(c.Ordina);
        form->tXcom0017d->FieldByName(QStringLiteral("FlStSelezioni"))->SetAsInteger(1);
        Testo.clear();
        Pagine = 0;
        Foto = c.Foto;
        bool vista = false;
        ConfermaAnteprima(vista);
        QTest::mouseClick(form->btStampa, Qt::LeftButton);
        EXPECT_TRUE(vista) << c.Titolo;
        EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
        EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty()) << c.Titolo;
        EXPECT_GT(Pagine, 0) << c.Titolo;
        EXPECT_TRUE(Testo.contains(QString::fromUtf8(c.Titolo))) << Testo.toStdString();
        EXPECT_TRUE(Testo.contains(QStringLiteral("Periodo"))) << c.Titolo;
        EXPECT_TRUE(Testo.contains(QStringLiteral("Pagina:"))) << c.Titolo;
    }
}

TEST_F(StampeDemo, StampaDelMemo)
{
    bool vista = false;
    AlModale<TFDlgMemo>([this, &vista](TFDlgMemo *d) {
        ASSERT_TRUE(d->sbStampa->isEnabled());
        ConfermaAnteprima(vista);
        QTest::mouseClick(d->sbStampa, Qt::LeftButton);
        d->reject();
    });
    TFDlgMemo::ShowMemo(QStringLiteral("Note:"), QStringLiteral("Richiamare il cliente\nper l'offerta"));
    EXPECT_TRUE(vista);
    EXPECT_EQ(Pagine, 1);
    const QString t = Testo.simplified();
    EXPECT_TRUE(t.startsWith(QStringLiteral("Note Richiamare il cliente per l'offerta"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Pagina:")));
}
