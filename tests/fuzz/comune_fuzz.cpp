/*
 * Prepares the process for fuzzing and gives the targets their shared tools. LLVMFuzzerInitialize
 * runs once before the first input and creates the temporary folder that CartellaFuzz relies on. A
 * target then turns the bytes into text or parts, and a broken property ends the process.
 */
#include "comune_fuzz.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
QTemporaryDir *FCartella = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Widgets without a screen, and the run's own runtime and configuration folders.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The folder and the variables pointing into it must be ready before QApplication, which reads
    // the environment as it starts.
    FCartella = new QTemporaryDir();
    const QByteArray radice = QFile::encodeName(FCartella->path());
    QDir(FCartella->path()).mkpath(QStringLiteral("runtime"));
    // Qt expects the runtime folder to be accessible to its owner alone.
    QFile::setPermissions(FCartella->path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", radice + "/runtime");
    qputenv("XDG_CONFIG_HOME", radice + "/config");
    qputenv("HOME", radice + "/home");
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // QApplication keeps referring to argc and argv, so both are static. Only the program name is
    // passed, which keeps the fuzzer's options away from Qt.
    static int conta = 1;
    static char *argomenti[] = {(*argv)[0], nullptr};
    (void)argc;
    new QApplication(conta, argomenti);
    return 0;
}

QString TestoFuzz(const uint8_t *dati, size_t dimensione)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(dati), qsizetype(dimensione));
}

// With `quante` 2, the lines a, ----, b, ----, c give "a" and "b\n----\nc": once the count is
// reached, separators are ordinary text. Blanks around the dashes are ignored.
QStringList PartiFuzz(const QString &testo, int quante)
{
    QList<QStringList> parti(1);
    for (const QString &riga : testo.split(QLatin1Char('\n'))) {
        if (riga.trimmed() == QLatin1String("----") && parti.size() < quante)
            parti.append(QStringList());
        else
            parti.last().append(riga);
    }
    QStringList testi;
    for (const QStringList &p : parti)
        testi.append(p.join(QLatin1Char('\n')));
    while (testi.size() < quante)
        testi.append(QString());
    return testi;
}

QString CartellaFuzz(const QString &nome)
{
    QDir d(FCartella->path() + QLatin1Char('/') + nome);
    d.removeRecursively();
    d.mkpath(QStringLiteral("."));
    return d.path() + QLatin1Char('/');
}

void ScriviFileFuzz(const QString &file, const QByteArray &byte)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(byte);
}

void ProprietaViolata(const char *condizione, const char *file, int riga, const QString &dettaglio)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n%s\n", file, riga, condizione, qPrintable(dettaglio));
    // Aborting makes libFuzzer treat the input as a crash and keep it for replay.
    std::abort();
}
