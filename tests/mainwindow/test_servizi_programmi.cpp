/*
 * Checks how the external service programs are located and launched, and how the date of the last
 * patch is read. One set of sample values feeds both the argument list and the written command
 * line, and the two are compared by splitting the line again as a launcher would. The patch tests
 * rewrite one small INI file per case and expect a null date for whatever cannot be read as a
 * date.
 */
#include "shell/mainwindow/servizi_programmi.h"

#include "base/errori.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Nearly every field has a value of its own, so two arguments swapped in a command line show up in
// the comparison.
TDatiServizio Dati()
{
    TDatiServizio d;
    d.Programma = QStringLiteral("/opt/kp7/Servizi/kp7-servizi");
    d.RegPathBase = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\");
    d.ConfigName = QStringLiteral("Sede");
    d.Server = QStringLiteral("srv01");
    d.Database = QStringLiteral("DITTA1");
    d.Utente = QStringLiteral("sa");
    d.Password = QStringLiteral("pw");
    d.Dizionario = QStringLiteral("/dati/diz/;/dati/custom/");
    d.LoginServer = QStringLiteral("srvlog");
    d.LoginDatabase = QStringLiteral("LOGON");
    d.LoginUtente = QStringLiteral("lu");
    d.LoginPassword = QStringLiteral("lp");
    return d;
}

// Opening for writing truncates, so each call replaces the previous text; the file is closed on
// return and can be read at once. ASSERT_TRUE requires the function to return void.
void ScriviPatch(const QString &file, const QString &testo)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo.toUtf8());
}
}  // namespace

TEST(ServiziProgrammi, RigheDiComando)
{
    const TDatiServizio d = Dati();
    const QString p = QStringLiteral("\"/opt/kp7/Servizi/kp7-servizi\"");
    // The tail shared by the four services that work on the company database: five quoted values,
    // then a bare 5.
    const QString azienda = QStringLiteral(" \"srv01\" \"DITTA1\" \"sa\" \"pw\" \"/dati/diz/;/dati/custom/\" 5");
    EXPECT_EQ(RigaComandoServizio(TServizio::Servizi, d), p + azienda);
    EXPECT_EQ(RigaComandoServizio(TServizio::ManutenzioniServizio, d), p + azienda);
    EXPECT_EQ(RigaComandoServizio(TServizio::ManutenzioniAvanzate, d), p + azienda);
    EXPECT_EQ(RigaComandoServizio(TServizio::Importazione, d), p + azienda);
    // The registry path ends in a backslash, which stands right before the closing quote and is
    // expected as it is, not doubled.
    EXPECT_EQ(RigaComandoServizio(TServizio::DuplicazioneDitta, d),
              p + QStringLiteral(" 90 \"\\SOFTWARE\\Zentrova\\KP7\\\" 5 \"Sede\""));
    // Server, user and password are those of the login database, while the third value is the
    // company database. The line ends with a blank, which is part of the expected text.
    EXPECT_EQ(RigaComandoServizio(TServizio::BackupDatabase, d),
              p + QStringLiteral(" \"srvlog\" \"LOGON\" \"DITTA1\" \"lu\" \"lp\" "));
    EXPECT_EQ(RigaComandoServizio(TServizio::DatabaseUtilities, d), p + QStringLiteral(" \"Sede\""));
}

// Compares the two forms of the same command: splitting the written line must give back
// ArgomentiServizio, program included.
TEST(ServiziProgrammi, ValoriConVirgoletteEBlanchiArrivanoInteri)
{
    TDatiServizio d = Dati();
    d.Programma = QStringLiteral("/opt/kp 7/Servizi/kp7-servizi");
    // A quote and a blank inside one value. QProcess::splitCommand reads three quotes in a row as
    // one literal quote, so the line has to carry a"""b c within its outer quotes.
    d.Password = QStringLiteral("a\"b c");
    // The written line, split as the launcher splits it, gives the program's arguments back.
    for (TServizio s : {TServizio::Servizi, TServizio::DuplicazioneDitta, TServizio::BackupDatabase,
                        TServizio::DatabaseUtilities})
        EXPECT_EQ(QProcess::splitCommand(RigaComandoServizio(s, d)), ArgomentiServizio(s, d));
    // An empty value stays an argument of its own.
    d.Dizionario.clear();
    // The empty dictionary must hold its place as the sixth entry; if it were dropped, the 5 would
    // move up into its position.
    EXPECT_EQ(ArgomentiServizio(TServizio::Servizi, d),
              (QStringList{d.Programma, QStringLiteral("srv01"), QStringLiteral("DITTA1"), QStringLiteral("sa"),
                           d.Password, QString(), QStringLiteral("5")}));
}

TEST(ServiziProgrammi, ProgrammaMancante)
{
    // A program that cannot be started must raise EXError with this text; returning normally
    // reaches FAIL and ends the test.
    try {
        AvviaServizio({QStringLiteral("/nessuna/cartella/kp7-servizi"), QStringLiteral("x")});
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Errore in esecuzione programma di servizio!"));
    }
    // Backup and database utilities are the same executable and differ only in their arguments.
    EXPECT_EQ(FileServizio(TServizio::BackupDatabase, QStringLiteral("/opt/kp7")),
              FileServizio(TServizio::DatabaseUtilities, QStringLiteral("/opt/kp7")));
    EXPECT_EQ(FileServizio(TServizio::Servizi, QStringLiteral("/opt/kp7")),
              QStringLiteral("/opt/kp7/Servizi/kp7-servizi"));
}

// The date is found in two steps: Last names a pack, and that name is looked up in the list
// section. In the first case Last is 504_A3, so 15/03/2024 is taken, not the 504_A2 date, and the
// time after it is ignored.
TEST(ServiziProgrammi, DataUltimaPatch)
{
    QTemporaryDir dir;
    const QString f = dir.filePath(QStringLiteral("KP7Lirra.Patch"));
    const struct {
        const char *testo;
        QDate attesa;
    } casi[] = {
        {"[504_A_Last]\nLast=504_A3\n[504_A_List]\n504_A2=01/01/2024\n504_A3=15/03/2024 alle ore 10:20\n",
         QDate(2024, 3, 15)},
        {"[504_A_Last]\nLast=504_A3\n[504_A_List]\n504_A3=15/03/2024\n", QDate(2024, 3, 15)},
        // A pack that is not of this version, or named in another case: no date.
        {"[504_A_Last]\nLast=503_A3\n[504_A_List]\n503_A3=15/03/2024\n", QDate()},
        {"[504_A_Last]\nLast=504_a3\n[504_A_List]\n504_a3=15/03/2024\n", QDate()},
        // Malformed: no list entry, a text that is no date, no section at all.
        {"[504_A_Last]\nLast=504_A3\n", QDate()},
        {"[504_A_Last]\nLast=504_A3\n[504_A_List]\n504_A3=ieri alle ore 10:20\n", QDate()},
        {"[504_A_Last]\nLast=504_A3\n[504_A_List]\n504_A3=31/02/2024\n", QDate()},
        {"non un file INI", QDate()},
    };
    // Two null QDate values compare equal, so the cases without a date use the same check as the
    // others.
    for (const auto &c : casi) {
        ScriviPatch(f, QString::fromUtf8(c.testo));
        EXPECT_EQ(DataUltimaPatch(f), c.attesa) << c.testo;
    }
    // A missing file gives a null date too, without an exception.
    EXPECT_EQ(DataUltimaPatch(dir.filePath(QStringLiteral("manca.Patch"))), QDate());
}
