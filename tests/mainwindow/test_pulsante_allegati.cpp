// The main window's attachments button: enabled by the active form's document class, it opens the
// attachments of the form's record through the archiving data module.

#include "shell/mainwindow/main_window.h"

#include "data/client_dataset.h"
#include "data/utente_corrente.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "ui/dati_ini.h"
#include "ui/forms/form_dati.h"
#include "ui_scriptata.h"
#include "../reports/archiviazione_finta.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(PulsanteAllegati, ApreGliAllegatiDelRecordDellaFormAttiva)
{
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("utente")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath(QStringLiteral("macchina")));
    DatiINI() = TIDatiINI();
    UtenteCorrente() = TUtenteCorrente();
    UiScriptata ui;
    TDMIBArc modulo(nullptr, nullptr);
    auto gestore = std::make_unique<GestoreFileStoreFinto>();
    GestoreFileStoreFinto *g = gestore.get();
    ArchiviazioneDocumentaleProgramma().SetAllManager(std::move(gestore));

    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("Codice"), ftString, 10);
    ds.FieldDefs.Add(QStringLiteral("Anno"), ftInteger);
    ds.CreateDataSet();
    ds.AppendRecord({QStringLiteral("A1"), 2026});
    ds.First();

    TFMDIMainBase f;
    // Enabled by the login, as the start-up does.
    f.setEnabled(true);
    f.resize(900, 600);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    auto *form = new TFDBChildBase;
    form->XFileStore()->ClasseDocumento = QStringLiteral("prova_doc");
    form->XFileStore()->ComposizioneChiave = QStringLiteral("Codice;Anno");
    form->XFileStore()->DataSet = &ds;
    QMdiSubWindow *s = f.AreaMDI()->addSubWindow(form);
    s->show();
    f.MDIGetFocus(form, nullptr, crNessuno);
    ASSERT_TRUE(f.sbFileStore->isEnabled());
    QTest::mouseClick(f.sbFileStore, Qt::LeftButton);
    EXPECT_EQ(g->Chiamate, QStringList{QStringLiteral("GestioneAllegati prova_doc|A1;2026|")});

    // A record being inserted has no key yet: nothing opens.
    ds.Append();
    QTest::mouseClick(f.sbFileStore, Qt::LeftButton);
    EXPECT_EQ(g->Chiamate.size(), 1);
    ds.Cancel();

    // A form without a document class leaves the button off.
    form->XFileStore()->ClasseDocumento.clear();
    f.MDIGetFocus(form, nullptr, crNessuno);
    EXPECT_FALSE(f.sbFileStore->isEnabled());
    s->close();
    delete s;
    UtenteCorrente() = TUtenteCorrente();
    DatiINI() = TIDatiINI();
}
