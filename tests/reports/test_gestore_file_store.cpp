// Batches of printed documents, their configuration files and the file store's manager, against
// our server started by the tests.

#include "base/errori.h"
#include "base/string_list.h"
#include "context/dmi_base.h"
#include "data/client_dataset.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/etichetta_barcode.h"
#include "reports/archiving/file_store.h"
#include "reports/archiving/gestore_file_store.h"
#include "reports/archiving/stampa_arch_doc.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/output/esportazione_report.h"
#include "ditta_report.h"
#include "login_prova.h"
#include "server_fs_vero.h"
#include "ui_scriptata.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <gtest/gtest.h>

namespace
{

// Runs f and hands back the text of the EXError it raises. An empty result stands for no error, so
// tests compare it with QString() for success. An exception of another type passes through and
// fails the test by itself.
QString MessaggioDiStore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// Creates the missing folders first, because QFile::open does not. WriteOnly truncates, so a
// second call with the same path replaces the old content. The ASSERT leaves this helper alone:
// the failure is recorded, but the calling test goes on.
void Scrivi(const QString &file, const QByteArray &testo)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
}

class Archiviazione : public DittaReport {
protected:
    UiScriptata ui;
    QTemporaryDir modelli;
    // One entry for each call of the archiving function, holding the number of documents in the
    // batch it was given. "3" once therefore proves both a single call and a batch of three.
    QStringList Chiamate;
    // BARCConfig is global and some tests change its flags. The copy is taken when the fixture is
    // built, and TearDown puts it back so the next test starts from the same values.
    TBARCConfig SalvaBarc = BARCConfig;

    void SetUp() override
    {
        // The base set-up comes first, since the lines after it already run statements on db.
        DittaReport::SetUp();
        db.ExecuteDirect(QStringLiteral("CREATE TABLE Documenti (Id INTEGER, Numero INTEGER, Data DATETIME, "
                                        "Cliente VARCHAR(40))"));
        // Row 3 carries the awkward values: a NULL date, which must come out as empty text in a
        // title, and a slash in the customer, which must not turn into a subfolder in a file name.
        db.ExecuteDirect(QStringLiteral("INSERT INTO Documenti VALUES (1, 101, '2026-03-05', 'Rossi'), "
                                        "(2, 102, '2026-03-06', 'Bianchi'), (3, 103, NULL, 'A/B')"));
        // These values come back in the expected results: company 001 opens identifiers such as
        // 001.DDTV.1, and Mario is the ArchiviatoDa of a stored document.
        UtenteCorrente().Codice = 7;
        UtenteCorrente().Nome = QStringLiteral("Mario");
        UtenteCorrente().DatiDitta.Id = QStringLiteral("001");
        // Both folders end with a slash. The custom one is not created here; it comes into being
        // when a test writes a file in it, so by default just the standard configuration can be
        // found.
        UtenteCorrente().Cartelle.Modelli = modelli.path() + QLatin1Char('/');
        UtenteCorrente().Cartelle.Custom = modelli.filePath(QStringLiteral("custom")) + QLatin1Char('/');
        CartellaCfgArchDocCorrente() = QStringLiteral("FileStore");
        // Stands in for real archiving and merely records the call. It captures this, so it must
        // be removed before the fixture goes away, as TearDown does.
        FunzioneArchiviazioneDocumenti() = [this](TXStampaArchDoc *b) { Chiamate << QString::number(b->Count()); };
        InstallaArchiviazioneDocumentale(&ArchiviazioneDocumentaleProgramma());
    }
    void TearDown() override
    {
        FunzioneArchiviazioneDocumenti() = nullptr;
        ArchiviazioneDocumentaleProgramma().Libera();
        // The notifier goes before the state is reset. A test's notifier refers to a list local to
        // the test body, which no longer exists here, and clearing the state can call it.
        AvvisoArchivioNonRaggiungibile() = nullptr;
        ImpostaArchivioNonRaggiungibile(QString());
        InstallaArchiviazioneDocumentale(nullptr);
        BARCConfig = SalvaBarc;
        DittaReport::TearDown();
    }
    // Writes a configuration where the standard search looks: Archiviazione under the templates
    // folder, then the FileStore folder chosen in SetUp. It returns the full path, which the tests
    // compare with error texts and with NomeFileCfg.
    QString Cfg(const QString &nome, const QByteArray &testo)
    {
        const QString f = modelli.filePath(QStringLiteral("Archiviazione/FileStore/") + nome);
        Scrivi(f, testo);
        return f;
    }
    // The query finds the row by the document's id, so id 1 gives number 101. Names in square
    // brackets are replaced with field values. Under [Chiavi] the right side is a field name,
    // unless it starts with %, which marks fixed text: FISSO=%Vendite yields FISSO=Vendite.
    // [Chiavi.NC] serves documents whose SubTipo is NC.
    static QByteArray CfgDDTV(const char *tipo = "00")
    {
        return QByteArray("[Dati]\nSelect=SELECT Numero, Data, Cliente FROM Documenti WHERE Id = :Chiave\n"
                          "Titolo=DDT [Numero] del [Data]\nNomeFile=DDT_[Numero]_[Cliente].pdf\nTipoDocumento=") +
               tipo + "\n[Chiavi]\nNUMERO=Numero\nCLIENTE=Cliente\nFISSO=%Vendite\n[Chiavi.NC]\nNC=%Nota\n";
    }
    // Builds a manager without connecting it; the connection comes with CheckInitFSEngine. The
    // default port 0 is for a test that sets its own parameters event before that call.
    std::unique_ptr<TFStoreManager> Gestore(quint16 porta = 0)
    {
        auto m = std::make_unique<TFStoreManager>(&db);
        // The port is captured by value, because the event runs long after this function has
        // returned.
        m->XArcGetFStoreParameters = [porta](TFStoreParameters &p) {
            p.NomeServer = QStringLiteral("127.0.0.1");
            p.Port = porta;
            p.FlCompressione = true;
        };
        // Accepts DDTV in upper or lower case and refuses other names, which gives the tests a
        // type that has a configuration file but no valid parameters.
        m->XArcGetParametriArchDoc = [](const QString &cfg, QString &tipo, QString &) {
            tipo = QStringLiteral("00");
            return cfg.compare(QLatin1String("DDTV"), Qt::CaseInsensitive) == 0;
        };
        // Plain joining makes the result predictable: type 00 and id 1 give BC001.
        m->XArcGetBarcode = [](const QString &t, const QString &id) -> QString { return QStringLiteral("BC") + t + id; };
        return m;
    }
};

} // namespace

TEST_F(Archiviazione, DocumentiDelLotto)
{
    TXStampaArchDoc b;
    // A blank sub-document is stored as "0". AddDocumento returns the index of the new item, so
    // the first call gives 0 and the second 1.
    EXPECT_EQ(b.AddDocumento(QStringLiteral("abc"), QStringLiteral("  "), 3), 0);
    EXPECT_EQ(b.AddDocumento(QStringLiteral("abc"), QStringLiteral("2"), 4), 1);
    EXPECT_EQ(b.GetDocByIndex(0)->IdSubDoc, QStringLiteral("0"));
    // The first document starts on page 3 and the next on page 4, so the first ends on page 3.
    EXPECT_EQ(b.GetDocByIndex(0)->PaginaFine, 3);
    // The search ignores the case of the id, and an empty sub-document finds the one stored as
    // "0". Without a match on both parts the answer is -1.
    EXPECT_EQ(b.FindDocumento(QStringLiteral("ABC"), QString()), 0);
    EXPECT_EQ(b.FindDocumento(QStringLiteral("Abc"), QStringLiteral("2")), 1);
    EXPECT_EQ(b.FindDocumento(QStringLiteral("abc"), QStringLiteral("3")), -1);
    EXPECT_TRUE(b.BaseNomeTmp().startsWith(QStringLiteral("TA")));
    EXPECT_EQ(b.BaseNomeTmp().size(), 14);
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
}

TEST_F(Archiviazione, ConfigurazioneCercataSenzaMaiuscole)
{
    TXStampaArchDoc b;
    b.SetTipoDocumento(QStringLiteral("DDTV"));
    // The type alone checks nothing; switching on does.
    const QString atteso = QStringLiteral("File di configurazione non esistente per il tipo di documento: \n\n") +
                           modelli.path() + QStringLiteral("/Archiviazione/FileStore/DDTV.cfg");
    // The message names the standard path, with the type spelled as it was set, even though the
    // custom folder is searched too.
    EXPECT_EQ(MessaggioDiStore([&] { b.SetAttivo(true); }), atteso);
    // The name on disk differs in case from the type. The file must still be found, and
    // NomeFileCfg must give the name as it is on disk, not one rebuilt from the type.
    const QString standard = Cfg(QStringLiteral("ddtv.CFG"), CfgDDTV());
    b.VerificaConfigurazione();
    EXPECT_EQ(b.NomeFileCfg(), standard);
    // The customisation folder's comes first.
    const QString proprio = modelli.filePath(QStringLiteral("custom/Archiviazione/Ddtv.cfg"));
    Scrivi(proprio, CfgDDTV());
    b.VerificaConfigurazione();
    EXPECT_EQ(b.NomeFileCfg(), proprio);
    // The configuration is in place at this point, so the error can come from the missing
    // archiving function alone.
    FunzioneArchiviazioneDocumenti() = nullptr;
    EXPECT_EQ(MessaggioDiStore([&] { b.VerificaConfigurazione(); }),
              QStringLiteral("Funzione di archiviazione documenti non definita."));
}

TEST_F(Archiviazione, PreparazioneDelFileStore)
{
    Cfg(QStringLiteral("DDTV.cfg"), CfgDDTV());
    // No server is started and no connection parameters are set: preparing a batch works on the
    // configuration, the database and the PDF folder, without an engine.
    TFStoreManager m(&db);
    m.XArcGetBarcode = [](const QString &t, const QString &id) -> QString { return QStringLiteral("BC") + t + id; };
    TXStampaArchDoc b;
    b.SetTipoDocumento(QStringLiteral("DDTV"));
    b.SetAttivo(true);
    QTemporaryDir pdf;
    b.SetPathPDF(pdf.path() + QLatin1Char('/'));
    b.AddDocumento(QStringLiteral("1"), QString(), 1);
    b.AddDocumento(QStringLiteral("3"), QString(), 2);
    b.AddDocumento(QStringLiteral("9"), QString(), 3);  // no row
    // The sub-type swaps the key section. This document gets NC=Nota and none of the NUMERO,
    // CLIENTE and FISSO lines.
    b.GetDocByIndex(1)->SubTipo = QStringLiteral("NC");
    // A title already given wins over the template in the configuration.
    b.GetDocByIndex(2)->Titolo = QStringLiteral("Titolo dato");
    b.GetDocByIndex(0)->ValoriCustom.Add(QStringLiteral("EXTRA=1"));
    // Files cut under temporary names are moved to the configured ones.
    for (int i = 0; i < 3; ++i) {
        // Uses the naming that cutting an archive produces: the batch's base name, a dash and the
        // position counted from 1. Each file holds its index, so its content can be recognised
        // after the move.
        b.GetDocByIndex(i)->NomeFileTmp = b.BaseNomeTmp() + QStringLiteral("-%1").arg(i + 1);
        Scrivi(b.PathPDF() + b.GetDocByIndex(i)->NomeFileTmp, QByteArray::number(i));
    }
    // A leftover file already has the final name of the first document. The move must replace it;
    // reading "0" instead of "vecchio" further down proves that it did.
    Scrivi(b.PathPDF() + QStringLiteral("DDT_101_Rossi.pdf"), "vecchio");
    m.PreparaDocumenti(&b, false);

    const TXStampaArchDocItem &a = *b.GetDocByIndex(0);
    EXPECT_EQ(a.Titolo, QStringLiteral("DDT 101 del 05/03/2026"));
    EXPECT_EQ(a.NomeFile, QStringLiteral("DDT_101_Rossi.pdf"));
    // The order is part of the check: the configured keys first, then the identifying line made of
    // company, type and id, and last the custom values of the document.
    EXPECT_EQ(a.Valori.Lista(), (QStringList{QStringLiteral("NUMERO=101"), QStringLiteral("CLIENTE=Rossi"),
                                             QStringLiteral("FISSO=Vendite"), QStringLiteral("FS_IdDocumento=001.DDTV.1"),
                                             QStringLiteral("EXTRA=1")}));
    EXPECT_TRUE(a.InfoGestore.IsEmpty());
    const TXStampaArchDocItem &c = *b.GetDocByIndex(1);
    // The NULL date leaves nothing in place of [Data], but the blank before it stays.
    EXPECT_EQ(c.Titolo, QStringLiteral("DDT 103 del "));
    // A value with a slash stays a name inside the folder.
    EXPECT_EQ(c.NomeFile, QStringLiteral("DDT_103_A_B.pdf"));
    EXPECT_EQ(c.Valori.Lista(), (QStringList{QStringLiteral("NC=Nota"), QStringLiteral("FS_IdDocumento=001.DDTV.3")}));
    const TXStampaArchDocItem &n = *b.GetDocByIndex(2);
    EXPECT_EQ(n.Titolo, QStringLiteral("Titolo dato"));
    // With no row the placeholders become empty and the fixed parts remain, so
    // DDT_[Numero]_[Cliente].pdf turns into DDT__.pdf.
    EXPECT_EQ(n.NomeFile, QStringLiteral("DDT__.pdf"));
    // Keys tied to fields are still listed, with empty values, while the fixed text and the
    // identifying line do not depend on the row.
    EXPECT_EQ(n.Valori.Lista(), (QStringList{QStringLiteral("NUMERO="), QStringLiteral("CLIENTE="),
                                             QStringLiteral("FISSO=Vendite"), QStringLiteral("FS_IdDocumento=001.DDTV.9")}));
    QDir d(b.PathPDF());
    // Three files for three documents: no temporary name is left behind and no subfolder swallowed
    // the name with the slash.
    EXPECT_EQ(d.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("DDT_101_Rossi.pdf"), QStringLiteral("DDT_103_A_B.pdf"), QStringLiteral("DDT__.pdf")}));
    QFile f(b.PathPDF() + QStringLiteral("DDT_101_Rossi.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0"));

    // With the barcode: no file name, the barcode's line.
    m.PreparaDocumenti(&b, true);
    // The same batch is prepared again, and the name set by the first run must be gone. The
    // barcode comes from the event, which joins BC, type 00 and id 1.
    EXPECT_EQ(b.GetDocByIndex(0)->NomeFile, QString());
    EXPECT_EQ(b.GetDocByIndex(0)->Valori.Values(QStringLiteral("FS_IdBarcode")), QStringLiteral("BC001"));
}

TEST_F(Archiviazione, ConfigurazioniNonValide)
{
    struct Caso {
        const char *Testo;
        // True when preparing must stop with the message about TipoDocumento, false when it must
        // go through.
        bool TipoNonValido;
    };
    // The cases fit a type of two digits: "3" is too short, while "-1" and "1a" have two
    // characters but not two digits. Blanks around the value do not count, so " 07 " passes. An
    // empty file and one without sections have no type to read.
    const Caso casi[] = {{"", true},
                         {"[Dati]\nTipoDocumento=3\n", true},
                         {"[Dati]\nTipoDocumento=-1\n", true},
                         {"[Dati]\nTipoDocumento=1a\n", true},
                         {"[Dati]\nTipoDocumento= 07 \n", false},
                         {"solo testo senza sezioni", true}};
    TFStoreManager m(&db);
    for (const Caso &c : casi) {
        // Each round rewrites the same file, and a new batch is made for it, so nothing read in
        // the previous round is carried over.
        const QString file = Cfg(QStringLiteral("DDTV.cfg"), QByteArray(c.Testo));
        TXStampaArchDoc b;
        b.SetTipoDocumento(QStringLiteral("DDTV"));
        // Switching on succeeds even with a bad configuration, since it is enough that the file
        // exists. The content is judged later, by PreparaDocumenti, and an error raised here would
        // fail the test.
        b.SetAttivo(true);
        b.SetPathPDF(modelli.path() + QLatin1Char('/'));
        b.AddDocumento(QStringLiteral("1"), QString(), 1);
        const QString errore = MessaggioDiStore([&] { m.PreparaDocumenti(&b, false); });
        EXPECT_EQ(errore, c.TipoNonValido ? QStringLiteral("TipoDocumento non valido nel file di configurazione ") + file +
                                                QLatin1Char('!')
                                          : QString())
            << c.Testo;
        if (!c.TipoNonValido) {
            // Without a template or keys the document keeps its cut name and only its identifying line.
            EXPECT_EQ(b.GetDocByIndex(0)->Valori.Lista(), QStringList{QStringLiteral("FS_IdDocumento=001.DDTV.1")});
            EXPECT_EQ(b.GetDocByIndex(0)->Titolo, QString());
        }
    }
}

namespace
{

// An archive of `pagine` pages, each saying its number.
QString ArchivioPagine(const QString &cartella, int pagine)
{
    TDocumentoReport doc;
    doc.NomeDocumento = QStringLiteral("prova");
    // The document gives the page in millimetres, while the page itself is 595 by 842 points: the
    // same A4 sheet, as 210 / 25.4 * 72 is about 595.
    doc.DimensionePagina = QSizeF(210, 297);
    for (int i = 1; i <= pagine; ++i) {
        TPaginaReport p;
        p.Dimensione = QSizeF(595, 842);
        QPainter pt(&p.Disegno);
        pt.setFont(FontReport(QStringLiteral("Arial 12")));
        pt.drawText(QPointF(MmInUnita(20), MmInUnita(20)), QStringLiteral("Pagina%1").arg(i));
        // Painting must be ended before the page is appended, because the list takes a copy and
        // the drawing has to be complete by then.
        pt.end();
        // The text is listed apart from the drawing as well, with its rectangle and font, so the
        // page holds it in both forms.
        p.Testi << TTestoPagina{QRectF(50, 50, 200, 20), QStringLiteral("Arial 12"), 0, QStringLiteral("Pagina%1").arg(i)};
        doc.Pagine << p;
    }
    const QString raf = cartella + QStringLiteral("/lavoro.raf");
    ScriviArchivio(doc, raf);
    return raf;
}

// Needs the pdftotext program on the path; the dash sends the text to standard output. Line ends
// and page breaks shrink to single blanks, so three pages read "Pagina2 Pagina3 Pagina4". If the
// program cannot start the result is empty, which also satisfies checks that a text is absent.
QString TestoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Gives a test a login database with one export device, for as long as the object lives. The tests
// declare it before they print or cut anything.
struct DispositiviPdf {
    QTemporaryDir dir;
    TXDatabase login;
    DispositiviPdf()
    {
        login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(dir, login);
        login.ExecuteDirect(QStringLiteral("INSERT INTO ExportDevices VALUES (0, 'Quillon4.dll', 'Quillon4.dll', "
                                           "'Quillon4.dll', 'Quillon4.dll', 'Quillon4.dll')"));
        // Drops a device list left by an earlier test, so that the next one is built while this
        // login database is there.
        TXPrintDevices::Distruggi();
    }
    // Runs before the members are destroyed, so the device list goes while the login database and
    // its folder still exist.
    ~DispositiviPdf() { TXPrintDevices::Distruggi(); }
};

} // namespace

TEST_F(Archiviazione, UnArchivioTagliatoInUnPdfPerDocumento)
{
    DispositiviPdf dispositivi;
    Cfg(QStringLiteral("DDTV.cfg"), CfgDDTV());
    QTemporaryDir lavoro;
    const QString raf = ArchivioPagine(lavoro.path(), 5);
    // Spreads three documents over the five pages: page 1, pages 2 to 4 and page 5. The first two
    // have no file name and are cut under temporary ones; the third is written straight to the
    // name it was given.
    const auto lotto = [&](TXStampaArchDoc &b) {
        b.SetTipoDocumento(QStringLiteral("DDTV"));
        b.SetAttivo(true);
        b.SetPathPDF(lavoro.path() + QStringLiteral("/pdf/"));
        QDir().mkpath(b.PathPDF());
        b.AddDocumento(QStringLiteral("1"), QString(), 1);
        // The end page is set by hand here, so the document covers three pages.
        b.GetDocByIndex(b.AddDocumento(QStringLiteral("2"), QString(), 2))->PaginaFine = 4;
        b.AddDocumento(QStringLiteral("3"), QString(), 5);
        b.GetDocByIndex(2)->NomeFile = QStringLiteral("terzo.pdf");
    };
    TXStampaArchDoc b;
    lotto(b);
    b.EseguiArchiviazione(raf);
    // One call for the whole batch, not one for each document.
    EXPECT_EQ(Chiamate, QStringList{QStringLiteral("3")});
    const QString base = b.PathPDF() + b.BaseNomeTmp();
    EXPECT_EQ(b.GetDocByIndex(0)->NomeFileTmp, b.BaseNomeTmp() + QStringLiteral("-1"));
    EXPECT_EQ(b.GetDocByIndex(1)->NomeFileTmp, b.BaseNomeTmp() + QStringLiteral("-2"));
    EXPECT_EQ(TestoPdf(base + QStringLiteral("-1")), QStringLiteral("Pagina1"));
    EXPECT_EQ(TestoPdf(base + QStringLiteral("-2")), QStringLiteral("Pagina2 Pagina3 Pagina4"));
    EXPECT_EQ(TestoPdf(b.PathPDF() + QStringLiteral("terzo.pdf")), QStringLiteral("Pagina5"));
    EXPECT_TRUE(ui.Domande.isEmpty());
    EXPECT_TRUE(ui.Messaggi.isEmpty());

    // Again: "No" to overwriting abandons the run, nothing archived and nothing rewritten.
    Chiamate.clear();
    TXStampaArchDoc b2;
    lotto(b2);
    // The first document now aims at the file left by the first run. Were it written, the file
    // would read Pagina1 instead of Pagina5, and that is how the later check would notice.
    b2.GetDocByIndex(0)->NomeFile = QStringLiteral("terzo.pdf");
    ui.Rispondi(TRispostaUi::No);
    b2.EseguiArchiviazione(raf);
    EXPECT_TRUE(Chiamate.isEmpty());
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("File già esistente: ") + b2.PathPDF() +
                                       QStringLiteral("terzo.pdf\n\nSovrascrivo?"));
    EXPECT_EQ(TestoPdf(b.PathPDF() + QStringLiteral("terzo.pdf")), QStringLiteral("Pagina5"));
    // "Yes" is asked once for the whole run.
    ui.Domande.clear();
    TXStampaArchDoc b3;
    lotto(b3);
    b3.GetDocByIndex(0)->NomeFile = QStringLiteral("terzo.pdf");
    // All three documents now share one existing name, so each would have reason to ask. One
    // scripted answer and one recorded question show that the "Yes" holds for the rest of the run.
    b3.GetDocByIndex(1)->NomeFile = QStringLiteral("terzo.pdf");
    ui.Rispondi(TRispostaUi::Si);
    b3.EseguiArchiviazione(raf);
    EXPECT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(Chiamate, QStringList{QStringLiteral("3")});
}

// ---------------------------------------------------------------- against the server

TEST_F(Archiviazione, IlMotoreRifattoQuandoCambiaLaPortaSvuotaLaCartellaDiVista)
{
    ServerFileStoreVero s1, s2;
    quint16 porta = s1.Porta;
    auto m = Gestore();
    // The port is captured by reference, so changing the variable is enough to send the next
    // CheckInitFSEngine elsewhere. This replaces the event before the first connection, so port 0
    // is never tried.
    m->XArcGetFStoreParameters = [&](TFStoreParameters &p) {
        p.NomeServer = QStringLiteral("127.0.0.1");
        p.Port = porta;
    };
    m->CheckInitFSEngine();
    TXFileStoreEngine *primo = FSEngine();
    ASSERT_NE(primo, nullptr);
    EXPECT_EQ(primo->ActivePort(), s1.Porta);
    const QString vista = m->ViewTmpPath();
    EXPECT_TRUE(vista.endsWith(QStringLiteral("/FileStoreTmp/")) || vista.contains(QStringLiteral("/FileStoreTmp/")));
    // A marker in the view folder: it must survive a check with unchanged parameters and vanish
    // when the engine is rebuilt.
    Scrivi(vista + QStringLiteral("aperto.txt"), "x");
    m->CheckInitFSEngine();
    EXPECT_EQ(FSEngine(), primo);
    EXPECT_TRUE(QFileInfo::exists(vista + QStringLiteral("aperto.txt")));
    porta = s2.Porta;
    m->CheckInitFSEngine();
    ASSERT_NE(FSEngine(), nullptr);
    // The new engine is told by its port. Comparing it with the old pointer would prove little, as
    // a new object can be placed at the same address.
    EXPECT_EQ(FSEngine()->ActivePort(), s2.Porta);
    EXPECT_FALSE(QFileInfo::exists(vista + QStringLiteral("aperto.txt")));
    // A server that is down: the error, and no engine left to be used half-connected.
    porta = 1;
    EXPECT_FALSE(MessaggioDiStore([&] { m->CheckInitFSEngine(); }).isEmpty());
    EXPECT_EQ(FSEngine(), nullptr);
    // Without the parameters event.
    TFStoreManager senza(&db);
    EXPECT_EQ(MessaggioDiStore([&] { senza.CheckInitFSEngine(); }),
              QStringLiteral("Proprietà XArcGetFStoreParameters non impostata in Manager archiviazione"));
}

// A store that stops: the next command finds the connection closed and asks again; while the store
// does not answer, every command raises the same message with its address and reason and the state
// is told once; when it answers again (restarted on its port) the commands work and the state clears.
TEST_F(Archiviazione, ArchivioNonRaggiungibileFinoAQuandoRisponde)
{
    ServerFileStoreVero server;
    // Kept because the restart must use the same port: the manager's parameters do not change
    // during the test.
    const quint16 porta = server.Porta;
    auto m = Gestore(porta);
    QStringList avvisi;
    AvvisoArchivioNonRaggiungibile() = [&avvisi](const QString &a) { avvisi << a; };
    m->CheckInitFSEngine();
    EXPECT_TRUE(ArchivioNonRaggiungibile().isEmpty());
    server.Ferma();
    const QString atteso = QStringLiteral("Archivio documenti non raggiungibile (127.0.0.1:%1): ").arg(porta);
    QString primo, secondo;
    // Caught by type here, since MessaggioDiStore would accept any EXError. A different exception
    // escapes and fails the test.
    try {
        m->CheckInitFSEngine();
        ADD_FAILURE() << "nessun errore";
    } catch (const EArchivioNonRaggiungibile &e) {
        primo = e.Message();
    }
    // Just the start is compared, because the reason after the address comes from the failed
    // connection and may differ between systems.
    EXPECT_TRUE(primo.startsWith(atteso)) << primo.toStdString();
    EXPECT_EQ(FSEngine(), nullptr);
    secondo = MessaggioDiStore([&] { m->CheckInitFSEngine(); });
    EXPECT_EQ(secondo, primo);
    EXPECT_EQ(ArchivioNonRaggiungibile(), primo);
    // Two failures but one notice: the notifier follows changes of state, not single errors. The
    // first successful connection told nothing either.
    EXPECT_EQ(avvisi, QStringList{primo});
    // The commands of the manager say it as theirs.
    int trovati = -1;
    // Unlike CheckInitFSEngine, this command does not let the error out: it shows it with its own
    // heading and returns xsErrore.
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("1"), QString(), trovati), xsErrore);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Errore in controllo documento archiviato: ") + primo);

    ASSERT_TRUE(server.Avvia(porta));
    m->CheckInitFSEngine();
    ASSERT_NE(FSEngine(), nullptr);
    EXPECT_FALSE(FSEngine()->CheckDocumento(QStringLiteral("001"), QStringLiteral("DDTV"), QStringLiteral("1"), 0));
    EXPECT_TRUE(ArchivioNonRaggiungibile().isEmpty());
    // The return to normal is told with an empty text, so the list holds the failure and then its
    // end.
    EXPECT_EQ(avvisi, (QStringList{primo, QString()}));
}

TEST_F(Archiviazione, UnLottoArchiviatoNelFileStore)
{
    ServerFileStoreVero server;
    Cfg(QStringLiteral("DDTV.cfg"), CfgDDTV());
    auto m = Gestore(server.Porta);
    m->CheckInitFSEngine();
    TXStampaArchDoc b;
    b.SetTipoDocumento(QStringLiteral("DDTV"));
    b.SetAttivo(true);
    QTemporaryDir pdf;
    b.SetPathPDF(pdf.path() + QLatin1Char('/'));
    for (const char *id : {"1", "2"}) {
        TXStampaArchDocItem &d = *b.GetDocByIndex(b.AddDocumento(QString::fromLatin1(id), QString(), 1));
        // The files are placed under temporary names, as cutting would leave them, so that
        // archiving also has to move them to their configured names.
        d.NomeFileTmp = b.BaseNomeTmp() + QLatin1Char('-') + QString::fromLatin1(id);
        Scrivi(b.PathPDF() + d.NomeFileTmp, QByteArray("%PDF documento ") + id);
    }
    // Starts at -1 so that the 0 below shows the count was really written.
    int trovati = -1;
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("1"), QString(), trovati), xsNonArchiviato);
    EXPECT_EQ(trovati, 0);
    // Prepares the batch, stores it and shows one message for the two documents together.
    m->ArchiviaDocumenti(&b);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Documenti archiviati correttamente"));
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("1"), QString(), trovati), xsArchiviato);
    EXPECT_EQ(trovati, 1);
    QBuffer doc;
    doc.open(QIODevice::ReadWrite);
    // The name returned is the one built from the template, not the temporary one, and the bytes
    // must match what was written for id 2.
    EXPECT_EQ(FSEngine()->GetDocumento(QStringLiteral("001"), QStringLiteral("DDTV"), QStringLiteral("2"), 0, &doc),
              QStringLiteral("DDT_102_Bianchi.pdf"));
    EXPECT_EQ(doc.data(), QByteArray("%PDF documento 2"));
    TXCustomClientDataSet elenco;
    FSEngine()->GetElencoDataSet(QStringLiteral("001"), QStringLiteral("DDTV"), QStringLiteral("1"), 7, &elenco);
    ASSERT_EQ(elenco.RecordCount(), 1);
    EXPECT_EQ(elenco.FieldByName(QStringLiteral("Titolo"))->AsString(), QStringLiteral("DDT 101 del 05/03/2026"));
    EXPECT_EQ(elenco.FieldByName(QStringLiteral("ArchiviatoDa"))->AsString(), QStringLiteral("Mario"));

    // Viewing writes the document in the view folder and opens it.
    EXPECT_TRUE(m->VisualizzaDocumento(QStringLiteral("DDTV"), QStringLiteral("2"), QString()));
    ASSERT_EQ(ui.FileAperti.size(), 1);
    EXPECT_EQ(ui.FileAperti[0], m->ViewTmpPath() + QStringLiteral("DDT_102_Bianchi.pdf"));
    // An unknown document: a warning, no file.
    ui.Messaggi.clear();
    // Document 2 is stored, but it has no attachment 5.
    m->VisualizzaAllegato(QStringLiteral("DDTV"), QStringLiteral("2"), 5);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi[0].testo.startsWith(QStringLiteral("Errore in visualizzazione documento: ")));

    // A type the archive does not know, and a file gone before it is stored.
    ui.Messaggi.clear();
    TXStampaArchDoc altro;
    Cfg(QStringLiteral("FATTURAV.cfg"), CfgDDTV());
    altro.SetTipoDocumento(QStringLiteral("FATTURAV"));
    // The configuration file exists, so switching on succeeds; the refusal has to come from
    // ArchiviaDocumenti.
    altro.SetAttivo(true);
    altro.SetPathPDF(b.PathPDF());
    altro.AddDocumento(QStringLiteral("1"), QString(), 1);
    EXPECT_EQ(MessaggioDiStore([&] { m->ArchiviaDocumenti(&altro); }),
              QStringLiteral("Configurazione non valida per il tipo documento <FATTURAV>"));
    TXStampaArchDoc sparito;
    sparito.SetTipoDocumento(QStringLiteral("DDTV"));
    sparito.SetAttivo(true);
    sparito.SetPathPDF(b.PathPDF());
    sparito.AddDocumento(QStringLiteral("3"), QString(), 1);
    // Row 3 exists and the name is given, so the missing file is what stops the run. The check on
    // the store then shows that no trace of document 3 was left there.
    sparito.GetDocByIndex(0)->NomeFile = QStringLiteral("mai_esistito.pdf");
    EXPECT_TRUE(MessaggioDiStore([&] { m->ArchiviaDocumenti(&sparito); }).contains(QStringLiteral("mai_esistito.pdf")));
    EXPECT_FALSE(FSEngine()->CheckDocumento(QStringLiteral("001"), QStringLiteral("DDTV"), QStringLiteral("3"), 0));
    // Archiving raised both errors to the caller and showed none of them itself.
    EXPECT_TRUE(ui.Messaggi.isEmpty());

    // The server gone: checking tells it and answers an error state.
    server.Processo.kill();
    // Waits for the process to end, so that the check below does not reach a server still closing
    // down.
    server.Processo.waitForFinished(5000);
    EXPECT_EQ(m->CheckDocumento(QStringLiteral("DDTV"), QStringLiteral("1"), QString(), trovati), xsErrore);
    ASSERT_FALSE(ui.Messaggi.isEmpty());
    EXPECT_TRUE(ui.Messaggi.last().testo.startsWith(QStringLiteral("Errore in controllo documento archiviato: ")));
}

TEST_F(Archiviazione, DaFileODaScanner)
{
    ServerFileStoreVero server;
    Cfg(QStringLiteral("DDTV.cfg"), CfgDDTV());
    auto m = Gestore(server.Porta);
    m->CheckInitFSEngine();
    int avvisi = 0;
    auto salvato = TFStoreManager::AvvisoFunzionalitaNonDisponibile();
    // The handler is static and refers to a local counter, so it must be put back before the test
    // ends. An ASSERT placed before that line could leave early and keep a dead reference in use.
    TFStoreManager::AvvisoFunzionalitaNonDisponibile() = [&] { ++avvisi; };
    // Deferred scanning is not offered: told, and nothing said archived.
    BARCConfig.FlTipoAcquisizione = 1;
    BARCConfig.FlScanDifferita = 1;
    EXPECT_FALSE(m->ArchiviaDocumentoDaScanner(QStringLiteral("DDTV"), QStringLiteral("1"), QString(), QString()));
    EXPECT_EQ(avvisi, 1);
    // No acquisition configured.
    BARCConfig.FlTipoAcquisizione = 0;
    EXPECT_FALSE(m->ArchiviaDocumentoDaScanner(QStringLiteral("DDTV"), QStringLiteral("1"), QString(), QString()));
    TFStoreManager::AvvisoFunzionalitaNonDisponibile() = salvato;
    // Asks the store directly: neither refused attempt may have left a document.
    EXPECT_FALSE(FSEngine()->CheckDocumento(QStringLiteral("001"), QStringLiteral("DDTV"), QStringLiteral("1"), 0));
    m->RunGestore(QString());
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Prestazione non disponibile."));
}

TEST_F(Archiviazione, AccessiAiDocumentiAllegati)
{
    db.ExecuteDirect(QStringLiteral("CREATE TABLE Accessi (IdUtente SMALLINT, Programma VARCHAR(15), "
                                    "TipoAccesso SMALLINT, Visibilita SMALLINT)"));
    struct Caso {
        const char *Righe;
        int Tipo, Visibilita;
    };
    // Type 3 with visibility 0 is the result when no row applies. Rows of user 0 hold for
    // everybody, but the user's own row wins: in the third case 1, 0 beats 2, 1. A row naming the
    // program wins over one with an empty program. Rows of user 8 or of program ALTRO are ignored.
    const Caso casi[] = {
        {"", 3, 0},
        {"(0, '*', 2, 1)", 2, 1},
        {"(0, '*', 2, 1), (7, 'BAFS', 1, 0)", 1, 0},
        {"(7, '', 0, 0), (7, 'BAFS0001D', 1, 0)", 1, 0},
        {"(8, '*', 0, 0), (0, 'ALTRO', 0, 0)", 3, 0},
        {"(0, '*', NULL, NULL)", 3, 0},  // a row of nulls opens nothing
    };
    for (const Caso &c : casi) {
        db.ExecuteDirect(QStringLiteral("DELETE FROM Accessi"));
        // Without rows the INSERT is skipped, since VALUES with nothing after it is not valid SQL.
        if (*c.Righe)
            db.ExecuteDirect(QStringLiteral("INSERT INTO Accessi VALUES ") + QString::fromUtf8(c.Righe));
        // Neither -1 is an expected result, so a value left unwritten would show up.
        int tipo = -1, visibilita = -1;
        LeggiAccessiAllegati(&db, 7, tipo, visibilita);
        EXPECT_EQ(tipo, c.Tipo) << c.Righe;
        EXPECT_EQ(visibilita, c.Visibilita) << c.Righe;
    }
    // Not a form of the family: read-only, no deletion, whatever the access.
    bool sola = false, elimina = true;
    // Both flags start opposite to what is expected, so the call must set each of them.
    DirittiAllegati(nullptr, 0, sola, elimina);
    EXPECT_TRUE(sola);
    EXPECT_FALSE(elimina);
}

TEST_F(Archiviazione, EtichettaConCodiceABarre)
{
    DispositiviPdf dispositivi;
    TXPrintDevices::Crea().Initialize();
    for (int tipo : {0, 1}) {
        SCOPED_TRACE(tipo);
        // Set before the label form is built; 0 stands for the linear code and 1 for the
        // two-dimensional one.
        BARCConfig.FlTipoBarcode = tipo;
        TfBarcodeReportBase m;
        EXPECT_EQ(m.ppReport()->TrovaComponente(QStringLiteral("Titolo"))->Testo, QStringLiteral("Etichette archiviazione"));
        // The pipeline is empty until InitForm adds the row for the label; printing takes its
        // values from there.
        EXPECT_EQ(m.ppJITPipeline.Conteggio(), 0);
        m.InitForm(QStringLiteral("2010000001233"), QStringLiteral("DDT 101 del 05/03/2026"), nullptr);
        EXPECT_EQ(m.ppJITPipeline.Conteggio(), 1);
        EXPECT_EQ(m.ppJITPipeline.Valore(QStringLiteral("Altro")).toString(), QString());
        EXPECT_EQ(m.ppBarcode->Visible, tipo == 0);
        EXPECT_EQ(m.ppBarcode2D->Visible, tipo == 1);
        TGeneratoreReport g(*m.ppReport());
        g.AggiungiPipeline(&m.ppJITPipeline);
        const QString pdf = dispositivi.dir.filePath(QStringLiteral("etichetta%1.pdf").arg(tipo));
        ASSERT_TRUE(TXPrintDevices::Istanza()->Print(g, pdf, etPDF, 0, 0));
        const QString testo = TestoPdf(pdf);
        EXPECT_TRUE(testo.contains(QStringLiteral("DDT 101 del 05/03/2026"))) << testo.toStdString();
        // The linear code prints its digits under the bars; the QR code none; no page header or footer.
        EXPECT_EQ(testo.contains(QStringLiteral("010000")), tipo == 0) << testo.toStdString();
        EXPECT_FALSE(testo.contains(QStringLiteral("Etichette archiviazione")));
        EXPECT_FALSE(testo.contains(QStringLiteral("Pagina")));
        // For looking at: KP7_ETICHETTE_PNG names a folder the pages are drawn into.
        const QString cartella = qEnvironmentVariable("KP7_ETICHETTE_PNG");
        if (!cartella.isEmpty())
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                                           pdf, cartella + QStringLiteral("/etichetta%1").arg(tipo)});
    }
}
