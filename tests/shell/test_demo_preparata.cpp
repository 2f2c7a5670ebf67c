/*
 * Checks that a demo copied from a folder prepared in advance is the same as one made from the
 * resources, and that an unsuitable folder is not copied. ScriviDemoPreparata fills the folder,
 * DemoPreparataDiOggi judges it, and PreparaAmbienteDemo copies from it while a guard object names
 * it as the source. The resulting SQLite files are then read directly, outside the application's
 * own data layer, and turned into sorted text that can be compared. Settings path, cache variable
 * and source folder belong to the whole process, so they are set before a demo is prepared, and
 * the last two are put back by destructors.
 */
#include "shell/demo.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <algorithm>

namespace {
// To be called before a demo is prepared, so that settings opened afterwards are kept in the
// test's own temporary folder and not in the user's.
void ImpostazioniIn(const QTemporaryDir &dir)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("impostazioni")));
}

// The tests' database cache off while alive: the demo really made from the resources.
struct SenzaCacheDatabase {
    // The member's initialiser runs before the constructor's body, so the value is saved before
    // the variable is removed.
    QByteArray Valore = qgetenv("KP7_CACHE_DATABASE");
    SenzaCacheDatabase() { qunsetenv("KP7_CACHE_DATABASE"); }
    ~SenzaCacheDatabase()
    {
        // An unset variable and an empty one both read as empty here, and in both cases the
        // variable stays unset.
        if (!Valore.isEmpty())
            qputenv("KP7_CACHE_DATABASE", Valore);
    }
};

// The first start's source of the build's making for one test, then none again.
struct CartellaPreparata {
    // Being an object, it also clears the source when a failed ASSERT leaves the test early, so
    // the next demo cannot pick up this folder.
    explicit CartellaPreparata(const QString &c) { ImpostaCartellaDemoPreparata(c); }
    ~CartellaPreparata() { ImpostaCartellaDemoPreparata(QString()); }
};

// A value as stored: its storage class beside its text, reals to the last bit.
QString ValoreMemorizzato(const QVariant &v)
{
    // NULL gets a mark of its own: a stored text "N" becomes "TN" and cannot be confused with it.
    if (v.isNull())
        return QStringLiteral("N");
    switch (v.typeId()) {
    // The leading letter keeps apart values that read alike: integer 1 gives "I1", real 1.0 gives
    // "R1" and text '1' gives "T1".
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QStringLiteral("I") + v.toString();
    case QMetaType::Double:
        // Seventeen significant digits tell any two different doubles apart; 0.1 becomes
        // "R0.10000000000000001".
        return QStringLiteral("R") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QStringLiteral("B") + QString::fromLatin1(v.toByteArray().toHex());
    default:
        return QStringLiteral("T") + v.toString();
    }
}

// Gives the first column of the first row as a number, or -1 if the file does not open, the query
// fails or no row comes back. A failure is thus never taken for a count of 0.
int Numero(const QString &file, const QString &sql)
{
    int n = -1;
    const QString nome = QStringLiteral("kp7_numero_demo");
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which Qt requires: a connection still in use cannot be removed properly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        QSqlQuery q(db);
        if (db.open() && q.exec(sql) && q.next())
            n = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(nome);
    return n;
}

// Every object of the database with its definition, every table's rows sorted, the version.
QMap<QString, QStringList> Contenuto(const QString &file)
{
    // Keys are table names, plus two entries starting with "#" for the version and the object
    // definitions.
    QMap<QString, QStringList> tabelle;
    const QString nome = QStringLiteral("kp7_confronto_demo");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(file);
        EXPECT_TRUE(db.open()) << file.toStdString();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA user_version"));
        q.next();
        tabelle[QStringLiteral("#versione")] << q.value(0).toString();
        QStringList nomi;
        // Indexes, views and triggers are compared through their SQL text, so a difference in
        // structure shows even where the rows are equal.
        q.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
        while (q.next()) {
            tabelle[QStringLiteral("#oggetti")] << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() +
                                                         QLatin1Char('|') + q.value(2).toString();
            // Only tables are read row by row; a view's rows follow from its definition and from
            // the tables.
            if (q.value(0).toString() == QLatin1String("table"))
                nomi << q.value(1).toString();
        }
        for (const QString &t : nomi) {
            QSqlQuery r(db);
            // The rows are read once, in order, so Qt need not keep those already passed.
            r.setForwardOnly(true);
            EXPECT_TRUE(r.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t))) << t.toStdString();
            // The entry is made here even if the table has no rows.
            QStringList &righe = tabelle[t];
            while (r.next()) {
                QStringList valori;
                for (int i = 0; i < r.record().count(); ++i)
                    valori << ValoreMemorizzato(r.value(i));
                // Joined with a control character rather than a printable one, which the stored
                // texts could easily contain.
                righe << valori.join(QChar(0x1F));
            }
            // SQL promises no order without ORDER BY. Sorting removes that difference but keeps
            // duplicates, so a row stored twice still differs from one stored once.
            std::sort(righe.begin(), righe.end());
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return tabelle;
}

// The tables that differ, named, with their numbers of rows: a readable failure.
QStringList Differenze(const QMap<QString, QStringList> &a, const QMap<QString, QStringList> &b)
{
    QStringList diverse;
    // Names from both sides, so a table present in only one is compared with an empty list. If
    // that table is empty too, the lists match and it is the "#oggetti" entry that shows the
    // difference.
    QStringList nomi = a.keys() + b.keys();
    nomi.removeDuplicates();
    for (const QString &t : nomi)
        if (a.value(t) != b.value(t))
            diverse << QStringLiteral("%1 (%2 / %3 righe)").arg(t).arg(a.value(t).size()).arg(b.value(t).size());
    return diverse;
}

// Names only, relative to the folder, with the random key cut out: "a~0123456789abcdef~b" becomes
// "a~~b". The files' contents are not read.
QStringList FileSotto(const QString &cartella)
{
    QStringList files;
    QDirIterator it(cartella, QDir::Files, QDirIterator::Subdirectories);
    // The file store names each document with a random key of its own, made anew at every making.
    static const QRegularExpression chiave(QStringLiteral("~[0-9a-f]{16}~"));
    while (it.hasNext())
        files << QDir(cartella).relativeFilePath(it.next()).replace(chiave, QStringLiteral("~~"));
    // The directory iterator gives no fixed order.
    files.sort();
    return files;
}
}  // namespace

// The first start on the build's making of today: the company and login databases as a demo made
// from the resources the same day, in the same folder, with the same files beside them.
TEST(DemoPreparata, LaCopiaEUgualeAllaDemoFattaLoStessoGiorno)
{
    QTemporaryDir dir;
    ImpostazioniIn(dir);
    const QString preparata = dir.filePath(QStringLiteral("preparata"));
    {
        SenzaCacheDatabase senzaCache;
        ScriviDemoPreparata(preparata);
    }
    // Without a folder accepted as today's there would be no copy to compare, so the test stops
    // here.
    ASSERT_TRUE(DemoPreparataDiOggi(preparata));
    // No password travels with the program: the users' rows are completed at the first start.
    {
        // Makes sure that there are users at all; otherwise the count of 0 below would prove
        // nothing.
        ASSERT_GT(Numero(preparata + QStringLiteral("/DBLogon.db"), QStringLiteral("SELECT COUNT(*) FROM Utenti")), 0);
        EXPECT_EQ(Numero(preparata + QStringLiteral("/DBLogon.db"),
                         QStringLiteral("SELECT COUNT(*) FROM Utenti WHERE IFNULL(PWDUtente, '') <> ''")),
                  0);
    }

    const QString radice = dir.filePath(QStringLiteral("utente"));
    // Held in memory outside the block, because the copied environment is deleted before the
    // second one is made.
    QMap<QString, QStringList> aziendaCopiata, loginCopiato;
    QStringList fileCopiati;
    {
        CartellaPreparata da(preparata);
        SenzaCacheDatabase senzaCache;
        const TAmbienteDemo a = PreparaAmbienteDemo(radice);
        EXPECT_TRUE(a.Creato);
        // Copied, not made: no documents' step ran.
        EXPECT_EQ(TempiUltimaPreparazioneDemo().DocumentiAzienda, 0);
        EXPECT_TRUE(DemoSenzaPassword(a));
        aziendaCopiata = Contenuto(a.DBAzienda);
        loginCopiato = Contenuto(a.DBLogon);
        fileCopiati = FileSotto(a.Cartella);
    }
    // The second demo must be created anew at the same path: a leftover environment could be
    // reused, and a different path could show up as a difference in the data.
    ASSERT_TRUE(QDir(radice).removeRecursively());

    // The block's end has cleared the source folder, so this demo cannot be copied from it.
    const TAmbienteDemo b = PreparaAmbienteDemo(radice);
    EXPECT_TRUE(b.Creato);
    // Either step having taken time is enough to show that this demo was not copied.
    EXPECT_GT(TempiUltimaPreparazioneDemo().DocumentiAzienda + TempiUltimaPreparazioneDemo().DatiAzienda, 0);
    const QMap<QString, QStringList> aziendaFatta = Contenuto(b.DBAzienda);
    // Two databases that are both empty would also compare equal; this rules that out.
    EXPECT_GT(aziendaFatta.value(QStringLiteral("Clienti")).size(), 1000);
    EXPECT_EQ(aziendaFatta.value(QStringLiteral("#versione")), QStringList{QString::number(VersioneDemo)});
    EXPECT_EQ(Differenze(aziendaCopiata, aziendaFatta), QStringList());
    EXPECT_EQ(Differenze(loginCopiato, Contenuto(b.DBLogon)), QStringList());
    const QStringList fileFatti = FileSotto(b.Cartella);
    QStringList soloCopiati, soloFatti;
    // Compared in both directions, so a failure names the files and tells which side has them.
    for (const QString &f : fileCopiati)
        if (!fileFatti.contains(f))
            soloCopiati << f;
    for (const QString &f : fileFatti)
        if (!fileCopiati.contains(f))
            soloFatti << f;
    EXPECT_EQ(soloCopiati, QStringList());
    EXPECT_EQ(soloFatti, QStringList());
}

// Files the first start must not copy: another version, another day, none. A copy would bring the
// stand-in database, with its one table; the demo is made from the resources instead.
TEST(DemoPreparata, DiAltraVersioneOGiornoOMancanteLaDemoEFattaDalleRisorse)
{
    // Each case spoils one condition and leaves the others right, so a refusal can only come from
    // that one. A negative GiorniFa means a day in the future.
    const struct {
        const char *Caso;
        int Versione;
        int GiorniFa;
        bool Presente;
    } casi[] = {
        {"di un'altra versione", VersioneDemo - 1, 0, true},
        {"di ieri", VersioneDemo, 1, true},
        {"del giorno dopo", VersioneDemo, -1, true},
        {"mancante", VersioneDemo, 0, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.Caso);
        // A new folder for each case, so that no environment from the previous one is found.
        QTemporaryDir dir;
        ImpostazioniIn(dir);
        const QString preparata = dir.filePath(QStringLiteral("preparata"));
        if (c.Presente) {
            ASSERT_TRUE(QDir().mkpath(preparata));
            for (const QString &file : {QStringLiteral("DEMO.db"), QStringLiteral("DBLogon.db")}) {
                const QString nome = QStringLiteral("kp7_sostituto_demo");
                {
                    // Closed at the block's end, before the file can be looked at or copied.
                    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
                    db.setDatabaseName(preparata + QLatin1Char('/') + file);
                    ASSERT_TRUE(db.open());
                    ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Sostituto (Id INTEGER)")));
                }
                QSqlDatabase::removeDatabase(nome);
            }
            QFile ini(preparata + QStringLiteral("/versione.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            // On 10 May 2026, GiorniFa = 1 writes Giorno=2026-05-09 and GiorniFa = -1 writes
            // Giorno=2026-05-11.
            ini.write(QStringLiteral("[Demo]\nVersione=%1\nGiorno=%2\n")
                          .arg(c.Versione)
                          .arg(QDate::currentDate().addDays(-c.GiorniFa).toString(Qt::ISODate))
                          .toUtf8());
        }
        EXPECT_FALSE(DemoPreparataDiOggi(preparata));
        // The refused folder is still named as the source, so PreparaAmbienteDemo itself has to
        // turn it down.
        CartellaPreparata da(preparata);
        const TAmbienteDemo a = PreparaAmbienteDemo(dir.filePath(QStringLiteral("utente")));
        EXPECT_TRUE(a.Creato);
        for (const QString &file : {a.DBAzienda, a.DBLogon}) {
            // Numero gives -1 on failure, so 0 means that the database was read and has no such
            // table.
            EXPECT_EQ(Numero(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Sostituto'")), 0)
                << file.toStdString();
            EXPECT_EQ(Numero(file, QStringLiteral("PRAGMA user_version")), VersioneDemo);
        }
        EXPECT_GT(Numero(a.DBAzienda, QStringLiteral("SELECT COUNT(*) FROM Clienti")), 1000);
        EXPECT_GT(Numero(a.DBLogon, QStringLiteral("SELECT COUNT(*) FROM Utenti")), 0);
    }
}
