/*
 * Prepares a document store's folder before it is served, and writes the log of what was found and
 * moved. The index is first examined on a temporary connection; if it does not match the
 * documents, the start ends there unless a rebuild was asked for. Otherwise it is opened under the
 * caller's connection name, its schema is applied, and the content names it holds are read into a
 * set. Files outside that set are moved aside or, in a rebuild, given rows made from their names
 * inside one transaction. The connection stays registered after the return, so later code reaches
 * the index by that name.
 */
#include "filestore/avvio_archivio.h"
#include "base/errori_sqlite.h"

#include "platform/indice_file_store.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

QString NomeIndice(const QString &cartella) { return cartella + QStringLiteral("/FileStore.db"); }

// Lists hidden entries, subfolders and system entries too, so that a stray item cannot make the
// folder look empty. A folder that does not exist gives an empty list, as on a first start. The
// order by name makes a rebuild treat files in the same order each time.
QStringList Voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString Errno() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Renames without ever replacing: a name taken gets ".1", ".2", ... Empty with the reason on failure.
QString SpostaSenzaSostituire(const QString &file, const QString &cartella, const QString &nome, QString &errore)
{
    // The loop ends on a free name or on an error other than a taken name. With "a.pdf" and
    // "a.pdf.1" already there, i = 0 and i = 1 fail with EEXIST and i = 2 gives "a.pdf.2".
    for (int i = 0;; ++i) {
        const QString meta = cartella + QLatin1Char('/') + nome + (i == 0 ? QString() : QLatin1Char('.') + QString::number(i));
        // RENAME_NOREPLACE makes the check and the rename one step in the kernel. A separate
        // existence test would leave a gap in which another process could take the name and have
        // its file overwritten.
        if (::renameat2(AT_FDCWD, QFile::encodeName(file).constData(), AT_FDCWD, QFile::encodeName(meta).constData(),
                        RENAME_NOREPLACE) == 0)
            return meta;
        if (errno != EEXIST) {
            errore = Errno();
            return QString();
        }
    }
}

// Into "orfani/<today>/": the same file system, so the bytes never move.
QString SpostaInOrfani(const QString &cartella, const QString &file, QString &errore)
{
    const QString destinazione =
        CartellaOrfani(cartella) + QLatin1Char('/') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The dated folder is made only when there is something to move; mkpath also succeeds when the
    // folder is already there, so several files of one day share it.
    if (!QDir().mkpath(destinazione)) {
        errore = QStringLiteral("impossibile creare la cartella ") + destinazione;
        return QString();
    }
    return SpostaSenzaSostituire(file, destinazione, QFileInfo(file).fileName(), errore);
}

// What the examination found. Vuoto covers a file of zero bytes, a database without tables and an
// FsElenco without rows; Danneggiato also covers a file that cannot be read and a valid database
// that is not this index. Motivo explains Danneggiato, and Righe is above zero just for ConRighe.
struct TStatoIndice {
    enum { Manca, Vuoto, ConRighe, Danneggiato } Tipo = Manca;
    QString Motivo;
    qint64 Righe = 0;
};

// Reads the index without writing a byte of it.
TStatoIndice EsaminaIndice(const QString &file, const QString &connessione)
{
    TStatoIndice s;
    const QFileInfo fi(file);
    // exists() follows links, so a link to a missing target looks absent. The second test keeps
    // such a link from being taken for a missing index; it goes on and is reported as not being a
    // file.
    if (!fi.exists() && !fi.isSymLink())
        return s;
    // Damaged is the assumption from here on: the failing branches below only fill in Motivo, and
    // the ones that succeed must set another Tipo explicitly.
    s.Tipo = TStatoIndice::Danneggiato;
    if (!fi.isFile()) {
        s.Motivo = QStringLiteral("non è un file");
        return s;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        s.Motivo = QStringLiteral("non leggibile: ") + f.errorString();
        return s;
    }
    // SQLite accepts a file of zero bytes as a new database, so it counts as empty and not as
    // damaged. It must be tested before the header, which such a file does not have.
    if (f.size() == 0) {
        s.Tipo = TStatoIndice::Vuoto;
        return s;
    }
    // The length 16 is given so that the closing zero byte of SQLite's header is part of the
    // comparison. A file shorter than 16 bytes fails here too.
    if (f.read(16) != QByteArray("SQLite format 3\0", 16)) {
        s.Motivo = QStringLiteral("non è un database SQLite");
        return s;
    }
    f.close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connessione);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            s.Motivo = SpiegaErroreSqlite(db.lastError().text());
        } else {
            QSqlQuery q(db);
            QSet<QString> tabelle;
            // quick_check answers with a single row "ok" when it finds nothing; otherwise its
            // first row is a problem, which becomes Motivo. The checks are chained so that the
            // first failure is the one reported.
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
                s.Motivo = SpiegaErroreSqlite(q.lastError().text());
            } else if (q.value(0).toString() != QLatin1String("ok")) {
                s.Motivo = q.value(0).toString();
            } else if (!q.exec(QStringLiteral("SELECT lower(name) FROM sqlite_master WHERE type = 'table'"))) {
                s.Motivo = SpiegaErroreSqlite(q.lastError().text());
            } else {
                while (q.next())
                    tabelle.insert(q.value(0).toString());
                // A database without tables is one that was created but never given its schema, so
                // it is empty. One that has tables but not FsElenco belongs to something else and
                // must not receive this schema.
                if (tabelle.isEmpty()) {
                    s.Tipo = TStatoIndice::Vuoto;
                } else if (!tabelle.contains(QStringLiteral("fselenco"))) {
                    s.Motivo = QStringLiteral("non ha la tabella FsElenco, non è un indice dell'archivio");
                } else {
                    QSet<QString> colonne;
                    if (q.exec(QStringLiteral("SELECT lower(name) FROM pragma_table_info('FsElenco')")))
                        while (q.next())
                            colonne.insert(q.value(0).toString());
                    // The names are in lower case because the query lowers those of the table.
                    // Once Motivo is filled the remaining columns are skipped, so the first
                    // missing one is reported; a failed column query leaves the set empty and ends
                    // up here as a missing "idditta".
                    for (const char *c : {"idditta", "classe", "iddocumento", "progressivo", "nomefile", "idutente",
                                          "flprivato", "dimensione", "contenuto"})
                        if (s.Motivo.isEmpty() && !colonne.contains(QLatin1String(c)))
                            s.Motivo = QStringLiteral("la tabella FsElenco non ha la colonna %1").arg(QLatin1String(c));
                    if (s.Motivo.isEmpty()) {
                        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM FsElenco")) && q.next()) {
                            s.Righe = q.value(0).toLongLong();
                            s.Tipo = s.Righe > 0 ? TStatoIndice::ConRighe : TStatoIndice::Vuoto;
                        } else {
                            s.Motivo = SpiegaErroreSqlite(q.lastError().text());
                        }
                    }
                }
            }
        }
        db.close();
    }
    // The block above has ended, so its QSqlDatabase and QSqlQuery are gone. Qt requires that
    // before a connection is removed, and the name must be free again because PreparaArchivio
    // registers it anew for the real opening.
    QSqlDatabase::removeDatabase(connessione);
    return s;
}

// The set of content file names the index refers to. An empty set is a valid answer for an empty
// index, so callers must look at errore before using it: taking a failure for an empty set would
// treat every stored document as an orphan.
QSet<QString> ContenutiNominati(QSqlDatabase &db, QString &errore)
{
    QSet<QString> r;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT Contenuto FROM FsElenco"))) {
        errore = SpiegaErroreSqlite(q.lastError().text());
        return r;
    }
    while (q.next())
        r.insert(q.value(0).toString());
    return r;
}

// A move that fails is logged and the file stays where it is, without stopping the caller. The
// counter grows only for files really moved, which is why a rebuild counts unrecoverable files
// separately.
void SpostaVoce(const QString &cartella, const QString &file, const QString &perche, TXRegistroArchivio &registro,
                int &spostati)
{
    QString errore;
    const QString meta = SpostaInOrfani(cartella, file, errore);
    if (meta.isEmpty()) {
        registro.Avvisa(QStringLiteral("%1 resta dov'è (%2): spostamento in %3 non riuscito: %4")
                            .arg(file, perche, CartellaOrfani(cartella), errore));
        return;
    }
    registro.Avvisa(QStringLiteral("%1 (%2) spostato in %3").arg(file, perche, meta));
    ++spostati;
}

// The rows the content files' names carry, for the files no row names.
bool Ricostruisci(const QString &cartella, QSqlDatabase &db, TXRegistroArchivio &registro)
{
    const QString documenti = CartellaDocumenti(cartella);
    QString errore;
    const QSet<QString> nominati = ContenutiNominati(db, errore);
    if (!errore.isEmpty()) {
        registro.Avvisa(QStringLiteral("Ricostruzione dell'indice non riuscita: ") + errore);
        return false;
    }
    registro.Informa(QStringLiteral("Ricostruzione dell'indice %1 dai file di %2").arg(NomeIndice(cartella), documenti));
    if (!db.transaction()) {
        registro.Avvisa(QStringLiteral("Ricostruzione dell'indice non riuscita: ") + SpiegaErroreSqlite(db.lastError().text()));
        return false;
    }
    // Both statements are prepared once and run again for each file with new values. They share
    // the connection of the transaction, so the existence check also sees rows inserted earlier in
    // this same run.
    QSqlQuery esiste(db), inserisci(db);
    esiste.prepare(QStringLiteral("SELECT 1 FROM FsElenco WHERE IdDitta = ? AND Classe = ? AND IdDocumento = ? AND "
                                  "Progressivo = ?"));
    // Eleven placeholders for sixteen columns: category 0, no reference date, and empty author,
    // notes and barcode are fixed here because a file name does not carry them. The binding loop
    // below must keep exactly this order.
    inserisci.prepare(QStringLiteral(
        "INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, IdCategoria, Titolo, DataRiferimento, "
        "ArchiviatoDa, NomeFile, Data, Note, IdBarcode, IdUtente, FlPrivato, Dimensione, Contenuto) "
        "VALUES (?, ?, ?, ?, 0, ?, NULL, '', ?, ?, '', '', ?, ?, ?, ?)"));
    int recuperati = 0, spostati = 0;
    QStringList nonRecuperati;
    for (const QString &voce : Voci(documenti)) {
        const QString file = documenti + QLatin1Char('/') + voce;
        const QFileInfo fi(file);
        // Files that already have a row are left alone, which makes a rebuild repeatable: a second
        // run finds the rows of the first and adds nothing for them.
        if (nominati.contains(voce))
            continue;
        if (!fi.isFile() || fi.isSymLink()) {
            registro.Avvisa(QStringLiteral("%1 resta dov'è: non è un documento dell'archivio").arg(file));
            continue;
        }
        TNomeContenutoFileStore n;
        QString perche;
        if (!LeggiNomeContenutoFileStore(voce, n)) {
            perche = QStringLiteral("non recuperabile: il nome del file non porta la chiave del documento");
        } else {
            esiste.addBindValue(n.IdDitta);
            esiste.addBindValue(n.Classe);
            esiste.addBindValue(n.IdDocumento);
            esiste.addBindValue(n.Progressivo);
            if (!esiste.exec()) {
                errore = SpiegaErroreSqlite(esiste.lastError().text());
                break;
            }
            // Two files can carry the same key, for instance an old content and the one that
            // replaced it. If the index has the key, or an earlier file in name order has just
            // been given it, the later one is moved aside and the existing row is kept.
            if (esiste.next())
                perche = QStringLiteral("non recuperabile: l'indice ha già il documento %1/%2/%3 n. %4")
                             .arg(n.IdDitta, n.Classe, n.IdDocumento)
                             .arg(n.Progressivo);
            // Closes the SELECT's result so that it is not still open while the row is inserted
            // and the transaction committed.
            esiste.finish();
        }
        if (!perche.isEmpty()) {
            SpostaVoce(cartella, file, perche, registro, spostati);
            nonRecuperati << voce;
            continue;
        }
        // The file name is bound twice, first as Titolo and then as NomeFile. The date is the
        // file's last modification, with a literal midnight, and Contenuto is the full name of the
        // file in the folder.
        for (const QVariant &v : {QVariant(n.IdDitta), QVariant(n.Classe), QVariant(n.IdDocumento),
                                  QVariant(n.Progressivo), QVariant(n.NomeFile), QVariant(n.NomeFile),
                                  QVariant(fi.lastModified().date().toString(QStringLiteral("yyyy-MM-dd 00:00:00"))),
                                  QVariant(n.IdUtente), QVariant(n.FlPrivato ? 1 : 0), QVariant(fi.size()),
                                  QVariant(voce)})
            inserisci.addBindValue(v);
        if (!inserisci.exec()) {
            errore = SpiegaErroreSqlite(inserisci.lastError().text());
            break;
        }
        ++recuperati;
    }
    // Errors that broke out of the loop and a failed commit end here together. The rollback takes
    // back the rows of the whole run, so an index is never left with part of a rebuild.
    if (!errore.isEmpty() || !db.commit()) {
        if (errore.isEmpty())
            errore = SpiegaErroreSqlite(db.lastError().text());
        db.rollback();
        registro.Avvisa(QStringLiteral("Ricostruzione dell'indice non riuscita, l'indice resta com'era: ") + errore);
        return false;
    }
    registro.Informa(QStringLiteral("Documenti recuperati: %1; file non recuperabili: %2%3.")
                         .arg(recuperati)
                         .arg(nonRecuperati.size())
                         .arg(spostati > 0 ? QStringLiteral(" (spostati in ") + CartellaOrfani(cartella) + QLatin1Char(')')
                                           : QString()));
    if (recuperati > 0)
        registro.Informa(QStringLiteral(
            "Dei documenti recuperati i nomi dei file non dicono titolo, categoria, note, data di riferimento e "
            "autore: il titolo è il nome del file, la data quella del file. Un documento che il CRM ha "
            "spostato su un altro conto torna sul conto con cui fu archiviato. Le categorie dei documenti vanno "
            "inserite di nuovo se l'indice le ha perse."));
    return true;
}

} // namespace

TXRegistroArchivio::TXRegistroArchivio(const QString &cartella)
    : FFile(cartella + QLatin1Char('/') + NomeFile())
{
}

// Opens and closes the file for each line, so nothing is held between messages and a line is
// handed over before the call returns. If the log cannot be opened the line is dropped and the
// caller goes on.
void TXRegistroArchivio::Scrivi(const QString &riga)
{
    QFile f(FFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + riga + QLatin1Char('\n'))
                    .toUtf8());
}

void TXRegistroArchivio::Informa(const QString &riga)
{
    QTextStream(stdout) << riga << Qt::endl;
    Scrivi(riga);
}

void TXRegistroArchivio::Avvisa(const QString &riga)
{
    QTextStream(stderr) << riga << Qt::endl;
    Scrivi(riga);
}

void TXRegistroArchivio::Connessione(const QString &riga, bool errore)
{
    QTextStream(errore ? stderr : stdout) << riga << Qt::endl;
}

// The order matters: the examination and both refusals come first, so a refused start has created
// and moved nothing. Only then are the index opened, the folders made, the arrivals cleared and
// the unnamed files dealt with.
TEsitoAvvioArchivio PreparaArchivio(const QString &cartella, bool ricostruisci, const QString &connessione,
                                    TXRegistroArchivio &registro)
{
    const QString indice = NomeIndice(cartella);
    const QString documenti = CartellaDocumenti(cartella);
    // Read before the folders are created, so a new store gives an empty list here and passes the
    // comparison with a missing index.
    const QStringList voci = Voci(documenti);
    const QString conclusione =
        QStringLiteral(" L'archivio non viene avviato e nessun file viene toccato: ripristinare l'indice dalla copia di "
                       "sicurezza, oppure ricostruirlo dai nomi dei file con --ricostruisci-indice.");
    TStatoIndice stato = EsaminaIndice(indice, connessione);
    if (stato.Tipo == TStatoIndice::Danneggiato) {
        if (!ricostruisci) {
            registro.Avvisa(QStringLiteral("L'indice %1 è illeggibile o danneggiato (%2): non corrisponde alla cartella dei "
                                           "documenti %3.")
                                .arg(indice, stato.Motivo, documenti) +
                            conclusione);
            return TEsitoAvvioArchivio::NonCorrispondente;
        }
        // Set aside with its journals, as it is: whatever it still holds can be read by hand.
        const QString suffisso = QStringLiteral(".danneggiato-") +
                                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // The journals go with the database because SQLite looks for them by name: left in place,
        // they would sit beside the new index as if they were its own. The suffix is computed
        // once, so the four names match.
        for (const char *parte : {"", "-wal", "-shm", "-journal"}) {
            const QString file = indice + QLatin1String(parte);
            if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
                continue;
            QString errore;
            const QString meta = SpostaSenzaSostituire(file, cartella, QFileInfo(file).fileName() + suffisso, errore);
            if (meta.isEmpty()) {
                registro.Avvisa(QStringLiteral("Impossibile mettere da parte l'indice danneggiato %1: %2").arg(file, errore));
                return TEsitoAvvioArchivio::Errore;
            }
            registro.Avvisa(QStringLiteral("Indice danneggiato (%1) messo da parte come %2").arg(stato.Motivo, meta));
        }
        // With the damaged file out of the way the index counts as missing, and the opening below
        // creates a new one for the rebuild to fill.
        stato = TStatoIndice();
    }
    // An index without rows beside a folder with entries means the index was lost, not that the
    // store is new. Going on would move every document to the orphans.
    if (stato.Tipo != TStatoIndice::ConRighe && !voci.isEmpty() && !ricostruisci) {
        registro.Avvisa(QStringLiteral("L'indice %1 %2 ma la cartella dei documenti %3 contiene %4 file: l'indice non "
                                       "corrisponde alla cartella dei documenti.")
                            .arg(indice,
                                 stato.Tipo == TStatoIndice::Manca ? QStringLiteral("non esiste")
                                                                   : QStringLiteral("è vuoto"),
                                 documenti)
                            .arg(voci.size()) +
                        conclusione);
        return TEsitoAvvioArchivio::NonCorrispondente;
    }

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connessione);
    db.setDatabaseName(indice);
    // The CRM reads the index attached to its own connection: the server waits for its reads to
    // end rather than fail, and in WAL mode they do not hold up its writes.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    auto errore = [&](const QString &testo) {
        registro.Avvisa(QStringLiteral("Impossibile aprire l'indice %1: %2").arg(indice, testo));
        return TEsitoAvvioArchivio::Errore;
    };
    if (!db.open())
        return errore(SpiegaErroreSqlite(db.lastError().text()));
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // The schema runs at each start, on an existing index too, so every statement in the list must
    // accept objects that are already there; one failure stops the start.
    for (const char *s : kSchemaIndiceFileStore)
        if (!q.exec(QString::fromLatin1(s)))
            return errore(SpiegaErroreSqlite(q.lastError().text()));

    QString problema;
    const QSet<QString> nominati = ContenutiNominati(db, problema);
    if (!problema.isEmpty())
        return errore(problema);
    // Rows whose file is gone are counted and reported, but they neither stop the start nor get
    // removed.
    qint64 mancanti = 0;
    for (const QString &c : nominati)
        if (!QFileInfo::exists(documenti + QLatin1Char('/') + c))
            ++mancanti;
    if (mancanti > 0)
        registro.Avvisa(QStringLiteral("Attenzione: %1 documenti dell'indice non hanno il loro file in %2.")
                            .arg(mancanti)
                            .arg(documenti));

    for (const QString &c : {documenti, CartellaArrivo(cartella)})
        if (!QDir().mkpath(c)) {
            registro.Avvisa(QStringLiteral("Impossibile creare la cartella %1").arg(c));
            return TEsitoAvvioArchivio::Errore;
        }
    // A document that was arriving when the server stopped: never named by the index.
    int spostati = 0;
    for (const QString &voce : Voci(CartellaArrivo(cartella)))
        SpostaVoce(cartella, CartellaArrivo(cartella) + QLatin1Char('/') + voce,
                   QStringLiteral("documento rimasto a metà dell'invio"), registro, spostati);
    if (ricostruisci)
        return Ricostruisci(cartella, db, registro) ? TEsitoAvvioArchivio::Ricostruito : TEsitoAvvioArchivio::Errore;
    // What the index does not name: left behind by a server stopped between storing and indexing,
    // or by a replaced content whose removal did not happen. Kept, out of the way.
    for (const QString &voce : voci) {
        // Without a rebuild this point is reached with entries only when the index has rows, since
        // an empty or missing index was refused above. The set was read before, and nothing has
        // been added to the index since.
        if (nominati.contains(voce))
            continue;
        const QString file = documenti + QLatin1Char('/') + voce;
        const QFileInfo fi(file);
        if (!fi.isFile() || fi.isSymLink()) {
            registro.Avvisa(QStringLiteral("%1 resta dov'è: non è un documento dell'archivio").arg(file));
            continue;
        }
        SpostaVoce(cartella, file, QStringLiteral("file che l'indice non nomina"), registro, spostati);
    }
    return TEsitoAvvioArchivio::Pronto;
}
