#include "platform/indice_file_store.h"

#include <QRandomGenerator>
#include <QStringList>

const char *const kSchemaIndiceFileStore[2] = {
    "CREATE TABLE IF NOT EXISTS FsElenco (IdDitta VARCHAR(10) NOT NULL, Classe VARCHAR(50) NOT NULL, "
    "IdDocumento VARCHAR(50) NOT NULL, Progressivo INTEGER NOT NULL, IdCategoria INTEGER NOT NULL DEFAULT 0, "
    "Titolo VARCHAR(255), DataRiferimento DATETIME, ArchiviatoDa VARCHAR(50), NomeFile VARCHAR(255), "
    "Data DATETIME, Note TEXT, IdBarcode VARCHAR(50), IdUtente INTEGER NOT NULL DEFAULT 0, "
    "FlPrivato SMALLINT NOT NULL DEFAULT 0, Dimensione INTEGER NOT NULL DEFAULT 0, "
    "Contenuto VARCHAR(255) NOT NULL, PRIMARY KEY (IdDitta, Classe, IdDocumento, Progressivo))",
    "CREATE TABLE IF NOT EXISTS FsCategorie (IdCategoria INTEGER NOT NULL PRIMARY KEY, "
    "DsCategoria VARCHAR(100) NOT NULL DEFAULT '')",
};

namespace {

// Linux takes 255 bytes for a name; the rest is room for the suffix of a name that repeats.
constexpr qsizetype kMaxNome = 240;
const QChar kSeparatore(u'~');

bool Semplice(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.';
}

// Letters, digits, "-", "_" and "." as they are; every other byte of the UTF-8 text as %XX.
QString Escapa(const QString &testo)
{
    static const char cifre[] = "0123456789ABCDEF";
    QString r;
    for (const char c : testo.toUtf8()) {
        if (Semplice(c)) {
            r += QLatin1Char(c);
        } else {
            const auto b = static_cast<unsigned char>(c);
            r += QLatin1Char('%');
            r += QLatin1Char(cifre[b >> 4]);
            r += QLatin1Char(cifre[b & 15]);
        }
    }
    return r;
}

bool Disescapa(const QString &parte, QString &testo)
{
    QByteArray b;
    for (qsizetype i = 0; i < parte.size(); ++i) {
        const QChar c = parte[i];
        if (c == QLatin1Char('%')) {
            bool ok = false;
            const int v = parte.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok || i + 2 >= parte.size())
                return false;
            b += char(v);
            i += 2;
        } else if (c.unicode() < 128 && Semplice(char(c.unicode()))) {
            b += char(c.unicode());
        } else {
            return false;
        }
    }
    testo = QString::fromUtf8(b);
    // Only the escaping of this very text reads back: no other spelling of it is ours.
    return Escapa(testo) == parte;
}

bool NumeroEsatto(const QString &s, int &v)
{
    bool ok = false;
    v = s.toInt(&ok);
    return ok && QString::number(v) == s;
}

} // namespace

QString NuovoGettoneContenuto()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

QString NomeContenutoFileStore(const TNomeContenutoFileStore &n)
{
    const QString testa = QStringList{Escapa(n.IdDitta), Escapa(n.Classe), Escapa(n.IdDocumento),
                                      QString::number(n.Progressivo), QString::number(n.IdUtente),
                                      n.FlPrivato ? QStringLiteral("1") : QStringLiteral("0"), n.Gettone}
                              .join(kSeparatore) +
                          kSeparatore;
    if (testa.size() >= kMaxNome)
        return n.Gettone;
    const QString nome = Escapa(n.NomeFile);
    if (testa.size() + nome.size() <= kMaxNome)
        return testa + nome;
    // The extension stays, so that the document opens with its program; the name is cut before it.
    const qsizetype punto = n.NomeFile.lastIndexOf(QLatin1Char('.'));
    const QString estensione = punto > 0 && n.NomeFile.size() - punto <= 16 ? Escapa(n.NomeFile.mid(punto)) : QString();
    const QString base = punto > 0 && !estensione.isEmpty() ? n.NomeFile.left(punto) : n.NomeFile;
    QString tagliato;
    for (qsizetype i = 0; i < base.size(); ++i) {
        const qsizetype passo = base[i].isHighSurrogate() && i + 1 < base.size() ? 2 : 1;
        const QString prossimo = Escapa(base.mid(i, passo));
        if (testa.size() + tagliato.size() + prossimo.size() + estensione.size() > kMaxNome)
            break;
        tagliato += prossimo;
        i += passo - 1;
    }
    return testa + tagliato + estensione;
}

bool LeggiNomeContenutoFileStore(const QString &nome, TNomeContenutoFileStore &n)
{
    const QStringList parti = nome.split(kSeparatore);
    if (parti.size() != 8)
        return false;
    TNomeContenutoFileStore r;
    if (!Disescapa(parti[0], r.IdDitta) || !Disescapa(parti[1], r.Classe) || !Disescapa(parti[2], r.IdDocumento) ||
        !NumeroEsatto(parti[3], r.Progressivo) || !NumeroEsatto(parti[4], r.IdUtente) ||
        (parti[5] != QLatin1String("0") && parti[5] != QLatin1String("1")) || !Disescapa(parti[7], r.NomeFile))
        return false;
    r.FlPrivato = parti[5] == QLatin1String("1");
    r.Gettone = parti[6];
    if (r.Gettone.size() != 16)
        return false;
    for (QChar c : r.Gettone)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    n = r;
    return true;
}
