// The account wizard's print mode on the demo, opened by its menu choice: the listing and then two
// labels per account in two columns, the format chosen from its combo and the numbers typed, each
// print made to PDF and read back; the labels of a company with a continuous-form printer through
// the print choice to the character-mode engine's text file. With KP7_SCHERMATE set, the first page
// of each PDF is photographed.

#include "crm/lists/selection/selezione_anagrafiche_form.h"
#include "crm/lists/selection/stampe_selezione.h"
#include "crm/flusso_prova.h"
#include "demo_crm_gui.h"
#include "pdf_stampe.h"

#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "reports/printing/stampa_su.h"
#include "reports/printing/stampa_su_dialogo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

struct StampeSelezioneDemo : DemoCRMGui {
    QString Classe, Testo, Foto;
    // The client's local work database, for the prints that fill a work table.
    std::unique_ptr<LocaleFlusso> Locale;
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
            Testo = TestoPdf(pdf);
            const QString cartella = qEnvironmentVariable("KP7_SCHERMATE");
            if (!cartella.isEmpty() && !Foto.isEmpty()) {
                EXPECT_TRUE(FotografaPagina(d.Pagine.first(), cartella, Foto));
            }
        };
    }
    void PrimaDelModulo() override { Locale.reset(); }
    void TearDown() override
    {
        FunzioneStampaSelezione() = nullptr;
        DemoCRMGui::TearDown();
    }
    // The combo's first key only starts the edit.
    static void ScegliFormato(TFSelezioneAnagrafiche *f, int passi)
    {
        QWidget *formato = f->Controllo(QStringLiteral("FlFormato"));
        ASSERT_TRUE(formato);
        formato->setFocus();
        for (int i = 0; i <= passi; ++i)
            QTest::keyClick(formato, Qt::Key_Down);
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
    ScegliFormato(form, 1);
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

// The wizard's own defaults select the demo's customers: its language range (the company's
// languages) holds them, as the nation rule gave each its language. "Rossi &" finds the Rossi & ...
// companies, not "Nessun nominativo trovato !".
TEST_F(StampeSelezioneDemo, IPredefinitiTrovanoIClientiPerNome)
{
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_S"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    form->FlLaser = true;
    EXPECT_EQ(form->tPars->FieldByName(QStringLiteral("IdLinguaDa"))->AsInteger(), 1);
    EXPECT_EQ(form->tPars->FieldByName(QStringLiteral("IdLinguaA"))->AsInteger(), 4);
    // Every demo customer of a nation with a language speaks it.
    EXPECT_EQ(Numero(QStringLiteral("SELECT COUNT(*) FROM Clienti C JOIN Nazioni N ON N.IdNazione = C.IdNazione "
                                    "WHERE N.IdLingua > 0 AND C.IdLingua <> N.IdLingua")),
              0);
    Scrivi(form->Controllo(QStringLiteral("RagioneSociale")), QStringLiteral("Rossi &"));
    Ui.Messaggi.clear();
    Esegui(form);
    EXPECT_FALSE(Ui.TestiMessaggi().contains(QStringLiteral("Nessun nominativo trovato !"))) << Diagnosi().toStdString();
    EXPECT_EQ(Classe, QStringLiteral("Tfwlra0022s")) << Diagnosi().toStdString();
    EXPECT_TRUE(Testo.contains(QStringLiteral("Rossi & Pellegrini S.r.l."))) << Testo.toStdString();
    EXPECT_FALSE(Testo.contains(QStringLiteral("Rossi Andrea"))) << Testo.toStdString();
}

// A company whose labels go to a continuous-form printer: the wizard's labels reach the
// character-mode engine through the print choice the user sees, three accounts a row of the local
// work table, and the text file chosen there holds them side by side.
TEST_F(StampeSelezioneDemo, EtichetteAdAghiDallaSceltaDiStampa)
{
    FunzioneStampaSelezione() = nullptr;
    Locale = std::make_unique<LocaleFlusso>(Dir.path());
    Connessioni->Azienda->Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = REPLACE(Opzioni, 'StEtichetteCF=0', "
                                                "'StEtichetteCF=1') WHERE Modulo = 'WLRA' AND NumConfig = '01'"));
    Modulo->Leggi_parametri();
    auto *form = Apri<Tfwlra0022d>(QStringLiteral("WLRA0022D_S"), "Tfwlra0022d");
    ASSERT_TRUE(form) << Diagnosi().toStdString();
    EXPECT_FALSE(form->FlLaser);
    ScegliFormato(form, 1);
    Scrivi(form->Controllo(QStringLiteral("NumBande")), QStringLiteral("2"));

    const QString file = Dir.filePath(QStringLiteral("etichette.txt"));
    bool scelta = false;
    QTimer attesa;
    attesa.setInterval(10);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TfXStampaSu *>(QApplication::activeModalWidget());
        if (!d)
            return;
        attesa.stop();
        scelta = true;
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        // A character-mode print offers no graphic export.
        QTest::mouseClick(d->Intestazione(TGruppoStampaSu::Esporta), Qt::LeftButton);
        EXPECT_TRUE(d->Pulsante(tsTXT)->isChecked());
        EXPECT_FALSE(d->Pulsante(tsPDF)->isVisible());
        d->EditNomeFile()->selectAll();
        QTest::keyClicks(d->EditNomeFile(), file);
        QTest::mouseClick(d->PulsanteOk(), Qt::LeftButton);
        if (d->isVisible())
            d->reject();
    });
    attesa.start();
    Ui.Messaggi.clear();
    Esegui(form);
    attesa.stop();
    ASSERT_TRUE(scelta) << Diagnosi().toStdString();
    EXPECT_TRUE(Errori.isEmpty()) << Diagnosi().toStdString();
    ASSERT_FALSE(Ui.Messaggi.isEmpty());
    const QRegularExpressionMatch n =
        QRegularExpression(QStringLiteral("^N\\. etichette da stampare: (\\d+)$")).match(Ui.Messaggi.first().testo);
    ASSERT_TRUE(n.hasMatch()) << Ui.Messaggi.first().testo.toStdString();
    const int etichette = n.captured(1).toInt();
    ASSERT_GT(etichette, 2);

    // Two accounts a row of the work table, printed as the engine read them.
    EXPECT_EQ(Locale->Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM t_StEtichetteCliFor")).toInt(), (etichette + 1) / 2);
    const QString primo = Locale->Db.ValoreSQL(QStringLiteral("SELECT RagioneSociale1 FROM t_StEtichetteCliFor "
                                                              "WHERE Contatore = 1")).toString().trimmed();
    const QString secondo = Locale->Db.ValoreSQL(QStringLiteral("SELECT RagioneSociale2 FROM t_StEtichetteCliFor "
                                                                "WHERE Contatore = 1")).toString().trimmed();
    ASSERT_FALSE(primo.isEmpty());
    ASSERT_FALSE(secondo.isEmpty());
    const QStringList righe = LeggiRigheTesto(file);
    ASSERT_FALSE(righe.isEmpty()) << Diagnosi().toStdString();
    EXPECT_TRUE(righe.first().startsWith(primo.left(38))) << righe.first().toStdString();
    EXPECT_EQ(righe.first().indexOf(secondo.left(38)), 40) << righe.first().toStdString();
    EXPECT_EQ(Ui.FileAperti, QStringList{file});
}
