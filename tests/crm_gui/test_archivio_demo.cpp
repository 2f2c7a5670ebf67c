// The demo archiving in its file store, through the program's whole start-up and login: with our
// server serving the demo's store folder, a customer's attachment is stored and read back from the
// customer form; with the store stopped the client starts and logs in all the same, says once (a
// message and the status bar) that the archive does not answer, and its archive commands answer the
// same until the store is started again. scripts/schermate-archivio photographs the real client
// without its store.

#include "crm/accounts/forms/form_clienti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/registra_crm.h"
#include "reports/archiving/dlg_gestione_allegati.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/scansione_documenti.h"
#include "porta_riservata.h"
#include "server_fs_vero.h"
#include "shell/avvio_prova.h"
#include "shell/mainwindow/mdi_main_form.h"
#include "shell/menu/scelte.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/pagine.h"

#include "data/client_dataset.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs `passo` on the next modal dialog of type T once it is on screen.
template <class T> void AlDialogoArchivio(std::function<void(T *)> passo)
{
    auto *t = new QTimer(qApp);
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, t, [t, passo] {
        auto *d = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        t->stop();
        t->deleteLater();
        passo(d);
    });
    t->start();
}

QStringList TitoliAllegati(TFXDlgGestioneAllegati *d)
{
    QStringList r;
    TXCustomClientDataSet &t = *d->tElencoDocs;
    for (t.First(); !t.Eof(); t.Next())
        r << t.FieldByName(QStringLiteral("Titolo"))->AsString();
    return r;
}

// The program's start on a demo of the test's own whose company finds its store on `porta`.
struct ArchivioDemo : ::testing::Test {
    InterruttoriDelProgramma Interruttori;
    TServiziCRMInstallati Crm;
    std::unique_ptr<AvvioProva> A;
    ServerFileStoreVero Server{ServerFileStoreVero::Fermo{}};

    QTemporaryDir Attrezzi;

    void SetUp() override
    {
        A = std::make_unique<AvvioProva>();
        RegistraClassiCRM();
        // A scanning program that finds no scanner, where the client would have its own beside it.
        const QString scanner = Attrezzi.filePath(QStringLiteral("nessuno_scanner.sh"));
        QFile f(scanner);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf 0\n");
        f.close();
        QFile::setPermissions(scanner, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ImpostaProgrammaScansione(scanner);
    }
    void TearDown() override
    {
        ImpostaProgrammaScansione(QString());
        if (A->avvio.Finestra) {
            DatiINI().ConfermaUscita = false;
            A->avvio.Finestra->Finestra()->close();
        }
        A.reset();
        XCOM_Parametri() = TXCOM_Parametri();
    }
    QString CartellaStore() const { return A->d.demo.Cartella + QStringLiteral("FileStore"); }
    void Porta(quint16 porta)
    {
        TXDatabase db;
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), A->d.demo.DBAzienda);
        db.Open();
        db.ExecuteDirect(QStringLiteral("UPDATE Configurazioni SET Opzioni = replace(Opzioni, 'Port=7331', 'Port=%1') "
                                        "WHERE Modulo = 'BAFS' AND NumConfig = '01'")
                             .arg(porta));
        ASSERT_EQ(db.ValoreSQL(QStringLiteral("SELECT Opzioni FROM Configurazioni WHERE Modulo = 'BARC'")).toString().left(20),
                  QStringLiteral("FlTipoApplicazione=3"));
    }
    TFMDIMainBase *Finestra() { return &dynamic_cast<TFinestraAvvio *>(A->avvio.Finestra.get())->Form(); }
    QStringList Messaggi() const
    {
        QStringList r;
        for (const MessaggioRegistrato &m : A->ui.Messaggi)
            r << m.testo;
        return r;
    }
    // The customer form on CL00000001 by its menu choice, at the page and tab of the attachments
    // button.
    TFFrameDatiCFP *ClienteConAllegati()
    {
        ProteggiEvento([&] { GestisciScelta(&dynamic_cast<TFinestraAvvio *>(A->avvio.Finestra.get())->Form(),
                                            QStringLiteral("WLRA"), QStringLiteral("WLRA0051F;00000001")); });
        auto *f = qobject_cast<TFwlra0051f *>(IstanzaScelta(QStringLiteral("TFwlra0051f")).data());
        if (!f || !f->FrameDatiCFP)
            return nullptr;
        EXPECT_EQ(f->TMain->FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("00000001"));
        f->pcMain->setCurrentIndex(f->pcMain->PaginaDi(f->FrameDatiCFP));
        f->FrameDatiCFP->DatiAggPageControl->setCurrentWidget(f->FrameDatiCFP->tsDatiAgg3);
        return f->FrameDatiCFP;
    }
};

} // namespace

TEST_F(ArchivioDemo, AllegatoDelClienteArchiviatoERilettoDallaSchedaCliente)
{
    ASSERT_TRUE(Server.Avvia(0, {}, CartellaStore()));
    Porta(Server.Porta);
    UtenteAlLogin utente({PasswordProva});
    ASSERT_EQ(A->avvio.Esegui(), TEsitoAvvio::Pronto) << utente.Fatti.join('|').toStdString();
    EXPECT_TRUE(Messaggi().filter(QStringLiteral("Archivio documenti")).isEmpty()) << Messaggi().join('|').toStdString();
    EXPECT_FALSE(Finestra()->cArchivio->isVisible());
    A->ui.Messaggi.clear();
    TFFrameDatiCFP *frame = ClienteConAllegati();
    ASSERT_TRUE(frame);

    QTemporaryDir cartella;
    const QString file = cartella.filePath(QStringLiteral("Listino 2026.txt"));
    const QByteArray contenuto = "Listino prezzi 2026 concordato con il cliente.\n";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    A->ui.RispondiFileApertura(file);
    QStringList prima, dopo;
    QString aperto;
    AlDialogoArchivio<TFXDlgGestioneAllegati>([&](TFXDlgGestioneAllegati *d) {
        prima = TitoliAllegati(d);
        AlDialogoArchivio<TFXDlgGestioneAllegati_Info>([](TFXDlgGestioneAllegati_Info *i) {
            QTest::mouseClick(i->sbSelezionaAllegato, Qt::LeftButton);
            QTest::mouseClick(i->btOk, Qt::LeftButton);
        });
        QTest::mouseClick(d->btNuovo, Qt::LeftButton);
        dopo = TitoliAllegati(d);
        // The new one is the current row: shown from the store.
        QTest::mouseClick(d->btVisualizza, Qt::LeftButton);
        if (!A->ui.FileAperti.isEmpty())
            aperto = A->ui.FileAperti.last();
        d->reject();
    });
    QTest::mouseClick(frame->btVisAllegato, Qt::LeftButton);
    // The demo's documents of the customer, then the new one.
    EXPECT_EQ(prima, (QStringList{"Contratto di fornitura 2026", "Offerta formaggi stagionati",
                                  "Richiesta condizioni di pagamento", "Scheda tecnica impianto"}));
    EXPECT_EQ(dopo, prima + QStringList{QStringLiteral("Listino 2026")});
    ASSERT_TRUE(aperto.endsWith(QStringLiteral("/Listino 2026.txt"))) << aperto.toStdString();
    QFile letto(aperto);
    ASSERT_TRUE(letto.open(QIODevice::ReadOnly));
    EXPECT_EQ(letto.readAll(), contenuto);
    // In the demo's store, under the customer's key, with the demo's index.
    TXFileStoreEngine m(QStringLiteral("127.0.0.1"), Server.Porta);
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    EXPECT_EQ(m.GetDocumento(QStringLiteral("DEMO"), QStringLiteral("xcom_daticfp"), QStringLiteral("CL00000001"), 5, &b),
              QStringLiteral("Listino 2026.txt"));
    EXPECT_EQ(b.data(), contenuto);
    EXPECT_TRUE(Messaggi().isEmpty()) << Messaggi().join('|').toStdString();
}

TEST_F(ArchivioDemo, SenzaArchivioIlClienteParteEDiceCheNonRisponde)
{
    // A port nothing listens on, held until the store starts on it.
    TPortaRiservata riservata;
    const quint16 porta = riservata.Porta();
    ASSERT_NE(porta, 0);
    Porta(porta);
    UtenteAlLogin utente({PasswordProva});
    ASSERT_EQ(A->avvio.Esegui(), TEsitoAvvio::Pronto) << utente.Fatti.join('|').toStdString();
    const QString atteso = QStringLiteral("Archivio documenti non raggiungibile (127.0.0.1:%1): ").arg(porta);
    // Said once, as a warning, and kept in the status bar.
    const QStringList detti = Messaggi().filter(atteso);
    ASSERT_EQ(detti.size(), 1) << Messaggi().join('|').toStdString();
    const QString messaggio = detti[0];
    EXPECT_TRUE(messaggio.startsWith(atteso)) << messaggio.toStdString();
    EXPECT_EQ(A->ui.Messaggi[Messaggi().indexOf(messaggio)].tipo, TTipoMessaggio::Avviso);
    EXPECT_TRUE(Finestra()->cArchivio->isVisible());
    EXPECT_EQ(Finestra()->cArchivio->text(), messaggio);
    EXPECT_TRUE(UtenteCorrente().Codice == 1 && DMIXCOM());

    // The rest of the session goes on: the customer form opens; its attachments answer the same.
    TFFrameDatiCFP *frame = ClienteConAllegati();
    ASSERT_TRUE(frame);
    A->ui.Messaggi.clear();
    QTest::mouseClick(frame->btVisAllegato, Qt::LeftButton);
    EXPECT_EQ(Messaggi(), QStringList{messaggio});

    // The store started on its port: the same button opens the demo's documents, the status bar clears.
    riservata.Libera();
    ASSERT_TRUE(Server.Avvia(porta, {}, CartellaStore()));
    A->ui.Messaggi.clear();
    QStringList titoli;
    AlDialogoArchivio<TFXDlgGestioneAllegati>([&](TFXDlgGestioneAllegati *d) {
        titoli = TitoliAllegati(d);
        d->reject();
    });
    QTest::mouseClick(frame->btVisAllegato, Qt::LeftButton);
    EXPECT_EQ(titoli.size(), 4);
    EXPECT_TRUE(Messaggi().isEmpty()) << Messaggi().join('|').toStdString();
    EXPECT_FALSE(Finestra()->cArchivio->isVisible());
}
