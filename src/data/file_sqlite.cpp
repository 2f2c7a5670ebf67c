#include "data/file_sqlite.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

QByteArray IntestazioneSQLite() { return QByteArray("SQLite format 3", 16); }

QByteArray InizioFileSQLite(const QString &file, int byte, QString *errore)
{
    sqlite3_initialize();
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    // As SQLite names the file it opens: links followed, so that the layer finds the descriptors
    // its connections hold on the same file.
    const QString canonico = QFileInfo(file).canonicalFilePath();
    const QByteArray nome = QFile::encodeName(canonico.isEmpty() ? file : canonico);
    // The layer wants a buffer of its own size for the open file.
    auto memoria = std::make_unique<char[]>(size_t(vfs->szOsFile));
    auto *f = reinterpret_cast<sqlite3_file *>(memoria.get());
    int flags = 0;
    const int rc = vfs->xOpen(vfs, nome.constData(), f, SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB, &flags);
    if (rc != SQLITE_OK) {
        // xOpen may have set the methods even on failure: they must then close it.
        if (f->pMethods)
            f->pMethods->xClose(f);
        if (errore)
            *errore = ::faccessat(AT_FDCWD, nome.constData(), R_OK, AT_EACCESS) != 0
                          ? QStringLiteral("il programma non ha il permesso di leggerlo")
                          : QStringLiteral("il file non si può aprire");
        return {};
    }
    QByteArray dati(byte, '\0');
    // A short read fills the rest with zeros and says so: only what the file has is kept.
    sqlite3_int64 dimensione = 0;
    if (f->pMethods->xFileSize(f, &dimensione) != SQLITE_OK)
        dimensione = 0;
    const int daLeggere = int(std::min<sqlite3_int64>(byte, dimensione));
    const int letto = f->pMethods->xRead(f, dati.data(), daLeggere, 0);
    f->pMethods->xClose(f);
    if (letto != SQLITE_OK) {
        if (errore)
            *errore = QStringLiteral("il file non si può leggere");
        return {};
    }
    dati.truncate(daLeggere);
    return dati;
}
