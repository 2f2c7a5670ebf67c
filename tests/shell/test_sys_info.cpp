/*
 * Checks the texts and figures of the system information dialog: the name of the operating system,
 * remote sessions, file data and the list of loaded modules. Most tests pass made-up input, such
 * as registry values, an environment map or files in a temporary folder, so they give the same
 * result on any machine. Where the real system is read, only the form of the answer is checked.
 * The pieces tested first are then used by RaccogliDatiSysInfo, which puts them into the dialog's
 * fields, each with a leading space.
 */
#include "data/tipi_database.h"
#include "shell/sys_info.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SysInfo, NomiWindows)
{
    struct Caso {
        int major, minor;
        bool server, is64, r2;
        const char *nome;
    };
    // The same version number names a desktop or a server system depending on the flag, as 6.1
    // gives Windows 7 or Server 2008 R2. The r2 flag is needed to tell the two 5.2 servers apart,
    // while 6.1 and 6.3 are R2 without it. Numbers with no name of their own, such as 4.0 and 7.4,
    // are printed as they are.
    const Caso casi[] = {
        {4, 0, false, false, false, "Windows 4.0"},
        {5, 0, false, false, false, "Windows 2000"},
        {5, 1, false, false, false, "Windows XP"},
        {5, 2, false, true, false, "Windows XP"},
        {5, 2, true, true, true, "Windows Server 2003 R2"},
        {5, 2, true, false, false, "Windows Server 2003"},
        {6, 0, false, false, false, "Windows Vista"},
        {6, 0, true, false, false, "Windows Server 2008"},
        {6, 1, false, true, false, "Windows 7"},
        {6, 1, true, true, false, "Windows Server 2008 R2"},
        {6, 2, false, true, false, "Windows 8"},
        {6, 2, true, true, false, "Windows Server 2012"},
        {6, 3, false, true, false, "Windows 8.1"},
        {6, 3, true, true, false, "Windows Server 2012 R2"},
        {10, 0, false, true, false, "Windows 10 Insider Preview"},
        {10, 0, true, true, false, "Windows Server Technical Preview"},
        {7, 4, false, true, false, "Windows 7.4"},
        {7, 4, true, true, false, "Windows Server 7.4"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(TXOSVersion::NomeWindows(c.major, c.minor, c.server, c.is64, c.r2), QLatin1String(c.nome))
            << c.major << "." << c.minor;
}

TEST(SysInfo, RegistroNomeVersioneTesto)
{
    TXOSVersion v(true);
    // With no registry values there is nothing to set, and the caller learns it from the false
    // result.
    EXPECT_FALSE(v.ImpostaDaRegistro({}));
    // Windows 11 still calls itself Windows 10 in ProductName, so the build number decides: 22631
    // becomes 11, while 19045 below stays 10. The "x" in "6.x" is not a number and the minor
    // version becomes 0.
    ASSERT_TRUE(v.ImpostaDaRegistro({{QStringLiteral("ProductName"), QStringLiteral("Windows 10 Pro")},
                                     {QStringLiteral("CurrentVersion"), QStringLiteral("6.x")},
                                     {QStringLiteral("CurrentBuildNumber"), QStringLiteral("22631")},
                                     {QStringLiteral("CSDVersion"), QStringLiteral("Service Pack 2")}}));
    // The registry values passed in don't say whether the system is 64 bit, so the flag is set by
    // hand; w leaves it alone and is described as 32 bit.
    v.FIs64Bit = true;
    EXPECT_EQ(v.FName, QStringLiteral("Windows 11 Pro"));
    EXPECT_EQ(v.FMinor, 0);
    EXPECT_EQ(v.Nome(), QStringLiteral("Windows 11 Pro SP2 (64 bit)"));
    EXPECT_EQ(v.Versione(), QStringLiteral("Versione 6.0, Build 22631"));
    EXPECT_EQ(v.ToString(), QStringLiteral("Windows 11 Pro SP2 (Versione 6.0, Build 22631, 64 bit)"));
    TXOSVersion w(true);
    w.ImpostaDaRegistro({{QStringLiteral("ProductName"), QStringLiteral("Windows 10 Pro")},
                         {QStringLiteral("CurrentBuildNumber"), QStringLiteral("19045")}});
    EXPECT_EQ(w.Nome(), QStringLiteral("Windows 10 Pro (32 bit)"));
}

TEST(SysInfo, SistemaInUso)
{
    const TXOSVersion &v = OSVersion();
    EXPECT_FALSE(v.FName.isEmpty());
    // Exactly one of the two flags is set, whichever system runs the test.
    EXPECT_NE(v.FIs32Bit, v.FIs64Bit);
    EXPECT_TRUE(v.Versione().startsWith(QStringLiteral("Versione ")));
    // The quotes around the value are removed. Without PRETTY_NAME the result is empty, and NAME
    // is not used in its place.
    EXPECT_EQ(NomeDistribuzione(QStringLiteral("NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n")),
              QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(NomeDistribuzione(QStringLiteral("NAME=x\n")), QString());
}

TEST(SysInfo, SessioneRemota)
{
    using A = QMap<QString, QString>;
    // A display with no host, or with "unix" as host, is on this machine. An SSH connection is
    // remote even without a display, and so is a display on localhost:10.0, the form SSH
    // forwarding uses.
    EXPECT_FALSE(SessioneRemota(A{{QStringLiteral("DISPLAY"), QStringLiteral(":0")}}));
    EXPECT_FALSE(SessioneRemota(A{{QStringLiteral("DISPLAY"), QStringLiteral("unix:0")}}));
    EXPECT_FALSE(SessioneRemota(A{}));
    EXPECT_TRUE(SessioneRemota(A{{QStringLiteral("SSH_CONNECTION"), QStringLiteral("10.0.0.1 5000 10.0.0.2 22")}}));
    EXPECT_TRUE(SessioneRemota(A{{QStringLiteral("DISPLAY"), QStringLiteral("localhost:10.0")}}));
    EXPECT_TRUE(SessioneRemota(A{{QStringLiteral("DISPLAY"), QStringLiteral("ufficio:0")}}));
}

TEST(SysInfo, DatiFileDimensioneIntera)
{
    QTemporaryDir dir;
    QString data, dim;
    // A missing file isn't an error: both texts become N/D.
    LeggiDatiFile(dir.filePath(QStringLiteral("manca")), data, dim);
    EXPECT_EQ(data, QStringLiteral("N/D"));
    EXPECT_EQ(dim, QStringLiteral("N/D"));
    // Past 4 GB (a sparse file): the whole size, not its low 32 bits.
    QFile f(dir.filePath(QStringLiteral("grande")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 5368709121 is 5 x 1073741824 + 1. Cut to 32 bits it would read 1073741825, so a truncated
    // size can't pass. Nothing is written to the file, and where it can't be made this large the
    // test is skipped.
    if (!f.resize(5368709121LL))
        GTEST_SKIP() << "the file system refuses a 5 GB sparse file";
    f.close();
    LeggiDatiFile(f.fileName(), data, dim);
    EXPECT_EQ(dim, QStringLiteral("5.368.709.121"));
    // The file's time changes at each run, so only the length and the first slash are checked.
    EXPECT_EQ(data.size(), 16);
    EXPECT_EQ(data.mid(2, 1), QStringLiteral("/"));
}

TEST(SysInfo, TestiDelDialogo)
{
    // The text ends at the first line break, and the carriage return before it must go too.
    EXPECT_EQ(PrimaRigaVersione(QStringLiteral("Microsoft SQL Server 2019\r\n\tCopyright\n")),
              QStringLiteral("Microsoft SQL Server 2019"));
    EXPECT_EQ(PrimaRigaVersione(QStringLiteral("uno\ndue")), QStringLiteral("uno"));
    EXPECT_EQ(DescrizioneTipoServer(tdbSQLServer), QStringLiteral(" SQL Server"));
    EXPECT_EQ(DescrizioneTipoServer(tdbOracle), QStringLiteral(" Oracle"));
    EXPECT_EQ(DescrizioneTipoServer(tdbDB2), QStringLiteral(" IBM DB2"));
    EXPECT_EQ(DescrizioneTipoServer(tdbSQLite), QStringLiteral(" SQLite"));
    EXPECT_EQ(DescrizioneTipoServer(tdbSconosciuto), QStringLiteral(" N/D"));
    // The path doesn't exist, so the size is N/D, but the folder is still taken from the text:
    // "/non/esiste" gives "/non". The word "Versione" is cut off and the space after it stays.
    const TDatiSysInfo d = RaccogliDatiSysInfo(QStringLiteral("Versione 1.2.3 (build 7)"), QStringLiteral("/non/esiste"));
    EXPECT_EQ(d.edVersione, QStringLiteral(" 1.2.3 (build 7)"));
    EXPECT_EQ(d.edDimensione, QStringLiteral(" N/D Byte"));
    EXPECT_EQ(d.edEXEPath, QStringLiteral(" /non"));
    EXPECT_TRUE(d.edSistemaO.startsWith(QLatin1Char(' ') + OSVersion().Nome()));
}

TEST(SysInfo, ModuliDellaCartella)
{
    QTemporaryDir dir;
    // Three of the five names count as libraries: the extension may be in capitals or followed by
    // a version number. When something else follows .so, as in libquattro.so.txt, the file is left
    // out.
    for (const char *n : {"libuno.so", "libDUE.SO", "libtre.so.1.2", "note.txt", "libquattro.so.txt"}) {
        QFile f(dir.filePath(QLatin1String(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1234");
    }
    // A folder is not a module, even with a library's name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("libcartella.so")));
    QList<TModuloInfo> m = ModuliCartella(dir.path(), 1);
    // Added last with image 0, it has to come out first: modules are ordered by image and then by
    // name, so "zeta" precedes the libraries, which got image 1 from the call above.
    m += TModuloInfo{QStringLiteral("zeta"), {}, {}, {}, {}, 0};
    OrdinaModuli(m);
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m[0].Nome, QStringLiteral("zeta"));
    EXPECT_EQ(m[1].Nome, QStringLiteral("libDUE"));
    EXPECT_EQ(m[2].Nome, QStringLiteral("libtre"));
    // What follows .so. becomes the file version, and the name keeps neither.
    EXPECT_EQ(m[2].VersioneFile, QStringLiteral("1.2"));
    EXPECT_EQ(m[3].Nome, QStringLiteral("libuno"));
    EXPECT_EQ(m[3].Dimensione, QStringLiteral("4"));
    EXPECT_EQ(m[3].Immagine, 1);
}
