#include "filestore/server_file_store.h"

#include "base/errori.h"
#include "base/flusso_dataset.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTextStream>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

const QChar kSep(1);

QString DaRiga(const QString &s)
{
    QString r = s;
    r.replace(QChar(2), QChar(13));
    r.replace(QChar(3), QChar(10));
    return r;
}

// Days since 30 December 1899, as the packets carry dates; 0 for none.
double Giorni(const QVariant &v)
{
    if (v.isNull())
        return 0;
    QDateTime dt = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        return 0;
    static const QDate zero(1899, 12, 30);
    return zero.daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

QByteArray Comprimi(const QByteArray &dati)
{
    uLongf n = compressBound(uLong(dati.size()));
    QByteArray r(qsizetype(n), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(r.data()), &n, reinterpret_cast<const Bytef *>(dati.constData()),
                  uLong(dati.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EXError(QStringLiteral("Compressione dell'elenco non riuscita"));
    r.resize(qsizetype(n));
    return r;
}

bool Intero(const QString &s, int &v)
{
    bool ok = false;
    v = s.toInt(&ok);
    return ok;
}

QString NonValida(const QString &perche) { return QStringLiteral("Richiesta non valida: ") + perche; }

QString ErroreSql(const QSqlQuery &q) { return QStringLiteral("Errore dell'indice: ") + q.lastError().text(); }

// The key fields common to several commands.
struct TChiave {
    QString IdDitta, Classe, IdDocumento;
    int Progressivo = 0;
};

bool LeggiChiave(const QStringList &campi, TChiave &k, QString &errore)
{
    if (campi.size() != 4) {
        errore = NonValida(QStringLiteral("attesi 4 campi, ricevuti %1").arg(campi.size()));
        return false;
    }
    k.IdDitta = campi[0];
    k.Classe = campi[1];
    k.IdDocumento = campi[2];
    if (!Intero(campi[3], k.Progressivo)) {
        errore = NonValida(QStringLiteral("progressivo \"%1\" non numerico").arg(campi[3]));
        return false;
    }
    return true;
}

void LegaChiave(QSqlQuery &q, const TChiave &k)
{
    q.addBindValue(k.IdDitta);
    q.addBindValue(k.Classe);
    q.addBindValue(k.IdDocumento);
    q.addBindValue(k.Progressivo);
}

const char *kDoveChiave = " WHERE IdDitta = ? AND Classe = ? AND IdDocumento = ? AND Progressivo = ?";

}  // namespace

TXServerFileStore::TXServerFileStore(const QString &cartella, QObject *parent)
    : QObject(parent), FCartella(QDir(cartella).absolutePath())
{
    if (!QDir().mkpath(FCartella + QStringLiteral("/documenti")))
        throw EXError(QStringLiteral("Impossibile creare la cartella dell'archivio %1").arg(FCartella));
    FNomeConnessione = QStringLiteral("kp7filestore_") + QUuid::createUuid().toString(QUuid::Id128);
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FNomeConnessione);
    FDb.setDatabaseName(FCartella + QLatin1Char('/') + NomeIndice());
    // The CRM reads the index attached to its own connection: the server waits for its reads to
    // end rather than fail, and in WAL mode they do not hold up its writes.
    FDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!FDb.open())
        throw EXError(QStringLiteral("Impossibile aprire l'indice dell'archivio: ") + FDb.lastError().text());
    QSqlQuery q(FDb);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    const char *schema[] = {
        "CREATE TABLE IF NOT EXISTS FsElenco (IdDitta VARCHAR(10) NOT NULL, Classe VARCHAR(50) NOT NULL, "
        "IdDocumento VARCHAR(50) NOT NULL, Progressivo INTEGER NOT NULL, IdCategoria INTEGER NOT NULL DEFAULT 0, "
        "Titolo VARCHAR(255), DataRiferimento DATETIME, ArchiviatoDa VARCHAR(50), NomeFile VARCHAR(255), "
        "Data DATETIME, Note TEXT, IdBarcode VARCHAR(50), IdUtente INTEGER NOT NULL DEFAULT 0, "
        "FlPrivato SMALLINT NOT NULL DEFAULT 0, Dimensione INTEGER NOT NULL DEFAULT 0, "
        "Contenuto VARCHAR(40) NOT NULL, PRIMARY KEY (IdDitta, Classe, IdDocumento, Progressivo))",
        "CREATE TABLE IF NOT EXISTS FsCategorie (IdCategoria INTEGER NOT NULL PRIMARY KEY, "
        "DsCategoria VARCHAR(100) NOT NULL DEFAULT '')",
    };
    for (const char *s : schema)
        if (!q.exec(QString::fromLatin1(s)))
            throw EXError(ErroreSql(q));
    // A server stopped while a document arrived leaves its file behind, named by no index row.
    if (!q.exec(QStringLiteral("SELECT Contenuto FROM FsElenco")))
        throw EXError(ErroreSql(q));
    QSet<QString> nominati;
    while (q.next())
        nominati.insert(q.value(0).toString());
    QDir documenti(FCartella + QStringLiteral("/documenti"));
    for (const QString &f : documenti.entryList(QDir::Files | QDir::Hidden))
        if (!nominati.contains(f))
            documenti.remove(f);
    connect(&FServer, &QTcpServer::newConnection, this, &TXServerFileStore::NuovaConnessione);
}

TXServerFileStore::~TXServerFileStore()
{
    FServer.close();
    for (TConnessione *c : std::as_const(FConnessioni)) {
        c->Socket->disconnect(this);
        c->Socket->abort();
        delete c;
    }
    FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FNomeConnessione);
}

bool TXServerFileStore::Ascolta(const QHostAddress &indirizzo, quint16 porta, QString &errore)
{
    if (FServer.listen(indirizzo, porta))
        return true;
    errore = FServer.errorString();
    return false;
}

void TXServerFileStore::NuovaConnessione()
{
    while (QTcpSocket *s = FServer.nextPendingConnection()) {
        auto *c = new TConnessione;
        c->Socket = s;
        FConnessioni.insert(s, c);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(s, &QTcpSocket::readyRead, this, [this, c] { DatiArrivati(c); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            if (TConnessione *c = FConnessioni.take(s)) {
                delete c;
                s->deleteLater();
            }
        });
        InviaTesto(c, QStringLiteral("1.0"));
    }
}

void TXServerFileStore::DatiArrivati(TConnessione *c)
{
    const QByteArray dati = c->Socket->readAll();
    if (!c->Lettore.Aggiungi(dati.constData(), dati.size())) {
        // Not our frames, or a length beyond the limits: nothing more is read from this peer.
        QTextStream(stderr) << "Connessione chiusa: " << c->Lettore.Errore() << Qt::endl;
        c->Socket->abort();
        return;
    }
    while (c->Lettore.HaTrame())
        if (!Esegui(c, c->Lettore.Prendi())) {
            c->Socket->abort();
            return;
        }
}

bool TXServerFileStore::Esegui(TConnessione *c, const TXTrama &trama)
{
    if (c->InArrivo) {
        if (trama.Tipo != TXTipoTrama::Stream)
            return false;
        InviaTesto(c, Ricevuto(c, trama));
        return true;
    }
    if (trama.Tipo != TXTipoTrama::Testo)
        return false;
    const QString risposta = Comando(c, DecodificaTestoTrama(trama.Dati, tcpeAnsi));
    if (!risposta.isNull())
        InviaTesto(c, risposta);
    return true;
}

// The reply text; a null text when the command sent its reply itself (a stream follows).
QString TXServerFileStore::Comando(TConnessione *c, const QString &richiesta)
{
    const qsizetype dp = richiesta.indexOf(QLatin1Char(':'));
    const QString comando = dp < 0 ? richiesta : richiesta.left(dp + 1);
    const QStringList campi = dp < 0 ? QStringList() : richiesta.mid(dp + 1).split(kSep);
    if (comando == QLatin1String("REGISTRACLIENT:")) {
        if (campi.size() != 2)
            return NonValida(QStringLiteral("registrazione senza nome del computer e del programma"));
        c->Registrato = true;
        QTextStream(stdout) << "Registrato " << campi[0] << " (" << campi[1] << ")" << Qt::endl;
        return QStringLiteral("OK");
    }
    if (!c->Registrato)
        return QStringLiteral("Client non registrato");
    if (comando == QLatin1String("ARCHIVIADOCUMENTO:"))
        return Archivia(c, campi);
    if (comando == QLatin1String("CHECKDOCUMENTO:"))
        return Controlla(campi);
    if (comando == QLatin1String("ELIMINADOCUMENTO:"))
        return Elimina(campi);
    if (comando == QLatin1String("GETDOCUMENTO:"))
        return Preleva(c, campi);
    if (comando == QLatin1String("ELENCODOCUMENTI:"))
        return Elenco(c, campi);
    if (comando == QLatin1String("TIPIDOCUMENTO:"))
        return Categorie(c, campi);
    if (comando == QLatin1String("AGGIORNATIPIDOCUMENTO:"))
        return AggiornaCategorie(campi);
    return QStringLiteral("Comando sconosciuto: ") + comando.left(64);
}

void TXServerFileStore::InviaTesto(TConnessione *c, const QString &testo)
{
    QByteArray dati = CodificaTestoTrama(testo, tcpeAnsi);
    if (dati.size() > kMaxTestoTrama)
        dati = CodificaTestoTrama(QStringLiteral("Risposta troppo lunga"), tcpeAnsi);
    c->Socket->write(IntestazioneTrama(TXTipoTrama::Testo, quint32(dati.size())) + dati);
}

void TXServerFileStore::InviaStream(TConnessione *c, const QByteArray &dati)
{
    c->Socket->write(IntestazioneTrama(TXTipoTrama::Stream, quint32(dati.size())));
    c->Socket->write(dati);
}

QString TXServerFileStore::Archivia(TConnessione *c, const QStringList &campi)
{
    if (campi.size() != 13)
        return NonValida(QStringLiteral("attesi 13 campi, ricevuti %1").arg(campi.size()));
    TDescrittore d;
    d.IdDitta = campi[0];
    d.Classe = campi[1];
    d.IdDocumento = campi[2];
    int privato = 0;
    if (!Intero(campi[3], d.Progressivo) || !Intero(campi[6], d.IdCategoria) || !Intero(campi[8], d.IdUtente) ||
        !Intero(campi[9], privato))
        return NonValida(QStringLiteral("valore numerico atteso"));
    d.Titolo = campi[4];
    d.IdBarcode = campi[5];
    d.ArchiviatoDa = campi[7];
    d.FlPrivato = privato != 0;
    d.NomeFile = campi[10];
    d.Note = DaRiga(campi[11]);
    if (!campi[12].isEmpty()) {
        const QDate data = QDate::fromString(campi[12], QStringLiteral("yyyyMMdd"));
        if (!data.isValid())
            return NonValida(QStringLiteral("data di riferimento \"%1\" non valida").arg(campi[12]));
        d.DataRif = data.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    }
    if (d.Progressivo < -1)
        return NonValida(QStringLiteral("progressivo %1").arg(d.Progressivo));
    if (d.NomeFile.isEmpty())
        return Memorizza(d, QString(), 0);
    // A name of its own: nothing stored is replaced until the index says so.
    auto arrivo = std::make_unique<TInArrivo>();
    arrivo->D = d;
    arrivo->Nome = QUuid::createUuid().toString(QUuid::Id128);
    arrivo->File = std::make_unique<QFile>(FCartella + QStringLiteral("/documenti/") + arrivo->Nome);
    if (!arrivo->File->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return QStringLiteral("Impossibile scrivere il documento: ") + arrivo->File->errorString();
    TInArrivo *a = arrivo.get();
    c->InArrivo = std::move(arrivo);
    c->Lettore.DeviaStream([a](const char *dati, qsizetype n) { a->Scrivi(dati, n); });
    return QStringLiteral("OK");
}

void TXServerFileStore::TInArrivo::Scrivi(const char *dati, qsizetype n)
{
    if (!Errore.isEmpty())
        return;
    if (File->write(dati, n) != n) {
        Errore = File->errorString();
        return;
    }
    Scritti += n;
    // The disk starts writing while the rest arrives, so that the sync at the end finds little to do.
    constexpr qint64 kPasso = qint64(8) << 20;
    if (Scritti - Avviati >= kPasso && File->flush()) {
        ::sync_file_range(File->handle(), Avviati, Scritti - Avviati, SYNC_FILE_RANGE_WRITE);
        Avviati = Scritti;
    }
}

TXServerFileStore::TConnessione::~TConnessione()
{
    if (InArrivo)
        InArrivo->File->remove();
}

QString TXServerFileStore::Ricevuto(TConnessione *c, const TXTrama &trama)
{
    std::unique_ptr<TInArrivo> a = std::move(c->InArrivo);
    c->Lettore.DeviaStream(nullptr);
    if (!trama.Deviata)
        a->Scrivi(trama.Dati.constData(), trama.Dati.size());
    // On the disk before the index names it: a stored document survives a power failure.
    if (a->Errore.isEmpty() && (!a->File->flush() || ::fdatasync(a->File->handle()) != 0))
        a->Errore = a->File->errorString();
    a->File->close();
    if (!a->Errore.isEmpty()) {
        a->File->remove();
        return QStringLiteral("Impossibile scrivere il documento: ") + a->Errore;
    }
    return Memorizza(a->D, a->Nome, a->Scritti);
}

QString TXServerFileStore::Memorizza(const TDescrittore &dati, const QString &nuovo, qint64 dimensione)
{
    const bool contenuto = !nuovo.isEmpty();
    // The new content goes with a refusal.
    auto rifiuta = [&](const QString &e) {
        FDb.rollback();
        if (contenuto)
            QFile::remove(FCartella + QStringLiteral("/documenti/") + nuovo);
        return e;
    };
    TDescrittore d = dati;
    QSqlQuery q(FDb);
    const TChiave k{d.IdDitta, d.Classe, d.IdDocumento, d.Progressivo};
    if (!FDb.transaction())
        return rifiuta(QStringLiteral("Errore dell'indice: ") + FDb.lastError().text());
    QString vecchio;
    bool esiste = false;
    if (d.Progressivo == -1) {
        q.prepare(QStringLiteral("SELECT COALESCE(MAX(Progressivo), 0) + 1 FROM FsElenco WHERE IdDitta = ? AND "
                                 "Classe = ? AND IdDocumento = ?"));
        q.addBindValue(d.IdDitta);
        q.addBindValue(d.Classe);
        q.addBindValue(d.IdDocumento);
        if (!q.exec() || !q.next())
            return rifiuta(ErroreSql(q));
        d.Progressivo = std::max(1, q.value(0).toInt());
    } else {
        q.prepare(QStringLiteral("SELECT Contenuto FROM FsElenco") + QLatin1String(kDoveChiave));
        LegaChiave(q, k);
        if (!q.exec())
            return rifiuta(ErroreSql(q));
        esiste = q.next();
        if (esiste)
            vecchio = q.value(0).toString();
    }
    if (!contenuto && !esiste)
        return rifiuta(QStringLiteral("Documento inesistente"));
    const QString oggi = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    if (contenuto) {
        q.prepare(QStringLiteral(
            "INSERT OR REPLACE INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, IdCategoria, Titolo, "
            "DataRiferimento, ArchiviatoDa, NomeFile, Data, Note, IdBarcode, IdUtente, FlPrivato, Dimensione, "
            "Contenuto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(d.IdDitta);
        q.addBindValue(d.Classe);
        q.addBindValue(d.IdDocumento);
        q.addBindValue(d.Progressivo);
    } else {
        // The content and the day it was stored stay.
        q.prepare(QStringLiteral("UPDATE FsElenco SET IdCategoria = ?, Titolo = ?, DataRiferimento = ?, "
                                 "ArchiviatoDa = ?, Note = ?, IdBarcode = ?, IdUtente = ?, FlPrivato = ?") +
                  QLatin1String(kDoveChiave));
    }
    q.addBindValue(d.IdCategoria);
    q.addBindValue(d.Titolo);
    q.addBindValue(d.DataRif.isEmpty() ? QVariant() : QVariant(d.DataRif));
    q.addBindValue(d.ArchiviatoDa);
    if (contenuto) {
        q.addBindValue(d.NomeFile);
        q.addBindValue(oggi);
    }
    q.addBindValue(d.Note);
    q.addBindValue(d.IdBarcode);
    q.addBindValue(d.IdUtente);
    q.addBindValue(d.FlPrivato ? 1 : 0);
    if (contenuto) {
        q.addBindValue(dimensione);
        q.addBindValue(nuovo);
    } else {
        LegaChiave(q, k);
    }
    if (!q.exec() || !FDb.commit())
        return rifiuta(ErroreSql(q));
    if (!vecchio.isEmpty() && contenuto)
        QFile::remove(FCartella + QStringLiteral("/documenti/") + vecchio);
    return QStringLiteral("OK");
}

QString TXServerFileStore::Controlla(const QStringList &campi)
{
    TChiave k;
    QString errore;
    if (!LeggiChiave(campi, k, errore))
        return errore;
    QSqlQuery q(FDb);
    q.prepare(QStringLiteral("SELECT Dimensione FROM FsElenco") + QLatin1String(kDoveChiave));
    LegaChiave(q, k);
    if (!q.exec())
        return ErroreSql(q);
    return q.next() ? QString::number(q.value(0).toLongLong() + 1) : QStringLiteral("0");
}

QString TXServerFileStore::Elimina(const QStringList &campi)
{
    TChiave k;
    QString errore;
    if (!LeggiChiave(campi, k, errore))
        return errore;
    QSqlQuery q(FDb);
    q.prepare(QStringLiteral("SELECT Contenuto FROM FsElenco") + QLatin1String(kDoveChiave));
    LegaChiave(q, k);
    if (!q.exec())
        return ErroreSql(q);
    if (!q.next())
        return QStringLiteral("Documento inesistente");
    const QString contenuto = q.value(0).toString();
    q.prepare(QStringLiteral("DELETE FROM FsElenco") + QLatin1String(kDoveChiave));
    LegaChiave(q, k);
    if (!q.exec())
        return ErroreSql(q);
    QFile::remove(FCartella + QStringLiteral("/documenti/") + contenuto);
    return QStringLiteral("OK");
}

QString TXServerFileStore::Preleva(TConnessione *c, const QStringList &campi)
{
    TChiave k;
    QString errore;
    if (!LeggiChiave(campi, k, errore))
        return errore;
    QSqlQuery q(FDb);
    q.prepare(QStringLiteral("SELECT NomeFile, Contenuto FROM FsElenco") + QLatin1String(kDoveChiave));
    LegaChiave(q, k);
    if (!q.exec())
        return ErroreSql(q);
    if (!q.next())
        return QStringLiteral("Documento inesistente");
    QFile f(FCartella + QStringLiteral("/documenti/") + q.value(1).toString());
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Contenuto del documento mancante");
    const QByteArray dati = f.readAll();
    InviaTesto(c, QStringLiteral("STREAMREADY:") + q.value(0).toString());
    InviaStream(c, dati);
    return QString();
}

QString TXServerFileStore::Elenco(TConnessione *c, const QStringList &campi)
{
    if (campi.size() != 4)
        return NonValida(QStringLiteral("attesi 4 campi, ricevuti %1").arg(campi.size()));
    int utente = 0;
    if (!Intero(campi[3], utente))
        return NonValida(QStringLiteral("utente \"%1\" non numerico").arg(campi[3]));
    QSqlQuery q(FDb);
    q.setForwardOnly(true);
    // Private documents belong to the user who stored them.
    q.prepare(QStringLiteral(
        "SELECT E.Progressivo, E.Titolo, E.IdBarcode, E.IdCategoria, C.DsCategoria, E.IdUtente, E.FlPrivato, "
        "E.NomeFile, E.Note, E.DataRiferimento, E.ArchiviatoDa, E.Data FROM FsElenco E LEFT JOIN FsCategorie C "
        "ON C.IdCategoria = E.IdCategoria WHERE E.IdDitta = ? AND E.Classe = ? AND E.IdDocumento = ? AND "
        "(E.FlPrivato = 0 OR E.IdUtente = ?) ORDER BY E.Progressivo"));
    q.addBindValue(campi[0]);
    q.addBindValue(campi[1]);
    q.addBindValue(campi[2]);
    q.addBindValue(utente);
    if (!q.exec())
        return ErroreSql(q);
    QList<QVector<QVariant>> righe;
    while (q.next()) {
        QVector<QVariant> r(12);
        for (int i = 0; i < 12; ++i)
            r[i] = q.value(i);
        r[9] = Giorni(r[9]);
        r[11] = Giorni(r[11]);
        righe << r;
    }
    using namespace TipoFlusso;
    const QList<TXCampoFlusso> colonne{
        {QStringLiteral("Progressivo"), Integer, 0, true},  {QStringLiteral("Titolo"), String, 255, false},
        {QStringLiteral("IdBarcode"), String, 50, false},   {QStringLiteral("IdCategoria"), Integer, 0, false},
        {QStringLiteral("DsCategoria"), String, 100, false}, {QStringLiteral("IdUtente"), Integer, 0, false},
        {QStringLiteral("FlPrivato"), Smallint, 0, false},  {QStringLiteral("NomeFile"), String, 255, false},
        {QStringLiteral("Note"), Memo, 0, false},           {QStringLiteral("DataRiferimento"), DateTime, 0, false},
        {QStringLiteral("ArchiviatoDa"), String, 50, false}, {QStringLiteral("Data"), DateTime, 0, false}};
    QByteArray pacchetto;
    TXScrittoreFlussoDataset s(pacchetto);
    s.Intestazione(colonne, {{QStringLiteral("Primo"), QStringLiteral("Progressivo")}}, qint32(righe.size()));
    for (const QVector<QVariant> &r : std::as_const(righe))
        s.Record(r.constData());
    InviaTesto(c, QStringLiteral("STREAMREADY"));
    InviaStream(c, Comprimi(pacchetto));
    return QString();
}

QString TXServerFileStore::Categorie(TConnessione *c, const QStringList &campi)
{
    if (campi.size() != 1)
        return NonValida(QStringLiteral("atteso 1 campo, ricevuti %1").arg(campi.size()));
    QSqlQuery q(FDb);
    if (!q.exec(QStringLiteral("SELECT IdCategoria, DsCategoria FROM FsCategorie ORDER BY IdCategoria")))
        return ErroreSql(q);
    QList<QVector<QVariant>> righe;
    while (q.next())
        righe << QVector<QVariant>{q.value(0), q.value(1)};
    QByteArray pacchetto;
    TXScrittoreFlussoDataset s(pacchetto);
    s.Intestazione({{QStringLiteral("IdCategoria"), TipoFlusso::Integer, 0, true},
                    {QStringLiteral("DsCategoria"), TipoFlusso::String, 100, false}},
                   {{QStringLiteral("Primo"), QStringLiteral("IdCategoria")}}, qint32(righe.size()));
    for (const QVector<QVariant> &r : std::as_const(righe))
        s.Record(r.constData());
    InviaTesto(c, QStringLiteral("STREAMREADY"));
    InviaStream(c, Comprimi(pacchetto));
    return QString();
}

QString TXServerFileStore::AggiornaCategorie(const QStringList &campi)
{
    if (campi.size() != 2)
        return NonValida(QStringLiteral("attesi 2 campi, ricevuti %1").arg(campi.size()));
    QList<QPair<int, QString>> categorie;
    QSet<int> viste;
    const QStringList righe = DaRiga(campi[1]).split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const QString &r = righe[i];
        if (r.isEmpty() && i == righe.size() - 1)
            break;  // after the last line's end
        const qsizetype uguale = r.indexOf(QLatin1Char('='));
        int id = 0;
        if (uguale < 0 || !Intero(r.left(uguale), id))
            return NonValida(QStringLiteral("riga di categoria \"%1\"").arg(r.left(80)));
        if (viste.contains(id))
            return NonValida(QStringLiteral("categoria %1 ripetuta").arg(id));
        viste.insert(id);
        categorie << qMakePair(id, r.mid(uguale + 1));
    }
    QSqlQuery q(FDb);
    if (!FDb.transaction())
        return QStringLiteral("Errore dell'indice: ") + FDb.lastError().text();
    bool ok = q.exec(QStringLiteral("DELETE FROM FsCategorie"));
    q.prepare(QStringLiteral("INSERT INTO FsCategorie (IdCategoria, DsCategoria) VALUES (?, ?)"));
    for (qsizetype i = 0; ok && i < categorie.size(); ++i) {
        q.addBindValue(categorie[i].first);
        q.addBindValue(categorie[i].second);
        ok = q.exec();
    }
    if (!ok || !FDb.commit()) {
        const QString e = ErroreSql(q);
        FDb.rollback();
        return e;
    }
    return QStringLiteral("OK");
}
