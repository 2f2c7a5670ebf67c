/*
 * Follows a raw text print from its settings to the printer's bytes. Control sequences are typed
 * as pairs of characters and decoded, tags in the lines are replaced by those bytes, and the lines
 * are cut into pages of a fixed length from which a range can be sent. A saved print is a text
 * file with a definition file beside it that holds the lines per page and the sequences, so both
 * must be written before it is read back. Bad input is reported by exceptions whose full text is
 * compared.
 */
#include "base/errori.h"
#include "reports/printing/documento_aghi.h"
#include "stampa_qt.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QByteArray LeggiByte(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Written without the text flag, so the line ends in dati reach the disk exactly as given on any
// platform.
void ScriviByte(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

// Turns the exception into its message so that a test can compare the text. The fixed answer for
// no error makes a call that wrongly succeeds fail the comparison.
QString MessaggioDiAghi(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QStringLiteral("(nessun errore)");
}

// An emulation whose sequences are easy to spot among the bytes.
TXEmulazione EmulazioneProva()
{
    TXEmulazione e;
    e.Reset = QStringLiteral("1B40");
    e.Set10CPI = QStringLiteral("1B50");
    e.Set12CPI = QStringLiteral("1B4D");
    e.Set17CPI = QStringLiteral("0F");
    e.SetGrassetto = QStringLiteral("1b45");
    e.ResetGrassetto = QStringLiteral("1B46");
    e.SetSottolineato = QStringLiteral("1B2D01");
    // The pair "x0" stands for the character 0, byte 30 in hexadecimal, so this decodes to 1B 2D
    // 30.
    e.ResetSottolineato = QStringLiteral("1B2Dx0");
    return e;
}

// Each line carries its own number, so page arithmetic can be read from the text: with 72 lines a
// page, page 3 starts at R145.
QStringList RigheNumerate(int n)
{
    QStringList r;
    for (int i = 1; i <= n; ++i)
        r << QStringLiteral("R%1").arg(i);
    return r;
}

} // namespace

TEST(SequenzeAghi, DecodificaDelleCoppie)
{
    // Sequences are read two characters at a time: "1Bx@0F" splits into 1B, x@ and 0F and gives
    // three bytes, the middle one being the @ itself.
    const struct {
        const char *esa;
        QByteArray attesi;
    } casi[] = {
        {"1B45", QByteArray("\x1B\x45")},
        {"1b45", QByteArray("\x1B\x45")}, // lower-case digits count as digits
        {"ff0a", QByteArray("\xFF\x0A")},
        {"x@", QByteArray("@")}, // a pair not starting with a digit stands for its second character
        {"1Bx@0F", QByteArray("\x1B@\x0F")},
        {"", QByteArray()},
    };
    for (const auto &c : casi)
        EXPECT_EQ(DecodificaSequenza(QString::fromLatin1(c.esa)), c.attesi) << c.esa;
    // Encoding writes upper-case pairs and does not use the x form, so a decoded sequence need not
    // come back as it was typed.
    EXPECT_EQ(CodificaSequenza(QByteArray("\x1B\x45\xFF")), QStringLiteral("1B45FF"));
}

TEST(SequenzeAghi, SequenzeIlleggibiliRifiutate)
{
    EXPECT_EQ(MessaggioDiAghi([] { DecodificaSequenza(QStringLiteral("1B4"), QStringLiteral("Reset")); }),
              QStringLiteral("La sequenza di controllo 'Reset' \"1B4\" ha un numero dispari di caratteri."));
    // "4Z" starts with a digit, so it must be hexadecimal and is not taken as a literal Z. Without
    // a name the message leaves it out and quotes the bad pair.
    EXPECT_EQ(MessaggioDiAghi([] { DecodificaSequenza(QStringLiteral("1B4Z")); }),
              QStringLiteral("La sequenza di controllo \"1B4Z\" non è esadecimale (\"4Z\")."));
}

TEST(SequenzeAghi, InizioEFineDaiCodiciDelPasso)
{
    const TXEmulazioneDecodificata e = DecodificaEmulazione(EmulazioneProva());
    QByteArray inizio, fine;
    // The first code picks the pitch set at the start, the second the one restored after the final
    // reset: 0 is none, 1 to 3 are 10, 12 and 17 CPI.
    SequenzeInizioFine(e, 0, 0, inizio, fine);
    EXPECT_EQ(inizio, QByteArray());
    EXPECT_EQ(fine, QByteArray("\x1B\x40"));
    // Both arrays are reused between calls, so the function must replace their content, not add to
    // it.
    SequenzeInizioFine(e, 3, 2, inizio, fine);
    EXPECT_EQ(inizio, QByteArray("\x0F"));
    EXPECT_EQ(fine, QByteArray("\x1B\x40\x1B\x4D"));
    // 9 is not a known pitch, so the end is the bare reset.
    SequenzeInizioFine(e, 1, 9, inizio, fine);
    EXPECT_EQ(inizio, QByteArray("\x1B\x50"));
    EXPECT_EQ(fine, QByteArray("\x1B\x40"));
}

TEST(MarkupAghi, TolteNellaVistaSostituiteNeiByte)
{
    // Tags work in either case. The unknown X tag and the unclosed G at the end must stay as text
    // in both the view and the bytes.
    const QString riga = QStringLiteral("<g>Totale</G> <S>€ 5</s><17>x</17><12>y</12><10>z</10> <X> a<b <G");
    EXPECT_EQ(RimuoviMarkup(riga), QStringLiteral("Totale € 5xyz <X> a<b <G"));

    const TXEmulazioneDecodificata e = DecodificaEmulazione(EmulazioneProva());
    // Closing a pitch tag sends the reset, so 1B 40 follows x, y and z. The euro sign becomes byte
    // 80. The expected literal is split before "0" because the compiler would otherwise read that
    // digit as part of the hexadecimal escape before it.
    EXPECT_EQ(RigaPerStampante(riga, e), QByteArray("\x1B\x45Totale\x1B\x46 \x1B\x2D\x01\x80 5\x1B\x2D"
                                                    "0\x0Fx\x1B\x40\x1B\x4Dy\x1B\x40\x1B\x50z\x1B\x40"
                                                    " <X> a<b <G"));
}

TEST(DefinizioneAghi, ScrittaERiletta)
{
    QTemporaryDir dir;
    const QString stampa = dir.filePath(QStringLiteral("Etichette.kpa"));
    const QString nome = TDefinizioneStampaAghi::NomeFile(stampa);
    EXPECT_EQ(nome, dir.filePath(QStringLiteral("Etichette.kpD")));

    TDefinizioneStampaAghi d;
    d.Righe = 66;
    d.InizioFont = QStringLiteral("0F");
    d.FineFont = QStringLiteral("1B401B50");
    d.Emulazione = EmulazioneProva();
    d.Scrivi(nome);
    // A second save replaces every value.
    d.Righe = 70;
    d.Scrivi(nome);

    const TDefinizioneStampaAghi letta = TDefinizioneStampaAghi::Leggi(nome);
    EXPECT_EQ(letta.Righe, 70);
    EXPECT_EQ(letta.InizioFont, d.InizioFont);
    EXPECT_EQ(letta.FineFont, d.FineFont);
    // The sequences are stored as typed, not decoded, so the lower-case one compares equal.
    EXPECT_EQ(letta.Emulazione, d.Emulazione);
    const QByteArray testo = LeggiByte(nome);
    // Checks the layout of the file itself, with its order and CRLF line ends, which reading it
    // back would not show.
    EXPECT_TRUE(testo.startsWith("[Definizione]\r\nRighe=70\r\n")) << testo.constData();
    EXPECT_TRUE(testo.contains("[Emulazione]\r\nSet10CPI=1B50\r\n")) << testo.constData();
}

TEST(DefinizioneAghi, FileMancanteONonValido)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("x.kpD"));
    const QString nonValido = QStringLiteral("File di definizione della stampa non valido!");
    EXPECT_EQ(MessaggioDiAghi([&] { TDefinizioneStampaAghi::Leggi(nome); }),
              QStringLiteral("File di definizione della stampa non trovato!"));
    // The page length must be a positive number. For a bad sequence the general message is
    // followed by the decoder's own, naming the key in its usual spelling even if the file has it
    // in lower case.
    const struct {
        const char *testo;
        QString messaggio;
    } casi[] = {
        {"[Definizione]\r\nRighe=0\r\n", nonValido},
        {"[Definizione]\r\nRighe=-3\r\n", nonValido},
        {"[Definizione]\r\nRighe=tante\r\n", nonValido},
        {"[Definizione]\r\nRighe=72\r\nInizioFont=1B4\r\n",
         nonValido +
             QStringLiteral(
                 " La sequenza di controllo 'InizioFont' \"1B4\" ha un numero dispari di caratteri.")},
        {"[definizione]\r\nrighe=72\r\n[Emulazione]\r\nsetgrassetto=1G\r\n",
         nonValido +
             QStringLiteral(" La sequenza di controllo 'SetGrassetto' \"1G\" non è esadecimale (\"1G\").")},
    };
    for (const auto &c : casi) {
        ScriviByte(nome, c.testo);
        EXPECT_EQ(MessaggioDiAghi([&] { TDefinizioneStampaAghi::Leggi(nome); }), c.messaggio) << c.testo;
    }
    // Sections and keys without regard to case; a missing count is the usual 72.
    ScriviByte(nome, "[EMULAZIONE]\r\nRESET=1b40\r\n");
    const TDefinizioneStampaAghi d = TDefinizioneStampaAghi::Leggi(nome);
    EXPECT_EQ(d.Righe, 72);
    EXPECT_EQ(d.Emulazione.Reset, QStringLiteral("1b40"));
}

TEST(DocumentoAghi, PagineArrotondateERiempite)
{
    // From the engine: 150 lines at 72 a page fill three pages.
    const TDocumentoAghi doc(RigheNumerate(150), 72);
    // 150 lines need three pages, so 66 empty lines are added to reach 3 times 72.
    EXPECT_EQ(doc.Righe().size(), 216);
    EXPECT_EQ(doc.TotalePagine(), 3);
    EXPECT_EQ(doc.RighePagina(3).first(), QStringLiteral("R145"));
    EXPECT_EQ(doc.RighePagina(3).at(5), QStringLiteral("R150"));
    // R150 is the sixth line of page 3; from the seventh on there is only filling.
    EXPECT_EQ(doc.RighePagina(3).at(6), QString());
    EXPECT_TRUE(doc.RighePagina(4).isEmpty());
    // Pages count from 1, so 0 is as much outside as 4 and gives an empty list.
    EXPECT_TRUE(doc.RighePagina(0).isEmpty());
    EXPECT_EQ(TDocumentoAghi({}, 72).TotalePagine(), 0);
    // 144 is exactly two pages and must not gain an empty third one.
    EXPECT_EQ(TDocumentoAghi(RigheNumerate(144), 72).TotalePagine(), 2);
    EXPECT_EQ(MessaggioDiAghi([] { TDocumentoAghi(RigheNumerate(3), 0); }),
              QStringLiteral("Numero di righe per pagina non valido (0)."));

    // Saved: its last partial page is kept, not dropped.
    QTemporaryDir dir;
    const QString stampa = dir.filePath(QStringLiteral("Lista.kpa"));
    ScriviRigheTesto(stampa, RigheNumerate(150));
    TDefinizioneStampaAghi def;
    def.Righe = 72;
    def.Scrivi(TDefinizioneStampaAghi::NomeFile(stampa));
    TDefinizioneStampaAghi letta;
    // Given just the text file, it finds the definition beside it by name, which is why that was
    // saved first; the second argument receives what was read.
    const TDocumentoAghi salvato = TDocumentoAghi::DaStampaSalvata(stampa, &letta);
    EXPECT_EQ(letta.Righe, 72);
    EXPECT_EQ(salvato.TotalePagine(), 3);
    EXPECT_EQ(salvato.TestoPagina(3).split(QLatin1Char('\n')).at(5), QStringLiteral("R150"));
}

TEST(DocumentoAghi, TestoDellaPaginaSenzaMarkup)
{
    const TDocumentoAghi doc(
        {QStringLiteral("<G>Titolo</G>"), QStringLiteral("riga"), QStringLiteral("<s>fine")}, 2);
    EXPECT_EQ(doc.TestoPagina(1), QStringLiteral("Titolo\nriga"));
    // Three lines at two a page leave one empty line on page 2, hence the line break at the end. A
    // tag that is not closed is removed as well.
    EXPECT_EQ(doc.TestoPagina(2), QStringLiteral("fine\n"));
}

TEST(DocumentoAghi, IntervalloDiPagineInByte)
{
    const TDocumentoAghi doc(RigheNumerate(360), 72);
    const TXEmulazioneDecodificata e = DecodificaEmulazione(EmulazioneProva());
    const QByteArray inizio("\x0F"), fine("\x1B\x40");

    const QList<QByteArray> seconda = doc.RigheGrezze(2, 2, e, inizio, fine);
    ASSERT_EQ(seconda.size(), 72);
    // Page 2 holds R73 to R144. The opening sequence goes before its first line, and the closing
    // one after the last line's text but before its line end.
    EXPECT_EQ(seconda.first(), QByteArray("\x0FR73\r\n"));
    EXPECT_EQ(seconda.at(1), QByteArray("R74\r\n"));
    EXPECT_EQ(seconda.last(), QByteArray("R144\x1B\x40\r\n"));

    const struct {
        int da, a;
        const char *prima, *ultima;
        int righe;
    } casi[] = {
        {0, 0, "R1", "R360", 360}, // 0 at either end: from the first, to the last
        {4, 99, "R217", "R360", 144},
        {5, 5, "R289", "R360", 72},
    };
    for (const auto &c : casi) {
        const QList<QByteArray> r = doc.RigheGrezze(c.da, c.a, e, {}, {});
        ASSERT_EQ(r.size(), c.righe) << c.da << "-" << c.a;
        EXPECT_EQ(r.first(), QByteArray(c.prima) + "\r\n");
        EXPECT_EQ(r.last(), QByteArray(c.ultima) + "\r\n");
    }
    // A range that runs backwards gives nothing, not even the two sequences.
    EXPECT_TRUE(doc.RigheGrezze(3, 2, e, inizio, fine).isEmpty());

    // A one-line range takes both sequences; the markup of the line is replaced.
    const TDocumentoAghi breve({QStringLiteral("<G>Sì</G>")}, 1);
    // In order: the start sequence, bold on, the text with ì as byte EC, bold off, the end
    // sequence and the line end.
    EXPECT_EQ(breve.RigheGrezze(1, 1, e, inizio, fine).value(0),
              QByteArray("\x0F\x1B\x45S\xEC\x1B\x46\x1B\x40\r\n"));
}

TEST(DocumentoAghi, FileDiTestoWindows1252)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("t.kpa"));
    ScriviRigheTesto(nome, {QStringLiteral("Città €"), QString(), QStringLiteral("fine")});
    // The euro sign has byte 80 in Windows-1252 and none in Latin-1, so it tells the two encodings
    // apart.
    EXPECT_EQ(LeggiByte(nome), QByteArray("Citt\xE0 \x80\r\n\r\nfine\r\n"));
    // The line end after the last line must not come back as a further empty line.
    EXPECT_EQ(LeggiRigheTesto(nome),
              (QStringList{QStringLiteral("Città €"), QString(), QStringLiteral("fine")}));

    // Line ends of any platform, and a last line without one.
    ScriviByte(nome, "a\nb\rc\r\n\r\nd");
    // CR LF counts as one break, so the two in a row leave a single empty line between c and d.
    EXPECT_EQ(LeggiRigheTesto(nome), (QStringList{"a", "b", "c", "", "d"}));
    EXPECT_TRUE(MessaggioDiAghi([&] {
                    LeggiRigheTesto(dir.filePath(QStringLiteral("manca.kpa")));
                }).startsWith(QStringLiteral("Impossibile leggere il file '")));
}
