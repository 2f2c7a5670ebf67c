/*
 * Runs the demo's tiles on a freshly prepared demo company, first as bare scripts and then through
 * the whole dashboard. Both tests build the demo in a temporary folder and set the settings path
 * before preparing it. The first passes the rows from RigheTiles to a TNotificationBuilder and
 * reads its results directly. The second lets the manager fill a frame and start a background run,
 * and waits for the end of that run before reading the tiles. It also changes the shared current
 * user, so it frees the manager and resets the user at the end.
 */
#include "ambiente_tiles.h"
#include "attesa.h"
#include "testi_qt.h"

#include "data/connection.h"
#include "shell/demo.h"
#include "shell/tiles/dmi_tiles.h"
#include "shell/tiles/esecuzione_notifiche.h"
#include "shell/tiles/script_notifica.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPainter>
#include <QSettings>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every tile of the demo reads and runs on the demo company; user 1 has a layout.
TEST(DemoTiles, ScriptsRunOnTheDemoCompany)
{
    QTemporaryDir dir;
    // Must precede the demo's preparation, because the path applies to QSettings objects created
    // afterwards.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    auto c = ApriConnessioniDemo(a);
    TDMITiles m;
    std::vector<TRigaTile> righe = m.RigheTiles();
    // Stops the test here on a wrong count, before the scripts are run.
    ASSERT_EQ(righe.size(), 6u);
    QList<int> aree;
    TNotificationBuilder b(c->Azienda.get());
    for (const TRigaTile &r : righe) {
        b.AddScript(r.IdTile, r.TileData);
        aree << r.IdTileArea;
    }
    // Pins the order in which the rows are read, which is not the order of the area numbers.
    EXPECT_EQ(aree, (QList<int>{3, 8, 4, 5, 2, 6}));
    for (const auto &r : b.Execute()) {
        EXPECT_EQ(r->FResultState, nrsCompleted) << r->FScript->FScriptID << ": " << r->FMessage;
        EXPECT_FALSE(r->FValue.isEmpty()) << r->FScript->FScriptID;
    }
    EXPECT_EQ(c->Login->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM UtentiDitte WHERE IdApplicazione = 1 AND "
                                                 "IdDitta = 'DEMO' AND Posizioni LIKE '[Ordered]%'"))
                  .toInt(),
              1);
}

// The dashboard of user 1 on the demo, refreshed in the background; with KP7_IMMAGINE_TILES and
// KP7_IMMAGINE_DETTAGLIO_TILE set, its picture and the figures' detail dialog are saved there.
TEST(DemoTiles, DashboardOfUser1)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
    const TAmbienteDemo a = PreparaAmbienteDemo(dir.path());
    auto c = ApriConnessioniDemo(a);
    TUtenteCorrente &u = UtenteCorrente();
    // This is a reference to the shared user, so assigning a new object clears whatever rights an
    // earlier test left in it.
    u = TUtenteCorrente();
    u.Codice = 1;
    u.Nome = QStringLiteral("Amministratore");
    u.DatiDitta.Id = QStringLiteral("DEMO");
    // The module and the choices below are the rights against which the tiles are filtered; five
    // of the six demo tiles remain once rights and layout are applied.
    u.Moduli.Add(QStringLiteral("WLRA"));
    for (const char *s : {"WLRA0051F", "WLRA0011F", "WLRA0015D", "WLRA0013F"})
        u.ScelteABL.Add(QString::fromLatin1(s));
    auto risorsa = PacchettoTileProva();
    QWidget pannello;
    pannello.resize(262, 620);
    TXTileFrame frame(&pannello, *risorsa);
    frame.SetBackgroundColor(frame.palette().color(QPalette::Button));
    pannello.show();
    TDMITiles::InizializzaTiles(&frame, c->Azienda.get());
    TDMITiles::AvviaAggiornamentoTile();
    TDMITiles *m = TDMITiles::GetInstance();
    // The run completes through events delivered to this thread, so the wait has to keep
    // processing them; reading the tiles earlier could find them without values.
    Attendi([m] { return !m->TileManager()->IsRunning(); });
    QStringList titoli, valori;
    for (int i = 0; i < frame.Tiles()->Count(); ++i) {
        titoli << frame.Tiles()->Tile(i)->Titolo();
        valori << frame.Tiles()->Tile(i)->Valore();
    }
    EXPECT_EQ(titoli.size(), 5) << titoli.join(QStringLiteral(" | "));
    // value(0) gives an empty string when the list is too short, so a wrong count ends in failed
    // checks and not in a bad access.
    EXPECT_TRUE(titoli.value(0).startsWith(QStringLiteral("Fidi da"))) << titoli.value(0);
    // Millions with one decimal, as the tile's narrow label can show them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{1,3},\\d$")).match(valori.value(0)).hasMatch()) << valori.value(0);
    EXPECT_EQ(titoli.value(1), QStringLiteral("Clienti in anagrafica"));
    // Three exclamation marks are what a tile shows when its script fails.
    EXPECT_FALSE(valori.contains(QStringLiteral("!!!"))) << valori.join(QStringLiteral(" | "));
    const QString immagine = qEnvironmentVariable("KP7_IMMAGINE_TILES");
    // Without the environment variable the name is empty and no picture is written.
    if (!immagine.isEmpty()) {
        EXPECT_TRUE(pannello.grab().save(immagine));
    }
    const QString dettaglio = qEnvironmentVariable("KP7_IMMAGINE_DETTAGLIO_TILE");
    if (!dettaglio.isEmpty()) {
        // Queued before TileClick because that call blocks in the dialog; the 300 ms give the
        // dialog time to be laid out and painted.
        QTimer::singleShot(300, [dettaglio] {
            QWidget *d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            // No window manager draws the title bar: a strip above the dialog carries its caption.
            const QPixmap finestra = d->grab();
            // With a text height of 16 the strip is 26 pixels, the picture grows by 26 and the
            // dialog is drawn from y 26.
            const int alto = d->fontMetrics().height() + 10;
            QImage foto(finestra.width(), finestra.height() + alto, QImage::Format_RGB32);
            foto.fill(d->palette().color(QPalette::Highlight));
            QPainter p(&foto);
            p.setPen(d->palette().color(QPalette::HighlightedText));
            p.drawText(QRect(8, 0, finestra.width() - 16, alto), Qt::AlignVCenter | Qt::AlignLeft, d->windowTitle());
            p.drawPixmap(0, alto, finestra);
            // The painter has to release the image before it is saved.
            p.end();
            EXPECT_TRUE(foto.save(dettaglio));
            // Ends the modal loop, so that TileClick returns.
            static_cast<QDialog *>(d)->reject();
        });
        m->TileClick(frame.Tiles()->Tile(0));
    }
    // The manager works on the frame and on the company connection, both local to this test, so it
    // is freed before they go out of scope.
    TDMITiles::LiberaTiles();
    u = TUtenteCorrente();
}
