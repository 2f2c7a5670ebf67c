#pragma once
// Our file-store server: documents as files in a folder, their catalogue in an SQLite index beside
// them (tables FsElenco and FsCategorie, which the CRM reads attached to its company connection),
// the seven commands of the file store's protocol over frames of platform/trama_zev.h. Clients are
// served together through the event loop, each connection's requests strictly in order.
// The protocol has neither authentication nor encryption: the program listens on loopback unless
// told otherwise. What a peer may hold of the server is bounded: a stream frame is read only after
// the request that announces it, a connection that has not registered, or stops half-way through a
// frame, or does not take its replies, is closed after the idle time, the next request of a peer is
// read only once it has taken the replies before, and connections are capped per address and in all.

#include "platform/trama_zev.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <memory>

class QSocketNotifier;
class QTcpSocket;
class QTimer;
class TXRegistroArchivio;

struct TOpzioniServerFileStore {
    int MsInattivita = 30000;      // before registering, or without a byte in the middle of a frame
    // In all; 0 takes 256, or fewer when the open-file limit does not leave room for them. A number
    // given beyond that limit stands: when the descriptors run out, new connections are turned away.
    int MaxConnessioni = 0;
    int MaxPerIndirizzo = 64;      // from one peer address
};

class TXServerFileStore : public QObject {
public:
    // On the index PreparaArchivio opened on the connection `connessione` (taken over and closed
    // with the server) in `cartella`.
    TXServerFileStore(const QString &cartella, const QString &connessione, const TOpzioniServerFileStore &opzioni,
                      TXRegistroArchivio &registro, QObject *parent = nullptr);
    ~TXServerFileStore() override;

    // False with the reason when the address and port cannot be listened on.
    bool Ascolta(const QHostAddress &indirizzo, quint16 porta, QString &errore);
    quint16 Porta() const { return FPorta; }
    // The total of connections served together.
    int MaxConnessioni() const { return FMaxConnessioni; }
    // The connections the open-file limit leaves room for.
    static int ConnessioniNelLimite();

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
    // A document on its way in: written to a file of its own in "arrivo/" as its bytes arrive.
    struct TInArrivo {
        TDescrittore D;
        QString Gettone;
        std::unique_ptr<QFile> File;
        qint64 Scritti = 0;
        qint64 Avviati = 0;  // bytes whose write-back to the disk was started
        QString Errore;
        void Scrivi(const char *dati, qsizetype n);
        ~TInArrivo();  // a document left half-way is removed: it was never stored
    };
    class TConnessione;

    void Accetta();
    void DescrittoriEsauriti();
    void RiprendiAccettazione();
    void Rifiuta(int descrittore, const QString &motivo);
    void Chiusa(TConnessione *c);
    void DatiArrivati(TConnessione *c);
    void RisposteInviate(TConnessione *c);
    void AggiornaInattivita(TConnessione *c);
    void Inattiva(TConnessione *c);
    // False when the connection must be closed (the peer left the protocol).
    bool Esegui(TConnessione *c, const TXTrama &trama);
    QString Comando(TConnessione *c, const QString &richiesta);
    void InviaTesto(TConnessione *c, const QString &testo);
    void InviaStream(TConnessione *c, const QByteArray &dati);

    QString Archivia(TConnessione *c, const QStringList &campi);
    QString Ricevuto(TConnessione *c, const TXTrama &trama);
    // Stores the descriptor with the content `arrivo` (dimensione bytes), or without content
    // (`arrivo` null) only an existing document's descriptor.
    QString Memorizza(const TDescrittore &d, TInArrivo *arrivo, qint64 dimensione);
    QString Controlla(const QStringList &campi);
    QString Elimina(const QStringList &campi);
    QString Preleva(TConnessione *c, const QStringList &campi);
    QString Elenco(TConnessione *c, const QStringList &campi);
    QString Categorie(TConnessione *c, const QStringList &campi);
    QString AggiornaCategorie(const QStringList &campi);

    QString FCartella;
    QString FNomeConnessione;
    QSqlDatabase FDb;
    TXRegistroArchivio &FRegistro;
    TOpzioniServerFileStore FOpzioni;
    int FMaxConnessioni = 0;
    int FAscolto = -1;
    int FRiserva = -1;  // a descriptor kept free, to turn away a connection when none is left
    quint16 FPorta = 0;
    QSocketNotifier *FNotificaAscolto = nullptr;
    QTimer *FRipresa = nullptr;
    bool FEsauriti = false;     // the descriptors ran out; said once until a connection is accepted again
    bool FPienoDetto = false;   // the total cap was reached and said
    QHash<QString, int> FPerIndirizzo;
    QHash<QString, bool> FIndirizzoPienoDetto;
    QSet<TConnessione *> FConnessioni;
    int FAperte = 0;
};
