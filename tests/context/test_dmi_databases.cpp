/*
 * Checks how the module that holds the company connection and the local work connection prepares
 * them from the current user's record, the command-line options and an empty work file kept beside
 * the executable. Constructing TDMIDataBases applies the options and sets up both connections, and
 * InizializzaConnessioniDB repeats the set-up after a change of company. The fixture therefore
 * fills UtenteCorrente() before a test constructs the module. It also restores the two global
 * flags that the options change, since they would otherwise carry over into the next test.
 */
#include "base/errori.h"
#include "context/dmi_databases.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "platform/registro.h"
#include "ui/controls/griglia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DMIDataBasesProva : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Where native settings are plain files, this moves the user's scope into the temporary
        // folder, so what a test writes there disappears with it. Qt ignores the call for native
        // settings on Windows and macOS.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
        FileSystemAbilitato = true;
        OttimizzaInserimento = false;
        TUtenteCorrente &u = UtenteCorrente();
        u = TUtenteCorrente();
        u.DatiDitta.Id = QStringLiteral("001");
        u.DatiDitta.dbDriverName = QStringLiteral("QSQLITE");
        u.DatiDitta.dbParams.SetText(QStringLiteral("Database=") + dir.filePath(QStringLiteral("azienda.db")));
        u.DatiDitta.dbTipoDataBase = tdbSQLite;
        u.TipoMaiuscole = umSoloChiavi;
        u.Cartelle.Dizionario = dir.filePath(QStringLiteral("Dizionario")) + QLatin1Char('/');
        u.Cartelle.Custom = dir.filePath(QStringLiteral("Custom")) + QLatin1Char('/');
        // This folder is not created here. Tests that want an old work file make it themselves; in
        // the others the module has to create it.
        u.Cartelle.TempDB = dir.filePath(QStringLiteral("Work/User.001")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
        // Only the path counts, and no such file is made: its folder is where DBTemp.Empty is
        // found, and its base name gives Client.TempDB.
        eseguibile = dir.filePath(QStringLiteral("bin/Client.exe"));
        ScriviVuoto();
    }
    void TearDown() override
    {
        UtenteCorrente() = TUtenteCorrente();
        FileSystemAbilitato = true;
        OttimizzaInserimento = false;
    }
    // Opening for writing is enough to make a file of zero length, which SQLite accepts as a new
    // database.
    void ScriviVuoto()
    {
        QFile f(dir.filePath(QStringLiteral("bin/DBTemp.Empty")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString FileLavoro() const { return dir.filePath(QStringLiteral("Work/User.001/Client.TempDB")); }

    QTemporaryDir dir;
    QString eseguibile;
};

// An option needs a leading slash, ignores case and is recognised by how it begins: /ro, /opt or
// /nofs. Longer words such as /Root and /OPTIONS therefore count, while /R, /OP and /NOF are too
// short. Read-only also switches the file system flag off, as the /ro case shows.
TEST_F(DMIDataBasesProva, Opzioni)
{
    struct Caso {
        QStringList parametri;
        bool soloLettura, fileSystem, ottimizza;
    };
    const QList<Caso> casi = {
        {{}, false, true, false},
        {{QStringLiteral("/ro")}, true, false, false},
        {{QStringLiteral("/OPTIONS")}, false, true, true},
        {{QStringLiteral("/nofs")}, false, false, false},
        {{QStringLiteral("/Root"), QStringLiteral("/opt")}, true, false, true},
        {{QStringLiteral("ro"), QStringLiteral("-nofs"), QStringLiteral("/OP"), QStringLiteral("/R"), QStringLiteral("/NOF"),
          QStringLiteral("altro")},
         false, true, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.parametri.join(QLatin1Char(' ')).toStdString());
        // The constructor changes these globals, so they are set back before each case; otherwise
        // a case could pass on the result of the one before.
        FileSystemAbilitato = true;
        OttimizzaInserimento = false;
        TDMIDataBases dm(c.parametri, eseguibile);
        EXPECT_EQ(DMIDataBases, &dm);
        EXPECT_EQ(dm.KDBBase->ReadOnly(), c.soloLettura);
        EXPECT_EQ(FileSystemAbilitato, c.fileSystem);
        EXPECT_EQ(OttimizzaInserimento, c.ottimizza);
    }
    // Each module ended with its pass of the loop, and the last one must have cleared the global
    // pointer.
    EXPECT_EQ(DMIDataBases, nullptr);
}

TEST_F(DMIDataBasesProva, CreatoDalRegistroConIlProgrammaInEsecuzione)
{
    // Qt can create an object this way only through an invokable constructor with matching
    // arguments; if there is none the result is null and the ASSERT below stops the test.
    std::unique_ptr<QObject> o(TDMIDataBases::staticMetaObject.newInstance(Q_ARG(QObject *, nullptr)));
    auto *dm = qobject_cast<TDMIDataBases *>(o.get());
    ASSERT_NE(dm, nullptr);
    // No executable is given here, so the work file has to take its name from the running program.
    EXPECT_EQ(dm->KDBTemp->Params().Values(QStringLiteral("DataBase")),
              TDMIDataBases::NomeFileDBTemp(UtenteCorrente().Cartelle.TempDB, QCoreApplication::applicationFilePath()));
}

// The name is the folder, the executable's base name and .TempDB. A missing final slash is added,
// and the .exe extension is dropped when there is one.
TEST_F(DMIDataBasesProva, NomeDelFileDiLavoro)
{
    EXPECT_EQ(TDMIDataBases::NomeFileDBTemp(QStringLiteral("/w/User.001/"), QStringLiteral("/p/Client.exe")),
              QStringLiteral("/w/User.001/Client.TempDB"));
    EXPECT_EQ(TDMIDataBases::NomeFileDBTemp(QStringLiteral("/w/User.001"), QStringLiteral("/p/KP7Lirra")),
              QStringLiteral("/w/User.001/KP7Lirra.TempDB"));
}

TEST_F(DMIDataBasesProva, ConnessioniDallaDittaEFileDiLavoroNuovo)
{
    // A stale work file of a previous run and the fixed parameters in the client's settings.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Work/User.001"))));
    {
        // The inner scope closes the file before the module has to replace it.
        QFile vecchio(FileLavoro());
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("vecchio");
    }
    {
        TRegistro reg;
        ASSERT_TRUE(reg.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\LocalDatabase"), true));
        reg.ScriviStringa(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        // The two stored parameters must fare differently: User_Name reaches the connection, while
        // this DataBase must give way to the computed work file.
        reg.ScriviStringa(QStringLiteral("DataBase"), QStringLiteral("/altrove.fdb"));
        ASSERT_TRUE(reg.Salva());
    }
    TDMIDataBases dm({}, eseguibile);
    TXDatabase &base = *dm.KDBBase;
    EXPECT_EQ(base.DatabaseName(), QStringLiteral("GlobalDatabase"));
    EXPECT_EQ(base.PathDizionario(), UtenteCorrente().Cartelle.Dizionario + QLatin1Char(';') +
                                         UtenteCorrente().Cartelle.Custom + QStringLiteral("Dizionario/"));
    EXPECT_EQ(base.CodiceDitta(), QStringLiteral("001"));
    EXPECT_EQ(base.UsoMaiuscole(), umSoloChiavi);
    EXPECT_EQ(base.DriverName(), QStringLiteral("QSQLITE"));
    EXPECT_EQ(base.TipoDataBase(), tdbSQLite);
    EXPECT_EQ(base.Params().Values(QStringLiteral("Database")), dir.filePath(QStringLiteral("azienda.db")));

    TXDatabase &temp = *dm.KDBTemp;
    EXPECT_EQ(temp.DatabaseName(), QStringLiteral("LocalDatabase"));
    EXPECT_EQ(temp.TipoDataBase(), tdbLocale);
    EXPECT_EQ(temp.CodiceDitta(), QStringLiteral("001"));
    EXPECT_EQ(temp.PathDizionario(), base.PathDizionario());
    EXPECT_EQ(temp.Params().Values(QStringLiteral("DataBase")), FileLavoro());
    EXPECT_EQ(temp.Params().Values(QStringLiteral("User_Name")), QStringLiteral("SYSDBA"));
    // Size zero shows that the 7 bytes written above were replaced by the empty copy and not kept.
    EXPECT_EQ(QFileInfo(FileLavoro()).size(), 0);
    temp.Open();
    // The copied file must also work as a database, not just be in place.
    temp.ExecuteDirect(QStringLiteral("CREATE TABLE Lavoro (Id INTEGER)"));
    temp.Close();
}

// A work database in use is not moved: its file and tables stay, and only the company code follows
// the change. The new folder is taken up once the connection is closed and the set-up runs again.
TEST_F(DMIDataBasesProva, UnDatabaseDiLavoroConnessoRestaAlCambioDiDitta)
{
    TDMIDataBases dm({}, eseguibile);
    dm.KDBTemp->Open();
    dm.KDBTemp->ExecuteDirect(QStringLiteral("CREATE TABLE Lavoro (Id INTEGER)"));

    UtenteCorrente().DatiDitta.Id = QStringLiteral("002");
    UtenteCorrente().Cartelle.TempDB = dir.filePath(QStringLiteral("Work/User.002")) + QLatin1Char('/');
    dm.InizializzaConnessioniDB();
    EXPECT_TRUE(dm.KDBTemp->Connected());
    EXPECT_EQ(dm.KDBTemp->Params().Values(QStringLiteral("DataBase")), FileLavoro());
    EXPECT_EQ(dm.KDBTemp->CodiceDitta(), QStringLiteral("002"));
    EXPECT_EQ(dm.KDBBase->CodiceDitta(), QStringLiteral("002"));
    // Getting a count at all matters more than the zero: the query would fail if the table created
    // for the first company were gone.
    EXPECT_EQ(dm.KDBTemp->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Lavoro")).toInt(), 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Work/User.002/Client.TempDB"))));

    // Closed, it is made again from the empty copy in the new folder.
    dm.KDBTemp->Close();
    dm.InizializzaConnessioniDB();
    EXPECT_EQ(dm.KDBTemp->Params().Values(QStringLiteral("DataBase")),
              dir.filePath(QStringLiteral("Work/User.002/Client.TempDB")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("Work/User.002/Client.TempDB"))));
}

// A copy that fails does not make the constructor throw. The error is held until the work
// connection is first opened, which then raises EDatabaseError with the path of the file.
TEST_F(DMIDataBasesProva, UnaCopiaFallitaSiVedeAllaPrimaApertura)
{
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Work/User.001"))));
    {
        // Leaves an old work file in place, so that opening it could succeed if the failed copy
        // were simply forgotten.
        QFile vecchio(FileLavoro());
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    }
    // Without its source the copy cannot be made.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("bin/DBTemp.Empty"))));
    TDMIDataBases dm({}, eseguibile);
    try {
        dm.KDBTemp->Open();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(FileLavoro())) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("LocalDatabase: Impossibile preparare il database di lavoro")))
            << e.Message().toStdString();
    }
    EXPECT_FALSE(dm.KDBTemp->Connected());

    // With the source back, a new set-up clears the pending error, and the same connection object
    // opens.
    ScriviVuoto();
    dm.InizializzaConnessioniDB();
    dm.KDBTemp->Open();
    EXPECT_TRUE(dm.KDBTemp->Connected());
}

}  // namespace
