#include "platform/librerie_esterne.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

QString CartellaDelSimbolo(void *simbolo)
{
    Dl_info info{};
    if (!dladdr(simbolo, &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
}

std::unique_ptr<QLibrary> CaricaLibreriaEsterna(const QString &nome, const QStringList &voci,
                                                const QString &cartellaProgramma, QString *errore)
{
    const QString cartella = cartellaProgramma.isEmpty() ? QCoreApplication::applicationDirPath() : cartellaProgramma;
    const QString accanto = QDir(cartella).filePath(QStringLiteral("lib") + nome + QStringLiteral(".so"));
    auto l = std::make_unique<QLibrary>(QFileInfo::exists(accanto) ? accanto : nome);
    if (!l->load()) {
        if (errore)
            *errore = l->errorString();
        return nullptr;
    }
    for (const QString &v : voci) {
        void *simbolo = reinterpret_cast<void *>(l->resolve(v.toLatin1().constData()));
        if (!simbolo)
            continue;
        // An empty entry of LD_LIBRARY_PATH makes the loader look in the working folder.
        const QString daDove = CartellaDelSimbolo(simbolo);
        if (!daDove.isEmpty() && daDove == QDir::current().canonicalPath() &&
            daDove != QDir(cartella).canonicalPath()) {
            l->unload();
            if (errore)
                *errore = QStringLiteral("libreria nella cartella di lavoro");
            return nullptr;
        }
        break;
    }
    return l;
}
