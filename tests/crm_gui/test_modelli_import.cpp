// The import models' dialogs on real widgets: "Struttura" read-only and editing (a field dragged
// onto a target, Del, the panel, the header split, the three refusals of "&Salva" in order) and
// "Struttura record" (a field typed, the overlap refused, the ruler's marks in maroon).

#include "crm/lists/imports/form_modelli_import.h"

#include "ui_scriptata.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace
{

struct DialoghiModelli : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    QString Definizione, Dati;

    DialoghiModelli()
    {
        Definizione = Dir.filePath(QStringLiteral("Lead.xdef"));
        Scrivi(Definizione, "; commento\r\nRagioneSociale=Ragione sociale|1|0|||A|0|50|0|obbligatoria\r\n"
                            "Localita=Citta|0|0|||A\r\nEMail=E-mail|0|0|||A\r\n");
        Dati = Dir.filePath(QStringLiteral("dati.txt"));
        Scrivi(Dati, "Nome;Citta;Email\r\nRossi;Torino;r@x.it\r\n");
    }
    static void Scrivi(const QString &f, const QByteArray &b)
    {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(b);
    }
    std::unique_ptr<Tfwlra0200d> Dialogo(const QStringList &righe, bool ro)
    {
        auto d = std::make_unique<Tfwlra0200d>();
        d->PathIni = Definizione;
        d->CaricaStruttura(righe);
        d->ImpostaSolaLettura(ro);
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }
    // The field list's selected name dropped on a line of the targets.
    static void Trascina(Tfwlra0200d *d, int nome, int riga)
    {
        d->ListaSeq->setCurrentRow(nome);
        QMimeData *dati = d->ListaSeq->model()->mimeData({d->ListaSeq->currentIndex()});
        const QPoint p = d->ListaCampi->visualItemRect(d->ListaCampi->topLevelItem(riga)).center();
        QDragEnterEvent entra(p, Qt::CopyAction, dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d->ListaCampi->viewport(), &entra);
        EXPECT_TRUE(entra.isAccepted());
        QDropEvent lascia(QPointF(p), Qt::CopyAction, dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(d->ListaCampi->viewport(), &lascia);
        delete dati;
    }
    QStringList Messaggi() const
    {
        QStringList m;
        for (const auto &x : Ui.MessaggiPersonalizzati)
            m << x.testo;
        return m;
    }
};

const QStringList Struttura{"[Generale]", "FlFormato=0", "SepDecimale=", "SepMigliaia=", "FormatoDate=",
                            "Separatore=;", "FlIntestazione=1", "FillingZeri=0", "PathFile=",
                            "[StrutturaFile]", "Nome=0|0", "Citta=1|0", "[Associazioni]", "Localita=Citta"};

} // namespace

TEST_F(DialoghiModelli, StrutturaInSolaLettura)
{
    auto d = Dialogo(Struttura, true);
    EXPECT_FALSE(d->btOk->isVisible());
    EXPECT_FALSE(d->btAnnulla->isVisible());
    EXPECT_TRUE(d->btChiudiRO->isVisible());
    EXPECT_FALSE(d->btnDefStruttura->isEnabled());
    EXPECT_FALSE(d->ListaSeq->dragEnabled());
    ASSERT_EQ(d->ListaCampi->topLevelItemCount(), 3);
    EXPECT_EQ(d->ListaCampi->topLevelItem(1)->text(1), QStringLiteral("Citta"));
    d->ListaCampi->setCurrentItem(d->ListaCampi->topLevelItem(1));
    d->ListaCampi->setFocus();
    QTest::keyClick(d->ListaCampi, Qt::Key_Delete);
    EXPECT_EQ(d->ListaCampi->topLevelItem(1)->text(1), QStringLiteral("Citta"));
    // Delimited: no positions shown.
    EXPECT_TRUE(d->ListaCampi->isColumnHidden(3));
}

TEST_F(DialoghiModelli, StrutturaInModifica)
{
    auto d = Dialogo(Struttura, false);
    EXPECT_TRUE(d->btOk->isVisible());
    // A name dragged onto the first target.
    Trascina(d.get(), 0, 0);
    EXPECT_EQ(d->ListaCampi->topLevelItem(0)->text(1), QStringLiteral("Nome"));
    // Del empties the association of the line.
    d->ListaCampi->setCurrentItem(d->ListaCampi->topLevelItem(1));
    d->ListaCampi->setFocus();
    QTest::keyClick(d->ListaCampi, Qt::Key_Delete);
    EXPECT_EQ(d->ListaCampi->topLevelItem(1)->text(1), QString());
    // The panel by a double click, closed by its button.
    const QPoint p = d->ListaCampi->visualItemRect(d->ListaCampi->topLevelItem(0)).center();
    QTest::mouseClick(d->ListaCampi->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(d->ListaCampi->viewport(), Qt::LeftButton, {}, p);
    ASSERT_TRUE(d->PanelCampo->isVisible());
    EXPECT_EQ(d->ePanelCampo->text(), QStringLiteral("Nome"));
    QTest::mouseClick(d->BtnOk, Qt::LeftButton);
    EXPECT_FALSE(d->PanelCampo->isVisible());

    // The refusals of "&Salva", in order; the dialog stays open.
    d->cbFormatoDate->setCurrentText(QString());
    d->ListaCampi->topLevelItem(0)->setText(1, QString());
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    d->cbFormatoDate->setCurrentText(QStringLiteral("dd/mm/yyyy"));
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    QTest::keyClicks(d->eSepDecimale, QStringLiteral(","));
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    EXPECT_EQ(Messaggi(), (QStringList{"E' necessario specificare il formato delle date",
                                       "E' necessario specificare il separatore dei decimali",
                                       "Attenzione il campo RagioneSociale è obbligatorio e deve essere associato"}));
    EXPECT_TRUE(d->isVisible());

    // The header of the data file becomes the field list.
    d->ePathFile->setText(Dati);
    QTest::mouseClick(d->btnDefStruttura, Qt::LeftButton);
    ASSERT_EQ(d->ListaSeq->count(), 3);
    EXPECT_EQ(d->StrutturaFile, (QStringList{"Nome=0|0", "Citta=1|0", "Email=2|0"}));
    Trascina(d.get(), 0, 0);
    Trascina(d.get(), 1, 1);
    QTest::mouseClick(d->btOk, Qt::LeftButton);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    QStringList righe;
    d->SalvaStruttura(righe);
    EXPECT_TRUE(righe.contains(QStringLiteral("RagioneSociale=Nome")));
    EXPECT_TRUE(righe.contains(QStringLiteral("SepDecimale=,")));
}

TEST_F(DialoghiModelli, StrutturaRecordERighello)
{
    Scrivi(Dati, "ROSSI     TORINO    \r\nBIANCHI   MILANO    \r\n");
    TFwlra0200d_001 d;
    d.ImpostaModo(2);
    d.Campi = CampiRecordDaStruttura({"Nome=0|10"}, 2);
    d.CaricaCampi(Dati);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(d.eDimensione->isEnabled());
    QTest::mouseClick(d.btNuovo, Qt::LeftButton);
    QTest::keyClicks(d.eNome, QStringLiteral("Citta"));
    d.ePosizione->setValue(5);
    d.eDimensione->setValue(10);
    QTest::mouseClick(d.btRegistra, Qt::LeftButton);
    EXPECT_EQ(Messaggi(), QStringList{"Limiti del campo non validi (posizione/dimensione)"});
    d.ePosizione->setValue(10);
    QTest::mouseClick(d.btRegistra, Qt::LeftButton);
    EXPECT_EQ(d.grCampi->rowCount(), 2);
    QStringList struttura;
    d.SalvaCampi(struttura);
    EXPECT_EQ(struttura, (QStringList{"Nome=0|10", "Citta=10|10"}));

    // The current field between two maroon lines, at its first column and after its last.
    const QImage img = d.pbAnteprima->grab().toImage();
    const int w = d.pbAnteprima->LarghezzaCarattere();
    const int y = d.pbAnteprima->AltezzaRiga() * 5;
    EXPECT_EQ(img.pixelColor(10 * w, y), QColor(128, 0, 0));
    EXPECT_EQ(img.pixelColor(20 * w, y), QColor(128, 0, 0));
    EXPECT_NE(img.pixelColor(15 * w, y), QColor(128, 0, 0));
    // Ten lines of the file at most, twelve line heights in all.
    EXPECT_EQ(d.pbAnteprima->height(), 12 * d.pbAnteprima->AltezzaRiga());
}

// The save key: nothing while read-only; editing, it is "&Salva" with its refusals.
TEST_F(DialoghiModelli, F10NellaStruttura)
{
    {
        auto d = Dialogo(Struttura, true);
        d->ListaCampi->setFocus();
        QTest::keyClick(d->ListaCampi, Qt::Key_F10);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->result(), 0);
        EXPECT_TRUE(Messaggi().isEmpty());
    }
    auto d = Dialogo(Struttura, false);
    d->eSepMigliaia->setFocus();
    QTest::keyClick(d->eSepMigliaia, Qt::Key_F10);
    EXPECT_EQ(Messaggi(), QStringList{"E' necessario specificare il formato delle date"});
    EXPECT_TRUE(d->isVisible());
    d->cbFormatoDate->setCurrentText(QStringLiteral("dd/mm/yyyy"));
    QTest::keyClicks(d->eSepDecimale, QStringLiteral(","));
    Trascina(d.get(), 0, 0);
    d->ListaCampi->setFocus();
    QTest::keyClick(d->ListaCampi, Qt::Key_F10);
    EXPECT_EQ(d->result(), QDialog::Accepted) << Messaggi().join('|').toStdString();
}

// The save key registers the row being typed first; with none, it saves the list.
TEST_F(DialoghiModelli, F10NellaStrutturaRecord)
{
    TFwlra0200d_001 d;
    d.ImpostaModo(2);
    d.Campi = CampiRecordDaStruttura({"Nome=0|10"}, 2);
    d.CaricaCampi(Dati);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::mouseClick(d.btNuovo, Qt::LeftButton);
    QTest::keyClicks(d.eNome, QStringLiteral("Citta"));
    d.ePosizione->setValue(5);
    d.eDimensione->setValue(10);
    // Overlapping: refused, still in the edits.
    QTest::keyClick(d.eNome, Qt::Key_F10);
    EXPECT_EQ(Messaggi(), QStringList{"Limiti del campo non validi (posizione/dimensione)"});
    EXPECT_EQ(d.grCampi->rowCount(), 1);
    EXPECT_TRUE(d.isVisible());
    d.ePosizione->setValue(10);
    QTest::keyClick(d.eNome, Qt::Key_F10);
    EXPECT_EQ(d.grCampi->rowCount(), 2);
    EXPECT_TRUE(d.isVisible());
    // With no row being typed the key is "&Salva": the dialog closes with OK, the list as shown.
    d.grCampi->setFocus();
    QTest::keyClick(d.grCampi, Qt::Key_F10);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Messaggi().size(), 1);
    QStringList struttura;
    d.SalvaCampi(struttura);
    EXPECT_EQ(struttura, (QStringList{"Nome=0|10", "Citta=10|10"}));
}
