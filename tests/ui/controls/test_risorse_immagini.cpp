/*
 * Checks how image packages, zip archives ending in .xres, are read and how the right one is
 * chosen by style and scale. Most tests write small packages of solid-colour images into a
 * temporary folder and recognise what comes back by its size and pixel colour. TXResource gives
 * access to the entries of one package; TXNewLook works above it, finding packages from the
 * resource folder, the style and the scale factor, and putting their images on buttons. The scale
 * factor is shared by the whole process, so tests that rely on it leave it at 100. The last two
 * tests use the program's own packages and built-in glyphs instead.
 */
#include "ui/controls/risorse_immagini.h"
#include "percorsi_prova.h"

#include "base/errori.h"
#include "ui/controls/scala.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace {
// Encodes a one-colour image in memory, so any pixel identifies it later. PNG and BMP are built
// into Qt, while ICO needs its image plugin at run time.
QByteArray Immagine(const char *formato, QSize dim, QColor colore)
{
    QImage img(dim, QImage::Format_ARGB32);
    img.fill(colore);
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return dati;
}

QByteArray Png(QSize dim, QColor colore = Qt::red) { return Immagine("PNG", dim, colore); }

// A package written by the test: entry name -> bytes, in order.
void ScriviPacchetto(const QString &file, const QList<QPair<QString, QByteArray>> &voci)
{
    // Style folders such as Default and Scuro do not exist yet in a fresh temporary folder, and
    // creating the zip would fail without them.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QuaZip zip(file);
    // ASSERT_TRUE leaves only this helper, not the calling test, which then goes on without a
    // complete package.
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    for (const auto &[nome, dati] : voci) {
        QuaZipFile f(&zip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(nome)));
        f.write(dati);
        // A zip takes one open entry at a time, so each must be closed before the next is opened.
        f.close();
    }
    // Closing writes the directory at the end of the archive, without which it cannot be opened
    // for reading.
    zip.close();
}

// Returns the message of the EXError thrown by the action, or empty text if it ran through, so
// comparing with an expected message also catches a missing exception. Other exception types pass
// on to the test.
QString Messaggio(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// Sets the factor to 100 on entry and again on exit, even when a failed ASSERT returns early. It
// does not restore an earlier value.
struct ScalaCento {
    ScalaCento() { SetFattoreScala(100); }
    ~ScalaCento() { SetFattoreScala(100); }
};
}  // namespace

TEST(TXResource, CaricaVociConEstensioniInOgniCasoECartelle)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/Buttons_125.xres");
    // Entry names are path, scale, optional E or D for enabled or disabled, then extension, with
    // letter case mixed on purpose. The two Esegui images differ in height so that joining them
    // can be checked.
    ScriviPacchetto(file, {
                              {QStringLiteral("Vari/"), QByteArray()},
                              {QStringLiteral("Vari/Esegui.125.E.PNG"), Png({20, 16}, Qt::green)},
                              {QStringLiteral("Vari/Esegui.125.d.Png"), Png({20, 18}, Qt::gray)},
                              {QStringLiteral("Vari/Salva.125.png"), Png({20, 20})},
                              {QStringLiteral("Logo.125.bmp"), Immagine("BMP", {8, 8}, Qt::blue)},
                              {QStringLiteral("Note.125.TXT"), QByteArray("testo")},
                              {QStringLiteral("v1.0/Icona.125.Ico"), Immagine("ICO", {16, 16}, Qt::blue)},
                          });
    TXResource r(125);
    r.LoadFromFile(file);
    // Seven entries were written, but the bare folder Vari/ does not count. The text file does,
    // although it is no image.
    EXPECT_EQ(r.Count(), 6);
    // Keys are lower case, with the scale placed before the E or D suffix and the extension left
    // out.
    EXPECT_EQ(r.Chiave(QStringLiteral("Vari/Esegui")), QStringLiteral("vari/esegui.125"));
    EXPECT_EQ(r.Chiave(QStringLiteral("Vari/Esegui.E")), QStringLiteral("vari/esegui.125.e"));
    EXPECT_TRUE(r.CheckItem(QStringLiteral("VARI/SALVA")));
    EXPECT_TRUE(r.CheckItem(QStringLiteral("Vari/Esegui.D")));
    // CheckItem looks for the exact name only: having the E and D images does not make the plain
    // one present.
    EXPECT_FALSE(r.CheckItem(QStringLiteral("Vari/Esegui")));
    EXPECT_EQ(r.GetItem(QStringLiteral("Logo")).ResourceType(), rtBitmap);
    // The dot in the folder name v1.0 must not be taken for the start of a suffix or extension.
    EXPECT_EQ(r.GetItem(QStringLiteral("v1.0/Icona")).ResourceType(), rtIco);
    EXPECT_FALSE(r.GetItem(QStringLiteral("v1.0/Icona")).GetIcon().isNull());
    EXPECT_EQ(r.GetItem(QStringLiteral("Logo")).GetBitmap().size(), QSize(8, 8));

    QImage img;
    r.AssignTo(QStringLiteral("Vari/Salva"), img);
    EXPECT_EQ(img.size(), QSize(20, 20));
    // At ratio 1 the image is 20 real pixels wide; it is not presented as a 16-pixel image scaled
    // by 1.25.
    EXPECT_EQ(img.devicePixelRatio(), 1.0);

    // Without the image itself, the enabled and disabled ones side by side on the colour.
    r.AssignTo(QStringLiteral("Vari/Esegui"), img, Qt::white);
    // Widths add up, 20 + 20, and the taller image sets the height, max(16, 18) = 18.
    EXPECT_EQ(img.size(), QSize(40, 18));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(20, 0), QColor(Qt::gray));
    // Row 17 lies below the enabled image, only 16 high, so the background colour shows there.
    EXPECT_EQ(img.pixelColor(0, 17), QColor(Qt::white));

    const QIcon icona = r.Icona(QStringLiteral("Vari/Esegui"));
    EXPECT_EQ(icona.pixmap(QSize(20, 16), QIcon::Normal).toImage().pixelColor(1, 1), QColor(Qt::green));
    EXPECT_EQ(icona.pixmap(QSize(20, 18), QIcon::Disabled).toImage().pixelColor(1, 1), QColor(Qt::gray));

    EXPECT_EQ(Messaggio([&] { r.GetItem(QStringLiteral("Vari/Manca")); }),
              QStringLiteral("Risorsa Vari/Manca non trovata."));
    // When the plain name is missing the enabled image is tried next, so the message names the E
    // entry rather than the name asked for.
    EXPECT_EQ(Messaggio([&] { r.AssignTo(QStringLiteral("Vari/Manca"), img, Qt::white); }),
              QStringLiteral("Risorsa Vari/Manca.E non trovata."));
    // GetPng does not convert: a bitmap entry is refused because of its type.
    EXPECT_EQ(Messaggio([&] { r.GetItem(QStringLiteral("Logo")).GetPng(); }),
              QStringLiteral("Tipo di risorsa non valida."));
    EXPECT_EQ(Messaggio([&] { EXPECT_EQ(r.GetItem(QStringLiteral("Note")).ResourceType(), rtNone); r.GetItem(QStringLiteral("Note")).GetIcon(); }),
              QStringLiteral("Tipo di risorsa non valida."));
}

TEST(TXResource, PacchettiMancantiRottiEImmaginiGuaste)
{
    QTemporaryDir dir;
    TXResource r(100);
    const QString manca = dir.path() + QStringLiteral("/Manca_100.xres");
    EXPECT_EQ(Messaggio([&] { r.LoadFromFile(manca); }),
              QStringLiteral("Il pacchetto di immagini \"%1\" non esiste.").arg(manca));

    const QString rotto = dir.path() + QStringLiteral("/Rotto_100.xres");
    QFile f(rotto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("questo non è uno zip");
    f.close();
    EXPECT_EQ(Messaggio([&] { r.LoadFromFile(rotto); }).toStdString(),
              QStringLiteral("Impossibile aprire il pacchetto di immagini \"%1\" (non è un archivio zip valido o non è leggibile).")
                  .arg(rotto)
                  .toStdString());
    // A failed load leaves the resource empty.
    EXPECT_EQ(r.Count(), 0);

    // A zip cut in half.
    const QString intero = dir.path() + QStringLiteral("/Intero_100.xres");
    ScriviPacchetto(intero, {{QStringLiteral("A.100.png"), Png({300, 300})}, {QStringLiteral("B.100.png"), Png({300, 300})}});
    QFile i(intero);
    ASSERT_TRUE(i.open(QIODevice::ReadOnly));
    // The zip directory sits at the end of the file, so the first half has lost it.
    const QByteArray meta = i.readAll().left(int(i.size() / 2));
    QFile t(rotto);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(meta);
    t.close();
    // Only the file name is required in the message, not its exact wording.
    EXPECT_TRUE(Messaggio([&] { r.LoadFromFile(rotto); }).contains(rotto));

    const QString doppio = dir.path() + QStringLiteral("/Doppio_100.xres");
    // The names differ in case and extension, neither of which is part of the key, so both become
    // vari/esegui.100 and the load is refused.
    ScriviPacchetto(doppio, {{QStringLiteral("Vari/Esegui.100.png"), Png({4, 4})},
                             {QStringLiteral("vari/ESEGUI.100.bmp"), Immagine("BMP", {4, 4}, Qt::red)}});
    EXPECT_EQ(Messaggio([&] { r.LoadFromFile(doppio); }),
              QStringLiteral("Risorsa \"vari/esegui.100\" duplicata nel pacchetto di immagini \"%1\".").arg(doppio));

    const QString guasto = dir.path() + QStringLiteral("/Guasto_100.xres");
    ScriviPacchetto(guasto, {{QStringLiteral("Finta.100.png"), QByteArray("\x89PNG non proprio")}});
    // Loading does not decode images: the bad entry gets through here and fails only when GetPng
    // is called, with the full entry name in the message.
    r.LoadFromFile(guasto);
    EXPECT_EQ(Messaggio([&] { r.GetItem(QStringLiteral("Finta")).GetPng(); }),
              QStringLiteral("Immagine \"Finta.100.png\" non leggibile."));
}

TEST(TXNewLook, StileTileEPulsanti)
{
    ScalaCento scala;
    QTemporaryDir dir;
    TXNewLook look;
    EXPECT_EQ(look.LookStyle(), QStringLiteral("Default"));
    EXPECT_TRUE(look.ResourceFolder().endsWith(QStringLiteral("/XResources")));
    look.SetResourceFolder(dir.path());
    // The dashboard cannot be switched on by itself while the new look is off. Further down,
    // switching on the new look is enough for it to read as on.
    EXPECT_EQ(Messaggio([&] { look.SetUseTileDashboard(true); }),
              QStringLiteral("La gestione delle tile richiede il newlook attivo."));

    // Default and Scuro share Vari/Esegui, but only Default has Vari/Salva, which is how the style
    // change is recognised later.
    ScriviPacchetto(dir.path() + QStringLiteral("/Default/Buttons_100.xres"),
                    {{QStringLiteral("Vari/Esegui.100.E.png"), Png({16, 16}, Qt::green)},
                     {QStringLiteral("Vari/Esegui.100.D.png"), Png({16, 16}, Qt::gray)},
                     {QStringLiteral("Vari/Salva.100.png"), Png({16, 16}, Qt::blue)},
                     {QStringLiteral("Vari/Testo.100.txt"), QByteArray("x")}});
    ScriviPacchetto(dir.path() + QStringLiteral("/Scuro/Buttons_100.xres"),
                    {{QStringLiteral("Vari/Esegui.100.png"), Png({24, 24}, Qt::black)}});

    QPushButton pulsante;
    const QIcon progetto = QIcon(QPixmap::fromImage(QImage::fromData(Png({10, 10}, Qt::yellow))));
    pulsante.setIcon(progetto);
    look.SetButtonImage(QStringLiteral("Vari/Esegui"), &pulsante, Qt::lightGray);  // new look off
    // An equal cache key proves the button still holds the very same icon: with the new look off,
    // SetButtonImage leaves the designed one in place.
    EXPECT_EQ(pulsante.icon().cacheKey(), progetto.cacheKey());

    look.SetUseNewLook(true);
    EXPECT_TRUE(look.UseTileDashboard());
    look.SetButtonImage(QStringLiteral("Vari/Esegui"), &pulsante, Qt::lightGray);
    // The icon size follows the image in the package, not the size the button had before.
    EXPECT_EQ(pulsante.iconSize(), QSize(16, 16));
    EXPECT_EQ(pulsante.icon().pixmap(16, 16, QIcon::Normal).toImage().pixelColor(8, 8), QColor(Qt::green));
    EXPECT_EQ(pulsante.icon().pixmap(16, 16, QIcon::Disabled).toImage().pixelColor(8, 8), QColor(Qt::gray));

    QToolButton veloce;
    look.SetButtonImage(QStringLiteral("Vari/Salva"), &veloce, Qt::lightGray);
    EXPECT_EQ(veloce.icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::blue));
    const qint64 chiave = veloce.icon().cacheKey();
    // An entry of the wrong type leaves the icon alone without an error, while a missing one,
    // below, throws.
    look.SetButtonImage(QStringLiteral("Vari/Testo"), &veloce, Qt::lightGray);  // neither PNG nor bitmap
    EXPECT_EQ(veloce.icon().cacheKey(), chiave);
    EXPECT_THROW(look.SetButtonImage(QStringLiteral("Vari/Manca"), &veloce, Qt::lightGray), EXError);

    // Kept only to compare addresses. Changing the style can replace the package, so the pointer
    // must not be used after that.
    TXResource *caricato = &look.Buttons();
    look.SetLookStyle(QStringLiteral("Default"));  // the same text keeps the package
    EXPECT_EQ(&look.Buttons(), caricato);
    look.SetLookStyle(QStringLiteral("Scuro"));
    EXPECT_TRUE(look.Buttons().CheckItem(QStringLiteral("Vari/Esegui")));
    EXPECT_FALSE(look.Buttons().CheckItem(QStringLiteral("Vari/Salva")));

    // A package that fails is not kept: once it appears, the next use loads it.
    EXPECT_TRUE(Messaggio([&] { look.Navigator(); }).contains(QStringLiteral("Scuro/Navigator_100.xres")));
    ScriviPacchetto(dir.path() + QStringLiteral("/Scuro/Navigator_100.xres"),
                    {{QStringLiteral("Primo.100.png"), Png({16, 16})}});
    EXPECT_TRUE(look.Navigator().CheckItem(QStringLiteral("Primo")));
    // The tile package lies in the resource folder itself, not in the style's.
    ScriviPacchetto(dir.path() + QStringLiteral("/Tile_100.xres"), {{QStringLiteral("T.100.png"), Png({4, 4})}});
    EXPECT_TRUE(look.Tile().CheckItem(QStringLiteral("T")));
}

TEST(TXNewLook, IPacchettiDelProgrammaAlleCinqueScale)
{
    TXNewLook look;
    look.SetResourceFolder(PercorsoProva(ppXResources));
    for (int scala : {100, 125, 150, 175, 200}) {
        // The factor is set before the folder, because the package file name carries the scale.
        SetFattoreScala(scala);
        look.SetResourceFolder(PercorsoProva(ppXResources));  // packages again for this scale
        // Multiplying first matters in integer arithmetic: 16 * 125 / 100 is 20, while 125 / 100
        // alone would be 1. The five scales give 16, 20, 24, 28 and 32, all exact.
        const int lato = 16 * scala / 100;
        for (const char *n : {"Primo", "Precedente", "Successivo", "Ultimo", "Nuovo", "Elimina", "Modifica", "Salva",
                              "Annulla", "Refresh"}) {
            const QIcon i = look.Navigator().Icona(QString::fromLatin1(n));
            // Exactly one size is expected, the one for this scale; a further size would leave Qt
            // to pick between them.
            EXPECT_EQ(i.availableSizes(QIcon::Disabled), QList<QSize>{QSize(lato, lato)}) << n << scala;
        }
        QImage img;
        look.Buttons().AssignTo(QStringLiteral("Vari/Esegui"), img);
        EXPECT_EQ(img.size(), QSize(lato, lato));
    }
    // The factor outlives this test, so it goes back to 100 for those that follow.
    SetFattoreScala(100);
}

TEST(TXNewLook, GlifiDelNavigatoreNelleRisorse)
{
    for (const char *n : {"FIRST", "PRIOR", "NEXT", "LAST", "INSERT", "DELETE", "EDIT", "POST", "CANCEL", "REFRESH",
                          "APPLYUPDATES", "CANCELUPDATES"}) {
        // Both glyph families must cover all twelve actions, each with a 16-pixel picture for the
        // normal and the disabled state.
        for (const char *prefisso : {"KKDBN_", "KDBN_"}) {
            const QIcon i = GlifoRisorsa(QString::fromLatin1(prefisso) + QString::fromLatin1(n));
            EXPECT_EQ(i.availableSizes(QIcon::Normal), QList<QSize>{QSize(16, 16)}) << prefisso << n;
            EXPECT_EQ(i.availableSizes(QIcon::Disabled), QList<QSize>{QSize(16, 16)}) << prefisso << n;
        }
    }
    // An unknown glyph gives a null icon, unlike a missing package entry, which throws.
    EXPECT_TRUE(GlifoRisorsa(QStringLiteral("KKDBN_NESSUNO")).isNull());
}
