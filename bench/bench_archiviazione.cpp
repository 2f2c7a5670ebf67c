// The archiving: the attachments dialog listing 10,000 documents of one key against the list
// request alone; a 1,000-page print cut into 500 PDFs by a batch against exporting the same page
// ranges in a loop.

#include "coppia_tempi.h"
#include "percorsi_prova.h"

#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/dlg_gestione_allegati.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/gestore_file_store.h"
#include "reports/archiving/stampa_arch_doc.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/output/esportazione_report.h"
#include "support/login_prova.h"

#include <QCoreApplication>
#include <QPainter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace
{

// Our server on a store whose index already lists `righe` documents of one key.
struct ServerConElenco {
    // Declared before the process, so it is destroyed after it: the folder is removed only once
    // the server using it has been stopped.
    QTemporaryDir Cartella;
    QProcess Processo;
    int Porta = 0;

    explicit ServerConElenco(int righe)
    {
        {
            // The connection and the query stay in this inner block because Qt requires both to be
            // gone before removeDatabase is called on their connection name.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_elenco"));
            db.setDatabaseName(Cartella.filePath(QStringLiteral("FileStore.db")));
            db.open();
            QSqlQuery q(db);
            // The index is filled directly, before the server starts, so preparing 10,000
            // documents does not need 10,000 uploads. Progressivo closes the primary key and is
            // what tells the rows apart, since company, class and document are the same on all of
            // them.
            q.exec(QStringLiteral(
                "CREATE TABLE FsElenco (IdDitta VARCHAR(10) NOT NULL, Classe VARCHAR(50) NOT NULL, "
                "IdDocumento VARCHAR(50) NOT NULL, Progressivo INTEGER NOT NULL, IdCategoria INTEGER NOT NULL DEFAULT 0, "
                "Titolo VARCHAR(255), DataRiferimento DATETIME, ArchiviatoDa VARCHAR(50), NomeFile VARCHAR(255), "
                "Data DATETIME, Note TEXT, IdBarcode VARCHAR(50), IdUtente INTEGER NOT NULL DEFAULT 0, "
                "FlPrivato SMALLINT NOT NULL DEFAULT 0, Dimensione INTEGER NOT NULL DEFAULT 0, "
                "Contenuto VARCHAR(40) NOT NULL, PRIMARY KEY (IdDitta, Classe, IdDocumento, Progressivo))"));
            q.exec(QStringLiteral("CREATE TABLE FsCategorie (IdCategoria INTEGER NOT NULL PRIMARY KEY, "
                                  "DsCategoria VARCHAR(100) NOT NULL DEFAULT '')"));
            q.exec(QStringLiteral("INSERT INTO FsCategorie VALUES (1, 'Contratti'), (2, 'Offerte'), (3, 'Fatture')"));
            // One transaction holds all the inserts; otherwise SQLite would commit each row by
            // itself and the preparation would be far slower.
            db.transaction();
            q.prepare(QStringLiteral("INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, IdCategoria, "
                                     "Titolo, DataRiferimento, ArchiviatoDa, NomeFile, Data, Note, IdUtente, Contenuto) "
                                     "VALUES ('001', 'bench', 'CL0001', ?, ?, ?, '2026-03-05 00:00:00', 'Mario', ?, "
                                     "'2026-03-06 00:00:00', ?, 7, ?)"));
            for (int i = 1; i <= righe; ++i) {
                // Values are bound by position, in the order Progressivo, IdCategoria, Titolo,
                // NomeFile, Note, Contenuto; a change to the placeholders must be matched here.
                // The remainder by 4 gives categories 0 to 3, and 0 has no row in FsCategorie. One
                // document in ten has a note, the others a null one.
                q.addBindValue(i);
                q.addBindValue(i % 4);
                q.addBindValue(QStringLiteral("Documento allegato numero %1").arg(i));
                q.addBindValue(QStringLiteral("allegato_%1.pdf").arg(i));
                q.addBindValue(i % 10 == 0 ? QStringLiteral("Nota del documento") : QString());
                q.addBindValue(QStringLiteral("c%1").arg(i));
                q.exec();
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_elenco"));
        Processo.start(PercorsoProva(ppFileStore),
                       {QStringLiteral("--cartella"), Cartella.path(), QStringLiteral("--porta"), QStringLiteral("0")});
        QByteArray riga;
        while (Processo.waitForReadyRead(10000) && !riga.contains('\n'))
            riga += Processo.readAllStandardOutput();
        // The port is the number after the last colon of what the server printed: a line ending in
        // ":40123" gives 40123. With no output the text is empty and the port becomes 0.
        Porta = riga.mid(riga.lastIndexOf(':') + 1).trimmed().toInt();
    }
    ~ServerConElenco()
    {
        // The wait after the kill lets the process end before the members, and with them its
        // folder, are destroyed.
        Processo.kill();
        Processo.waitForFinished(5000);
    }
};

void BM_Allegati_Elenco(benchmark::State &st)
{
    constexpr int righe = 10000;
    ServerConElenco server(righe);
    // The current user is global to the process, so it is copied here and put back at the end.
    // Code 7 and company 001 match the rows inserted in the index and the arguments of the direct
    // request.
    const TUtenteCorrente salvato = UtenteCorrente();
    UtenteCorrente().Codice = 7;
    UtenteCorrente().DatiDitta.Id = QStringLiteral("001");
    auto gestore = std::make_unique<TFStoreManager>();
    const int porta = server.Porta;
    // The port is captured by value, so the callback does not depend on the server object.
    gestore->XArcGetFStoreParameters = [porta](TFStoreParameters &p) {
        p.NomeServer = QStringLiteral("127.0.0.1");
        p.Port = porta;
    };
    // Ownership passes to the program's archiving object on the next line; this plain pointer
    // keeps the manager reachable and must not be used after Libera.
    TFStoreManager *g = gestore.get();
    ArchiviazioneDocumentaleProgramma().SetAllManager(std::move(gestore));
    InstallaArchiviazioneDocumentale(&ArchiviazioneDocumentaleProgramma());
    // The block destroys the dialog before the archiving services it works with are released.
    bool ok = true;
    {
        g->CheckInitFSEngine();
        TFXDlgGestioneAllegati dlg;
        dlg.InitDlg(QStringLiteral("bench"), QStringLiteral("CL0001"), QString(), true, false);
        dlg.show();
        QCoreApplication::processEvents();
        TCoppiaTempi tempi;
        for (auto _ : st)
            tempi.Misura(
                st,
                [&] {
                    // The dialog's side includes the pending events, so the repainting caused by
                    // the reload is counted too. Both sides check for 10,000 rows, and one wrong
                    // count in any turn leaves ok false.
                    dlg.CaricaElenco();
                    QCoreApplication::processEvents();
                    ok = ok && dlg.tElencoDocs->RecordCount() == righe;
                },
                [&] {
                    TXCustomClientDataSet ds;
                    FSEngine()->GetElencoDataSet(QStringLiteral("001"), QStringLiteral("bench"), QStringLiteral("CL0001"), 7,
                                                 &ds);
                    ok = ok && ds.RecordCount() == righe;
                });
        tempi.Pubblica(st, righe);
    }
    if (!ok)
        st.SkipWithError("righe mancanti");
    ArchiviazioneDocumentaleProgramma().Libera();
    InstallaArchiviazioneDocumentale(nullptr);
    UtenteCorrente() = salvato;
}
BENCHMARK(BM_Allegati_Elenco)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Archiviazione_Taglio(benchmark::State &st)
{
    constexpr int pagine = 1000;
    constexpr int documenti = 500;
    QTemporaryDir dir;
    TXDatabase login;
    login.SetDatabaseName(QStringLiteral("DBLogon"));
    ApriLoginProva(dir, login);
    login.ExecuteDirect(QStringLiteral("INSERT INTO ExportDevices VALUES (0, 'Quillon4.dll', 'Quillon4.dll', "
                                       "'Quillon4.dll', 'Quillon4.dll', 'Quillon4.dll')"));
    TXPrintDevices::Distruggi();
    TXPrintDevices::Crea().Initialize();
    TDocumentoReport doc;
    doc.NomeDocumento = QStringLiteral("bench");
    doc.DimensionePagina = QSizeF(210, 297);
    for (int i = 1; i <= pagine; ++i) {
        TPaginaReport p;
        // A4 in points: 210 mm / 25.4 * 72 is about 595, and 297 mm about 842.
        p.Dimensione = QSizeF(595, 842);
        QPainter pt(&p.Disegno);
        pt.setFont(FontReport(QStringLiteral("Arial 10")));
        for (int r = 0; r < 40; ++r)
            pt.drawText(QPointF(MmInUnita(15), MmInUnita(20 + r * 6)),
                        QStringLiteral("Documento %1, pagina %2, riga %3 del testo stampato").arg((i + 1) / 2).arg(i).arg(r));
        // Painting is ended before the page is copied into the document, so the copy receives a
        // finished drawing.
        pt.end();
        doc.Pagine << p;
    }
    const QString raf = dir.filePath(QStringLiteral("lavoro.raf"));
    ScriviArchivio(doc, raf);
    const TUtenteCorrente salvato = UtenteCorrente();
    UtenteCorrente().Cartelle.Modelli = dir.path() + QLatin1Char('/');
    QDir().mkpath(dir.filePath(QStringLiteral("Archiviazione/FileStore")));
    // The file's name matches the document type given to the batch, and its folder the one set as
    // current just below; the three have to change together.
    QFile cfg(dir.filePath(QStringLiteral("Archiviazione/FileStore/BENCH.cfg")));
    cfg.open(QIODevice::WriteOnly);
    cfg.write("[Dati]\nTipoDocumento=01\n");
    cfg.close();
    CartellaCfgArchDocCorrente() = QStringLiteral("FileStore");
    int archiviati = 0;
    // The hook only counts the documents it is handed, so no store takes part in the figures. It
    // refers to a local variable, which is why it is cleared before the function returns.
    FunzioneArchiviazioneDocumenti() = [&](TXStampaArchDoc *b) { archiviati += b->Count(); };
    TCoppiaTempi tempi;
    int giro = 0;
    bool ok = true;
    for (auto _ : st) {
        ++giro;
        // Each turn writes into new folders, so no PDF is written over an earlier one. They are
        // created and removed outside Misura, leaving that work out of the times.
        const QString lotto = dir.filePath(QStringLiteral("lotto%1/").arg(giro));
        const QString ciclo = dir.filePath(QStringLiteral("ciclo%1/").arg(giro));
        QDir().mkpath(lotto);
        QDir().mkpath(ciclo);
        tempi.Misura(
            st,
            [&] {
                TXStampaArchDoc b;
                b.SetTipoDocumento(QStringLiteral("BENCH"));
                b.SetAttivo(true);
                b.SetPathPDF(lotto);
                // Document d covers pages 2d + 1 and 2d + 2: the first takes 1 and 2, the last 999
                // and 1000. The loop on the other side exports the same ranges.
                for (int d = 0; d < documenti; ++d)
                    b.GetDocByIndex(b.AddDocumento(QString::number(d + 1), QString(), 2 * d + 1))->PaginaFine = 2 * d + 2;
                b.EseguiArchiviazione(raf);
            },
            [&] {
                // Print stands to the left of the && so that it runs even after a failure; with ok
                // first, the remaining exports would be skipped and this side would look faster.
                for (int d = 0; d < documenti; ++d)
                    ok = TXPrintDevices::Istanza()->Print(raf, ciclo + QString::number(d + 1), etPDF, false, 2 * d + 1,
                                                          2 * d + 2) &&
                         ok;
            });
        QDir(lotto).removeRecursively();
        QDir(ciclo).removeRecursively();
    }
    // Every turn must hand over all 500 documents, so three turns, for example, must total 1,500.
    if (!ok || archiviati != documenti * tempi.Iterazioni)
        st.SkipWithError("documenti mancanti");
    tempi.Pubblica(st);
    FunzioneArchiviazioneDocumenti() = nullptr;
    UtenteCorrente() = salvato;
    TXPrintDevices::Distruggi();
}
BENCHMARK(BM_Archiviazione_Taglio)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
