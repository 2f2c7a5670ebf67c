#include "crm/lists/mail/regole_invio.h"

#include "base/string_list.h"
#include "base/testo_ansi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

TEmailFaxConf &EmailFaxConf()
{
    static TEmailFaxConf conf;
    return conf;
}

bool ConfEmailCompleta(const TEmailFaxConf &conf)
{
    if (conf.FlTipoMailInterna != 1 && conf.FlTipoMailMassiva != 1)
        return true;
    return !conf.HostSMTP.isEmpty() && !conf.UserIdSMTP.isEmpty() && !conf.PasswordSMTP.isEmpty() &&
           !conf.IndirizzoEmail.isEmpty() && conf.PortaSMTP != 0;
}

QString SostituisciSegnaposti(const QString &testo, const QList<std::pair<QString, QString>> &coppie)
{
    if (coppie.isEmpty() || !testo.contains(QLatin1Char('[')))
        return testo;
    QHash<QString, int> indice;
    indice.reserve(coppie.size());
    for (int i = 0; i < coppie.size(); ++i)
        if (!indice.contains(coppie[i].first))
            indice.insert(coppie[i].first, i);
    QString risultato;
    risultato.reserve(testo.size());
    qsizetype copiato = 0;
    qsizetype i = 0;
    QString candidato;
    while ((i = testo.indexOf(QLatin1Char('['), i)) >= 0) {
        const qsizetype fine = testo.indexOf(QLatin1Char(']'), i + 1);
        if (fine < 0)
            break;
        // The nearest opening bracket before the closing one starts the candidate.
        const qsizetype inizio = testo.lastIndexOf(QLatin1Char('['), fine);
        candidato = testo.mid(inizio, fine - inizio + 1);
        const auto trovato = indice.constFind(candidato);
        if (trovato == indice.constEnd()) {
            i = inizio + 1;
            continue;
        }
        risultato.append(QStringView(testo).mid(copiato, inizio - copiato));
        risultato.append(coppie[*trovato].second);
        copiato = fine + 1;
        i = fine + 1;
    }
    if (copiato == 0)
        return testo;
    risultato.append(QStringView(testo).mid(copiato));
    return risultato;
}

namespace
{

// The last part of a path, whichever separator it uses.
QString NomeDaPercorso(const QString &valore)
{
    const qsizetype i = std::max(valore.lastIndexOf(QLatin1Char('\\')), valore.lastIndexOf(QLatin1Char('/')));
    return valore.mid(i + 1);
}

// A picture elsewhere on the web or inside the page: nothing to carry.
bool ConSchema(const QString &valore)
{
    const QString v = valore.trimmed();
    for (const char *s : {"http:", "https:", "data:"})
        if (v.startsWith(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    return false;
}

// The picture named by the template's value copied beside it, when it is not there already.
void CopiaSeManca(const QString &cartella, const QString &valore, const QString &nome)
{
    if (nome.isEmpty() || !FileImmagine(nome))
        return;
    const QDir dir(cartella);
    const QString destinazione = dir.filePath(nome);
    if (QFileInfo::exists(destinazione))
        return;
    QString origine = valore.trimmed();
    origine.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(origine))
        origine = dir.filePath(origine);
    if (QFileInfo(origine).isFile())
        QFile::copy(origine, destinazione);
}

} // namespace

void PreparaImmaginiHTML(const QString &fileModello, QStringList &righe)
{
    const QString cartella = QFileInfo(fileModello).absolutePath();
    const QLatin1String src("SRC=\"");
    const QLatin1String sfondo("BACKGROUND=");
    for (QString &riga : righe) {
        // Case-blind searches on the line itself: an upper-cased copy may differ in length.
        const qsizetype s = riga.indexOf(src, 0, Qt::CaseInsensitive);
        if (s >= 0 && !riga.contains(QLatin1String("SRC=\"CID:"), Qt::CaseInsensitive)) {
            const qsizetype inizio = s + src.size();
            qsizetype fine = riga.indexOf(QLatin1Char('"'), inizio);
            if (fine < 0)
                fine = riga.size();
            const QString valore = riga.mid(inizio, fine - inizio);
            if (!ConSchema(valore)) {
                const QString nome = NomeDaPercorso(valore);
                CopiaSeManca(cartella, valore, nome);
                riga = riga.left(inizio) + QStringLiteral("cid:") + nome + riga.mid(fine);
            }
        }
        const qsizetype b = riga.indexOf(sfondo, 0, Qt::CaseInsensitive);
        if (b >= 0) {
            const qsizetype inizio = b + sfondo.size();
            const QString resto = riga.mid(inizio);
            qsizetype fine = resto.indexOf(QLatin1Char(' '));
            if (fine < 0)
                fine = resto.indexOf(QLatin1Char('>'));
            if (fine < 0)
                continue;
            QString valore = resto.left(fine);
            // A quoted value keeps its quotes around the bare name.
            QString virgolette;
            if (!valore.isEmpty() && (valore.front() == QLatin1Char('"') || valore.front() == QLatin1Char('\''))) {
                virgolette = valore.front();
                valore.remove(0, 1);
                if (valore.endsWith(virgolette))
                    valore.chop(1);
            }
            if (ConSchema(valore))
                continue;
            const QString nome = NomeDaPercorso(valore);
            CopiaSeManca(cartella, valore, nome);
            riga = riga.left(inizio) + virgolette + nome + virgolette + resto.mid(fine);
        }
    }
}

bool FileImmagine(const QString &nome)
{
    const QString est = QFileInfo(nome).suffix().toLower();
    return est == QLatin1String("jpg") || est == QLatin1String("jpeg") || est == QLatin1String("png") ||
           est == QLatin1String("gif") || est == QLatin1String("bmp");
}

QList<AllegatoPosta> ImmaginiDelCorpo(const QString &cartella, const QString &corpo)
{
    QList<AllegatoPosta> immagini;
    if (cartella.isEmpty())
        return immagini;
    const QFileInfoList file = QDir(cartella).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &f : file) {
        if (!FileImmagine(f.fileName()) || !corpo.contains(f.fileName(), Qt::CaseInsensitive))
            continue;
        QString tipo = f.suffix().toLower();
        if (tipo == QLatin1String("jpg"))
            tipo = QStringLiteral("jpeg");
        immagini.append({f.absoluteFilePath(), f.fileName(), QStringLiteral("image/") + tipo});
    }
    return immagini;
}

QStringList DividiIndirizzi(const QString &testo)
{
    QStringList indirizzi;
    for (const QString &parte : testo.split(QLatin1Char(';'))) {
        const QString p = parte.trimmed();
        if (!p.isEmpty())
            indirizzi.append(p);
    }
    return indirizzi;
}

TMittenteEmail ScegliMittente(int tipoInvio, const TEmailFaxConf &conf)
{
    if (((tipoInvio == 0 || tipoInvio == 2) && conf.FlTipoMailInterna == 2) ||
        (tipoInvio == 1 && conf.FlTipoMailMassiva == 2))
        return TMittenteEmail::Outlook;
    return conf.FlSmtpSSL == 1 ? TMittenteEmail::SMTPConTLS : TMittenteEmail::SMTP;
}

ServerPosta ServerEmail(const TEmailFaxConf &conf, bool tls)
{
    ServerPosta s;
    s.host = conf.HostSMTP;
    s.porta = tls && conf.PortaSMTP == 0 ? 587 : conf.PortaSMTP;
    s.utente = conf.UserIdSMTP;
    s.password = conf.PasswordSMTP;
    s.sicurezza = tls ? ServerPosta::Sicurezza::StartTlsRichiesto : ServerPosta::Sicurezza::StartTlsSeOfferto;
    return s;
}

namespace
{

void CorpoEAllegati(const TEmailFaxInfo &info, MessaggioPosta &m)
{
    if (info.FlFormatoCorpo == 1) {
        m.html = info.Corpo;
        m.allegati = ImmaginiDelCorpo(info.DirectoryFile, info.Corpo);
    } else {
        m.testo = info.Corpo;
    }
    for (const QString &percorso : info.Allegati)
        m.allegati.append({percorso, QString(), QString()});
}

} // namespace

MessaggioPosta MessaggioSMTP(const TEmailFaxInfo &info, const TEmailFaxConf &conf)
{
    MessaggioPosta m;
    m.mittente = conf.IndirizzoEmail;
    m.nomeMittente = conf.UserDescrSMTP;
    m.rispondiA = conf.IndirizzoEmail;
    m.confermaLettura = conf.FlConfermaLettura;
    m.oggetto = info.Oggetto;
    m.a = DividiIndirizzi(info.A);
    if (info.FlTipoInvio == 1)
        m.ccn = DividiIndirizzi(info.CCN);
    CorpoEAllegati(info, m);
    return m;
}

MessaggioPosta MessaggioOutlook(const TEmailFaxInfo &info, const TEmailFaxConf &conf)
{
    MessaggioPosta m;
    m.mittente = conf.IndirizzoEmail;
    m.nomeMittente = conf.UserDescrSMTP;
    m.oggetto = info.Oggetto.isEmpty() ? QStringLiteral(" ") : info.Oggetto;
    m.a = DividiIndirizzi(info.A);
    m.cc = DividiIndirizzi(info.CC);
    CorpoEAllegati(info, m);
    return m;
}

bool LeggiRigheFile(const QString &percorso, QStringList &righe)
{
    righe.clear();
    QString testo;
    if (!LeggiFileTesto(percorso, testo))
        return false;
    TStringList l;
    l.SetText(testo);
    righe = l.Lista();
    return true;
}

bool FileHTML(const QString &percorso)
{
    const qsizetype punto = percorso.lastIndexOf(QLatin1Char('.'));
    return punto >= 0 && percorso.mid(punto).toUpper() == QLatin1String(".HTML");
}
