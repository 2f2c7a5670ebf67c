#include "shell/demo_posta.h"

#include "base/errori.h"
#include "platform/registro.h"
#include "shell/configurazione.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace
{

QByteArray DataPosta(const QDateTime &dt)
{
    return QLocale::c().toString(dt, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() + " +0000";
}

struct Messaggio {
    const char *cartella; // relative to the store; "" is the inbox
    const char *unico;
    int giorniFa;
    QByteArray testo;
};

void Scrivi(const QString &radice, const Messaggio &m, int indice)
{
    const QString cartella = QDir(radice).filePath(QString::fromLatin1(m.cartella));
    for (const char *s : {"cur", "new", "tmp"})
        if (!QDir().mkpath(cartella + QLatin1Char('/') + QLatin1String(s)))
            throw EXError(QStringLiteral("Impossibile creare la cartella ") + cartella);
    const QDateTime quando =
        QDateTime::currentDateTimeUtc().addDays(-m.giorniFa).addSecs(-3600 * (indice % 7) - 60 * indice);
    const QByteArray testa = "Received: from mx.demo.it by posta.kp7demo.it; " + DataPosta(quando) +
                             "\r\nDate: " + DataPosta(quando.addSecs(-90)) + "\r\nMessage-ID: <demo" +
                             QByteArray::number(indice) + "@kp7demo.it>\r\nDelivered-To: crm@kp7demo.it\r\nMIME-Version: 1.0\r\n";
    // The newest are still unread ("new"), the others read.
    const bool nuovo = m.giorniFa == 0;
    const QString file = cartella + (nuovo ? QStringLiteral("/new/") : QStringLiteral("/cur/")) +
                         QString::fromLatin1(m.unico) + (nuovo ? QString() : QStringLiteral(":2,S"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(testa + m.testo) < 0)
        throw EXError(QStringLiteral("Impossibile scrivere il messaggio ") + file);
}

QByteArray Testo(const QByteArray &da, const QByteArray &a, const QByteArray &oggetto, const QByteArray &corpo)
{
    return "From: " + da + "\r\nTo: " + a + "\r\nSubject: " + oggetto +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" + corpo;
}

} // namespace

void ScriviPostaDemo(const QString &cartella)
{
    QDir vecchia(cartella);
    if (vecchia.exists() && !vecchia.removeRecursively())
        throw EXError(QStringLiteral("Impossibile rinnovare la cartella ") + cartella);
    const QByteArray crm = "Ufficio CRM <crm@kp7demo.it>";
    const Messaggio messaggi[] = {
        {"", "1701000001.M1.demo", 3,
         Testo("Caseificio D'Angelo <info@caseificiodangelo.demo.it>", crm, "Richiesta listino 2025",
               "Buongiorno,\r\nci inviate il listino aggiornato?\r\n\r\nCordiali saluti\r\nCaseificio D'Angelo\r\n")},
        {"", "1701000002.M2.demo", 2,
         "From: Ettore Battaglia <ettore.battaglia@calzaturerizzo.demo.it>\r\nTo: " + crm +
             "\r\nSubject: Documenti per l'ordine\r\nContent-Type: multipart/mixed; boundary=\"demo-b1\"\r\n\r\n"
             "--demo-b1\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
             "In allegato l'ordine firmato e la scheda tecnica.\r\nEttore Battaglia - Amministrazione\r\n"
             "--demo-b1\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; "
             "filename=\"ordine firmato.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n"
             "JVBERi0xLjQKJeLjz9MKMSAwIG9iago8PD4+CmVuZG9iagp0cmFpbGVyCjw8Pj4KJSVFT0YK\r\n"
             "--demo-b1\r\nContent-Type: text/csv; name=\"scheda_tecnica.csv\"\r\nContent-Disposition: attachment; "
             "filename=\"scheda_tecnica.csv\"\r\n\r\nArticolo;Quantita\r\nSTIVALE-42;120\r\n--demo-b1--\r\n"},
        {"", "1701000003.M3.demo", 1,
         "From: =?UTF-8?Q?Offerte_Speciali?= <promo@sconosciuto.example>\r\nTo: " + crm +
             "\r\nSubject: =?UTF-8?B?T2ZmZXJ0YSBsYW1wbzogLTMwJSBzdSB0dXR0byDigqw=?=\r\n"
             "Content-Type: text/html; charset=utf-8\r\n\r\n<html><body><h1>Offerta lampo</h1>"
             "<p>Solo per oggi <b>-30%</b> su tutto il catalogo.</p><p>Prezzi da &euro; 9,90</p></body></html>\r\n"},
        {"", "1701000004.M4.demo", 0,
         Testo("Vincenzo De Santis <vincenzo.desantis@caseificiodangelo.demo.it>",
               crm + ", Vendite <vendite@kp7demo.it>, amministrazione@kp7demo.it",
               "=?ISO-8859-1?Q?Conferma_appuntamento_luned=EC?=",
               "Confermo l'appuntamento di lunedì alle 10 presso la vostra sede.\r\nVincenzo De Santis\r\n")},
        {".Inviata", "1702000001.M1.demo", 2,
         Testo(crm, "Caseificio D'Angelo <info@caseificiodangelo.demo.it>", "Re: Richiesta listino 2025",
               "Buongiorno,\r\nin allegato trovate il listino 2025.\r\nUfficio CRM\r\n")},
        {".Archivio.2024", "1703000001.M1.demo", 200,
         Testo("Bruno Marini <bruno.marini@mail.demo.it>", crm, "Ordine dicembre",
               "Vi confermo l'ordine di dicembre.\r\nBruno Marini\r\n")},
        {"Progetti/Clienti", "1704000001.M1.demo", 5,
         Testo("Domenico Bianco <domenico.bianco@calzaturerizzo.demo.it>", crm, "Progetto nuova linea",
               "Vi mando le prime idee per la nuova linea di calzature.\r\n")},
    };
    int i = 0;
    for (const Messaggio &m : messaggi)
        Scrivi(cartella, m, ++i);
    // ".Archivio" is a mail folder of its own, empty.
    for (const char *s : {"cur", "new", "tmp"})
        QDir().mkpath(cartella + QStringLiteral("/.Archivio/") + QLatin1String(s));
}

void ImpostaPostaDemo(const QString &cartella)
{
    TRegistro reg(TRadiceRegistro::Utente);
    reg.ApriChiave(RadiceRegistroKP7() + QStringLiteral("Preferenze"), true);
    if (!reg.LeggiStringa(QStringLiteral("Maildir")).trimmed().isEmpty())
        return;
    reg.ScriviStringa(QStringLiteral("Maildir"), QDir::cleanPath(cartella));
    reg.Salva();
}
