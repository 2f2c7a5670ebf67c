/*
 * Sorts files into those that would run and those that would open, by suffix first and by execute
 * bits last. AllegatoDaNonAprire starts from that answer and adds the question of origin: the
 * caller's flag settles it at once, otherwise the owner on disk does.
 */
#include "platform/allegati_eseguibili.h"

#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

bool AllegatoEseguibile(const QFileInfo &file)
{
    static const QStringList estensioni = {
        QStringLiteral("desktop"), QStringLiteral("sh"),       QStringLiteral("bash"),   QStringLiteral("zsh"),
        QStringLiteral("ksh"),     QStringLiteral("csh"),      QStringLiteral("tcsh"),   QStringLiteral("fish"),
        QStringLiteral("run"),     QStringLiteral("bin"),      QStringLiteral("appimage"), QStringLiteral("py"),
        QStringLiteral("pyw"),     QStringLiteral("pl"),       QStringLiteral("rb"),     QStringLiteral("php"),
        QStringLiteral("jar"),     QStringLiteral("exe"),      QStringLiteral("com"),    QStringLiteral("bat"),
        QStringLiteral("cmd"),     QStringLiteral("msi"),      QStringLiteral("ps1"),    QStringLiteral("vbs"),
        QStringLiteral("vbe"),     QStringLiteral("js"),       QStringLiteral("jse"),    QStringLiteral("wsf"),
        QStringLiteral("wsh"),     QStringLiteral("scr"),      QStringLiteral("pif"),    QStringLiteral("command"),
        QStringLiteral("deb"),     QStringLiteral("rpm"),      QStringLiteral("flatpakref")};
    // Only the text after the last dot counts, in any case: "fattura.pdf.SH" gives "SH" and
    // matches, "sh.pdf" gives "pdf" and does not.
    auto perNome = [](const QString &nome) {
        return estensioni.contains(QFileInfo(nome).suffix(), Qt::CaseInsensitive);
    };
    if (perNome(file.fileName()))
        return true;
    // A link named "nota.pdf" that points to "avvia.sh" is caught here, even when the script has
    // no execute bit.
    if (file.isSymLink() && perNome(file.symLinkTarget()))
        return true;
    // isFile and the permissions follow a link to its target.
    return file.isFile() && (file.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
}

bool AllegatoDaNonAprire(const QFileInfo &file, bool diAltroUtente)
{
    if (!AllegatoEseguibile(file))
        return false;
    if (diAltroUtente)
        return true;
    // The owner that counts is that of the file at the end of the links. canonicalFilePath is
    // empty for a file that does not exist, so the absolute path takes its place and exists() then
    // answers false.
    const QFileInfo reale(file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath());
    return reale.exists() && reale.ownerId() != uint(::getuid());
}
