#pragma once
// An e-mail as a reader sees it, parsed by GMime (a MIME parser independent of the writer under
// test): decoded headers, the tree of its parts and each leaf's decoded content.

#include <QByteArray>
#include <QList>
#include <QString>

struct TParteMime {
    QByteArray Tipo; // "text/html"
    QByteArray Charset;
    QByteArray Codifica;     // Content-Transfer-Encoding as written
    QString NomeFile;        // decoded
    QString ContentId;       // without the angle brackets
    QByteArray Disposizione; // "attachment", "inline" or empty
    QByteArray Contenuto;    // decoded
};

struct TMessaggioMime {
    bool Letto = false;
    QString Oggetto, Da, A, Cc, Ccn, RispondiA; // decoded, addresses as "Nome <a@b>, c@d"
    QString ConfermaLettura;                    // Disposition-Notification-To, decoded
    QString Data, MessageId;
    // The tree of types, e.g. "multipart/mixed[multipart/related[text/html,image/png],application/pdf]".
    QString Struttura;
    QList<TParteMime> Parti; // the leaves in order

    // The first leaf of the type, or an empty part.
    TParteMime Parte(const QByteArray &tipo) const;
};

TMessaggioMime LeggiMessaggioMime(const QByteArray &dati);
