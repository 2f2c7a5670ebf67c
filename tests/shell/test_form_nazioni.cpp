// The nations' test form in the main window on a copy of the demo: it opens in the MDI area with
// the demo's first nation. With KP7_IMMAGINE_FORM_NAZIONI naming a file, the window is
// photographed there (run under Xvfb for the documentation).

#include "data/campi.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "forme_prova/azienda_nazioni.h"
#include "forme_prova/forme_prova.h"
#include "shell/demo.h"
#include "shell/mainwindow/main_window.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_edit.h"

#include <QApplication>
#include <QMdiArea>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(FormNazioni, NellaFinestraPrincipaleSullaDemo)
{
    QTemporaryDir dir;
    const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DEMO"));
    db.SetTipoDataBase(tdbSQLite);
    db.SetPathDizionario(demo.Dizionario + QLatin1Char(';') + demo.DizionarioCustom);
    db.Params().SetValues(QStringLiteral("Database"), demo.DBAzienda);
    db.Open();
    DbFormeProva() = &db;

    {
        TFMDIMainBase principale;
        principale.setEnabled(true);
        principale.resize(820, 520);
        principale.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
        auto *f = CreaForm<TFNazioni>();
        f->InitProtezioni(0, 0, QString(), taPrimo);
        QMdiSubWindow *s = SottoFinestraForm(f);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->mdiArea(), principale.AreaMDI());
        s->show();
        principale.AreaMDI()->setActiveSubWindow(s);
        ImpostaFuoco(f->eIdNazione);
        QTest::qWait(50);
        EXPECT_EQ(principale.FormAttiva(), f);
        EXPECT_EQ(principale.ComandiAttivi(), crTutti);
        EXPECT_FALSE(f->eDescrizione->text().isEmpty());
        EXPECT_EQ(s->geometry().topLeft(), QPoint(0, 0));

        const QString file = qEnvironmentVariable("KP7_IMMAGINE_FORM_NAZIONI");
        if (!file.isEmpty()) {
            EXPECT_TRUE(principale.grab().save(file, "PNG"));
        }
        delete s;
    }
    DbFormeProva() = nullptr;
}
