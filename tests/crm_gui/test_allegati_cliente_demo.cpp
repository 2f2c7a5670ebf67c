// The customer form's attachments on the demo, through the main window's paperclip ("Gestione
// documenti allegati"): the form opened by its menu choice in the program's own main window; in a
// company without archiving the button is off and its tip says why; with the demo's archiving in its
// file store (our server, started for the test) the button opens the customer's attachments, and
// with the store stopped it says that the archive does not answer.

#include "crm/accounts/forms/form_clienti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "demo_crm_gui.h"
#include "server_fs_vero.h"

#include "context/config/config_barc01.h"
#include "context/config/config_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/dlg_gestione_allegati.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/modulo_archiviazione.h"
#include "shell/avvio_ditta.h"
#include "shell/mainwindow/mdi_main_form.h"
#include "ui/forms/finestra_principale.h"

#include <QApplication>
#include <QBuffer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

struct AllegatiClienteDemo : DemoCRMGui {
    std::unique_ptr<TMDIMainForm> Finestra;

    void SetUp() override
    {
        Prepara({.Scelte = {QStringLiteral("WLRA0051F")},
                 .Classi = {QStringLiteral("TFwlra0051f")},
                 .RegistraScelte = false,
                 .Mostra = false});
        Finestra = std::make_unique<TMDIMainForm>();
        ImpostaFinestraPrincipale(Finestra.get());
        Finestra->setEnabled(true);
        Finestra->resize(1200, 800);
        Finestra->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Finestra.get()));
    }
    void TearDown() override
    {
        for (QMdiSubWindow *s : Finestra->AreaMDI()->subWindowList())
            delete s;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Finestra.reset();
        ImpostaFinestraPrincipale(&Principale);
        DemoCRMGui::TearDown();
    }
    // The customer form from its menu choice, the active window of the main window's area.
    TFwlra0051f *Clienti()
    {
        ProteggiEvento([&] { GestisciScelta(Finestra.get(), QStringLiteral("WLRA"), QStringLiteral("WLRA0051F")); });
        auto *f = qobject_cast<TFwlra0051f *>(IstanzaScelta(QStringLiteral("TFwlra0051f")).data());
        if (f)
            Attiva(f);
        return f;
    }
    void Attiva(QWidget *form)
    {
        for (QMdiSubWindow *s : Finestra->AreaMDI()->subWindowList())
            if (s->widget() == form) {
                Finestra->AreaMDI()->setActiveSubWindow(s);
                QTest::qWait(50);
                // The window calls it as the form takes the focus; once more, whatever the platform did.
                Finestra->MDIGetFocus(form, static_cast<TFDBChildBase *>(form)->DSMain, crTutti);
            }
    }
};

} // namespace

TEST_F(AllegatiClienteDemo, SenzaArchiviazioneLaGraffettaESpentaEDiceIlPerche)
{
    // The demo's company without archiving: no archive configured, no archiving module; the CRM's
    // module made again over it, as a start on such a company makes it.
    Modulo.reset();
    Archiviazione.reset();
    Connessioni->Azienda->ExecuteDirect(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlTipoApplicazione=0' "
                                                       "WHERE Modulo = 'BARC' AND NumConfig = '01'"));
    ConfigDitta->Clear();
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
    Archiviazione = CreaArchiviazioneDitta(*Connessioni->Azienda);
    Modulo = std::make_unique<TDMIXCOM>();
    Modulo->SetDatabase(Connessioni->Azienda.get());
    Modulo->Leggi_parametri();
    ASSERT_EQ(ArchiviazioneDocumentaleProgramma().AllManager(), nullptr);
    TFwlra0051f *f = Clienti();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_EQ(f->XFileStore()->ClasseDocumento, QStringLiteral("Clienti"));
    EXPECT_FALSE(Finestra->sbFileStore->isEnabled());
    EXPECT_TRUE(Finestra->sbFileStore->toolTip().contains(QStringLiteral("non ha un'archiviazione documentale")))
        << Finestra->sbFileStore->toolTip().toStdString();
}

TEST_F(AllegatiClienteDemo, UtenteSenzaIModuliDellArchivioNellaDittaCheArchiviaNelFileStore)
{
    // The company archives in its store, the user has neither the archiving nor the attachments
    // module: the CRM's module is made all the same, without a store, and the button says why.
    Modulo.reset();
    Archiviazione.reset();
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("WLRA")});
    ConfigDitta->Clear();
    ASSERT_EQ(ConfigDitta->BARC01().FlTipoApplicazione(), kArchiviazioneFileStore);
    Archiviazione = CreaArchiviazioneDitta(*Connessioni->Azienda);
    ASSERT_NO_THROW(Modulo = std::make_unique<TDMIXCOM>());
    EXPECT_EQ(Modulo->FStoreManager(), nullptr);
    Modulo->SetDatabase(Connessioni->Azienda.get());
    Modulo->Leggi_parametri();
    TFwlra0051f *f = Clienti();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    EXPECT_FALSE(Finestra->sbFileStore->isEnabled());
    EXPECT_FALSE(Finestra->sbFileStore->toolTip().isEmpty());
}

TEST_F(AllegatiClienteDemo, ConLArchiviazioneNelFileStoreApreGliAllegatiDelCliente)
{
    // The demo archives in its file store: our server on this computer, on the test's port.
    ServerFileStoreVero server;
    ASSERT_GT(server.Porta, 0);
    Connessioni->Azienda->ExecuteDirect(
        QStringLiteral("UPDATE Configurazioni SET Opzioni = 'NomeServer=127.0.0.1' || char(13) || char(10) || 'Port=%1' "
                       "|| char(13) || char(10) || 'FlCompressione=1' WHERE Modulo = 'BAFS' AND NumConfig = '01'")
            .arg(server.Porta));
    ConfigDitta->Clear();
    ASSERT_NE(ArchiviazioneDocumentaleProgramma().AllManager(), nullptr);

    TFwlra0051f *f = Clienti();
    ASSERT_TRUE(f) << Diagnosi().toStdString();
    const QString codice = f->TMain->FieldByName(QStringLiteral("IdConto"))->AsString();
    ASSERT_FALSE(codice.isEmpty());
    // One document already filed for the customer.
    {
        TXFileStoreEngine motore(QStringLiteral("127.0.0.1"), server.Porta);
        TXFileStoreElement e;
        e.IdDitta = UtenteCorrente().DatiDitta.Id;
        e.Classe = QStringLiteral("Clienti");
        e.IdDocumento = codice;
        e.Progressivo = -1;
        e.Titolo = QStringLiteral("Contratto quadro");
        e.NomeFile = QStringLiteral("contratto.txt");
        QByteArray dati("contratto firmato");
        QBuffer b(&dati);
        b.open(QIODevice::ReadOnly);
        motore.ArchiviaDocumento(e, &b);
    }
    Attiva(f);
    ASSERT_TRUE(Finestra->sbFileStore->isEnabled()) << Finestra->sbFileStore->toolTip().toStdString();
    EXPECT_EQ(Finestra->sbFileStore->toolTip(), QStringLiteral("Gestione documenti allegati"));

    QString classe, chiave;
    int documenti = -1;
    QTimer attesa;
    attesa.setInterval(10);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TFXDlgGestioneAllegati *>(QApplication::activeModalWidget());
        if (!d)
            return;
        attesa.stop();
        classe = d->vClasse;
        chiave = d->vChiave;
        documenti = d->tElencoDocs->RecordCount();
        d->reject();
    });
    attesa.start();
    QTest::mouseClick(Finestra->sbFileStore, Qt::LeftButton);
    attesa.stop();
    EXPECT_EQ(classe, QStringLiteral("Clienti")) << Diagnosi().toStdString();
    EXPECT_EQ(chiave, codice);
    EXPECT_EQ(documenti, 1);

    // A new customer not yet saved has no key: the button says so instead of doing nothing.
    f->TMain->Append();
    Ui.Messaggi.clear();
    QTest::mouseClick(Finestra->sbFileStore, Qt::LeftButton);
    EXPECT_TRUE(Ui.TestiMessaggi().contains(QStringLiteral("Salvare il record prima di gestirne i documenti allegati.")))
        << Diagnosi().toStdString();
    f->TMain->Cancel();

    // The store stopped: the button stays on and says that the archive does not answer.
    server.Ferma();
    Ui.Messaggi.clear();
    Errori.clear();
    QTest::mouseClick(Finestra->sbFileStore, Qt::LeftButton);
    EXPECT_TRUE(Diagnosi().contains(QStringLiteral("Archivio documenti non raggiungibile"))) << Diagnosi().toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
