/*
 * Checks how the chosen style name becomes the look of the application. A fixture writes the
 * choice to the registry and style files to two folders, then calls TXStyle::CreateInstance, and
 * the tests read XStyleInstance, the application's style and its palette. Since style and palette
 * belong to the whole process, the fixture saves them first and restores them at the end. The
 * cases go from the standard name, through files and Qt's own styles, to names and files that
 * cannot be used.
 */
#include "shell/mainwindow/stile.h"

#include "base/errori.h"
#include "platform/registro.h"
#include "shell/demo.h"
#include "ui/stile_pezzi.h"
#include "ui_scriptata.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string_view>

namespace {
// Without a trailing backslash: the code under test adds "\Preferenze" itself, as the RegPathBase
// check shows.
const QString RadiceSuite = QStringLiteral("\\SOFTWARE\\Zentrova\\KP7");

// A registry, the two models folders and the application's look put back afterwards.
struct AmbienteStile {
    // Declared first and so destroyed last, after the destructor has put the look back.
    QTemporaryDir dir;
    QString Modelli, Custom;
    // Taken by the member initialisers, before a test can install another style.
    QString StileIniziale = QApplication::style()->name();
    QPalette PaletteIniziale = QApplication::palette();
    UiScriptata ui;

    AmbienteStile()
    {
        // Moves the user's native settings under the temporary folder, so a choice written by
        // Scegli does not touch the real ones.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("reg")));
        Modelli = dir.filePath(QStringLiteral("Modelli"));
        Custom = dir.filePath(QStringLiteral("Custom/Modelli"));
        // Scrivi does not create folders, so both Stili folders must exist beforehand.
        QDir().mkpath(Modelli + QStringLiteral("/Stili"));
        QDir().mkpath(Custom + QStringLiteral("/Stili"));
    }
    ~AmbienteStile()
    {
        QApplication::setStyle(StileIniziale);
        // Set after the style, because changing the style can also change the palette.
        QApplication::setPalette(PaletteIniziale);
    }
    // Only stores the choice; the look changes at the next Crea.
    void Scegli(const QString &stile)
    {
        TRegistro r;
        r.ApriChiave(RadiceSuite + QStringLiteral("\\Preferenze"), true);
        r.ScriviStringa(QStringLiteral("Stile"), stile);
        r.Salva();
    }
    static void Scrivi(const QString &file, const QByteArray &testo)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    // Can be called again in the same test after a new choice; XStyleInstance then reflects the
    // latest one.
    void Crea() { TXStyle::CreateInstance(RadiceSuite, Modelli, Custom); }
};
}  // namespace

// The name is compared whole and without regard to case, so a trailing blank or an added digit
// makes it another style.
TEST(Stile, WindowsInOgniFormaEIlLookStandard)
{
    for (const char *n : {"Windows", "windows", "WINDOWS", "wInDoWs"})
        EXPECT_TRUE(TXStyle::IsStandard(QString::fromLatin1(n))) << n;
    for (const char *n : {"", "Windows ", "Fusion", "Windows7"})
        EXPECT_FALSE(TXStyle::IsStandard(QString::fromLatin1(n))) << n;

    AmbienteStile a;
    // A file that would be used if the name were not the standard look.
    AmbienteStile::Scrivi(a.Modelli + QStringLiteral("/Stili/windows.stile"), "[Colori]\nWindow=#102030\n");
    a.Scegli(QStringLiteral("windows"));
    a.Crea();
    ASSERT_NE(XStyleInstance, nullptr);
    EXPECT_TRUE(TXStyle::IsStandard(XStyleInstance->CurrentStyle()));
    // StileSottoPezzi looks beneath the program's wrapper, so the name compared is that of the
    // underlying Qt style.
    EXPECT_EQ(StileSottoPezzi(QApplication::style())->name(), a.StileIniziale);
    // The colour written in windows.stile; finding it here would mean the file had been read
    // despite the standard name.
    EXPECT_NE(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(XStyleInstance->RegPathBase(), RadiceSuite + QStringLiteral("\\Preferenze"));
    EXPECT_EQ(XStyleInstance->ModelliFolder(), a.Modelli + QStringLiteral("/Stili"));
    EXPECT_EQ(XStyleInstance->ModelliCustomFolder(), a.Custom + QStringLiteral("/Stili"));

    // No choice at all is the standard look too.
    QTemporaryDir vuoto;
    // Settings now come from an empty folder, so the "windows" stored before is no longer found.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, vuoto.path());
    a.Crea();
    // Spelled with a capital although "windows" was chosen earlier, so this is the default and not
    // the old choice.
    EXPECT_EQ(XStyleInstance->CurrentStyle(), QStringLiteral("Windows"));
}

// The custom file replaces the other entirely; the two are not merged. Window comes out #008000
// instead of #000080, and the Button colour, present only in the models' file, is not applied.
TEST(Stile, IlFileDellaPersonalizzazioneVinceSuQuelloDeiModelli)
{
    AmbienteStile a;
    AmbienteStile::Scrivi(a.Modelli + QStringLiteral("/Stili/Mare.stile"),
                          "[Stile]\nBase=Fusion\n[Colori]\nWindow=#000080\nButton=#000080\n");
    AmbienteStile::Scrivi(a.Custom + QStringLiteral("/Stili/Mare.stile"),
                          "[Stile]\nBase=fusion\n[Colori]\nWindow=#008000\nHighlight=#FF8000\n");
    // Has no [Stile] section and is still accepted, so naming a base style is optional.
    AmbienteStile::Scrivi(a.Modelli + QStringLiteral("/Stili/Sabbia.stile"), "[Colori]\nWindow=#E0D0A0\n");
    a.Scegli(QStringLiteral("Mare"));
    a.Crea();
    EXPECT_EQ(XStyleInstance->GetStyleFileName(QStringLiteral("Mare")), a.Custom + QStringLiteral("/Stili/Mare.stile"));
    EXPECT_EQ(XStyleInstance->CurrentStyle(), QStringLiteral("Mare"));
    EXPECT_EQ(StileSottoPezzi(QApplication::style())->name(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(0, 0x80, 0));
    // Read from the inactive group while Window is read from the active one: a colour in the file
    // applies to more than one group.
    EXPECT_EQ(QApplication::palette().color(QPalette::Inactive, QPalette::Highlight), QColor(0xFF, 0x80, 0));
    EXPECT_NE(QApplication::palette().color(QPalette::Button), QColor(0, 0, 0x80));
    EXPECT_TRUE(a.ui.Messaggi.isEmpty());

    // Only in the models' folder: taken from there.
    a.Scegli(QStringLiteral("Sabbia"));
    a.Crea();
    EXPECT_EQ(XStyleInstance->CurrentStyle(), QStringLiteral("Sabbia"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0xE0, 0xD0, 0xA0));
}

// With no file of that name, a style Qt itself offers is used. Qt matches the name without regard
// to case, while CurrentStyle keeps the spelling that was chosen.
TEST(Stile, UnoStileQtConosciutoValeComeStile)
{
    AmbienteStile a;
    a.Scegli(QStringLiteral("FUSION"));
    a.Crea();
    EXPECT_EQ(XStyleInstance->CurrentStyle(), QStringLiteral("FUSION"));
    EXPECT_EQ(StileSottoPezzi(QApplication::style())->name(), QStringLiteral("fusion"));
    // Wrapped as the program wraps its styles.
    EXPECT_NE(StileSottoPezzi(QApplication::style()), QApplication::style());
}

TEST(Stile, UnoStileSenzaFileLasciaIlLookStandardInSilenzio)
{
    AmbienteStile a;
    // An unknown name, a name containing a path, an empty one and blanks only: all fall back
    // without a message.
    for (const char *n : {"Inesistente", "../Modelli/Stili/X", "", "  "}) {
        a.Scegli(QString::fromLatin1(n));
        a.Crea();
        EXPECT_TRUE(TXStyle::IsStandard(XStyleInstance->CurrentStyle())) << n;
        EXPECT_EQ(StileSottoPezzi(QApplication::style())->name(), a.StileIniziale) << n;
    }
    // When neither folder has the file, the path returned is the one in the models' folder, so a
    // returned name does not mean the file exists.
    EXPECT_EQ(XStyleInstance->GetStyleFileName(QStringLiteral("Inesistente")),
              a.Modelli + QStringLiteral("/Stili/Inesistente.stile"));
    EXPECT_TRUE(a.ui.Messaggi.isEmpty());
}

TEST(Stile, UnFileNonValidoVieneNominatoESiResta)
{
    using namespace std::string_view_literals;
    // Whole literals, so that the text with control characters keeps its leading NUL.
    const std::pair<std::string_view, const char *> casi[] = {
        {"[Colori]\nFinestra=#FF0000\n"sv, "\"Finestra\" non è un colore della tavolozza"},
        {"[Colori]\nWindow=rosso\n"sv, "\"rosso\" non è un colore"},
        {"[Colori]\nWindow=#GG0000\n"sv, "\"#GG0000\" non è un colore"},
        {"[Stile]\nBase=Aqua\n[Colori]\nWindow=#FF0000\n"sv, "lo stile \"Aqua\" non è disponibile"},
        {"\x00\x01\x02 non un ini"sv, "mancano le sezioni"},
        {""sv, "mancano le sezioni"},
    };
    // A new environment per case keeps the message count at one and starts again from the initial
    // look.
    for (const auto &[testo, motivo] : casi) {
        AmbienteStile a;
        const QString file = a.Custom + QStringLiteral("/Stili/Rotto.stile");
        // Pointer and size are passed together; from the pointer alone the text that starts with
        // NUL would become an empty file.
        AmbienteStile::Scrivi(file, QByteArray(testo.data(), qsizetype(testo.size())));
        a.Scegli(QStringLiteral("Rotto"));
        a.Crea();
        // One message and no more; the checks below index it, so the test stops here if it is
        // missing.
        ASSERT_EQ(a.ui.Messaggi.size(), 1) << motivo;
        EXPECT_TRUE(a.ui.Messaggi[0].testo.contains(QDir::toNativeSeparators(file))) << a.ui.Messaggi[0].testo.toStdString();
        EXPECT_TRUE(a.ui.Messaggi[0].testo.contains(QString::fromUtf8(motivo))) << a.ui.Messaggi[0].testo.toStdString();
        EXPECT_EQ(a.ui.Messaggi[0].tipo, TTipoMessaggio::Errore);
        EXPECT_TRUE(TXStyle::IsStandard(XStyleInstance->CurrentStyle()));
        EXPECT_EQ(StileSottoPezzi(QApplication::style())->name(), a.StileIniziale);
        // A file is applied whole or not at all: the one with base Aqua also has a valid Window
        // colour, which must not reach the palette.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), a.PaletteIniziale.color(QPalette::Window));
    }
}

TEST(Stile, LaDemoPortaUnoStileDiEsempioValido)
{
    QTemporaryDir dir;
    const TAmbienteDemo demo = PreparaAmbienteDemo(dir.path());
    // The demo's folder already ends in a separator, unlike the fixture's, so none is added.
    const QString file = demo.Modelli + QStringLiteral("Stili/Oceano.stile");
    const TDefinizioneStile d = LeggiFileStile(file);
    EXPECT_EQ(d.StileQt, QStringLiteral("Fusion"));
    EXPECT_FALSE(d.Colori.isEmpty());
}
