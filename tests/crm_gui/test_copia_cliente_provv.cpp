// The copy dialog of a new provisional customer driven by the keyboard and the mouse: the code
// panel's checks, F10, the choices handed back, and the dialog opened by the duplication without
// the panel.

#include "crm/accounts/forms/dlg_copia_cliente_provv.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/ditta_crm.h"
#include "data/campi.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "registries/dmib_bas.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace
{

struct CopiaClienteProvv : ::testing::Test {
    UiScriptata Ui;
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    QObject Proprietario;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        InizializzaDMIBbas(&Proprietario)->SetDatabase(&Ditta.Db);
        Ditta.Esegui(QStringLiteral(
            "INSERT INTO ClientiProvv (IdConto, RagioneSociale) VALUES ('00000007', 'Prospetto Sette');"));
    }

    // Runs `passi` on the dialog once it is shown and active.
    static void SulDialogo(const std::function<void(TfWlraViewCopiaCLiente *)> &passi)
    {
        QTimer::singleShot(0, [passi] {
            auto *d = qobject_cast<TfWlraViewCopiaCLiente *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            QApplication::setActiveWindow(d);
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            passi(d);
            if (d->isVisible())
                d->reject();
        });
    }
    static void Scrivi(TKDBEdit *e, const QString &testo)
    {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(e, testo);
    }
};

} // namespace

TEST_F(CopiaClienteProvv, CodiceControllatoEF10ConUnCodice)
{
    TXTable anagrafica;
    anagrafica.SetDatabase(&Ditta.Db);
    anagrafica.SetTableName(QStringLiteral("ClientiProvv"));
    anagrafica.Open();

    QString titolo, descrizione;
    bool apertoSenzaCodice = false, apertoCodiceVuoto = false, apertoCodiceErrato = false;
    QStringList messaggi;
    SulDialogo([&](TfWlraViewCopiaCLiente *d) {
        titolo = d->windowTitle();
        EXPECT_TRUE(d->pnCodice->isVisible());
        // F10 without a code is not a confirmation.
        d->eIdConto->setFocus();
        QTest::keyClick(d->eIdConto, Qt::Key_F10);
        apertoSenzaCodice = d->isVisible() && Ui.TestiMessaggi().isEmpty();
        QTest::mouseClick(d->btOk, Qt::LeftButton);
        apertoCodiceVuoto = d->isVisible();
        messaggi << Ui.TestiMessaggi();
        Ui.Messaggi.clear();

        // A code that is no provisional customer is refused as it is left.
        Scrivi(d->eIdConto, QStringLiteral("99"));
        QTest::keyClick(d->eIdConto, Qt::Key_Tab);
        EXPECT_TRUE(d->eIdConto->hasFocus());
        messaggi << Ui.TestiMessaggi();
        Ui.Messaggi.clear();
        QTest::keyClick(d->eIdConto, Qt::Key_F10);
        apertoCodiceErrato = d->isVisible();
        Ui.Messaggi.clear();

        // Digits are completed to the eight of a code; the name follows.
        Scrivi(d->eIdConto, QStringLiteral("7"));
        QTest::keyClick(d->eIdConto, Qt::Key_Tab);
        EXPECT_TRUE(Ui.TestiMessaggi().isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
        descrizione = d->e_dsConto->text();
        QTest::mouseClick(d->cbCopiaContatti, Qt::LeftButton);
        d->cbCopiaDatiCRM->setFocus();
        QTest::keyClick(d->cbCopiaDatiCRM, Qt::Key_Space);
        QTest::keyClick(d->cbCopiaDatiCRM, Qt::Key_F10);
    });
    TfWlraViewCopiaCLiente dlg;
    // The source is a provisional customer whatever kind the caller names.
    const bool ok = dlg.InitForm(QStringLiteral("CL"), &anagrafica, true);
    EXPECT_EQ(titolo, QStringLiteral("Duplica dati da cliente provvisorio"));
    EXPECT_TRUE(apertoSenzaCodice);
    EXPECT_TRUE(apertoCodiceVuoto);
    EXPECT_TRUE(apertoCodiceErrato);
    EXPECT_EQ(messaggi, (QStringList{QStringLiteral("Codice vuoto non valido"), QStringLiteral("Codice non valido")}));
    EXPECT_EQ(descrizione, QStringLiteral("Prospetto Sette"));
    ASSERT_TRUE(ok);
    const TCopiaDuplicazione &r = dlg.Risultato();
    EXPECT_EQ(r.IdContoTp, QStringLiteral("CP"));
    EXPECT_EQ(r.IdConto, QStringLiteral("00000007"));
    EXPECT_FALSE(r.CopiaDestinazioni);
    EXPECT_TRUE(r.CopiaContatti);
    EXPECT_TRUE(r.CopiaDatiCRM);
    // Copying from a provisional customer fills nothing: the registry only got its new row.
    EXPECT_EQ(anagrafica.State(), dsInsert);
    EXPECT_TRUE(anagrafica.FieldByName(QStringLiteral("RagioneSociale"))->AsString().isEmpty());
    anagrafica.Cancel();
}

TEST_F(CopiaClienteProvv, DallaDuplicazioneSenzaCodiceEChiudi)
{
    TXTable anagrafica;
    anagrafica.SetDatabase(&Ditta.Db);
    anagrafica.SetTableName(QStringLiteral("ClientiProvv"));
    anagrafica.Open();
    anagrafica.Append();
    anagrafica.FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(QStringLiteral("Duplicato"));

    bool pannello = true;
    SulDialogo([&](TfWlraViewCopiaCLiente *d) {
        pannello = d->pnCodice->isVisible();
        QTest::mouseClick(d->cbCopiaDestinazioni, Qt::LeftButton);
        QTest::mouseClick(d->btOk, Qt::LeftButton);
    });
    TfWlraViewCopiaCLiente dlg;
    ASSERT_TRUE(dlg.InitForm(QStringLiteral("CP"), &anagrafica, false));
    EXPECT_FALSE(pannello);
    EXPECT_TRUE(Ui.TestiMessaggi().isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dlg.Risultato().CopiaDestinazioni);
    EXPECT_FALSE(dlg.Risultato().CopiaContatti);
    EXPECT_TRUE(dlg.Risultato().IdConto.isEmpty());
    // The duplicated row being completed is left as it was.
    EXPECT_EQ(anagrafica.State(), dsInsert);
    EXPECT_EQ(anagrafica.FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Duplicato"));

    // "&Chiudi" hands nothing back, even after boxes were ticked.
    SulDialogo([&](TfWlraViewCopiaCLiente *d) {
        QTest::mouseClick(d->cbCopiaContatti, Qt::LeftButton);
        QTest::mouseClick(d->btAnnulla, Qt::LeftButton);
    });
    EXPECT_FALSE(dlg.InitForm(QStringLiteral("CP"), &anagrafica, false));
    EXPECT_FALSE(dlg.Risultato().Attiva());
    anagrafica.Cancel();
}
