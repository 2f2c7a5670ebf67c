// The account wizard's print mode on the demo, opened by its menu choice: the listing and then two
// labels per account in two columns, the format chosen from its combo and the numbers typed, each
// print made to PDF and read back. With KP7_SCHERMATE set, the first page of each is photographed.

#include "crm/lists/selection/selezione_anagrafiche_form.h"
#include "crm/lists/selection/stampe_selezione.h"
#include "demo_crm_gui.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/stampa_su.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

struct StampeSelezioneDemo : DemoCRMGui {
    QString Classe, Testo, Foto;
    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0022D_S")},
                 .Classi = {QStringLiteral("Tfwlra0022d")},
                 .Finestra = {1100, 750},
                 .RegistraScelte = false});
        FunzioneStampaSelezione() = [this](TfKP7ReportB &m) {
            Classe = m.NomeClasse();
            TGeneratoreReport g(*m.XReport);
            for (TPipelineReport *p : m.StampaSu->Pipeline)
                g.AggiungiPipeline(p);
            TDocumentoReport d;
            g.Genera(d);
            ASSERT_FALSE(d.Pagine.isEmpty());
            const QString pdf = Dir.filePath(QStringLiteral("stampa.pdf"));
            ASSERT_TRUE(ScriviPdf(d, pdf));
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
            p.waitForFinished(30000);
            Testo = QString::fromUtf8(p.readAllStandardOutput());
            const QString cartella = qEnvironmentVariable("KP7_SCHERMATE");
            if (cartella.isEmpty() || Foto.isEmpty())
                return;
            QImage img(827, 1169, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter pt(&img);
            pt.setRenderHint(QPainter::Antialiasing);
            pt.setRenderHint(QPainter::TextAntialiasing);
            pt.scale(827.0 / (210 / 25.4 * 720), 1169.0 / (297 / 25.4 * 720));
            DisegnaPagina(pt, d.Pagine.first());
            pt.end();
            QDir().mkpath(cartella);
            EXPECT_TRUE(img.save(QDir(cartella).filePath(Foto)));
        };
    }
    void TearDown() override
    {
        FunzioneStampaSelezione() = nullptr;
        DemoCRMGui::TearDown();
    }
    void Esegui(TFSelezioneAnagrafiche *f)
    {
        Classe.clear();
        Testo.clear();
        QTest::mouseClick(f->btEsegui, Qt::LeftButton);
    }
};

} // namespace

TEST_F(StampeSelezioneDemo, TabulatoEdEtichetteDallaSceltaDiStampa)
{
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_S"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    form->FlLaser = true;
    const QString primo =
        Connessioni->Azienda->ValoreSQL(QStringLiteral("SELECT RagioneSociale FROM Clienti ORDER BY IdConto LIMIT 1"))
            .toString()
            .trimmed();
    ASSERT_FALSE(primo.isEmpty());

    Foto = QStringLiteral("tabulato_anagrafica.png");
    Esegui(form);
    EXPECT_EQ(Classe, QStringLiteral("Tfwlra0022s")) << Diagnosi().toStdString();
    EXPECT_TRUE(Testo.contains(QStringLiteral("Tabulato Anagrafica")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Tipo Anagrafica :\\s+Cliente")).match(Testo).hasMatch());
    EXPECT_TRUE(Testo.contains(primo)) << Testo.toStdString();

    // The second format from the keyboard, two bands and two labels typed.
    QWidget *formato = form->Controllo(QStringLiteral("FlFormato"));
    ASSERT_TRUE(formato);
    formato->setFocus();
    // The combo's first key only starts the edit.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(formato, Qt::Key_Down);
    Scrivi(form->Controllo(QStringLiteral("NumBande")), QStringLiteral("2"));
    Scrivi(form->Controllo(QStringLiteral("NumEtichette")), QStringLiteral("2"));
    Ui.Messaggi.clear();
    Foto = QStringLiteral("etichette_anagrafiche.png");
    Esegui(form);
    EXPECT_EQ(Classe, QStringLiteral("Tfwlra0022s_002")) << Diagnosi().toStdString();
    EXPECT_EQ(form->tPars->FieldByName(QStringLiteral("NumBande"))->AsInteger(), 2);
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    const QRegularExpressionMatch n =
        QRegularExpression(QStringLiteral("^N\\. etichette da stampare: (\\d+)$")).match(Ui.Messaggi.first().testo);
    ASSERT_TRUE(n.hasMatch()) << Ui.Messaggi.first().testo.toStdString();
    EXPECT_GT(n.captured(1).toInt(), 0);
    EXPECT_EQ(n.captured(1).toInt() % 2, 0);
    // Both copies of the first account side by side.
    EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(primo) + QStringLiteral("\\s+") +
                                   QRegularExpression::escape(primo))
                    .match(Testo)
                    .hasMatch())
        << Testo.toStdString();
}
