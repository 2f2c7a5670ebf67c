// The print-devices registry over the login database, and the exports of the sample report through
// the program's own export library.

#include "esempio_report.h"
#include "login_prova.h"
#include "sanitizzatori.h"
#include "ui_scriptata.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/output/esportazione_quillon.h"
#include "reports/output/esportazione_report.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {
const QString Libreria = QStringLiteral("Quillon4.dll");

// Runs f and gives the message of the EXError it raises, or an empty string when it raises none:
// comparing with QString() therefore checks for success. Exceptions of other types are not caught
// and fail the test.
QString MessaggioDi(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// A login database named "DBLogon" and an empty registry, put back empty at the end.
class DispositiviStampa : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TXDatabase login;
    UiScriptata ui;

    void SetUp() override
    {
        login.SetDatabaseName(QStringLiteral("DBLogon"));
        ApriLoginProva(dir, login);
        TXPrintDevices::Distruggi();
    }
    void TearDown() override { TXPrintDevices::Distruggi(); }

    // Writes the row with key 0, one library name for each kind in the order PDF, Excel, Word,
    // HTML, TXT. The INSERT names no columns, so the list needs its five entries. A null QString
    // becomes SQL NULL while an empty one becomes '', which lets a test try both ways of having no
    // library.
    void RigaZero(const QStringList &librerie)
    {
        QStringList valori;
        for (const QString &l : librerie)
            valori << (l.isNull() ? QStringLiteral("NULL") : QuotedStr(l));
        login.ExecuteDirect(QStringLiteral("INSERT INTO ExportDevices VALUES (0, %1)").arg(valori.join(QLatin1Char(','))));
    }
    // Call it after RigaZero: Initialize reads the row, and a second call on the same registry
    // does not read it again.
    TXPrintDevices &Inizializzato()
    {
        TXPrintDevices &d = TXPrintDevices::Crea();
        d.Initialize();
        return d;
    }
};

TEST_F(DispositiviStampa, RigaZeroELibrerie)
{
    struct Caso {
        const char *nome;
        QStringList riga;  // empty: no row 0
        QList<TXRbExportType> tipi;
        // Counts distinct names, not kinds. Letter case makes no difference but a path does: in
        // the third case "Quillon4.dll" and "QUILLON4.DLL" are one library and the name with its
        // folder is another, 2 libraries for 3 kinds.
        int librerie;
        QString errore;
    };
    const QString erroreInit = QStringLiteral("Errore durante l'inizializzazione del \"Print Devices\":\r\r");
    // In the last case the wrong name stands at Word and stops the reading there: HTML and TXT
    // stay out although their names are good, and PDF and Excel remain usable.
    const QList<Caso> casi = {
        {"no row 0", {}, {}, 0, {}},
        {"one name for the five kinds", {Libreria, Libreria, Libreria, Libreria, Libreria}, {etPDF, etExcel, etWord, etHTML, etTXT}, 1, {}},
        {"the same name in two cases, empty and null names",
         {Libreria, QStringLiteral("QUILLON4.DLL"), QString(""), QStringLiteral("C:\\Suite\\quillon4.DLL"), QString()},
         {etPDF, etExcel, etHTML},
         2,
         {}},
        {"a wrong name: the kinds before it stay",
         {Libreria, QStringLiteral("quillon4.dll"), QStringLiteral("Altro.dll"), Libreria, Libreria},
         {etPDF, etExcel},
         1,
         erroreInit + QStringLiteral("Libreria \"Altro.dll\" non valida o non trovata.")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        login.ExecuteDirect(QStringLiteral("DELETE FROM ExportDevices"));
        // The registry remembers that it was initialized, even when that failed; without a new one
        // the next case would never read its own row.
        TXPrintDevices::Distruggi();
        if (!c.riga.isEmpty())
            RigaZero(c.riga);
        TXPrintDevices &d = TXPrintDevices::Crea();
        EXPECT_EQ(MessaggioDi([&] { d.Initialize(); }), c.errore);
        // Set before the work: a second call does not try again.
        EXPECT_EQ(MessaggioDi([&] { d.Initialize(); }), QString());
        EXPECT_EQ(d.DevicesCount(), c.tipi.size());
        EXPECT_EQ(d.Librerie().Count(), c.librerie);
        for (int t = etPDF; t <= etTXT; ++t)
            EXPECT_EQ(d.GetActive(TXRbExportType(t)), c.tipi.contains(TXRbExportType(t))) << t;
        // Comparing the lists checks the order of registration too, which GetActive cannot show.
        QList<TXRbExportType> registrati;
        for (const TXPrintDevice &p : d.Devices())
            registrati << p.DeviceType;
        EXPECT_EQ(registrati, c.tipi);
    }
}

TEST_F(DispositiviStampa, PrimaDellInizializzazioneESenzaDevice)
{
    TXPrintDevices &d = TXPrintDevices::Crea();
    const QString nonInizializzato = QStringLiteral("Il \"Print Devices\" non è stato inizializzato");
    // Crea alone is not enough: until Initialize has run, the queries and Print raise an error
    // instead of answering "no device".
    EXPECT_EQ(MessaggioDi([&] { d.GetActive(etPDF); }), nonInizializzato);
    EXPECT_EQ(MessaggioDi([&] { d.DevicesCount(); }), nonInizializzato);
    EXPECT_EQ(MessaggioDi([&] { d.Print(QStringLiteral("a.raf"), QStringLiteral("a.pdf"), etPDF, false, 0, 0); }),
              nonInizializzato);

    // Excel alone has a library, so the registry is initialized but lacks its first and last
    // kinds. Asking for one of them raises an error, unlike a failed export, which shows a message
    // and returns false.
    RigaZero({QString(), Libreria, QString(), QString(), QString()});
    d.Initialize();
    EXPECT_EQ(MessaggioDi([&] { d.Print(QStringLiteral("a.raf"), QStringLiteral("a.pdf"), etPDF, false, 0, 0); }),
              QStringLiteral("Il device indicato \"etPDF\" non è stato trovato nel \"Print Devices\"."));
    EXPECT_EQ(MessaggioDi([&] { d.Print(QStringLiteral("a.raf"), QStringLiteral("a.txt"), etTXT, false, 0, 0); }),
              QStringLiteral("Il device indicato \"etTXT\" non è stato trovato nel \"Print Devices\"."));
}

TEST(EsportazioneQuillon, NomiDellaLibreriaEInterfaccia)
{
    // The last part of the path counts, after either kind of slash, without its extension and in
    // any letter case.
    for (const char *s : {"Quillon4.dll", "quillon4", "QUILLON4.DLL", "C:\\Programmi\\Suite\\Quillon4.dll", "/opt/q/Quillon4.so"})
        EXPECT_TRUE(LibreriaQuillon(QString::fromLatin1(s))) << s;
    // The whole base name has to match, so "Quillon4x" is refused, and a folder named Quillon4
    // does not make another library good.
    for (const char *s : {"", "Quillon3.dll", "Quillon4x.dll", "Quillon4\\Altro.dll"})
        EXPECT_FALSE(LibreriaQuillon(QString::fromLatin1(s))) << s;
    EXPECT_EQ(MessaggioDi([] { TXRbExportCaller c(QStringLiteral("rbexp.dll")); }),
              QStringLiteral("Libreria \"rbexp.dll\" non valida o non trovata."));

    // Texts longer than the buffer come back cut, never past it.
    TXRbExportCaller c(Libreria);
    // Longer than the buffer on purpose. One place of the capacity is not available to the text,
    // hence the - 1 in the expected length.
    const QString lungo(3000, QLatin1Char('x'));
    c.SetOutputFileName(lungo);
    EXPECT_EQ(c.OutputFileName(), lungo.left(CapacitaTestoEsportazione - 1));
    // The process number keeps the name from meeting a file that happens to exist.
    c.SetRafFileName(QStringLiteral("/tmp/non-esiste-%1.raf").arg(QCoreApplication::applicationPid()));
    c.SetOutputFileName(QStringLiteral("/tmp/x.pdf"));
    // Execute raises the error and also keeps the same text in LastError.
    const QString errore = MessaggioDi([&] { c.Execute(); });
    EXPECT_TRUE(errore.startsWith(QStringLiteral("La stampa '/tmp/non-esiste-"))) << qPrintable(errore);
    EXPECT_EQ(c.LastError(), errore);
}

TEST(EsportazioneQuillon, IntervalliDiPagine)
{
    struct Caso {
        int da, a, pagine;
        int primo, ultimo;  // 0-based; -1 when refused
    };
    // Pages are asked for from 1, and zero or less leaves that end open: 4..0 of 5 gives indexes 3
    // to 4. Ends past the document are brought back to its last page, so 2..99 gives 1 to 4 and
    // 7..9 gives 4 to 4. A reversed range such as 4..2, or a document without pages, is refused.
    const Caso casi[] = {
        {0, 0, 5, 0, 4},   {1, 5, 5, 0, 4},  {2, 3, 5, 1, 2}, {3, 3, 5, 2, 2}, {0, 2, 5, 0, 1},
        {4, 0, 5, 3, 4},   {2, 99, 5, 1, 4}, {7, 9, 5, 4, 4}, {-3, -1, 5, 0, 4}, {4, 2, 5, -1, -1},
        {0, 0, 0, -1, -1}, {1, 1, 1, 0, 0},
    };
    for (const Caso &c : casi) {
        int primo = -1, ultimo = -1;
        QString errore;
        const bool ok = IntervalloPagine(c.da, c.a, c.pagine, primo, ultimo, errore);
        SCOPED_TRACE(testing::Message() << c.da << ".." << c.a << " of " << c.pagine);
        // Refused cases carry -1, so the sign of the expected first page is also the expected
        // return value.
        EXPECT_EQ(ok, c.primo >= 0);
        if (ok) {
            EXPECT_EQ(primo, c.primo);
            EXPECT_EQ(ultimo, c.ultimo);
        } else {
            EXPECT_FALSE(errore.isEmpty());
        }
    }
}

// ---- the exports of the sample

QByteArray LeggiVoce(const QString &zip, const QString &voce)
{
    QuaZip archivio(zip);
    // QuaZipFile reads the archive's current entry, so the entry has to be selected before the
    // file is built. A missing archive or entry gives an empty array, which the caller has to
    // check.
    if (!archivio.open(QuaZip::mdUnzip) || !archivio.setCurrentFile(voce))
        return {};
    QuaZipFile f(&archivio);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// An unreadable file and an empty one both give an empty array; the tests tell them apart by the
// content they look for.
QByteArray Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The plain text of an RTF document, read as any reader would: groups of destinations skipped,
// \par and \tab as line feeds and tabs, \uN and escapes decoded.
QString TestoDaRtf(const QByteArray &rtf)
{
    QString testo;
    // One flag for each open group, with a first one for text outside the braces. A new group
    // takes its parent's flag, so whatever is nested in a skipped destination is skipped too, and
    // the closing brace brings the outer flag back.
    QList<bool> salta{false};
    int daSaltare = 0;
    for (qsizetype i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{') {
            salta << salta.last();
            ++i;
        } else if (c == '}') {
            salta.removeLast();
            ++i;
        } else if (c == '\\') {
            const char d = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            if (d == '\\' || d == '{' || d == '}') {
                if (!salta.last())
                    testo += QLatin1Char(d);
                i += 2;
                continue;
            }
            // A control word is letters, then an optional signed number, then at most one space
            // that belongs to the word and is not text. "\tx1440 Codice" gives the word "tx", the
            // number 1440, and reading goes on at the C.
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                ++j;
            const QByteArray parola = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && rtf[k] == '-')
                ++k;
            while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                ++k;
            const QByteArray numero = rtf.mid(j, k - j);
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            i = k;
            // Marks the group the word stands in, so its content is dropped up to the closing
            // brace.
            if (parola == "fonttbl" || parola == "info" || parola == "colortbl" || parola == "stylesheet")
                salta.last() = true;
            if (salta.last())
                continue;
            if (parola == "par")
                testo += QLatin1Char('\n');
            else if (parola == "tab")
                testo += QLatin1Char('\t');
            else if (parola == "u") {
                testo += QChar(char16_t(numero.toInt()));
                daSaltare = 1;
            }
        } else {
            // Line breaks in the file are only layout of the source, not text, and do not count as
            // the substitute character either.
            if (c != '\n' && c != '\r' && !salta.last()) {
                if (daSaltare > 0)
                    --daSaltare;
                else
                    testo += QLatin1Char(c);
            }
            ++i;
        }
    }
    return testo;
}

// Each text found after the one before.
void InOrdine(const QString &testo, const QStringList &attesi)
{
    qsizetype da = 0;
    for (const QString &a : attesi) {
        const qsizetype trovato = testo.indexOf(a, da);
        EXPECT_GE(trovato, 0) << "\"" << qPrintable(a) << "\" not found after " << da << " in:\n" << qPrintable(testo.left(3000));
        // The search moves on only after a hit, so one missing text does not make those after it
        // fail as well. A text listed twice has to occur twice.
        if (trovato >= 0)
            da = trovato + a.size();
    }
}

// A page of runs placed by hand: lines from runs whose middles meet, columns at ten an inch.
TEST(EsportazioneQuillon, RigheEColonneDelTesto)
{
    TDocumentoReport doc;
    doc.DimensionePagina = QSizeF(210, 297);
    TPaginaReport pg;
    pg.Dimensione = QSizeF(595, 842);
    // Adds a run with its rectangle in points. The runs below are deliberately out of reading
    // order: the exports must arrange them by position.
    const auto run = [&](QRectF r, const char *testo, int all = Qt::AlignLeft) {
        pg.Testi << TTestoPagina{r, QStringLiteral("Arial 10"), all, QString::fromUtf8(testo)};
    };
    run(QRectF(200, 100, 72, 12), "1.234,50", Qt::AlignRight);  // right edge 272 pt: ends at column 38
    run(QRectF(72, 100, 60, 12), "Codice");                      // column 10
    run(QRectF(144, 103, 40, 12), "Nome");                       // 3 pt lower, same line: column 20
    run(QRectF(150, 100, 40, 12), "XYZ");                        // would overlap "Nome": one space after it
    run(QRectF(0, 100, 40, 12), "");                             // empty: nothing
    run(QRectF(72, 140, 144, 12), "centro", Qt::AlignHCenter);   // 40 pt lower: two empty lines; centred on 20
    doc.Pagine << pg;

    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EsportaTesto(doc, 0, 0, b);
    // A column is 7.2 points wide. The right edge at 272 points is 37.8, rounded to 38, so the
    // eight characters of the amount start at column 30. The middle of "centro" is at 144 points,
    // column 20, so its six characters start at 17.
    EXPECT_EQ(b.data().toStdString(), std::string("\xEF\xBB\xBF          Codice    Nome XYZ  1.234,50\r\n\r\n\r\n"
                                   "                 centro\r\n"));

    QBuffer rtf;
    rtf.open(QIODevice::WriteOnly);
    EsportaRtf(doc, 0, 0, rtf);
    // Tab stops where each text is anchored, by its alignment (twips).
    EXPECT_TRUE(rtf.data().contains("\\tx1440\\tx2880\\tx3000\\tqr\\tx5440 ")) << rtf.data().constData();
    // There are 20 twips in a point: the middle of the run, 72 + 144 / 2 = 144 points, is 2880,
    // and the right edge above, 200 + 72 = 272 points, is 5440.
    EXPECT_TRUE(rtf.data().contains("\\tqc\\tx2880 ")) << rtf.data().constData();
    // Each text has a tab before it, the first of the line included, and the empty lines of the
    // text export have no counterpart here.
    EXPECT_EQ(TestoDaRtf(rtf.data()), QStringLiteral("\tCodice\tNome\tXYZ\t1.234,50\n\tcentro\n"));
}

// For InOrdine, so other texts may stand between these. "Pagina:" is listed twice because both
// pages have it: the second must come after client 30, on the last page.
const QStringList OrdineDiLettura = {
    QStringLiteral("Elenco dei clienti"),
    QStringLiteral("Ditta Prova S.r.l."),
    QStringLiteral("15/12/2026"),
    QStringLiteral("Città di Forlì n. 1 – 1.000 €"),
    QStringLiteral("Chiuso"),
    QStringLiteral("Città di Forlì n. 2 – 1.000 €"),
    QStringLiteral("Aperto"),
    QStringLiteral("Pagina:"),
    QStringLiteral("Città di Forlì n. 30 – 1.000 €"),
    QStringLiteral("Pagina:"),
};

// Registers the one library for the five kinds and writes the sample document once to an archive;
// the tests then export from that archive, as Print takes a file and not a document in memory.
class EsportazioniEsempio : public DispositiviStampa {
protected:
    Esempio e;
    QString raf;
    void SetUp() override
    {
        DispositiviStampa::SetUp();
        RigaZero({Libreria, Libreria, Libreria, Libreria, Libreria});
        Inizializzato();
        raf = dir.filePath(QStringLiteral("esempio.raf"));
        ScriviArchivio(e.doc, raf);
    }
    // Exports through the registry without opening the result; pages count from 1, and 0, 0 means
    // the whole report. Print shows its failures as messages, so any message recorded becomes a
    // test failure. The path comes back even then.
    QString Esporta(TXRbExportType tipo, const QString &nome, int da = 0, int a = 0)
    {
        const QString file = dir.filePath(nome);
        EXPECT_TRUE(TXPrintDevices::Istanza()->Print(raf, file, tipo, false, da, a));
        for (const MessaggioRegistrato &m : ui.Messaggi)
            ADD_FAILURE() << qPrintable(m.testo);
        return file;
    }
};

TEST_F(EsportazioniEsempio, PdfLettoDaPdftotext)
{
    const auto pdftotext = [](const QString &pdf) {
        QProcess pt;
        pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(pt.waitForFinished(30000));
        return QString::fromUtf8(pt.readAllStandardOutput());
    };
    const QString tutto = pdftotext(Esporta(etPDF, QStringLiteral("tutto.pdf")));
    // pdftotext closes each page with a form feed, so the count is the number of pages.
    EXPECT_EQ(tutto.count(QLatin1Char('\f')), 2);
    InOrdine(tutto, {QStringLiteral("Elenco dei clienti"), QStringLiteral("Città di Forlì n. 1 – 1.000 €"),
                     QStringLiteral("Pagina: 1"), QStringLiteral("Città di Forlì n. 30 – 1.000 €"),
                     QStringLiteral("Pagina: 2")});
    // The second page alone.
    const QString seconda = pdftotext(Esporta(etPDF, QStringLiteral("seconda.pdf"), 2, 2));
    EXPECT_EQ(seconda.count(QLatin1Char('\f')), 1);
    EXPECT_FALSE(seconda.contains(QStringLiteral("Elenco dei clienti")));
    // The page keeps its number from the report; exporting it alone does not start again from 1.
    EXPECT_TRUE(seconda.contains(QStringLiteral("Pagina: 2")));
}

TEST_F(EsportazioniEsempio, XlsxRilettoCellaPerCella)
{
    KP7_SENZA_XLSX_SOTTO_ASAN();
    const QString xml = QString::fromUtf8(LeggiVoce(Esporta(etExcel, QStringLiteral("esempio.xlsx")), "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(xml.isEmpty());
    // Cell reference -> text.
    QMap<QString, QString> celle;
    QMap<int, QStringList> righe;  // texts of a row, in column order
    // Takes column letters, row number and text from cells with inline strings; cells of other
    // types do not match and stay out of both maps.
    const QRegularExpression cella(R"x(<c r="([A-Z]+)(\d+)"[^>]*t="inlineStr"><is><t[^>]*>([^<]*)</t>)x");
    for (const QRegularExpressionMatch &m : cella.globalMatch(xml)) {
        QString t = m.captured(3);
        t.replace(QLatin1String("&amp;"), QLatin1String("&"));
        celle[m.captured(1) + m.captured(2)] = t;
        righe[m.captured(2).toInt()] << t;
    }
    EXPECT_EQ(celle.value(QStringLiteral("A1")), QStringLiteral("Elenco dei clienti"));
    EXPECT_EQ(righe.value(2), (QStringList{QStringLiteral("Ditta Prova S.r.l."), QStringLiteral("15/12/2026")}));
    // Every detail row in column A, its state in the same row and one column of its own.
    int dettagli = 0;
    QString colonnaStato;
    // The map is sorted by reference as text, A10 before A2, so rows are not visited in sheet
    // order. The checks below do not depend on it.
    for (auto it = celle.cbegin(); it != celle.cend(); ++it) {
        if (!it.value().startsWith(QStringLiteral("Città di Forlì n. ")))
            continue;
        ++dettagli;
        EXPECT_TRUE(it.key().startsWith(QLatin1Char('A'))) << qPrintable(it.key());
        const int riga = it.key().mid(1).toInt();
        // Description and state, nothing else; stopping here also keeps at(1) within the list.
        ASSERT_EQ(righe.value(riga).size(), 2) << riga;
        const QString stato = righe.value(riga).at(1);
        EXPECT_TRUE(stato == QStringLiteral("Aperto") || stato == QStringLiteral("Chiuso"));
        // The row's list holds texts without their columns, so the state's cell is looked up again
        // to learn its letters, "C" from "C12" for example.
        for (auto jt = celle.cbegin(); jt != celle.cend(); ++jt)
            if (jt.value() == stato && jt.key().mid(1).toInt() == riga) {
                const QString col = jt.key().left(jt.key().indexOf(QRegularExpression(QStringLiteral("\\d"))));
                // The first state found fixes the column, and the later ones are compared with it.
                if (colonnaStato.isEmpty())
                    colonnaStato = col;
                EXPECT_EQ(col, colonnaStato);
            }
    }
    EXPECT_EQ(dettagli, 30);
    // Both pages end up in the same sheet, so it holds the foot of each.
    EXPECT_EQ(celle.values().count(QStringLiteral("Pagina:")), 2);
}

TEST_F(EsportazioniEsempio, RtfHtmlETestoInOrdineDiLettura)
{
    const QString rtf = TestoDaRtf(Leggi(Esporta(etWord, QStringLiteral("esempio.rtf"))));
    InOrdine(rtf, OrdineDiLettura);
    // \pagebb is the paragraph property that starts a new page. It is looked for in the raw file,
    // since TestoDaRtf drops control words.
    EXPECT_TRUE(Leggi(dir.filePath(QStringLiteral("esempio.rtf"))).contains("\\pagebb"));

    // Qt's own HTML reader stands in for a browser: the check is on the text it shows, not on the
    // tags.
    QTextDocument html;
    html.setHtml(QString::fromUtf8(Leggi(Esporta(etHTML, QStringLiteral("esempio.htm")))));
    InOrdine(html.toPlainText(), OrdineDiLettura);

    const QByteArray txt = Leggi(Esporta(etTXT, QStringLiteral("esempio.txt")));
    ASSERT_TRUE(txt.startsWith("\xEF\xBB\xBF"));
    const QString testo = QString::fromUtf8(txt.mid(3));
    InOrdine(testo, OrdineDiLettura);
    // Here the form feed stands between pages and does not close the last one, so two pages give
    // exactly two pieces.
    const QStringList pagine = testo.split(QLatin1Char('\f'));
    ASSERT_EQ(pagine.size(), 2);
    // Ten characters an inch: "Pagina:" where its left edge falls, its number on the same line.
    const TTestoPagina *et = nullptr;
    for (const TTestoPagina &t : e.doc.Pagine[0].Testi)
        if (t.Testo == QStringLiteral("Pagina:"))
            et = &t;
    ASSERT_NE(et, nullptr);
    const QStringList linee = pagine[0].split(QStringLiteral("\r\n"));
    const auto linea = std::find_if(linee.begin(), linee.end(), [](const QString &l) { return l.contains(QStringLiteral("Pagina:")); });
    ASSERT_NE(linea, linee.end());
    // 7.2 points is a tenth of an inch, the width of one character column.
    EXPECT_EQ(linea->indexOf(QStringLiteral("Pagina:")), qRound(et->Rettangolo.left() / 7.2));
    EXPECT_TRUE(linea->trimmed().startsWith(QStringLiteral("Pagina:")));
    EXPECT_TRUE(linea->trimmed().endsWith(QStringLiteral(" 1")));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(testo.count(QStringLiteral("\r\n")), testo.count(QLatin1Char('\n')));
}

TEST_F(EsportazioniEsempio, OgniTipoConIlSuoOrdinaleEIlFileProprieta)
{
    UtenteCorrente().Cartelle.Custom = QStringLiteral("/srv/kp7/custom/");
    // The five kinds share one library, so the first device's caller shows the settings of
    // whichever export ran last.
    const TXExternDevice *libreria = TXPrintDevices::Istanza()->Devices().first().Device;
    for (int t = etPDF; t <= etTXT; ++t) {
        if (t == etExcel && KP7_CON_ASAN)
            continue;
        const QString file = Esporta(TXRbExportType(t), QStringLiteral("tipo.%1").arg(t), 1, 1);
        EXPECT_TRUE(QFileInfo(file).size() > 0) << t;
        // The value of the kind reaches the library unchanged, so reordering the enumeration would
        // select other formats.
        EXPECT_EQ(libreria->Caller.ExportType(), t);
        EXPECT_EQ(libreria->Caller.DaPagina(), 1);
        EXPECT_EQ(libreria->Caller.RafFileName(), raf);
        EXPECT_EQ(libreria->Caller.OutputFileName(), file);
        EXPECT_EQ(libreria->Caller.PropertyFileName(), QStringLiteral("/srv/kp7/custom/Reports/Quillon4.conf"));
    }
    // The user's data are global; put back here so that the folder set above does not reach later
    // tests.
    UtenteCorrente() = TUtenteCorrente();
    // Shown at the end: the program of its type gets the file.
    const QString pdf = dir.filePath(QStringLiteral("visto.pdf"));
    EXPECT_TRUE(TXPrintDevices::Istanza()->Print(raf, pdf, etPDF, true, 0, 0));
    EXPECT_EQ(ui.FileAperti, QStringList{pdf});
}

TEST_F(EsportazioniEsempio, ErroriSenzaMezziFileEConIlFilePrecedente)
{
    QFile troncato(dir.filePath(QStringLiteral("troncato.raf")));
    ASSERT_TRUE(troncato.open(QIODevice::WriteOnly));
    // Enough of the start is left for the file to be recognized as one of the program's archives,
    // so the complaint is about damage and not about origin, as it is for the foreign file below.
    troncato.write(Leggi(raf).left(300));
    troncato.close();
    QFile estraneo(dir.filePath(QStringLiteral("estraneo.raf")));
    ASSERT_TRUE(estraneo.open(QIODevice::WriteOnly));
    estraneo.write("%PDF-1.4 not ours");
    estraneo.close();
    // A folder apart from the archives, so that any leftover of an export shows up in its listing.
    QDir(dir.path()).mkdir(QStringLiteral("uscita"));
    const QString cartella = dir.filePath(QStringLiteral("uscita"));

    struct Caso {
        const char *nome;
        QString archivio, file;
        int da, a;
        QString motivo;  // in the message
    };
    const QString precedente = cartella + QStringLiteral("/precedente");
    // The first three cases aim at the existing file, to show that a bad archive or range does not
    // cost the user the earlier export. The others aim at places where nothing can be written.
    const QList<Caso> casi = {
        {"truncated archive", troncato.fileName(), precedente, 0, 0, QStringLiteral("è danneggiata o incompleta")},
        {"foreign archive", estraneo.fileName(), precedente, 0, 0, QStringLiteral("non è stata creata da KP7 Lirra")},
        {"range out of order", raf, precedente, 2, 1, QStringLiteral("L'intervallo di pagine non è valido")},
        {"folder that is a file", raf, raf + QStringLiteral("/x"), 0, 0, QStringLiteral("non può essere scritto")},
        {"missing folder", raf, cartella + QStringLiteral("/manca/x"), 0, 0, QStringLiteral("non può essere scritto")},
        {"name too long", raf, cartella + QLatin1Char('/') + QString(300, QLatin1Char('n')), 0, 0,
         QStringLiteral("non può essere scritto")},
        {"a folder as the file", raf, cartella, 0, 0, QStringLiteral("non può essere scritto")},
    };
    for (int t = etPDF; t <= etTXT; ++t) {
        if (t == etExcel && KP7_CON_ASAN)
            continue;
        for (const Caso &c : casi) {
            SCOPED_TRACE(testing::Message() << c.nome << ", kind " << t);
            QFile::remove(precedente);
            QFile p(precedente);
            ASSERT_TRUE(p.open(QIODevice::WriteOnly));
            p.write("il file di prima");
            p.close();
            // Cleared each time, so that the single message expected below belongs to this export.
            ui.Messaggi.clear();
            EXPECT_FALSE(TXPrintDevices::Istanza()->Print(c.archivio, c.file, TXRbExportType(t), true, c.da, c.a));
            ASSERT_EQ(ui.Messaggi.size(), 1);
            EXPECT_TRUE(ui.Messaggi[0].testo.startsWith(QStringLiteral("Errore in esportazione stampa: \r\r")));
            EXPECT_TRUE(ui.Messaggi[0].testo.contains(c.motivo)) << qPrintable(ui.Messaggi[0].testo);
            // Holds even when the export was aimed at this very file: the target must not be
            // touched before the new content is complete.
            EXPECT_EQ(Leggi(precedente), QByteArray("il file di prima"));
            // Nothing half written beside it.
            EXPECT_EQ(QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QStringLiteral("precedente")});
            // Print was asked to show the file at the end, but a failed export must not open the
            // old one.
            EXPECT_TRUE(ui.FileAperti.isEmpty());
        }
    }
}

TEST_F(EsportazioniEsempio, StampaDiUnReportSenzaArchivioLasciato)
{
    // A private temporary folder of the test's own, to see what is left in it.
    QTemporaryDir runtime;
    const QByteArray prima = qgetenv("XDG_RUNTIME_DIR");
    // Has to be set before the first Print, which writes its temporary archive there.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const auto archiviLasciati = [&] {
        return QDir(runtime.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    auto g = e.Generatore();
    TXPrintDevices &d = *TXPrintDevices::Istanza();

    const QString txt = dir.filePath(QStringLiteral("report.txt"));
    // This form of Print takes the report itself: it prints to a temporary archive, exports from
    // that and removes it.
    EXPECT_TRUE(d.Print(*g, txt, etTXT, 2, 2));
    EXPECT_TRUE(QString::fromUtf8(Leggi(txt)).contains(QStringLiteral("Città di Forlì n. 30")));
    EXPECT_FALSE(QString::fromUtf8(Leggi(txt)).contains(QStringLiteral("Elenco dei clienti")));
    EXPECT_TRUE(archiviLasciati().isEmpty()) << qPrintable(archiviLasciati().join(' '));

    // A failed export, a cancelled print, a print that raises: the archive goes all the same.
    EXPECT_FALSE(d.Print(*g, raf + QStringLiteral("/x.txt"), etTXT, 0, 0));
    EXPECT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(archiviLasciati().isEmpty());
    // Returning false from the progress callback cancels the print, which Print reports as false.
    g->OnProgresso = [](const QString &) { return false; };
    EXPECT_FALSE(d.Print(*g, txt, etTXT, 0, 0));
    EXPECT_TRUE(archiviLasciati().isEmpty());
    // An error raised by the printing itself reaches the caller with its message, whereas a failed
    // export becomes a message on screen. The archive has to be removed on both paths.
    EXPECT_EQ(MessaggioDi([&] {
                  d.Print([](const QString &) -> bool { throw EXError(QStringLiteral("stampa interrotta")); }, txt,
                          etTXT, 0, 0);
              }),
              QStringLiteral("stampa interrotta"));
    EXPECT_TRUE(archiviLasciati().isEmpty());
    qputenv("XDG_RUNTIME_DIR", prima);
}
}  // namespace
