#include "platform/cartelle_speciali.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TCartelleSpeciali, FileTemporaneoUnicoConPrefissoDiTreCaratteri)
{
    QTemporaryDir dir;
    const QString a = CartelleSpeciali().NomeFileTemporaneo(QStringLiteral("ABCDEF"), dir.path());
    const QString b = CartelleSpeciali().NomeFileTemporaneo(QStringLiteral("ABCDEF"), dir.path());
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    const QString nome = QFileInfo(a).fileName();
    ASSERT_TRUE(nome.startsWith(QStringLiteral("ABC")));
    ASSERT_TRUE(nome.endsWith(QStringLiteral(".TMP")));
    bool esadecimale = false;
    nome.mid(3, nome.size() - 7).toUInt(&esadecimale, 16);
    EXPECT_TRUE(esadecimale) << qPrintable(nome);
    EXPECT_TRUE(QFileInfo::exists(a));
    EXPECT_EQ(QFileInfo(a).absolutePath(), QDir(dir.path()).absolutePath());
}

TEST(TCartelleSpeciali, CartellaRelativaMancanteDaVuoto)
{
    EXPECT_EQ(CartelleSpeciali().NomeFileTemporaneo(QStringLiteral("X"), QStringLiteral("non_esiste_kp7_xyz")), QString());
    QTemporaryDir dir;
    const QString c = CartelleSpeciali().NomeCartellaTemporanea(QStringLiteral("DIR"), dir.path());
    EXPECT_TRUE(QFileInfo(c).isDir());
}

TEST(TCartelleSpeciali, NomiENomeSessione)
{
    EXPECT_FALSE(CartelleSpeciali().NomeUtente().isEmpty());
    EXPECT_TRUE(CartelleSpeciali().Temp().endsWith(QLatin1Char('/')));
    EXPECT_EQ(CartelleSpeciali().GetCommonDllName(QStringLiteral("nessuna.so")), QStringLiteral("nessuna.so"));
    qputenv("SESSIONNAME", "  RDP-Tcp#1 ");
    EXPECT_EQ(LeggiNomeSessione(), QStringLiteral("RDP-Tcp#1"));
    qunsetenv("SESSIONNAME");
    EXPECT_EQ(LeggiNomeSessione(), QString());
}
