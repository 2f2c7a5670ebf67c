/*
 * Parses INI text into a list of sections, each holding its header and its lines as raw text, and
 * answers reads, writes and deletions by scanning those lines afresh each time. Loading picks the
 * encoding from the byte-order mark and hands the decoded text to SetText; GetText joins the lines
 * again and UpdateFile encodes them for the disk. Lookups go through IndiceSezione and then
 * IndiceChiave, and the typed reads and writes are conversions around ReadString and WriteString.
 * No index or parsed value is cached, so an edit has only the lines to keep right.
 */
#include "base/ini_file.h"
#include "base/errori.h"
#include "base/formato.h"
#include "base/testo_ansi.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

namespace {

bool Commento(QStringView riga)
{
    const QStringView t = riga.trimmed();
    return t.startsWith(QLatin1Char(';'));
}

// A "key=value" line; comments, blank lines and lines without '=' are not entries.
bool LeggiVoce(const QString &riga, QString *chiave, QString *valore)
{
    if (Commento(riga))
        return false;
    // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
    const int p = riga.indexOf(QLatin1Char('='));
    if (p < 0)
        return false;
    const QString k = riga.left(p).trimmed();
    if (k.isEmpty())
        return false;
    if (chiave)
        *chiave = k;
    if (valore)
        *valore = riga.mid(p + 1).trimmed();
    return true;
}

bool Intestazione(const QString &riga, QString &nome)
{
    const QString t = riga.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    int fine = t.indexOf(QLatin1Char(']'));
    // A header without its bracket still counts: for "[abc" the end becomes 4 and the name is the
    // 3 characters after '['. Text after a closing bracket is left out of the name but survives in
    // the stored line.
    if (fine < 0)
        fine = t.size();
    nome = t.mid(1, fine - 1).trimmed();
    return true;
}

} // namespace

TIniFile::TIniFile(const QString &nomeFile) : FFileName(nomeFile)
{
    QFile f(nomeFile);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray dati = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return;
    // The mark is remembered only for UpdateFile; without one, or when the file can't be read, the
    // encoding stays Ansi.
    if (dati.startsWith("\xEF\xBB\xBF"))
        FCodifica = TCodifica::Utf8;
    else if (dati.startsWith("\xFF\xFE"))
        FCodifica = TCodifica::Utf16LE;
    else if (dati.startsWith("\xFE\xFF"))
        FCodifica = TCodifica::Utf16BE;
    SetText(DecodificaTestoFile(dati));
}

void TIniFile::SetText(const QString &testo)
{
    FSezioni.clear();
    TStringList righe;
    righe.SetText(testo);
    for (const QString &riga : righe.Lista()) {
        QString nome;
        if (Intestazione(riga, nome)) {
            FSezioni.append({nome, true, riga, {}});
        } else {
            // Lines ahead of the first header go into a nameless entry flagged as having none, so
            // GetText can write them back without inventing a header.
            if (FSezioni.isEmpty())
                FSezioni.append({QString(), false, QString(), {}});
            FSezioni.last().righe.append(riga);
        }
    }
}

QString TIniFile::GetText() const
{
    QString t;
    for (const TSezione &s : FSezioni) {
        if (s.intestazione)
            t += s.riga + QLatin1String("\r\n");
        for (const QString &r : s.righe)
            t += r + QLatin1String("\r\n");
    }
    return t;
}

int TIniFile::IndiceSezione(const QString &sezione) const
{
    // The flag is tested as well as the name, so a search for an empty name can match a literal
    // "[]" but not the lines before the first header.
    for (int i = 0; i < FSezioni.size(); ++i)
        if (FSezioni[i].intestazione && FSezioni[i].nome.compare(sezione, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const TIniFile::TSezione *TIniFile::TrovaSezione(const QString &sezione) const
{
    const int i = IndiceSezione(sezione);
    // Points into FSezioni, so it must not be kept across a change to the list.
    return i >= 0 ? &FSezioni[i] : nullptr;
}

int TIniFile::IndiceChiave(const TSezione &s, const QString &chiave)
{
    const QString cercata = chiave.trimmed();
    QString k;
    for (int i = 0; i < s.righe.size(); ++i)
        if (LeggiVoce(s.righe[i], &k, nullptr) && k.compare(cercata, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString &sezione, const QString &chiave, const QString &predefinito) const
{
    const TSezione *s = TrovaSezione(sezione);
    if (!s)
        return predefinito;
    const int i = IndiceChiave(*s, chiave);
    QString valore;
    // A key present with nothing after '=' returns an empty text, not the default.
    if (i < 0 || !LeggiVoce(s->righe[i], nullptr, &valore))
        return predefinito;
    return valore;
}

void TIniFile::WriteString(const QString &sezione, const QString &chiave, const QString &valore)
{
    int is = IndiceSezione(sezione);
    if (is < 0) {
        // A new section goes at the end of the file, its header built from the name as given.
        FSezioni.append({sezione, true, QLatin1Char('[') + sezione + QLatin1Char(']'), {}});
        is = FSezioni.size() - 1;
    }
    TSezione &s = FSezioni[is];
    const int i = IndiceChiave(s, chiave);
    if (i >= 0) {
        QString k;
        // The key is taken from the line itself, so the file's spelling wins over the caller's;
        // blanks around '=' are dropped on this line only.
        LeggiVoce(s.righe[i], &k, nullptr);
        s.righe[i] = k + QLatin1Char('=') + valore;
        return;
    }
    // After the last line of the section that is not blank, so that the blank lines that part it
    // from the next section stay where they are.
    int dopo = s.righe.size();
    // With "a=1", "b=2" and one blank line, the position falls from 3 to 2 and the entry lands
    // right after "b=2".
    while (dopo > 0 && s.righe[dopo - 1].trimmed().isEmpty())
        --dopo;
    s.righe.insert(dopo, chiave.trimmed() + QLatin1Char('=') + valore);
}

int TIniFile::ReadInteger(const QString &sezione, const QString &chiave, int predefinito) const
{
    return StrToIntDef(ReadString(sezione, chiave, QString()), predefinito);
}

void TIniFile::WriteInteger(const QString &sezione, const QString &chiave, int valore)
{
    WriteString(sezione, chiave, QString::number(valore));
}

bool TIniFile::ReadBool(const QString &sezione, const QString &chiave, bool predefinito) const
{
    // The default travels as 1 or 0, so it passes the same test against zero as a stored number.
    return ReadInteger(sezione, chiave, predefinito ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &sezione, const QString &chiave, bool valore)
{
    WriteString(sezione, chiave, valore ? QStringLiteral("1") : QStringLiteral("0"));
}

double TIniFile::ReadFloat(const QString &sezione, const QString &chiave, double predefinito) const
{
    return StrToFloatDef(ReadString(sezione, chiave, QString()), predefinito);
}

void TIniFile::WriteFloat(const QString &sezione, const QString &chiave, double valore)
{
    // Written with up to 15 significant digits and the decimal separator of the shared settings,
    // the same ones ReadFloat parses with; changing that separator between the two affects the
    // reading.
    WriteString(sezione, chiave, FloatToStr(valore));
}

QStringList TIniFile::ReadSection(const QString &sezione) const
{
    QStringList chiavi;
    if (const TSezione *s = TrovaSezione(sezione)) {
        QString k;
        // A key repeated in the section is listed each time, though ReadString answers only with
        // the first.
        for (const QString &r : s->righe)
            if (LeggiVoce(r, &k, nullptr))
                chiavi << k;
    }
    return chiavi;
}

QStringList TIniFile::ReadSections() const
{
    QStringList nomi;
    for (const TSezione &s : FSezioni)
        if (s.intestazione)
            nomi << s.nome;
    return nomi;
}

TStringList TIniFile::ReadSectionValues(const QString &sezione) const
{
    TStringList valori;
    if (const TSezione *s = TrovaSezione(sezione)) {
        QString k, v;
        for (const QString &r : s->righe)
            if (LeggiVoce(r, &k, &v))
                valori.Add(k + QLatin1Char('=') + v);
    }
    return valori;
}

bool TIniFile::SectionExists(const QString &sezione) const { return IndiceSezione(sezione) >= 0; }

bool TIniFile::ValueExists(const QString &sezione, const QString &chiave) const
{
    const TSezione *s = TrovaSezione(sezione);
    return s && IndiceChiave(*s, chiave) >= 0;
}

void TIniFile::EraseSection(const QString &sezione)
{
    // Removal shifts the later indexes, so the search starts again each time until no section of
    // that name is left.
    for (int i = IndiceSezione(sezione); i >= 0; i = IndiceSezione(sezione))
        FSezioni.removeAt(i);
}

void TIniFile::DeleteKey(const QString &sezione, const QString &chiave)
{
    const int is = IndiceSezione(sezione);
    if (is < 0)
        return;
    const int i = IndiceChiave(FSezioni[is], chiave);
    // Only the first match goes; a later duplicate of the key then becomes the one that is read.
    if (i >= 0)
        FSezioni[is].righe.removeAt(i);
}

void TIniFile::UpdateFile() const
{
    const QString testo = GetText();
    QByteArray dati;
    switch (FCodifica) {
    case TCodifica::Ansi: dati = CodificaWindows1252(testo); break;
    // toUtf8 adds no byte-order mark, so it is put in front here; the UTF-16 encoders write theirs
    // through the flag. Without it the next load would not recognise the encoding.
    case TCodifica::Utf8: dati = QByteArray("\xEF\xBB\xBF") + testo.toUtf8(); break;
    case TCodifica::Utf16LE: {
        QStringEncoder e(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        dati = e(testo);
        break;
    }
    case TCodifica::Utf16BE: {
        QStringEncoder e(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
        dati = e(testo);
        break;
    }
    }
    QSaveFile f(FFileName);
    // The tests run in order and stop at the first failure. QSaveFile replaces the target only at
    // commit, so a failed open or write leaves the previous file as it was. An object built
    // without a file name ends here too, with the exception.
    if (FFileName.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size() || !f.commit())
        throw EXError(QStringLiteral("Impossibile scrivere il file \"%1\"").arg(FFileName));
}
