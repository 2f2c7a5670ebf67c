#pragma once
// SANE's "test" backend for the scanning tests.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// SANE reads its configuration from SANE_CONFIG_DIR, taken once per process: one folder of the
// tests' own, whose dll.conf names the backends (the "test" backend's virtual scanners, or none)
// and whose test.conf sets that backend's defaults, rewritten by each test.
class ConfigSane {
public:
    explicit ConfigSane(const QByteArray &backend, const QByteArray &opzioniTest = QByteArray())
    {
        static QTemporaryDir dir;
        FDir = &dir;
        qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
        qunsetenv("SANE_DEFAULT_DEVICE");
        Scrivi(QStringLiteral("dll.conf"), backend + '\n');
        Scrivi(QStringLiteral("test.conf"), "number_of_devices 1\nmode Gray\ndepth 8\n"
                                            "test-picture \"Color pattern\"\nbr_x 40.0\nbr_y 30.0\n" +
                                                opzioniTest);
    }

private:
    void Scrivi(const QString &nome, const QByteArray &testo)
    {
        QFile f(FDir->filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    }
    QTemporaryDir *FDir;
};
