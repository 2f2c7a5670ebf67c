/*
 * Turns the lines of a character-mode print into the bytes a printer takes, and stores and reloads
 * them together with a definition file. DaStampaSalvata derives the definition's name, checks the
 * definition through Leggi and only then reads the lines, paged by the count found there. The
 * constructor pads them to whole pages, which the page arithmetic relies on. Markup stays in the
 * stored lines: it is dropped for display and replaced by control sequences for printing, both
 * through the same tag table. Before printing, the emulation must be decoded, since RigheGrezze
 * takes bytes and not hexadecimal text.
 */
#include "reports/printing/documento_aghi.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ini_file.h"
#include "base/testo_ansi.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

const QString kSezDefinizione = QStringLiteral("Definizione");
const QString kSezEmulazione = QStringLiteral("Emulazione");
const QString kNonTrovato = QStringLiteral("File di definizione della stampa non trovato!");
// Used alone for a bad line count, and as the start of a longer message when a sequence cannot be
// decoded.
const QString kNonValido = QStringLiteral("File di definizione della stampa non valido!");

// Gives 0 to 15, or -1 for any other character; DecodificaSequenza uses the -1 to tell a literal
// pair from a number. Only ASCII digits and letters count.
int ValoreEsadecimale(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The keys of the emulation section with their member, in the file's order.
struct TVoceEmulazione {
    const char *chiave;
    // A pointer to member, so that Leggi and Scrivi can run the same loop and use the same key for
    // the same member.
    QString TXEmulazione::*campo;
};
// A key added here is both read and written, but DecodificaEmulazione names its members one by one
// and needs its own line.
constexpr TVoceEmulazione kVociEmulazione[] = {
    {"Set10CPI", &TXEmulazione::Set10CPI},
    {"Set12CPI", &TXEmulazione::Set12CPI},
    {"Set17CPI", &TXEmulazione::Set17CPI},
    {"Reset", &TXEmulazione::Reset},
    {"SetGrassetto", &TXEmulazione::SetGrassetto},
    {"ResetGrassetto", &TXEmulazione::ResetGrassetto},
    {"SetSottolineato", &TXEmulazione::SetSottolineato},
    {"ResetSottolineato", &TXEmulazione::ResetSottolineato},
};

// The tags of the markup and the sequence each stands for; the closing pitch tags reset the printer.
struct TTag {
    const char *testo;
    QByteArray TXEmulazioneDecodificata::*sequenza;
};
// Every text ends with its only ">", so no tag is the beginning of another and the order of the
// entries does not affect the match.
constexpr TTag kTag[] = {
    {"<G>", &TXEmulazioneDecodificata::SetGrassetto},
    {"</G>", &TXEmulazioneDecodificata::ResetGrassetto},
    {"<S>", &TXEmulazioneDecodificata::SetSottolineato},
    {"</S>", &TXEmulazioneDecodificata::ResetSottolineato},
    {"<10>", &TXEmulazioneDecodificata::Set10CPI},
    {"<12>", &TXEmulazioneDecodificata::Set12CPI},
    {"<17>", &TXEmulazioneDecodificata::Set17CPI},
    {"</10>", &TXEmulazioneDecodificata::Reset},
    {"</12>", &TXEmulazioneDecodificata::Reset},
    {"</17>", &TXEmulazioneDecodificata::Reset},
};

// The tag starting at position i of the line, or nullptr.
const TTag *TagA(const QString &riga, qsizetype i)
{
    // The index must lie inside the line. Most characters leave here, before the table is
    // searched.
    if (riga.at(i) != QLatin1Char('<'))
        return nullptr;
    for (const TTag &t : kTag) {
        const QLatin1StringView testo(t.testo);
        if (QStringView(riga).mid(i).startsWith(testo, Qt::CaseInsensitive))
            return &t;
    }
    return nullptr;
}

} // namespace

// Takes two characters at a time: "1B45" gives the bytes 1B and 45, "1Bx@" gives 1B and then "@".
// The name only serves the error message.
QByteArray DecodificaSequenza(const QString &esadecimale, const QString &nome)
{
    auto errore = [&](const QString &motivo) -> EXError {
        const QString chi = nome.isEmpty() ? QStringLiteral("La sequenza di controllo")
                                           : QStringLiteral("La sequenza di controllo '%1'").arg(nome);
        return EXError(QStringLiteral("%1 \"%2\" %3").arg(chi, esadecimale, motivo));
    };
    // Checked before the loop, because the loop reads the character at i + 1 without testing the
    // length. An empty text passes and gives an empty sequence.
    if (esadecimale.size() % 2 != 0)
        throw errore(QStringLiteral("ha un numero dispari di caratteri."));
    QByteArray r;
    r.reserve(esadecimale.size() / 2);
    for (qsizetype i = 0; i < esadecimale.size(); i += 2) {
        const int alto = ValoreEsadecimale(esadecimale.at(i));
        if (alto < 0) {
            // The first character of such a pair is dropped; the second is encoded as the text of
            // the lines is.
            r.append(CodificaWindows1252(QString(esadecimale.at(i + 1))));
            continue;
        }
        const int basso = ValoreEsadecimale(esadecimale.at(i + 1));
        if (basso < 0)
            throw errore(QStringLiteral("non è esadecimale (\"%1\").").arg(esadecimale.mid(i, 2)));
        // For "1B" this is 1 * 16 + 11 = 27.
        r.append(static_cast<char>(alto * 16 + basso));
    }
    return r;
}

// Decoding the result gives the same bytes back, but a literal pair does not return to its old
// form: "x@" becomes "40".
QString CodificaSequenza(const QByteArray &byte)
{
    return QString::fromLatin1(byte.toHex().toUpper());
}

// Each key's name is passed along so that the error says which one is wrong. A sequence left empty
// decodes to nothing, and its tag then simply disappears from the printed line.
TXEmulazioneDecodificata DecodificaEmulazione(const TXEmulazione &e)
{
    TXEmulazioneDecodificata d;
    d.Reset = DecodificaSequenza(e.Reset, QStringLiteral("Reset"));
    d.Set10CPI = DecodificaSequenza(e.Set10CPI, QStringLiteral("Set10CPI"));
    d.Set12CPI = DecodificaSequenza(e.Set12CPI, QStringLiteral("Set12CPI"));
    d.Set17CPI = DecodificaSequenza(e.Set17CPI, QStringLiteral("Set17CPI"));
    d.SetGrassetto = DecodificaSequenza(e.SetGrassetto, QStringLiteral("SetGrassetto"));
    d.ResetGrassetto = DecodificaSequenza(e.ResetGrassetto, QStringLiteral("ResetGrassetto"));
    d.SetSottolineato = DecodificaSequenza(e.SetSottolineato, QStringLiteral("SetSottolineato"));
    d.ResetSottolineato = DecodificaSequenza(e.ResetSottolineato, QStringLiteral("ResetSottolineato"));
    return d;
}

// With codes 3 and 1, the start is Set17CPI and the end is Reset followed by Set10CPI.
void SequenzeInizioFine(const TXEmulazioneDecodificata &e, int inizioFont, int fineFont, QByteArray &inizio,
                        QByteArray &fine)
{
    auto passo = [&](int codice) -> QByteArray {
        switch (codice) {
        case 1: return e.Set10CPI;
        case 2: return e.Set12CPI;
        case 3: return e.Set17CPI;
        // Any other code, 0 included, adds no pitch sequence.
        default: return {};
        }
    };
    inizio = passo(inizioFont);
    fine = e.Reset + passo(fineFont);
}

QString RimuoviMarkup(const QString &riga)
{
    if (!riga.contains(QLatin1Char('<')))
        return riga;
    QString r;
    r.reserve(riga.size());
    for (qsizetype i = 0; i < riga.size();) {
        if (const TTag *t = TagA(riga, i)) {
            // The tag texts are ASCII, so their length in bytes is also their length in
            // characters. A "<" that opens no known tag is kept: "<G>a<b</G>" becomes "a<b".
            i += qsizetype(qstrlen(t->testo));
            continue;
        }
        r.append(riga.at(i++));
    }
    return r;
}

// Text between tags is encoded in whole stretches. For "A<G>B" the tag is found at 1: "A" is
// written, then SetGrassetto, and the next stretch starts at 4 with "B".
QByteArray RigaPerStampante(const QString &riga, const TXEmulazioneDecodificata &e)
{
    QByteArray r;
    r.reserve(riga.size() + 8);
    qsizetype inizio = 0;
    for (qsizetype i = 0; i < riga.size();) {
        const TTag *t = TagA(riga, i);
        if (!t) {
            ++i;
            continue;
        }
        r.append(CodificaWindows1252(riga.mid(inizio, i - inizio)));
        r.append(e.*(t->sequenza));
        i += qsizetype(qstrlen(t->testo));
        inizio = i;
    }
    // The stretch after the last tag, or the whole line when it holds no tag.
    r.append(CodificaWindows1252(riga.mid(inizio)));
    return r;
}

// "stampa.txt" gives "stampa.txD". An empty name is returned as it is, having no last character to
// replace.
QString TDefinizioneStampaAghi::NomeFile(const QString &fileStampa)
{
    if (fileStampa.isEmpty())
        return fileStampa;
    QString r = fileStampa;
    r[r.size() - 1] = QLatin1Char('D');
    return r;
}

TDefinizioneStampaAghi TDefinizioneStampaAghi::Leggi(const QString &nomeFile)
{
    if (!QFileInfo(nomeFile).isFile())
        throw EXError(kNonTrovato);
    const TIniFile ini(nomeFile);
    TDefinizioneStampaAghi d;
    // A count that is no number would page the print at random: it is refused like a zero.
    const QString righe = ini.ReadString(kSezDefinizione, QStringLiteral("Righe"), QString());
    // A missing or empty "Righe" is accepted and leaves the default of 72.
    if (!righe.isEmpty() && !TryStrToInt(righe, d.Righe))
        throw EXError(kNonValido);
    if (d.Righe < 1)
        throw EXError(kNonValido);
    d.InizioFont = ini.ReadString(kSezDefinizione, QStringLiteral("InizioFont"), QString());
    d.FineFont = ini.ReadString(kSezDefinizione, QStringLiteral("FineFont"), QString());
    for (const TVoceEmulazione &v : kVociEmulazione)
        d.Emulazione.*(v.campo) = ini.ReadString(kSezEmulazione, QLatin1String(v.chiave), QString());
    // A sequence the printer would take wrongly is refused now, not at printing time.
    try {
        // The decoded bytes are thrown away: these calls matter for their exceptions, and the
        // definition keeps the hexadecimal text.
        DecodificaSequenza(d.InizioFont, QStringLiteral("InizioFont"));
        DecodificaSequenza(d.FineFont, QStringLiteral("FineFont"));
        DecodificaEmulazione(d.Emulazione);
    } catch (const EXError &e) {
        throw EXError(kNonValido + QLatin1Char(' ') + e.Message());
    }
    return d;
}

void TDefinizioneStampaAghi::Scrivi(const QString &nomeFile) const
{
    // A new file each time: what an older definition held must not survive beside the new values.
    TIniFile ini(nomeFile);
    ini.Clear();
    ini.WriteInteger(kSezDefinizione, QStringLiteral("Righe"), Righe);
    ini.WriteString(kSezDefinizione, QStringLiteral("InizioFont"), InizioFont);
    ini.WriteString(kSezDefinizione, QStringLiteral("FineFont"), FineFont);
    for (const TVoceEmulazione &v : kVociEmulazione)
        ini.WriteString(kSezEmulazione, QLatin1String(v.chiave), Emulazione.*(v.campo));
    ini.UpdateFile();
}

QStringList LeggiRigheTesto(const QString &nomeFile)
{
    QFile f(nomeFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("Impossibile leggere il file '%1': %2").arg(nomeFile, f.errorString()));
    const QString testo = DecodificaTestoFile(f.readAll());
    QStringList righe;
    qsizetype inizio = 0;
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = testo.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        righe.append(testo.mid(inizio, i - inizio));
        // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && testo.at(i + 1) == QLatin1Char('\n'))
            ++i;
        inizio = i + 1;
    }
    // A final line end adds no empty line: "A\r\nB" gives two lines, "A\r\n" one, and an empty
    // file none.
    if (inizio < n)
        righe.append(testo.mid(inizio));
    return righe;
}

void ScriviRigheTesto(const QString &nomeFile, const QStringList &righe)
{
    QByteArray dati;
    for (const QString &r : righe) {
        dati.append(CodificaWindows1252(r));
        dati.append("\r\n", 2);
    }
    // QSaveFile replaces the target only at commit, so a failed write leaves the previous file as
    // it was.
    QSaveFile f(nomeFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
        throw EXError(QStringLiteral("Impossibile scrivere il file '%1': %2").arg(nomeFile, f.errorString()));
}

TDocumentoAghi::TDocumentoAghi(QStringList righe, int righePerPagina)
    : FRighe(std::move(righe)), FRighePerPagina(righePerPagina)
{
    // Must come before the remainder below, which would divide by zero.
    if (FRighePerPagina < 1)
        throw EXError(QStringLiteral("Numero di righe per pagina non valido (%1).").arg(righePerPagina));
    // 100 lines at 72 per page leave a remainder of 28, so 44 empty lines are added to reach 144.
    // An exact multiple is left alone, and no lines at all give zero pages.
    const qsizetype resto = FRighe.size() % FRighePerPagina;
    if (resto != 0)
        FRighe.resize(FRighe.size() + FRighePerPagina - resto);
}

TDocumentoAghi TDocumentoAghi::DaFile(const QString &nomeFile, int righePerPagina)
{
    return TDocumentoAghi(LeggiRigheTesto(nomeFile), righePerPagina);
}

TDocumentoAghi TDocumentoAghi::DaStampaSalvata(const QString &nomeFile, TDefinizioneStampaAghi *definizione)
{
    const TDefinizioneStampaAghi d =
        TDefinizioneStampaAghi::Leggi(TDefinizioneStampaAghi::NomeFile(nomeFile));
    // Filled before the text is read, so the caller has the definition even if DaFile then raises.
    if (definizione)
        *definizione = d;
    return DaFile(nomeFile, d.Righe);
}

QStringList TDocumentoAghi::RighePagina(int pagina) const
{
    if (pagina < 1 || pagina > TotalePagine())
        return {};
    // Page 3 at 72 lines per page starts at index 144.
    return FRighe.mid(qsizetype(pagina - 1) * FRighePerPagina, FRighePerPagina);
}

// Works on the copy returned by RighePagina, so the stored lines keep their markup. A page outside
// the print gives an empty text.
QString TDocumentoAghi::TestoPagina(int pagina) const
{
    QStringList righe = RighePagina(pagina);
    for (QString &r : righe)
        r = RimuoviMarkup(r);
    return righe.join(QLatin1Char('\n'));
}

QList<QByteArray> TDocumentoAghi::RigheGrezze(int da, int a, const TXEmulazioneDecodificata &e,
                                              const QByteArray &inizio, const QByteArray &fine) const
{
    const int totale = TotalePagine();
    if (da < 1)
        da = 1;
    if (a < 1 || a > totale)
        a = totale;
    // Also covers a print without pages: the end becomes 0 while the start is at least 1.
    if (da > a)
        return {};
    // First and last line as 0-based indexes, both included: pages 2 to 3 at 72 lines run from 72
    // to 215.
    const qsizetype prima = qsizetype(da - 1) * FRighePerPagina;
    const qsizetype ultima = qsizetype(a) * FRighePerPagina - 1;
    QList<QByteArray> r;
    r.reserve(ultima - prima + 1);
    for (qsizetype i = prima; i <= ultima; ++i) {
        QByteArray riga = RigaPerStampante(FRighe.at(i), e);
        if (i == prima)
            riga.prepend(inizio);
        // Not an else of the test above: with one page of one line, the same line takes both
        // sequences.
        if (i == ultima)
            riga.append(fine);
        riga.append("\r\n", 2);
        r.append(riga);
    }
    return r;
}

// The padding is saved too, so 100 lines paged by 72 are written as 144 and give the same pages
// when read back with that count.
void TDocumentoAghi::Salva(const QString &nomeFile) const
{
    ScriviRigheTesto(nomeFile, FRighe);
}
