#pragma once
// A small stand-in for SQL Server in the tests. It listens on a free loopback port and speaks
// enough TDS 7.x for FreeTDS's ODBC driver, and so Qt's QODBC and the client's own connection
// code, to log in and run batches: pre-login, login (user, password, database, application and
// host names decoded), SQL batches, RPC calls of prepared statements, transaction requests and
// attention. It records what arrives and answers from a small script: result sets of integer,
// text, decimal and date-time columns, an error, or silence.
//
// It runs in a thread of its own with its own event loop: the client's ODBC calls block the
// thread that makes them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QThread;

class TServerTDSFinto {
public:
    enum TTipoColonna { tcIntero, tcTesto, tcDecimale, tcDataOra };
    struct TColonna {
        QString Nome;
        TTipoColonna Tipo = tcIntero;
        int Dimensione = 50;  // characters of a text column
        int Precisione = 18;  // decimal columns
        int Scala = 2;
    };
    // Values: int for integers, QString for texts, QString ("-12.50") or double for decimals,
    // QDateTime for date-times; a null QVariant is NULL.
    struct TRisultato {
        QList<TColonna> Colonne;
        QList<QVariantList> Righe;
    };
    struct TLogin {
        quint32 VersioneTDS = 0;
        quint32 DimensionePacchetto = 0;
        QString Computer, Utente, Password, Applicazione, Server, Libreria, Lingua, Database;
    };
    enum TTipoRichiesta { trBatch, trRPC, trTransazione, trAttenzione };
    struct TRichiesta {
        TTipoRichiesta Tipo = trBatch;
        // Batch: its text. RPC: the statement of a prepared or parameterised call, else the
        // procedure's name. Transaction: "BEGIN", "COMMIT" or "ROLLBACK".
        QString Testo;
        QVariantList Parametri;  // RPC: the values bound to the statement's placeholders
        QStringList NomiParametri;  // RPC: the parameters' names as sent (empty when unnamed)
        QByteArray Transazione;  // descriptor the client sent in the request's headers
        int Connessione = 0;     // 1 for the first connection accepted, and so on
    };

    TServerTDSFinto();
    ~TServerTDSFinto();
    TServerTDSFinto(const TServerTDSFinto &) = delete;
    TServerTDSFinto &operator=(const TServerTDSFinto &) = delete;

    quint16 Porta() const;

    // --- the script: the first rule whose fragment the statement contains (case-insensitive) answers;
    // a statement that matches none gets a plain "done". A result without columns answers with the
    // count of its rows alone, as an UPDATE that changed them.
    void Risultato(const QString &frammento, const TRisultato &risultato);
    void Errore(const QString &frammento, int numero, const QString &messaggio, int classe = 16);
    void Silenzio(const QString &frammento);
    // The values a named procedure gives its output (by-reference) parameters, in their order:
    // doubles, texts (QString) or integers.
    void ValoriUscita(const QString &procedura, const QVariantList &valori);
    // The server accepts connections and never answers the pre-login.
    void SilenzioAlLogin(bool silenzio);
    // The login is refused with SQL Server's error 18456 and this message.
    void RifiutaLogin(const QString &messaggio);

    // --- what arrived
    QList<TLogin> Login() const;
    QList<TRichiesta> Richieste() const;
    // The texts of the batches and RPC statements, in order of arrival.
    QStringList Testi() const;
    // Only those holding the fragment (case-insensitive), each on one line with the driver's
    // numbered placeholders ("@P1") written "?", so that a test compares the statement as written.
    QStringList TestiUniformi(const QString &frammento) const;
    QList<TRichiesta> RichiesteUniformi(const QString &frammento) const;
    int ConnessioniAccettate() const;
    void AzzeraRegistro();

    struct TStato;

private:
    std::shared_ptr<TStato> FStato;
    QThread *FThread = nullptr;
    class TMotore;
    TMotore *FMotore = nullptr;
};
