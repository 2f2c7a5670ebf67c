#include "archivio_posta_prova.h"

#include <QDir>
#include <QFile>

void CreaCartellaPosta(const QString &percorso)
{
    for (const char *s : {"cur", "new", "tmp"})
        QDir().mkpath(percorso + QLatin1Char('/') + QLatin1String(s));
}

QString ScriviMessaggio(const QString &cartella, const QString &unico, const QByteArray &testo, bool nuovo)
{
    const QString p = nuovo ? QString(cartella + QStringLiteral("/new/") + unico)
                            : QString(cartella + QStringLiteral("/cur/") + unico + QStringLiteral(":2,S"));
    QFile f(p);
    if (f.open(QIODevice::WriteOnly))
        f.write(testo);
    return p;
}

QByteArray MessaggioTesto(const QByteArray &da, const QByteArray &a, const QByteArray &oggetto,
                          const QByteArray &corpo, const QByteArray &data)
{
    return "Received: from mx.esempio.it by posta.kp7.it; Mon, 02 Dec 2024 10:20:00 +0100\r\n"
           "From: " + da + "\r\nTo: " + a + "\r\nSubject: " + oggetto + "\r\nDate: " + data +
           "\r\nDelivered-To: crm@kp7.it\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n\r\n" + corpo + "\r\n";
}

void CreaArchivioProva(const QString &radice)
{
    CreaCartellaPosta(radice);
    ScriviMessaggio(radice, QStringLiteral("1000.a"),
                    MessaggioTesto("Mario Rossi <mario.rossi@cliente.it>",
                                   "crm@kp7.it, Ufficio Vendite <vendite@kp7.it>", "Richiesta offerta",
                                   "Buongiorno,\r\nvorrei un'offerta per 10 pezzi.\r\nGrazie"));
    ScriviMessaggio(radice, QStringLiteral("1001.b"),
                    "From: \"Sconosciuto\" <chi@ignoto.example>\r\nTo: crm@kp7.it\r\n"
                    "Subject: =?UTF-8?B?UHJvbW96aW9uZSDigqwgMTAw?=\r\nDate: Tue, 03 Dec 2024 09:00:00 +0100\r\n"
                    "MIME-Version: 1.0\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
                    "<html><head><style>p{color:red}</style></head><body><p>Offerta <b>speciale</b>"
                    "</p><p>Prezzo &euro; 100 &amp; spedizione</p></body></html>\r\n",
                    true);
    ScriviMessaggio(radice, QStringLiteral("1002.c"),
                    "From: Laura Bianchi <laura.bianchi@cliente.it>\r\nTo: crm@kp7.it\r\n"
                    "Subject: Documenti\r\nDate: Wed, 04 Dec 2024 11:30:00 +0100\r\nMIME-Version: 1.0\r\n"
                    "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n"
                    "--XX\r\nContent-Type: multipart/alternative; boundary=\"YY\"\r\n\r\n"
                    "--YY\r\nContent-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: "
                    "quoted-printable\r\n\r\nIn allegato i documenti, la qualit=E0 =E8 ottima.\r\n"
                    "--YY\r\nContent-Type: text/html\r\n\r\n<p>In allegato</p>\r\n--YY--\r\n"
                    "--XX\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; "
                    "filename=\"offerta.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n"
                    "--XX\r\nContent-Type: application/octet-stream; name=\"listino prezzi.xlsx\"\r\n"
                    "Content-Disposition: attachment; filename*=UTF-8''listino%20prezzi.xlsx\r\n"
                    "Content-Transfer-Encoding: base64\r\n\r\nUEsDBA==\r\n--XX--\r\n");
    CreaCartellaPosta(radice + QStringLiteral("/.Inviata"));
    ScriviMessaggio(radice + QStringLiteral("/.Inviata"), QStringLiteral("2000.a"),
                    MessaggioTesto("CRM <crm@kp7.it>", "mario.rossi@cliente.it", "Offerta inviata", "In allegato."));
    CreaCartellaPosta(radice + QStringLiteral("/.Archivio"));
    CreaCartellaPosta(radice + QStringLiteral("/.Archivio.2024"));
    ScriviMessaggio(radice + QStringLiteral("/.Archivio.2024"), QStringLiteral("3000.a"),
                    MessaggioTesto("mario.rossi@cliente.it", "crm@kp7.it", "Vecchio ordine", "Ordine 2024."));
    QDir().mkpath(radice + QStringLiteral("/Progetti"));
    CreaCartellaPosta(radice + QStringLiteral("/Progetti/Clienti"));
    ScriviMessaggio(radice + QStringLiteral("/Progetti/Clienti"), QStringLiteral("4000.a"),
                    MessaggioTesto("O'Brien <o'brien@cliente.it>", "crm@kp7.it", "Progetto", "Avvio progetto."));
}
