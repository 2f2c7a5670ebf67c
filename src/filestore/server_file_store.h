#pragma once
// Our file-store server: documents as files in a folder, their catalogue in an SQLite index beside
// them (tables FsElenco and FsCategorie, which the CRM reads attached to its company connection),
// the seven commands of the file store's protocol over frames of platform/trama_zev.h. Clients are
// served together through the event loop, each connection's requests strictly in order.
// The protocol has neither authentication nor encryption: the program listens on loopback unless
// told otherwise.

#include "platform/trama_zev.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QTcpServer>
#include <memory>

class QTcpSocket;

class TXServerFileStore : public QObject {
public:
    // Opens (or makes) the index and the documents' folder under `cartella`; raises EXError when
    // they cannot be had.
    explicit TXServerFileStore(const QString &cartella, QObject *parent = nullptr);
    ~TXServerFileStore() override;

    // False with the reason when the address and port cannot be listened on.
    bool Ascolta(const QHostAddress &indirizzo, quint16 porta, QString &errore);
    quint16 Porta() const { return FServer.serverPort(); }

    static QString NomeIndice() { return QStringLiteral("FileStore.db"); }

private:
    struct TDescrittore {
        QString IdDitta, Classe, IdDocumento;
        int Progressivo = 0;
        QString Titolo, IdBarcode;
        int IdCategoria = 0;
        QString ArchiviatoDa;
        int IdUtente = 0;
        bool FlPrivato = false;
        QString NomeFile, Note;
        QString DataRif;  // "yyyy-MM-dd 00:00:00", empty when none
    };
    // A document on its way in: written to a file of its own as its bytes arrive.
    struct TInArrivo {
        TDescrittore D;
        QString Nome;
        std::unique_ptr<QFile> File;
        qint64 Scritti = 0;
        qint64 Avviati = 0;  // bytes whose write-back to the disk was started
        QString Errore;
        void Scrivi(const char *dati, qsizetype n);
    };
    struct TConnessione {
        QTcpSocket *Socket = nullptr;
        TXLettoreTrame Lettore;
        bool Registrato = false;
        std::unique_ptr<TInArrivo> InArrivo;
        ~TConnessione();  // a document left half-way is removed
    };

    void NuovaConnessione();
    void DatiArrivati(TConnessione *c);
    // False when the connection must be closed (the peer left the protocol).
    bool Esegui(TConnessione *c, const TXTrama &trama);
    QString Comando(TConnessione *c, const QString &richiesta);
    void InviaTesto(TConnessione *c, const QString &testo);
    void InviaStream(TConnessione *c, const QByteArray &dati);

    QString Archivia(TConnessione *c, const QStringList &campi);
    QString Ricevuto(TConnessione *c, const TXTrama &trama);
    // Stores the descriptor with the content file `nuovo` (dimensione bytes), or without content
    // (`nuovo` empty) only an existing document's descriptor.
    QString Memorizza(const TDescrittore &d, const QString &nuovo, qint64 dimensione);
    QString Controlla(const QStringList &campi);
    QString Elimina(const QStringList &campi);
    QString Preleva(TConnessione *c, const QStringList &campi);
    QString Elenco(TConnessione *c, const QStringList &campi);
    QString Categorie(TConnessione *c, const QStringList &campi);
    QString AggiornaCategorie(const QStringList &campi);

    QString FCartella;
    QString FNomeConnessione;
    QSqlDatabase FDb;
    QTcpServer FServer;
    QHash<QTcpSocket *, TConnessione *> FConnessioni;
};
