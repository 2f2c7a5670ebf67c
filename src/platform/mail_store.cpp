#include "platform/mail_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <gmime/gmime.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace
{

// Deeper MIME trees than this are not walked: no real message nests so far, and a crafted one
// must not exhaust the stack.
constexpr int ProfonditaMassima = 64;
// A header block larger than this is not a mail header: the rest of the file is not read.
constexpr qint64 IntestazioneMassima = 1024 * 1024;

void InizializzaGMime()
{
    static std::once_flag fatto;
    std::call_once(fatto, [] { g_mime_init(); });
}

struct Unref {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, Unref>;

GMimeParserOptions *Opzioni()
{
    // 8-bit headers in no declared charset: UTF-8 when they are, else the Western charset that
    // Italian mail clients wrote for decades (every byte maps, so nothing is lost).
    static GMimeParserOptions *opzioni = [] {
        InizializzaGMime();
        GMimeParserOptions *o = g_mime_parser_options_new();
        static const char *insiemi[] = {"UTF-8", "windows-1252", nullptr};
        g_mime_parser_options_set_fallback_charsets(o, insiemi);
        return o;
    }();
    return opzioni;
}

GPtr<GMimeMessage> Analizza(const QByteArray &dati)
{
    InizializzaGMime();
    GPtr<GMimeStream> flusso(
        g_mime_stream_mem_new_with_buffer(dati.constData(), static_cast<size_t>(dati.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(flusso.get()));
    g_mime_parser_set_format(parser.get(), GMIME_FORMAT_MESSAGE);
    return GPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), Opzioni()));
}

QString Utf8(const char *s)
{
    return s ? QString::fromUtf8(s).trimmed() : QString();
}

// Mailboxes of a list, groups opened.
void Caselle(InternetAddressList *lista, QList<InternetAddressMailbox *> &uscita)
{
    if (!lista)
        return;
    for (int i = 0; i < internet_address_list_length(lista); ++i) {
        InternetAddress *ia = internet_address_list_get_address(lista, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(ia))
            uscita << INTERNET_ADDRESS_MAILBOX(ia);
        else if (INTERNET_ADDRESS_IS_GROUP(ia))
            Caselle(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(ia)), uscita);
    }
}

QDateTime DaGDateTime(GDateTime *d)
{
    if (!d)
        return {};
    // Kept in UTC: turning thousands of times into local time is left to the one shown.
    return QDateTime::fromSecsSinceEpoch(g_date_time_to_unix(d), Qt::UTC);
}

// The time a "Received:" header ends with, after its last ";".
QDateTime DataRicevuto(const QByteArray &valore)
{
    const qsizetype pv = valore.lastIndexOf(';');
    if (pv < 0)
        return {};
    GDateTime *d = g_mime_utils_header_decode_date(valore.constData() + pv + 1);
    const QDateTime r = DaGDateTime(d);
    if (d)
        g_date_time_unref(d);
    return r;
}

QString TestoIntestazione(const QByteArray &grezzo)
{
    // Plain ASCII without encoded words needs no decoder.
    if (!grezzo.contains("=?") && std::all_of(grezzo.begin(), grezzo.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && c != '\0';
        }))
        return QString::fromLatin1(grezzo).trimmed();
    char *t = g_mime_utils_header_decode_text(Opzioni(), grezzo.constData());
    const QString r = Utf8(t);
    g_free(t);
    return r;
}

GPtr<InternetAddressList> Indirizzi(const QByteArray &grezzo)
{
    return GPtr<InternetAddressList>(internet_address_list_parse(Opzioni(), grezzo.constData()));
}

// Name and address of each mailbox of an address header in its common plain forms
// ("a@b.it", "Name <a@b.it>", comma separated, ASCII, no quotes, comments, groups or encoded
// words); false for anything else, which GMime's parser takes.
bool IndirizziSemplici(const QByteArray &h, QList<QPair<QString, QString>> &uscita)
{
    for (char c : h)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == '(' || c == '\\' || c == ':' ||
            c == ';' || c == '\0')
            return false;
    if (h.contains("=?"))
        return false;
    for (const QByteArray &grezzo : h.split(',')) {
        const QByteArray parte = grezzo.trimmed();
        if (parte.isEmpty())
            return false;
        QByteArray nome, indirizzo;
        const qsizetype lt = parte.indexOf('<');
        if (lt >= 0) {
            if (!parte.endsWith('>') || parte.indexOf('<', lt + 1) >= 0)
                return false;
            nome = parte.left(lt).trimmed();
            indirizzo = parte.mid(lt + 1, parte.size() - lt - 2).trimmed();
        } else {
            indirizzo = parte;
        }
        if (indirizzo.count('@') != 1 || indirizzo.contains(' ') || indirizzo.contains('>') ||
            indirizzo.startsWith('@') || indirizzo.endsWith('@'))
            return false;
        uscita.append({QString::fromLatin1(nome), QString::fromLatin1(indirizzo)});
    }
    return !uscita.isEmpty();
}

// Name and address of each mailbox of an address header, groups opened.
QList<QPair<QString, QString>> Caselle(const QByteArray &h)
{
    QList<QPair<QString, QString>> r;
    if (h.isEmpty() || IndirizziSemplici(h, r))
        return r;
    r.clear();
    GPtr<InternetAddressList> lista = Indirizzi(h);
    QList<InternetAddressMailbox *> caselle;
    Caselle(lista.get(), caselle);
    for (InternetAddressMailbox *c : caselle)
        r.append({Utf8(internet_address_get_name(INTERNET_ADDRESS(c))), Utf8(internet_address_mailbox_get_addr(c))});
    return r;
}

// The list's values from a header block. Only the headers the list shows are decoded, each with
// GMime's own decoders (addresses, encoded words, 8-bit text, dates): building a whole message
// for every line of a large folder would cost several times the reading of the files.
void RiempiIntestazioni(const QByteArray &blocco, ElementoPosta &e)
{
    QByteArray da, mittente, a, oggetto, ricevuto, data, consegna;
    bool ricevutoLetto = false;
    QByteArray nome, valore;
    const auto chiudi = [&] {
        if (nome.isEmpty())
            return;
        const QByteArray n = nome.trimmed().toLower();
        const QByteArray v = valore.trimmed();
        if (n == "from" && da.isEmpty())
            da = v;
        else if (n == "sender" && mittente.isEmpty())
            mittente = v;
        else if (n == "to")
            a = a.isEmpty() ? v : a + ", " + v;
        else if (n == "subject" && oggetto.isEmpty())
            oggetto = v;
        else if (n == "received" && !ricevutoLetto) {
            // Only the top one: the time the message reached this mailbox.
            ricevutoLetto = true;
            ricevuto = v;
        } else if (n == "date" && data.isEmpty())
            data = v;
        else if ((n == "delivered-to" || n == "x-original-to") && consegna.isEmpty())
            consegna = v;
        nome.clear();
        valore.clear();
    };
    qsizetype i = 0;
    const qsizetype fine = blocco.size();
    while (i < fine) {
        qsizetype nl = blocco.indexOf('\n', i);
        if (nl < 0)
            nl = fine;
        qsizetype lung = nl - i;
        if (lung > 0 && blocco.at(i + lung - 1) == '\r')
            --lung;
        const char *riga = blocco.constData() + i;
        i = nl + 1;
        if (lung == 0)
            break;
        if (riga[0] == ' ' || riga[0] == '\t') {
            // A folded line goes on the header before it.
            if (!nome.isEmpty())
                valore.append(' ').append(QByteArray(riga, lung).trimmed());
            continue;
        }
        chiudi();
        const char *dp = static_cast<const char *>(std::memchr(riga, ':', static_cast<size_t>(lung)));
        if (!dp)
            continue; // not a header line: skipped
        nome = QByteArray(riga, dp - riga);
        valore = QByteArray(dp + 1, lung - (dp - riga) - 1);
    }
    chiudi();

    const QList<QPair<QString, QString>> da_ = Caselle(da.isEmpty() ? mittente : da);
    if (!da_.isEmpty()) {
        e.nomeMittente = da_.first().first;
        e.indirizzoMittente = da_.first().second;
        if (e.nomeMittente.isEmpty())
            e.nomeMittente = e.indirizzoMittente;
    }
    if (!oggetto.isEmpty())
        e.oggetto = TestoIntestazione(oggetto);
    QStringList indirizzi;
    for (const auto &c : Caselle(a))
        if (!c.second.isEmpty())
            indirizzi << c.second;
    e.a = indirizzi.join(QStringLiteral("; "));
    if (!consegna.isEmpty())
        e.ricevutoDa = TestoIntestazione(consegna);
    if (!ricevuto.isEmpty())
        e.ricevuto = DataRicevuto(ricevuto);
    if (!e.ricevuto.isValid() && !data.isEmpty()) {
        GDateTime *d = g_mime_utils_header_decode_date(data.constData());
        e.ricevuto = DaGDateTime(d);
        if (d)
            g_date_time_unref(d);
    }
}

QString MotivoLettura(const QString &percorso, int err)
{
    return QStringLiteral("Impossibile leggere il messaggio ") + QFileInfo(percorso).fileName() +
           QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(err));
}

// The header block: up to the first empty line, read in large pieces.
bool LeggiIntestazione(const QString &percorso, QByteArray &blocco, QString &errore,
                       const QByteArray &nativo = QByteArray())
{
    const int fd = ::open((nativo.isEmpty() ? QFile::encodeName(percorso) : nativo).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        errore = MotivoLettura(percorso, errno);
        return false;
    }
    blocco.resize(0);
    qsizetype cercaDa = 0;
    char pezzo[16384];
    while (blocco.size() < IntestazioneMassima) {
        const ssize_t letti = ::read(fd, pezzo, sizeof pezzo);
        if (letti < 0 && errno == EINTR)
            continue;
        if (letti < 0) {
            errore = MotivoLettura(percorso, errno);
            ::close(fd);
            return false;
        }
        if (letti == 0)
            break;
        blocco.append(pezzo, letti);
        // The end of the headers: an empty line, with or without CR.
        const qsizetype lf = blocco.indexOf("\n\n", cercaDa), crlf = blocco.indexOf("\n\r\n", cercaDa);
        if (lf >= 0 || crlf >= 0) {
            const qsizetype fineBlocco = lf >= 0 && (crlf < 0 || lf < crlf) ? lf + 2 : crlf + 3;
            blocco.truncate(fineBlocco);
            break;
        }
        cercaDa = std::max<qsizetype>(0, blocco.size() - 2);
    }
    ::close(fd);
    return true;
}

bool LeggiTutto(const QString &percorso, QByteArray &dati, QString &errore)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("Impossibile leggere il messaggio ") + QFileInfo(percorso).fileName() +
                 QStringLiteral(": ") + f.errorString();
        return false;
    }
    dati = f.readAll();
    return true;
}

QString DecodificaEntita(QString s)
{
    static const QRegularExpression numerica(QStringLiteral("&#(x?)([0-9a-fA-F]+);"));
    QString r;
    qsizetype da = 0;
    for (auto it = numerica.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        r += s.mid(da, m.capturedStart() - da);
        bool ok = false;
        const uint cp = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && cp > 0 && cp <= 0x10FFFF && QChar::isPrint(static_cast<char32_t>(cp)))
            r += QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1);
        da = m.capturedEnd();
    }
    r += s.mid(da);
    r.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    r.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    r.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    r.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    r.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    r.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    r.replace(QStringLiteral("&agrave;"), QStringLiteral("à"));
    r.replace(QStringLiteral("&egrave;"), QStringLiteral("è"));
    r.replace(QStringLiteral("&eacute;"), QStringLiteral("é"));
    r.replace(QStringLiteral("&igrave;"), QStringLiteral("ì"));
    r.replace(QStringLiteral("&ograve;"), QStringLiteral("ò"));
    r.replace(QStringLiteral("&ugrave;"), QStringLiteral("ù"));
    r.replace(QStringLiteral("&euro;"), QStringLiteral("€"));
    r.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return r;
}

// Enough of HTML to read a message: no scripts or styles, blocks and breaks as new lines.
QString TestoDaHtml(QString html)
{
    static const QRegularExpression invisibili(QStringLiteral("<(script|style|head)\\b.*?</\\1\\s*>"),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression spazi(QStringLiteral("\\s+"));
    static const QRegularExpression aCapo(QStringLiteral("<\\s*(br|/p|/div|/tr|/li|/h[1-6])\\b[^>]*>"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression righeVuote(QStringLiteral("\n{3,}"));
    html.remove(invisibili);
    html.replace(spazi, QStringLiteral(" "));
    html.replace(aCapo, QStringLiteral("\n"));
    html.remove(tag);
    QStringList righe = DecodificaEntita(html).split(QLatin1Char('\n'));
    for (QString &r : righe)
        r = r.trimmed();
    return righe.join(QLatin1Char('\n')).replace(righeVuote, QStringLiteral("\n\n")).trimmed();
}

// Bytes in no known charset: UTF-8 when they are, else Western text (every byte maps).
QString TestoGrezzo(const QByteArray &grezzo)
{
    const QString utf8 = QString::fromUtf8(grezzo);
    if (!utf8.contains(QChar::ReplacementCharacter))
        return utf8;
    QString latino;
    latino.reserve(grezzo.size());
    for (char c : grezzo)
        latino += QChar(static_cast<uchar>(c));
    return latino;
}

QString TestoParte(GMimePart *parte)
{
    if (GMIME_IS_TEXT_PART(parte)) {
        if (char *t = g_mime_text_part_get_text(GMIME_TEXT_PART(parte))) {
            const QString s = QString::fromUtf8(t);
            g_free(t);
            // A charset the converter does not know leaves replacement marks: decoded below.
            if (!s.contains(QChar::ReplacementCharacter))
                return s;
        }
    }
    // An unknown charset: the decoded bytes, as UTF-8 when they are, else as Western text.
    GMimeDataWrapper *contenuto = g_mime_part_get_content(parte);
    if (!contenuto)
        return {};
    GPtr<GMimeStream> mem(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(contenuto, mem.get());
    GByteArray *b = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem.get()));
    const QByteArray grezzo(reinterpret_cast<const char *>(b->data), static_cast<qsizetype>(b->len));
    return TestoGrezzo(grezzo);
}

struct Visita {
    GMimePart *testo = nullptr;
    GMimePart *html = nullptr;
    QStringList allegati;
    bool troppoProfondo = false;
};

void Percorri(GMimeObject *o, int profondita, Visita &v)
{
    if (!o)
        return;
    if (profondita > ProfonditaMassima) {
        v.troppoProfondo = true;
        return;
    }
    if (GMIME_IS_MULTIPART(o)) {
        GMimeMultipart *mp = GMIME_MULTIPART(o);
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i)
            Percorri(g_mime_multipart_get_part(mp, i), profondita + 1, v);
        return;
    }
    if (GMIME_IS_MESSAGE_PART(o)) {
        // A forwarded message is an attachment of its own, named by its subject.
        GMimeMessage *inclusa = g_mime_message_part_get_message(GMIME_MESSAGE_PART(o));
        QString nome = inclusa ? Utf8(g_mime_message_get_subject(inclusa)) : QString();
        v.allegati << (nome.isEmpty() ? QStringLiteral("messaggio.eml") : nome + QStringLiteral(".eml"));
        return;
    }
    if (!GMIME_IS_PART(o))
        return;
    GMimePart *parte = GMIME_PART(o);
    const QString nome = Utf8(g_mime_part_get_filename(parte));
    if (!nome.isEmpty() || g_mime_part_is_attachment(parte)) {
        v.allegati << (nome.isEmpty() ? QStringLiteral("allegato") : nome);
        return;
    }
    GMimeContentType *tipo = g_mime_object_get_content_type(o);
    if (!v.testo && g_mime_content_type_is_type(tipo, "text", "plain"))
        v.testo = parte;
    else if (!v.html && g_mime_content_type_is_type(tipo, "text", "html"))
        v.html = parte;
}

QString NomeUnico(const QString &nomeFile)
{
    const int dp = nomeFile.indexOf(QLatin1Char(':'));
    return dp < 0 ? nomeFile : nomeFile.left(dp);
}

bool CartellaDiPosta(const QDir &d)
{
    return d.exists(QStringLiteral("cur")) && d.exists(QStringLiteral("new"));
}

bool Riservata(const QString &nome)
{
    return nome == QLatin1String("cur") || nome == QLatin1String("new") || nome == QLatin1String("tmp");
}

// Nested directories below a folder (Maildir++ dot names live only at the root).
void AggiungiAnnidate(CartellaPosta &c, const QString &percorso, int profondita)
{
    if (profondita > ProfonditaMassima)
        return;
    const QStringList nomi = QDir(percorso).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &n : nomi) {
        if (Riservata(n) || n.startsWith(QLatin1Char('.')))
            continue;
        CartellaPosta figlia;
        figlia.id = c.id == QLatin1String(".") ? n : c.id + QLatin1Char('/') + n;
        figlia.nome = n;
        const QString p = percorso + QLatin1Char('/') + n;
        figlia.posta = CartellaDiPosta(QDir(p));
        AggiungiAnnidate(figlia, p, profondita + 1);
        c.sottocartelle << figlia;
    }
}

CartellaPosta *Figlia(QList<CartellaPosta> &lista, const QString &nome)
{
    for (CartellaPosta &c : lista)
        if (c.nome == nome)
            return &c;
    return nullptr;
}

void Ordina(QList<CartellaPosta> &lista)
{
    std::stable_sort(lista.begin(), lista.end(), [](const CartellaPosta &x, const CartellaPosta &y) {
        return QString::compare(x.nome, y.nome, Qt::CaseInsensitive) < 0;
    });
    for (CartellaPosta &c : lista)
        Ordina(c.sottocartelle);
}

} // namespace

QString PrimoDestinatario(const QString &a)
{
    const int pv = a.indexOf(QLatin1Char(';'));
    return pv < 0 ? a : a.left(pv);
}

QString RadiceArchivioPosta(const QString &valoreConfigurato)
{
    if (!valoreConfigurato.trimmed().isEmpty())
        return QDir::cleanPath(valoreConfigurato.trimmed());
    const QString ambiente = qEnvironmentVariable("MAILDIR").trimmed();
    if (!ambiente.isEmpty())
        return QDir::cleanPath(ambiente);
    return QDir::homePath() + QStringLiteral("/Maildir");
}

TArchivioPosta::TArchivioPosta(const QString &radice) : FRadice(QDir::cleanPath(radice))
{
    if (radice.trimmed().isEmpty() || !QFileInfo(FRadice).isDir())
        FErrore = QStringLiteral("Archivio di posta non trovato: ") + QDir::toNativeSeparators(FRadice);
}

QList<CartellaPosta> TArchivioPosta::Cartelle() const
{
    QList<CartellaPosta> albero;
    if (!Aperto())
        return albero;
    QDir radice(FRadice);
    CartellaPosta inbox;
    inbox.id = QStringLiteral(".");
    inbox.nome = QStringLiteral("Inbox");
    inbox.posta = CartellaDiPosta(radice);

    // Maildir++: ".A.B" is B inside A; a missing ".A" still gives A its place, not a mail folder.
    QList<CartellaPosta> puntate;
    const QStringList nomi = radice.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &n : nomi) {
        if (!n.startsWith(QLatin1Char('.')) || n.size() < 2)
            continue;
        const QStringList parti = n.mid(1).split(QLatin1Char('.'));
        if (parti.contains(QString()))
            continue;
        QList<CartellaPosta> *livello = &puntate;
        QString id;
        CartellaPosta *c = nullptr;
        for (const QString &p : parti) {
            id += QLatin1Char('.') + p;
            c = Figlia(*livello, p);
            if (!c) {
                CartellaPosta nuova;
                nuova.id = id;
                nuova.nome = p;
                livello->append(nuova);
                c = &livello->last();
            }
            livello = &c->sottocartelle;
        }
        c->posta = CartellaDiPosta(QDir(radice.filePath(n)));
        AggiungiAnnidate(*c, radice.filePath(n), 1);
    }
    AggiungiAnnidate(inbox, FRadice, 0);
    Ordina(puntate);
    if (inbox.posta) {
        albero << inbox;
        // The root's own sub-folders sit beside it, as the store's top level.
        albero << inbox.sottocartelle;
        albero.first().sottocartelle.clear();
    } else {
        albero << inbox.sottocartelle;
    }
    albero << puntate;
    return albero;
}

QString TArchivioPosta::PercorsoCartella(const QString &idCartella) const
{
    // Ids come from this store's own listing; anything climbing out of the root is refused.
    if (idCartella.isEmpty() || idCartella.contains(QStringLiteral("..")) || QDir::isAbsolutePath(idCartella))
        return idCartella == QLatin1String(".") ? FRadice : QString();
    if (idCartella == QLatin1String("."))
        return FRadice;
    return FRadice + QLatin1Char('/') + idCartella;
}

QList<ElementoPosta> TArchivioPosta::Elementi(const QString &idCartella) const
{
    QList<ElementoPosta> elementi;
    const QString percorso = PercorsoCartella(idCartella);
    if (!Aperto() || percorso.isEmpty())
        return elementi;
    struct File {
        QString nome, percorso;
        QByteArray nativo;
    };
    QList<File> file;
    for (const char *sotto : {"cur", "new"}) {
        // readdir's own type, without a stat per file: a folder of thousands is listed often.
        const QString d = percorso + QLatin1Char('/') + QLatin1String(sotto);
        const QByteArray dn = QFile::encodeName(d) + '/';
        DIR *dir = ::opendir(dn.constData());
        if (!dir)
            continue;
        while (const dirent *v = ::readdir(dir)) {
            if (v->d_name[0] == '.' || (v->d_type != DT_REG && v->d_type != DT_UNKNOWN && v->d_type != DT_LNK))
                continue;
            const QString n = QFile::decodeName(v->d_name);
            const QString p = d + QLatin1Char('/') + n;
            if (v->d_type != DT_REG && !QFileInfo(p).isFile())
                continue;
            file.append({n, p, dn + v->d_name});
        }
        ::closedir(dir);
    }
    std::sort(file.begin(), file.end(), [](const File &x, const File &y) { return x.nome < y.nome; });
    FFileDaId.clear();
    FFileDaId.reserve(file.size());
    elementi.reserve(file.size());
    QByteArray blocco;
    for (const File &f : file) {
        ElementoPosta e;
        e.id = idCartella + QLatin1Char('/') + NomeUnico(f.nome);
        FFileDaId.insert(e.id, f.percorso);
        if (LeggiIntestazione(f.percorso, blocco, e.errore, f.nativo))
            RiempiIntestazioni(blocco, e);
        if (!e.ricevuto.isValid())
            e.ricevuto = QFileInfo(f.percorso).lastModified();
        elementi << e;
    }
    return elementi;
}

QString TArchivioPosta::TrovaFile(const QString &id) const
{
    const auto it = FFileDaId.constFind(id);
    if (it != FFileDaId.constEnd() && QFileInfo::exists(it.value()))
        return it.value();
    // Moved between "new" and "cur", or flagged since it was listed: found again by its unique name.
    const int barra = id.lastIndexOf(QLatin1Char('/'));
    if (barra <= 0)
        return {};
    const QString cartella = PercorsoCartella(id.left(barra));
    const QString unico = id.mid(barra + 1);
    if (cartella.isEmpty() || unico.isEmpty() || unico.contains(QLatin1Char('/')))
        return {};
    for (const char *sotto : {"new", "cur"}) {
        const QDir d(cartella + QLatin1Char('/') + QLatin1String(sotto));
        if (d.exists(unico))
            return d.filePath(unico);
        const QStringList nomi = d.entryList({unico + QStringLiteral(":*")}, QDir::Files | QDir::Hidden);
        for (const QString &n : nomi)
            if (NomeUnico(n) == unico)
                return d.filePath(n);
    }
    return {};
}

bool TArchivioPosta::Intestazioni(const QString &id, ElementoPosta &elemento, QString &errore) const
{
    const QString percorso = TrovaFile(id);
    if (percorso.isEmpty()) {
        errore = QStringLiteral("Il messaggio non è più presente nell'archivio di posta");
        return false;
    }
    elemento = ElementoPosta();
    elemento.id = id;
    QByteArray blocco;
    if (!LeggiIntestazione(percorso, blocco, errore))
        return false;
    RiempiIntestazioni(blocco, elemento);
    if (!elemento.ricevuto.isValid())
        elemento.ricevuto = QFileInfo(percorso).lastModified();
    return true;
}

bool TArchivioPosta::Contenuto(const QString &id, QString &corpo, QStringList &allegati, QString &errore) const
{
    corpo.clear();
    allegati.clear();
    const QString percorso = TrovaFile(id);
    if (percorso.isEmpty()) {
        errore = QStringLiteral("Il messaggio non è più presente nell'archivio di posta");
        return false;
    }
    QByteArray dati;
    if (!LeggiTutto(percorso, dati, errore))
        return false;
    auto m = Analizza(dati);
    if (!m) {
        // Not a message at all: its text is all there is to show.
        corpo = TestoGrezzo(dati.left(IntestazioneMassima));
        errore = QStringLiteral("Il messaggio non ha intestazioni valide");
        return true;
    }
    Visita v;
    Percorri(g_mime_message_get_mime_part(m.get()), 0, v);
    if (v.testo)
        corpo = TestoParte(v.testo);
    else if (v.html)
        corpo = TestoDaHtml(TestoParte(v.html));
    allegati = v.allegati;
    if (v.troppoProfondo)
        errore = QStringLiteral("Il messaggio ha una struttura troppo annidata: mostrato in parte");
    return true;
}

QString TArchivioPosta::NomeCopia(const QString &id)
{
    return QString::fromLatin1(QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex()) +
           QStringLiteral(".eml");
}

QString TArchivioPosta::CopiaMessaggio(const QString &id, const QString &cartellaTemp, QString &errore) const
{
    const QString origine = TrovaFile(id);
    if (origine.isEmpty()) {
        errore = QStringLiteral("Il messaggio non è più presente nell'archivio di posta");
        return {};
    }
    if (cartellaTemp.trimmed().isEmpty()) {
        errore = QStringLiteral("Cartella temporanea non disponibile");
        return {};
    }
    const QString cartella = QDir(cartellaTemp).filePath(QStringLiteral("KP7LIRRAtemp"));
    if (!QDir().mkpath(cartella)) {
        errore = QStringLiteral("Impossibile creare la cartella ") + QDir::toNativeSeparators(cartella);
        return {};
    }
    const QString destinazione = cartella + QLatin1Char('/') + NomeCopia(id);
    QFile in(origine);
    if (!in.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("Impossibile leggere il messaggio: ") + in.errorString();
        return {};
    }
    QSaveFile out(destinazione);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit()) {
        errore = QStringLiteral("Impossibile copiare il messaggio in ") + QDir::toNativeSeparators(destinazione) +
                 QStringLiteral(": ") + out.errorString();
        return {};
    }
    return destinazione;
}
