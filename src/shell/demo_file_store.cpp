/*
 * Fills a file store folder with the sample documents of the demo company: content files under
 * "documenti" and their rows in the index FileStore.db. Each sample is turned into bytes, written
 * to disk under a generated name, then indexed under that name in a single transaction. The first
 * error is kept in one string that makes the later steps skip themselves, and it is thrown only
 * once the connection is gone. Earlier content files are removed last, after the new index is
 * committed.
 */
#include "shell/demo_file_store.h"
#include "base/errori_sqlite.h"

#include "base/errori.h"
#include "platform/indice_file_store.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QStringList>

namespace
{

// A sample document. Conto becomes the document id in the index, so several samples may share it,
// and Categoria must be one of the FsCategorie numbers written below, 0 to 4.
struct TDocumentoDemo {
    const char *Conto;
    int Categoria;
    const char *Titolo;
    const char *NomeFile;
    int GiorniFa;  // reference date before today; -1 none
    // Also the whole content of a file that is not a PDF; an empty note then gives a file of 0
    // bytes.
    const char *Note;
    bool Privato;
};

// The order counts: samples of the same account are numbered as they appear here.
const TDocumentoDemo Documenti[] = {
    {"CL00000001", 1, "Contratto di fornitura 2026", "Contratto fornitura 2026.pdf", 40, "Firmato dal legale rappresentante.",
     false},
    {"CL00000001", 2, "Offerta formaggi stagionati", "Offerta stagionati.pdf", 12, "", false},
    {"CL00000001", 4, "Richiesta condizioni di pagamento", "Richiesta pagamento.txt", 5,
     "Chiede il pagamento a 90 giorni.\r\nDa valutare con l'amministrazione.", false},
    {"CL00000001", 3, "Scheda tecnica impianto", "Scheda impianto.pdf", -1, "", true},
    {"CL00000002", 2, "Preventivo giardino", "Preventivo giardino.pdf", 20, "", false},
    {"CL00000003", 1, "Mandato di consulenza", "Mandato consulenza.pdf", 90, "Rinnovo annuale a gennaio.", false},
    {"CL00000003", 4, "Verbale incontro di marzo", "Verbale marzo.txt", 30, "", false},
};

// Builds a one-page PDF in memory. Drawing text needs the application's QGuiApplication to exist
// already.
QByteArray Pdf(const QString &titolo, const QString &conto)
{
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before dati is returned, since the
        // PDF is completed only when painting ends.
        QPdfWriter w(&b);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setTitle(titolo);
        QPainter p(&w);
        QFont f(QStringLiteral("Arial"), 16);
        p.setFont(f);
        // Rectangles are in device units, by Qt's default 1200 to the inch: a 16-point line takes
        // about 267 of them, within the 600 given to the title. The text starts at 700, clear of
        // it.
        p.drawText(QRect(0, 0, w.width(), 600), Qt::AlignLeft, titolo);
        f.setPointSize(11);
        p.setFont(f);
        p.drawText(QRect(0, 700, w.width(), 2000), Qt::AlignLeft | Qt::TextWordWrap,
                   QStringLiteral("Cliente %1.\nDocumento di esempio della demo di KP7 Lirra, archiviato nel file store.")
                       .arg(conto));
    }
    return dati;
}

} // namespace

// Can be run again on the same folder: the DEMO rows are replaced, while those of other companies
// stay.
void ScriviFileStoreDemo(const QString &cartella)
{
    // Makes the missing parent folders too, and succeeds when the folder is already there.
    if (!QDir().mkpath(cartella + QStringLiteral("/documenti")))
        throw EXError(QStringLiteral("Impossibile creare la cartella '") + cartella + QStringLiteral("'"));
    // Qt keeps connections by name for the whole process, and adding a name already in use would
    // replace that connection; hence the random part.
    const QString nome = QStringLiteral("demo_file_store_") + QUuid::createUuid().toString(QUuid::Id128);
    QString errore;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(cartella + QStringLiteral("/FileStore.db"));
        // The store may be serving this folder already (scripts/run starts it with the client).
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            errore = SpiegaErroreSqlite(db.lastError().text());
        } else {
            QSqlQuery q(db);
            // The server's own index, as it makes it; the demo company's rows replace the earlier
            // demo's, whose content files go with them.
            QStringList vecchi;
            for (const char *t : kSchemaIndiceFileStore)
                if (errore.isEmpty() && !q.exec(QString::fromLatin1(t)))
                    errore = SpiegaErroreSqlite(q.lastError().text());
            if (errore.isEmpty() && q.exec(QStringLiteral("SELECT Contenuto FROM FsElenco WHERE IdDitta = 'DEMO'")))
                while (q.next())
                    vecchi << q.value(0).toString();
            // The index's rows change together: one commit, not one wait for the disk per document.
            if (errore.isEmpty() && !db.transaction())
                errore = SpiegaErroreSqlite(db.lastError().text());
            // The categories are replaced by number, so a second run leaves one row for each.
            const QString schema[] = {
                QStringLiteral("DELETE FROM FsElenco WHERE IdDitta = 'DEMO'"),
                QStringLiteral("INSERT OR REPLACE INTO FsCategorie VALUES (0, 'Nessuna'), (1, 'Contratti'), (2, 'Offerte'), "
                               "(3, 'Documentazione tecnica'), (4, 'Corrispondenza')"),
            };
            for (const QString &s : schema)
                if (errore.isEmpty() && !q.exec(s))
                    errore = SpiegaErroreSqlite(q.lastError().text());
            // Last number used for each account. CL00000001 gets 1 to 4, CL00000002 gets 1,
            // CL00000003 gets 1 and 2.
            QHash<QString, int> progressivi;
            const QDate oggi = QDate::currentDate();
            for (const TDocumentoDemo &d : Documenti) {
                if (!errore.isEmpty())
                    break;
                const QString conto = QString::fromLatin1(d.Conto);
                const QString file = QString::fromUtf8(d.NomeFile);
                const QByteArray dati = file.endsWith(QLatin1String(".pdf"))
                                            ? Pdf(QString::fromUtf8(d.Titolo), conto)
                                            : QString::fromUtf8(d.Note).toUtf8();
                // Named as the server names what it stores, so that its index can be made again.
                TNomeContenutoFileStore n;
                n.IdDitta = QStringLiteral("DEMO");
                n.Classe = QStringLiteral("xcom_daticfp");
                n.IdDocumento = conto;
                // Only looks at the next number; the increment when binding stores it. Both must
                // give the same value, because the file name and the index row carry it.
                n.Progressivo = progressivi.value(conto) + 1;
                n.IdUtente = 1;
                n.FlPrivato = d.Privato;
                n.NomeFile = file;
                n.Gettone = NuovoGettoneContenuto();
                const QString contenuto = NomeContenutoFileStore(n);
                QFile f(cartella + QStringLiteral("/documenti/") + contenuto);
                // A short write counts as a failure too. Leaving the loop with errore set leads to
                // the rollback below.
                if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size()) {
                    errore = QStringLiteral("impossibile scrivere '") + f.fileName() + QLatin1Char('\'');
                    break;
                }
                f.close();
                // The eleven placeholders are bound by position, so the calls below must follow
                // the column order. Company, class and user are literals here and must match those
                // put in the name above.
                q.prepare(QStringLiteral("INSERT INTO FsElenco (IdDitta, Classe, IdDocumento, Progressivo, IdCategoria, "
                                         "Titolo, DataRiferimento, ArchiviatoDa, NomeFile, Data, Note, IdBarcode, IdUtente, "
                                         "FlPrivato, Dimensione, Contenuto) VALUES ('DEMO', 'xcom_daticfp', ?, ?, ?, ?, ?, "
                                         "'Amministratore', ?, ?, ?, '', 1, ?, ?, ?)"));
                q.addBindValue(conto);
                q.addBindValue(++progressivi[conto]);
                q.addBindValue(d.Categoria);
                q.addBindValue(QString::fromUtf8(d.Titolo));
                // A negative GiorniFa stores NULL, no reference date.
                q.addBindValue(d.GiorniFa < 0 ? QVariant()
                                              : QVariant(oggi.addDays(-d.GiorniFa).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))));
                q.addBindValue(file);
                // The filing date falls halfway between the reference date and today, in whole
                // days: 40 gives 20 days ago, 5 gives 2. Without a reference date it is yesterday.
                q.addBindValue(oggi.addDays(-(d.GiorniFa < 0 ? 1 : d.GiorniFa / 2)).toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
                q.addBindValue(QString::fromUtf8(d.Note));
                q.addBindValue(d.Privato ? 1 : 0);
                q.addBindValue(dati.size());
                q.addBindValue(contenuto);
                if (!q.exec())
                    errore = SpiegaErroreSqlite(q.lastError().text());
            }
            if (errore.isEmpty() && !db.commit())
                errore = SpiegaErroreSqlite(db.lastError().text());
            // After a failure the earlier rows are back, and their content files have not been
            // removed.
            if (!errore.isEmpty())
                db.rollback();
            // Only after the commit does no row need these files. An empty name would point at the
            // folder itself and one with a slash at another folder, so both are skipped.
            if (errore.isEmpty())
                for (const QString &v : std::as_const(vecchi))
                    if (!v.isEmpty() && !v.contains(QLatin1Char('/')))
                        QFile::remove(cartella + QStringLiteral("/documenti/") + v);
            db.close();
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery of the connection alive at this point, which is why
    // both live in the block above.
    QSqlDatabase::removeDatabase(nome);
    if (!errore.isEmpty())
        throw EXError(QStringLiteral("Archivio documenti della demo non scritto: ") + errore);
}
