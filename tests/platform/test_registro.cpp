/*
 * Checks the registry-like store that TRegistro keeps in QSettings files: how a key path is split,
 * how values are written and read back, and what is refused. The tests that touch the disk first
 * build a RegistroTemporaneo, which sends the user's and the machine's store to a temporary
 * folder; the TRegistro objects come after it. Values are written by one object in an inner block
 * and read by a second one, so that they are seen to outlive the first.
 */
#include "platform/registro.h"

#include "base/errori.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Both hives in a folder of the test's own.
struct RegistroTemporaneo {
    QTemporaryDir dir;
    RegistroTemporaneo()
    {
        // The path applies to the whole process but only to QSettings objects created later, so
        // this has to run before a TRegistro opens a key. QSettings adds organization and
        // application itself, which gives "/utente/Zentrova/KP7.conf".
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/utente"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path() + QStringLiteral("/macchina"));
    }
};
}  // namespace

TEST(TRegistro, ScomponeLaChiaveDellaSuite)
{
    TChiaveRegistro k;
    // The leading "SOFTWARE" is dropped; the first name after it is the organization, the second
    // the application, and the rest forms the group.
    ASSERT_TRUE(ScomponiChiaveRegistro(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\x"), k));
    EXPECT_EQ(k.Organizzazione, QStringLiteral("Zentrova"));
    EXPECT_EQ(k.Applicazione, QStringLiteral("KP7"));
    EXPECT_EQ(k.Gruppo, QStringLiteral("x"));
    // Slashes work like backslashes, "Software" is accepted in another case, and the separator at
    // the end leaves no empty piece in the group.
    ASSERT_TRUE(ScomponiChiaveRegistro(QStringLiteral("Software/Zentrova/KP7/Preferenze/Griglie\\"), k));
    EXPECT_EQ(k.Gruppo, QStringLiteral("Preferenze/Griglie"));
    ASSERT_TRUE(ScomponiChiaveRegistro(QStringLiteral("\\SOFTWARE\\Zentrova"), k));
    // The same k held "KP7" from the call before, so a shorter path must clear the fields it does
    // not fill.
    EXPECT_EQ(k.Applicazione, QString());
    // Refused are a path without an organization and one with ".." in it, which could otherwise
    // lead to a file outside the store's folder.
    for (const char *p : {"", "\\SOFTWARE\\", "\\SOFTWARE\\..\\KP7", "\\SOFTWARE\\Zentrova\\..\\..\\x"})
        EXPECT_FALSE(ScomponiChiaveRegistro(QString::fromLatin1(p), k)) << p;
}

TEST(TRegistro, ScriveELeggeNellaCartellaDellUtente)
{
    RegistroTemporaneo tmp;
    const QString chiave = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Preferenze");
    {
        TRegistro r;
        EXPECT_FALSE(r.ApriChiave(chiave, false));  // nothing written yet
        // With no key open, reading gives the default passed in, while writing throws: a value
        // that could not be kept must not be lost in silence.
        EXPECT_EQ(r.LeggiStringa(QStringLiteral("ScaleForm"), QStringLiteral("d")), QStringLiteral("d"));
        EXPECT_THROW(r.ScriviStringa(QStringLiteral("ScaleForm"), QStringLiteral("125")), EXError);
        ASSERT_TRUE(r.ApriChiave(chiave, true));
        r.ScriviStringa(QStringLiteral("ScaleForm"), QStringLiteral("125"));
        EXPECT_TRUE(r.Salva());
    }
    EXPECT_TRUE(QFileInfo::exists(tmp.dir.path() + QStringLiteral("/utente/Zentrova/KP7.conf")));
    TRegistro r;
    ASSERT_TRUE(r.ApriChiave(chiave, false));
    EXPECT_EQ(r.LeggiStringa(QStringLiteral("ScaleForm")), QStringLiteral("125"));
    EXPECT_EQ(r.NomiValori(), QStringList{QStringLiteral("ScaleForm")});
    // Another group of the same application and the machine's hive do not see it.
    TRegistro altro;
    EXPECT_FALSE(altro.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Logon"), false));
    TRegistro macchina(TRadiceRegistro::Macchina);
    EXPECT_FALSE(macchina.ApriChiave(chiave, false));
    EXPECT_TRUE(r.CancellaValore(QStringLiteral("ScaleForm")));
    EXPECT_FALSE(r.EsisteValore(QStringLiteral("ScaleForm")));
    // A malformed path throws, unlike a missing key, which just gives false. The key that was open
    // before is closed by the failed call, so later writes cannot land in it by mistake.
    EXPECT_THROW(r.ApriChiave(QStringLiteral("\\SOFTWARE\\..\\x"), true), EXError);
    EXPECT_FALSE(r.ChiaveAperta());
}

TEST(TRegistro, SottochiaviEScritturaRifiutata)
{
    RegistroTemporaneo tmp;
    {
        TRegistro r;
        ASSERT_TRUE(r.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Configurazioni\\Sede\\Login"), true));
        r.ScriviStringa(QStringLiteral("Server"), QStringLiteral("srv"));
        // The same object moves on to another key without Salva in between; what was written under
        // the first must still be found later.
        ASSERT_TRUE(r.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Configurazioni\\Filiale\\Login"), true));
        r.ScriviStringa(QStringLiteral("Server"), QStringLiteral("srv2"));
        ASSERT_TRUE(r.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Configurazioni"), true));
        r.ScriviStringa(QStringLiteral("UtilizzaMultiConfig"), QStringLiteral("1"));
    }
    TRegistro r;
    ASSERT_TRUE(r.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Configurazioni"), false));
    QStringList sotto = r.NomiSottochiavi();
    // Sorted because the order in which the subkeys come is not what is being tested.
    sotto.sort();
    // Only the direct children are listed: the "Login" below each of them does not appear, nor do
    // their "Server" values in the check that follows.
    EXPECT_EQ(sotto, (QStringList{QStringLiteral("Filiale"), QStringLiteral("Sede")}));
    EXPECT_EQ(r.NomiValori(), QStringList{QStringLiteral("UtilizzaMultiConfig")});

    // The machine's store lies below a plain file: no one, not even root, can write it.
    QFile ostacolo(tmp.dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly));
    ostacolo.close();
    // Set again before macchina is built, as an object that already exists would keep the old
    // path. No folder can be created below a plain file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, ostacolo.fileName() + QStringLiteral("/macchina"));
    TRegistro macchina(TRadiceRegistro::Macchina);
    // Opening succeeds although the place cannot be written: the failure shows up only at the
    // first write, which must throw.
    ASSERT_TRUE(macchina.ApriChiave(QStringLiteral("\\SOFTWARE\\Zentrova\\KP7\\Login"), true));
    EXPECT_THROW(macchina.ScriviStringa(QStringLiteral("Server"), QStringLiteral("x")), EXError);
}
