// Stock and availability on the demo company: its commitment movements are the ones the order
// save would write, and the checks' messages on a short order row (with KP7_IMMAGINE_DISPONIBILITA
// and KP7_IMMAGINE_GIACENZA naming files, the boxes are photographed there, under Xvfb for the
// documentation).

#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "shell/demo.h"
#include "ui/ui_services_widget.h"
#include "warehouse/stock/dmib_mag.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

#include "stampa_qt.h"
#include "demo_condivisa.h"
#include "ui_scriptata.h"

namespace
{

// Drives the stock module against a demo company database through one fixture, which opens the
// connections first and then builds the module, the context, the row type cache and the current
// user on top of them. One test takes a text snapshot of an order's MovImpegno rows, has the
// module rebuild them and compares the two snapshots. The other lets the module open real modal
// boxes, and a timer started beforehand reads and closes them while the check is still running.
// The current user, the cache and the installed UI services are global state, so each is put back
// at the end.
class DisponibilitaDemo : public ProvaSuDemo<DisponibilitaDemo>
{
  protected:
    void SetUp() override
    {
        Connessioni = ApriConnessioniDemo(*Demo);
        Db = Connessioni->Azienda.get();
        Modulo = CreaDataModule<TDMIBMag>(&Proprietario);
        Modulo->SetDatabase(Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        InizializzaCacheTipiRigoDoc();
        UtenteCorrente().Data = Date();
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    }
    // Undoes SetUp in reverse: the cache and the context go before the connections, and the global
    // user returns to a default one so that its date and modules don't reach later tests.
    void TearDown() override
    {
        SvuotaCacheTipiRigoDoc();
        Contesto.reset();
        Connessioni.reset();
        UtenteCorrente() = TUtenteCorrente();
    }
    // The condition is pasted into the SQL as it is, so it must be complete. The fixed ordering
    // lets two snapshots of the same rows be compared as plain lists.
    QStringList Righe(const QString &dove)
    {
        QStringList r;
        QSqlQuery q = Db->Esegui(QStringLiteral("SELECT FlTipoDoc, KTestaDoc, KRigoDoc, FlFamiglia, IdProdotto, IdMagazzino, "
                                                "IdVariante, DataConsegna, ImpegnatoCli, OrdinatoFor FROM MovImpegno WHERE ") +
                                 dove + QStringLiteral(" ORDER BY FlFamiglia, KRigoDoc"));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 10; ++i)
                c << q.value(i).toString();
            // A row of type 2 and document 7 becomes a string starting with 2|7|, so one differing
            // column makes the whole line differ.
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    // The first open order of the type with rows still due.
    int OrdineAperto(int tipo)
    {
        QSqlQuery q = Db->Esegui(QStringLiteral("SELECT MIN(KTestaDoc) FROM MovImpegno WHERE FlTipoDoc = %1").arg(tipo));
        // MIN without GROUP BY returns a row even when nothing matches, holding NULL, which toInt
        // turns into 0; callers must take 0 as no order found.
        return q.next() ? q.value(0).toInt() : 0;
    }

    std::unique_ptr<TConnessioniDemo> Connessioni;
    // Borrowed from Connessioni, so it is valid only until TearDown resets them.
    TXDatabase *Db = nullptr;
    QObject Proprietario;
    TDMIBMag *Modulo = nullptr;
    std::unique_ptr<TDMIBase> Contesto;
};

TEST_F(DisponibilitaDemo, ImpegniComeLiScriveIlSalvataggio)
{
    UiScriptata ui;
    // Delivery dates on both sides of today.
    const QString oggi = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_GT(Db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM MovImpegno WHERE DataConsegna < '%1'").arg(oggi)).toInt(), 0);
    EXPECT_GT(Db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM MovImpegno WHERE DataConsegna > '%1'").arg(oggi)).toInt(), 0);
    for (const int tipo : {2, 12}) {
        const int k = OrdineAperto(tipo);
        ASSERT_GT(k, 0) << tipo;
        const QString dove = QStringLiteral("FlTipoDoc = %1 AND KTestaDoc = %2").arg(tipo).arg(k);
        // Taken before the rebuild, and required not to be empty: two empty lists would compare
        // equal and prove nothing.
        const QStringList demo = Righe(dove);
        ASSERT_FALSE(demo.isEmpty());
        // The row keys are the documents' own: the rebuild writes the same rows again.
        EXPECT_TRUE(Modulo->AggiornaMovImpegno(tipo, k, -1));
        EXPECT_EQ(Righe(dove), demo) << tipo;
    }
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
}

// Runs the check while a timer waits for its box, photographs the box over the host form when the
// variable names a file, and closes it with Enter; the box's caption and text come back.
template <class F> void FotografaMessaggio(QWidget &form, const char *variabile, F controllo, QString &titolo,
                                           QString &testo)
{
    // The check blocks inside the modal box, so only an event served by the box's own loop can
    // reach it. If no box appears, titolo and testo keep the values they had before the call.
    QTimer attesa;
    attesa.setInterval(20);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before the wait below, which runs the event loop and would otherwise enter this
        // handler again for the same box.
        attesa.stop();
        titolo = box->windowTitle();
        testo = box->text();
        const QString foto = qEnvironmentVariable(variabile);
        if (!foto.isEmpty()) {
            // Gives the box time to be painted before the screen is grabbed.
            QTest::qWait(300);
            // The smallest rectangle holding both windows, with 8 pixels more on each side: a 480
            // by 200 union becomes 496 by 216.
            const QRect zona = box->frameGeometry().united(form.frameGeometry()).adjusted(-8, -8, 8, 8);
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0, zona.x(), zona.y(), zona.width(), zona.height())
                            .save(foto, "PNG"))
                << foto.toStdString();
        }
        // Return presses the default button, which ends the modal loop and lets controllo return.
        // The caption and text were already copied, so the box isn't needed afterwards.
        QTest::keyClick(box, Qt::Key_Return);
    });
    attesa.start();
    controllo();
}

TEST_F(DisponibilitaDemo, MessaggiDiUnaRigaCorta)
{
    // Real widgets are needed here, since the scripted UI of the other test would give the timer
    // no QMessageBox to find.
    UiServicesWidget ui(QStringLiteral("KP7 CRM"));
    InstallaUiServices(&ui);
    QWidget form;
    form.setWindowTitle(QStringLiteral("Ordine cliente"));
    (new QVBoxLayout(&form))->addWidget(new QLabel(QStringLiteral("Riga 1: LED-STR5, 5.000 PZ, magazzino 1"), &form));
    form.resize(480, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    const TDateTime oggi = Date();
    QString titolo, testo;
    bool esito = false;
    TXParamCheckDisp p;
    Modulo->InitParamCheckDisponibile(p);
    FotografaMessaggio(
        form, "KP7_IMMAGINE_DISPONIBILITA",
        [&] {
            esito = Modulo->ControlloDisponibilita(2, p, QStringLiteral("LED-STR5"), QStringLiteral("PZ"), 1, 12, 1, 5000,
                                                   1, 2, oggi + 30, oggi, 0, 0);
        },
        titolo, testo);
    EXPECT_FALSE(esito);
    // Only the start is compared, because what follows depends on the day of the run.
    EXPECT_TRUE(testo.startsWith(QStringLiteral("Articolo <LED-STR5>\n Magazzino <1>\n\nDisponibilità di magazzino "
                                                "insufficiente\nQuantità richiesta: 5.000,00\nQuantita disponibile al ")))
        << testo.toStdString();

    FotografaMessaggio(
        form, "KP7_IMMAGINE_GIACENZA",
        [&] {
            esito = Modulo->ControlloGiacenza(2, QStringLiteral("LED-STR5"), QStringLiteral("PZ"), 1, 1, 1, 1, 5000, 1, 2,
                                              oggi, true);
        },
        titolo, testo);
    // Level 1 only warns: the row goes on.
    EXPECT_TRUE(esito);
    EXPECT_EQ(titolo, QStringLiteral("Informazione"));
    EXPECT_TRUE(testo.startsWith(QStringLiteral("Articolo <LED-STR5>\nMagazzino <1>\n\nGiacenza di magazzino "
                                                "insufficiente\nQuantità richiesta: 5.000,00\n")))
        << testo.toStdString();
    // The services object is a local of this test, so it is uninstalled before it goes out of
    // scope.
    InstallaUiServices(nullptr);
}

} // namespace
