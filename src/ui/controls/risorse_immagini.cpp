/*
 * Reads zip packages of images into memory and turns their entries into Qt images, pixmaps and
 * icons. A package accessor of TXNewLook goes through Pacchetto, which builds a TXResource for the
 * current scale and fills it from disk on first use; lookups then pass through Chiave, so callers
 * name an image without percentage or extension. Items keep the encoded bytes and decode them at
 * each request. The loaded packages stay in TXNewLook until the style or folder changes, and
 * references taken from them end there. Failures to load or decode surface as EXError.
 */
#include "ui/controls/risorse_immagini.h"

#include "base/errori.h"
#include "ui/controls/scala.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <quazip.h>
#include <quazipfile.h>

namespace {
[[noreturn]] void TipoNonValido() { throw EXError(QStringLiteral("Tipo di risorsa non valida.")); }

// The dot counts only after the last slash: "a.b/logo" has its dot at 1 and its slash at 3, so the
// result is empty, while "logo.100.png" gives ".png". With neither character both positions are -1
// and the result is empty too.
QString Estensione(const QString &nome)
{
    const int punto = nome.lastIndexOf(QLatin1Char('.'));
    return punto > nome.lastIndexOf(QLatin1Char('/')) ? nome.mid(punto) : QString();
}

// Drawing blends over the fill, so transparent and half-transparent pixels let the ground show
// through.
QImage SuSfondo(const QImage &img, const QColor &sfondo)
{
    QImage r(img.size(), QImage::Format_ARGB32_Premultiplied);
    r.fill(sfondo);
    QPainter p(&r);
    p.drawImage(0, 0, img);
    return r;
}

// The canvas takes the greater height: 16x16 beside 16x20 gives 32x20, with the ground visible in
// the four rows under the shorter image.
QImage AffiancaEAD(const QImage &e, const QImage &d, const QColor &sfondo)
{
    QImage r(e.width() + d.width(), qMax(e.height(), d.height()), QImage::Format_ARGB32_Premultiplied);
    r.fill(sfondo);
    QPainter p(&r);
    p.drawImage(0, 0, e);
    p.drawImage(e.width(), 0, d);
    return r;
}

// Ratio 1 makes one image pixel count as one logical pixel, so icon sizes read later are the
// picture's plain pixel sizes.
QPixmap Pixmap(const QImage &img)
{
    QPixmap px = QPixmap::fromImage(img);
    px.setDevicePixelRatio(1);
    return px;
}

QString MessaggioZip(int codice)
{
    switch (codice) {
    // The function is called after a failure, so UNZ_OK here means an open that failed without
    // leaving a code.
    case UNZ_OK:
    case UNZ_OPENERROR:  // the file exists: unreadable or not a zip archive
    case UNZ_BADZIPFILE: return QStringLiteral("non è un archivio zip valido o non è leggibile");
    case UNZ_CRCERROR: return QStringLiteral("dati danneggiati");
    case UNZ_ERRNO: return QStringLiteral("errore di lettura");
    default: return QStringLiteral("errore %1 dell'archivio").arg(codice);
    }
}
}  // namespace

// --- TXResourceItem

TXResourceItem::TXResourceItem(const QString &nomeFile, QByteArray dati) : FNomeFile(nomeFile), FStream(std::move(dati))
{
    // Other extensions leave rtNone, which every typed getter refuses while Stream still gives the
    // bytes.
    const QString ext = Estensione(nomeFile).toUpper();
    if (ext == QLatin1String(".PNG"))
        FResourceType = rtPng;
    else if (ext == QLatin1String(".BMP"))
        FResourceType = rtBitmap;
    else if (ext == QLatin1String(".ICO"))
        FResourceType = rtIco;
}

// No decoded image is kept, so the cost comes back at each call.
QImage TXResourceItem::Decodifica(const char *formato) const
{
    QImage img;
    if (!img.loadFromData(FStream, formato) || img.isNull())
        throw EXError(QStringLiteral("Immagine \"%1\" non leggibile.").arg(FNomeFile));
    img.setDevicePixelRatio(1);
    return img;
}

QImage TXResourceItem::GetPng() const
{
    if (FResourceType != rtPng)
        TipoNonValido();
    return Decodifica("PNG");
}

// GetPng checks the kind, so a bitmap or icon item raises here as well.
QImage TXResourceItem::GetBitmap(const QColor &trasparente) const { return SuSfondo(GetPng(), trasparente); }

QImage TXResourceItem::GetBitmap() const
{
    if (FResourceType != rtBitmap)
        TipoNonValido();
    return Decodifica("BMP");
}

QIcon TXResourceItem::GetIcon() const
{
    if (FResourceType != rtIco)
        TipoNonValido();
    // The reader takes its data from the buffer at each step, so the buffer must live as long as
    // the loop.
    QBuffer buffer;
    buffer.setData(FStream);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lettore(&buffer, "ICO");
    QIcon icona;
    // Every size the icon file holds.
    for (QImage img = lettore.read(); !img.isNull(); img = lettore.read()) {
        icona.addPixmap(Pixmap(img));
        if (!lettore.jumpToNextImage())
            break;
    }
    // A picture that fails after a good one merely ends the loop and the sizes read so far are
    // kept; only an icon with none raises.
    if (icona.isNull())
        throw EXError(QStringLiteral("Immagine \"%1\" non leggibile.").arg(FNomeFile));
    return icona;
}

// --- TXResource

TXResource::TXResource(int scalePercent) : FScalePercent(scalePercent) {}

TXResource::~TXResource() = default;

void TXResource::LoadFromFile(const QString &nomeFile)
{
    // The old items go first, so references from GetItem end here and a failure leaves the object
    // empty or half filled. Pacchetto copes by loading into a new object that it discards on an
    // exception.
    FResources.clear();
    if (!QFileInfo(nomeFile).isFile())
        throw EXError(QStringLiteral("Il pacchetto di immagini \"%1\" non esiste.").arg(nomeFile));
    QuaZip zip(nomeFile);
    if (!zip.open(QuaZip::mdUnzip))
        throw EXError(QStringLiteral("Impossibile aprire il pacchetto di immagini \"%1\" (%2).")
                          .arg(nomeFile, MessaggioZip(zip.getZipError())));
    for (bool altro = zip.goToFirstFile(); altro; altro = zip.goToNextFile()) {
        const QString nome = zip.getCurrentFileName();
        // Names ending in a slash are folder entries without data.
        if (nome.endsWith(QLatin1Char('/')))
            continue;
        QuaZipFile file(&zip);
        QByteArray dati;
        if (file.open(QIODevice::ReadOnly)) {
            dati = file.readAll();
            file.close();
        }
        // One check covers opening, reading and closing: readAll reports no error by itself, and a
        // wrong checksum shows only when the entry is closed.
        if (file.getZipError() != UNZ_OK)
            throw EXError(QStringLiteral("Impossibile leggere \"%1\" dal pacchetto di immagini \"%2\" (%3).")
                              .arg(nome, nomeFile, MessaggioZip(file.getZipError())));
        // Only the last extension goes; folder and percentage stay. "Salva.100.E.png" becomes
        // "salva.100.e", which is what Chiave makes of "Salva.E" at 100. "Salva.100.png" and
        // "SALVA.100.bmp" therefore collide.
        const QString chiave = nome.left(nome.size() - Estensione(nome).size()).toLower();
        if (FResources.count(chiave))
            throw EXError(QStringLiteral("Risorsa \"%1\" duplicata nel pacchetto di immagini \"%2\".")
                              .arg(chiave, nomeFile));
        // The item gets the full name, because it takes its kind from the extension that the key
        // has lost.
        FResources.emplace(chiave, std::make_unique<TXResourceItem>(nome, std::move(dati)));
    }
    // The loop stops alike after the last entry and on an error; the archive's code tells the two
    // apart.
    if (zip.getZipError() != UNZ_OK)
        throw EXError(QStringLiteral("Impossibile leggere il pacchetto di immagini \"%1\" (%2).")
                          .arg(nomeFile, MessaggioZip(zip.getZipError())));
}

// At 150, "Salva" gives "salva.150" and "Salva.E" gives "salva.150.e". The state suffix has to
// stay last because the package's keys are built that way.
QString TXResource::Chiave(const QString &nome) const
{
    const QString n = nome.toLower();
    const QString perc = QString::number(FScalePercent);
    if (n.endsWith(QLatin1String(".e")) || n.endsWith(QLatin1String(".d")))
        return n.left(n.size() - 2) + QLatin1Char('.') + perc + n.right(2);
    return n + QLatin1Char('.') + perc;
}

bool TXResource::CheckItem(const QString &nome) const { return FResources.count(Chiave(nome)) > 0; }

// The reference holds until the next LoadFromFile or the end of this object.
const TXResourceItem &TXResource::GetItem(const QString &nome) const
{
    const auto it = FResources.find(Chiave(nome));
    if (it == FResources.end())
        throw EXError(QStringLiteral("Risorsa %1 non trovata.").arg(nome));
    return *it->second;
}

void TXResource::AssignTo(const QString &nome, QImage &immagine) const { immagine = GetItem(nome).GetPng(); }

void TXResource::AssignTo(const QString &nome, QImage &immagine, const QColor &trasparente) const
{
    if (CheckItem(nome)) {
        immagine = GetItem(nome).GetBitmap(trasparente);
        return;
    }
    // When neither form exists, the error names the ".E" image, since that is the first one asked
    // for. The caller's image is assigned only after both have been decoded.
    const QImage e = GetItem(nome + QStringLiteral(".E")).GetPng();
    const QImage d = GetItem(nome + QStringLiteral(".D")).GetPng();
    immagine = AffiancaEAD(e, d, trasparente);
}

QIcon TXResource::Icona(const QString &nome) const
{
    QIcon icona;
    if (CheckItem(nome)) {
        // With no disabled pixmap of its own, the icon gets its greyed look from Qt.
        icona.addPixmap(Pixmap(GetItem(nome).GetPng()));
        return icona;
    }
    const QImage e = GetItem(nome + QStringLiteral(".E")).GetPng();
    const QImage d = GetItem(nome + QStringLiteral(".D")).GetPng();
    icona.addPixmap(Pixmap(e), QIcon::Normal);
    icona.addPixmap(Pixmap(d), QIcon::Disabled);
    return icona;
}

// --- TXNewLook

TXNewLook::TXNewLook() : FLookStyle(QStringLiteral("Default"))
{
    // The executable's folder is known only once the application object exists. A look made
    // earlier keeps an empty folder until SetResourceFolder is called.
    if (QCoreApplication::instance())
        FResourceFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/XResources");
}

TXNewLook::~TXNewLook() = default;

// Setting both flags together keeps the rule that the dashboard is never on without the new look;
// it also turns on a dashboard that had been switched off separately.
void TXNewLook::SetUseNewLook(bool valore)
{
    FUseNewLook = valore;
    FUseTileDashboard = valore;
}

void TXNewLook::SetUseTileDashboard(bool valore)
{
    if (valore && !FUseNewLook)
        throw EXError(QStringLiteral("La gestione delle tile richiede il newlook attivo."));
    FUseTileDashboard = valore;
}

// The name is not checked here: a bad one raises in Pacchetto, when a package that depends on the
// style is loaded.
void TXNewLook::SetLookStyle(const QString &valore)
{
    if (valore == FLookStyle)
        return;
    FLookStyle = valore;
    LiberaPacchetti();
}

void TXNewLook::SetResourceFolder(const QString &cartella)
{
    FResourceFolder = cartella;
    LiberaPacchetti();
}

// Also drops the two packages that do not depend on the style. No TXResource reference may be used
// after this, but images and icons already taken out are independent.
void TXNewLook::LiberaPacchetti()
{
    FMainMenu.reset();
    FTile.reset();
    FButtons.reset();
    FNavigator.reset();
    FLoghi.reset();
}

// p is the member that caches the package. At 150 with style "Default", "Buttons" is read from
// "Default/Buttons_150.xres" below the resource folder and "MainMenu" from "MainMenu_150.xres"
// directly in it. A later change of scale does not reach a package already loaded.
TXResource &TXNewLook::Pacchetto(std::unique_ptr<TXResource> &p, const QString &nome, bool perStile)
{
    if (!p) {
        // Before the scale is first read it is 0, which means no scaling: the 100 % images.
        const int scala = qMax(GetFattoreScala(), 100);
        QString cartella = FResourceFolder;
        if (perStile) {
            // The style names a folder: it must stay one level below the resource folder.
            if (FLookStyle.isEmpty() || FLookStyle.contains(QLatin1Char('/')) ||
                FLookStyle.contains(QLatin1Char('\\')) || FLookStyle == QLatin1String("..") ||
                FLookStyle == QLatin1String("."))
                throw EXError(QStringLiteral("Stile grafico \"%1\" non valido.").arg(FLookStyle));
            cartella += QLatin1Char('/') + FLookStyle;
        }
        auto nuovo = std::make_unique<TXResource>(scala);
        nuovo->LoadFromFile(cartella + QLatin1Char('/') + nome + QLatin1Char('_') + QString::number(scala) +
                            QStringLiteral(".xres"));
        // The member is filled only after a complete load; if that raises, it stays null and the
        // next call tries again.
        p = std::move(nuovo);
    }
    return *p;
}

TXResource &TXNewLook::MainMenu() { return Pacchetto(FMainMenu, QStringLiteral("MainMenu"), false); }
TXResource &TXNewLook::Tile() { return Pacchetto(FTile, QStringLiteral("Tile"), false); }
TXResource &TXNewLook::Buttons() { return Pacchetto(FButtons, QStringLiteral("Buttons"), true); }
TXResource &TXNewLook::Navigator() { return Pacchetto(FNavigator, QStringLiteral("Navigator"), true); }
TXResource &TXNewLook::Loghi() { return Pacchetto(FLoghi, QStringLiteral("Loghi"), true); }

void TXNewLook::SetButtonImage(const QString &nome, QAbstractButton *pulsante, const QColor &trasparente)
{
    // The colour names what the old glyphs hid; drawing on a transparent ground hides it alike.
    Q_UNUSED(trasparente);
    // The test comes before Buttons(), so with the new look off no package is read.
    if (!FUseNewLook || !pulsante)
        return;
    TXResource &pacchetto = Buttons();
    QIcon icona;
    QSize dimensione;
    if (pacchetto.CheckItem(nome)) {
        const TXResourceItem &item = pacchetto.GetItem(nome);
        if (item.ResourceType() == rtPng) {
            icona = pacchetto.Icona(nome);
        } else if (item.ResourceType() == rtBitmap) {
            icona.addPixmap(Pixmap(item.GetBitmap()));
        } else {
            // Icon files and unknown kinds leave the button as it was.
            return;
        }
    } else {
        // Without a plain entry, Icona looks for the ".E" and ".D" pair and raises if it is
        // missing.
        icona = pacchetto.Icona(nome);
    }
    // The button would otherwise draw at its style's default icon size, so it takes the picture's
    // own.
    const QList<QSize> dimensioni = icona.availableSizes();
    dimensione = dimensioni.isEmpty() ? QSize() : dimensioni.first();
    pulsante->setIcon(icona);
    if (dimensione.isValid())
        pulsante->setIconSize(dimensione);
}

// Built at the first call; its methods take no lock.
TXNewLook &NewLook()
{
    static TXNewLook look;
    return look;
}

// A 32x16 strip has side 16: columns 0 to 15 are the normal glyph, 16 to 31 the disabled one. A
// 16x16 strip gives the normal glyph only.
QIcon GlifoRisorsa(const QString &nome)
{
    const QImage striscia(QStringLiteral(":/kp7/glifi/%1.png").arg(nome));
    QIcon icona;
    if (striscia.isNull())
        return icona;
    // Enabled at the left, disabled at the right, each as high as it is wide.
    const int lato = striscia.height();
    icona.addPixmap(Pixmap(striscia.copy(0, 0, lato, lato)), QIcon::Normal);
    if (striscia.width() >= 2 * lato)
        icona.addPixmap(Pixmap(striscia.copy(lato, 0, lato, lato)), QIcon::Disabled);
    return icona;
}
