// GMime's headers first: Qt's keyword macros would clash with glib's names.
#include <gmime/gmime.h>

#include "messaggio_mime.h"

namespace
{

void InizializzaGMime()
{
    static const bool fatto = [] {
        g_mime_init();
        return true;
    }();
    (void)fatto;
}

QString Testo(const char *s)
{
    return s ? QString::fromUtf8(s) : QString();
}

QString Indirizzi(InternetAddressList *l)
{
    if (!l || internet_address_list_length(l) == 0)
        return {};
    char *s = internet_address_list_to_string(l, nullptr, FALSE);
    const QString r = Testo(s);
    g_free(s);
    return r;
}

QByteArray TipoDi(GMimeObject *o)
{
    char *t = g_mime_content_type_get_mime_type(g_mime_object_get_content_type(o));
    const QByteArray r = QByteArray(t).toLower();
    g_free(t);
    return r;
}

void Visita(GMimeObject *o, TMessaggioMime &m, QString &struttura)
{
    const QByteArray tipo = TipoDi(o);
    struttura += QString::fromLatin1(tipo);
    if (GMIME_IS_MULTIPART(o)) {
        auto *mp = GMIME_MULTIPART(o);
        struttura += QLatin1Char('[');
        for (int i = 0; i < g_mime_multipart_get_count(mp); ++i) {
            if (i > 0)
                struttura += QLatin1Char(',');
            Visita(g_mime_multipart_get_part(mp, i), m, struttura);
        }
        struttura += QLatin1Char(']');
        return;
    }
    if (!GMIME_IS_PART(o))
        return;
    auto *p = GMIME_PART(o);
    TParteMime parte;
    parte.Tipo = tipo;
    parte.Charset = QByteArray(g_mime_object_get_content_type_parameter(o, "charset")).toUpper();
    parte.Codifica = QByteArray(g_mime_object_get_header(o, "Content-Transfer-Encoding")).trimmed().toLower();
    parte.NomeFile = Testo(g_mime_part_get_filename(p));
    parte.ContentId = Testo(g_mime_part_get_content_id(p));
    parte.Disposizione = QByteArray(g_mime_object_get_disposition(o)).toLower();
    if (GMimeDataWrapper *w = g_mime_part_get_content(p)) {
        GMimeStream *s = g_mime_stream_mem_new();
        g_mime_data_wrapper_write_to_stream(w, s);
        GByteArray *b = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(s));
        parte.Contenuto = QByteArray(reinterpret_cast<const char *>(b->data), qsizetype(b->len));
        g_object_unref(s);
    }
    m.Parti << parte;
}

} // namespace

TParteMime TMessaggioMime::Parte(const QByteArray &tipo) const
{
    for (const TParteMime &p : Parti)
        if (p.Tipo == tipo)
            return p;
    return {};
}

TMessaggioMime LeggiMessaggioMime(const QByteArray &dati)
{
    InizializzaGMime();
    TMessaggioMime m;
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(dati.constData(), size_t(dati.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *msg = g_mime_parser_construct_message(parser, nullptr);
    if (msg) {
        m.Letto = true;
        m.Oggetto = Testo(g_mime_message_get_subject(msg));
        m.Da = Indirizzi(g_mime_message_get_from(msg));
        m.A = Indirizzi(g_mime_message_get_to(msg));
        m.Cc = Indirizzi(g_mime_message_get_cc(msg));
        m.Ccn = Indirizzi(g_mime_message_get_bcc(msg));
        m.RispondiA = Indirizzi(g_mime_message_get_reply_to(msg));
        m.MessageId = Testo(g_mime_message_get_message_id(msg));
        m.Data = Testo(g_mime_object_get_header(GMIME_OBJECT(msg), "Date"));
        if (const char *dnt = g_mime_object_get_header(GMIME_OBJECT(msg), "Disposition-Notification-To")) {
            InternetAddressList *l = internet_address_list_parse(nullptr, dnt);
            m.ConfermaLettura = Indirizzi(l);
            if (l)
                g_object_unref(l);
        }
        if (GMimeObject *radice = g_mime_message_get_mime_part(msg))
            Visita(radice, m, m.Struttura);
        g_object_unref(msg);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return m;
}
