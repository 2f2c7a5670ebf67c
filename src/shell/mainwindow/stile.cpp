/*
 * Reads the look the user picked and applies it to the whole application, keeping the standard
 * look when the choice cannot be used. CreateInstance drives the path: the constructor reads the
 * name from the registry, then ApplyStyle tries it as a Qt style and, failing that, as a style
 * file located by GetStyleFileName and parsed by LeggiFileStile. Problems found in a style file
 * travel as EXError up to ApplyStyle, which shows them and lets the program go on. FCurrentStyle
 * holds the wish at first and the style in force once ApplyStyle has ended.
 */
#include "shell/mainwindow/stile.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "platform/registro.h"
#include "ui/stile_pezzi.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

TXStyle *XStyleInstance = nullptr;

namespace {
// The static inside owns the instance; XStyleInstance is a plain pointer to the same object, so
// CreateInstance must change the two together.
std::unique_ptr<TXStyle> &Istanza()
{
    static std::unique_ptr<TXStyle> istanza;
    return istanza;
}

// Puts one separator between the parts: "Modelli" and "Modelli/" both give "Modelli/Stili". An
// empty folder gives the bare name, without a leading separator that would point at the root.
QString Unisci(const QString &cartella, const QString &nome, QChar separatore)
{
    if (cartella.isEmpty() || cartella.endsWith(separatore))
        return cartella + nome;
    return cartella + separatore + nome;
}

// The Qt style of that name, wrapped as the program's styles are; null when Qt has none.
QStyle *ImpostaStileQt(const QString &nome)
{
    QStyle *base = QStyleFactory::create(nome);
    if (!base)
        return nullptr;
    // The application takes ownership of the style it is given, so callers may use the returned
    // pointer but must not delete it.
    QStyle *s = StileAPezzi(base);
    QApplication::setStyle(s);
    return s;
}

// Finds the factory's own spelling whatever the case, so "fusion" gives "Fusion"; the result is
// empty when this platform does not offer the style.
QString NomeStileQt(const QString &nome)
{
    const QStringList chiavi = QStyleFactory::keys();
    for (const QString &k : chiavi)
        if (k.compare(nome, Qt::CaseInsensitive) == 0)
            return k;
    return {};
}

[[noreturn]] void FileNonValido(const QString &file, const QString &motivo)
{
    throw EXError(QStringLiteral("Il file di stile \"%1\" non è valido: %2").arg(QDir::toNativeSeparators(file), motivo));
}
}  // namespace

// Stops at the first problem by raising, so a returned definition is complete and the application
// has not been touched yet.
TDefinizioneStile LeggiFileStile(const QString &file)
{
    if (!QFileInfo(file).isFile())
        FileNonValido(file, QStringLiteral("il file non esiste."));
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        FileNonValido(file, QStringLiteral("il testo non si può leggere."));
    const QStringList gruppi = ini.childGroups();
    if (!gruppi.contains(QStringLiteral("Stile")) && !gruppi.contains(QStringLiteral("Colori")))
        FileNonValido(file, QStringLiteral("mancano le sezioni [Stile] e [Colori]."));

    TDefinizioneStile d;
    const QString base = ini.value(QStringLiteral("Stile/Base")).toString().trimmed();
    if (!base.isEmpty()) {
        d.StileQt = NomeStileQt(base);
        if (d.StileQt.isEmpty())
            FileNonValido(file, QStringLiteral("lo stile \"%1\" non è disponibile.").arg(base));
    }
    const QMetaEnum ruoli = QMetaEnum::fromType<QPalette::ColorRole>();
    ini.beginGroup(QStringLiteral("Colori"));
    const QStringList chiavi = ini.childKeys();
    for (const QString &k : chiavi) {
        bool ok = false;
        const int ruolo = ruoli.keyToValue(k.toLatin1().constData(), &ok);
        // NoRole needs its own test: it is a valid key of the enumeration and lies below
        // NColorRoles, yet names no colour.
        if (!ok || ruolo < 0 || ruolo >= QPalette::NColorRoles || ruolo == QPalette::NoRole)
            FileNonValido(file, QStringLiteral("\"%1\" non è un colore della tavolozza.").arg(k));
        const QString valore = ini.value(k).toString().trimmed();
        const QColor c = QColor::fromString(valore);
        // QColor also accepts names such as "red"; asking for the "#" keeps those out of style
        // files.
        if (!valore.startsWith(QLatin1Char('#')) || !c.isValid())
            FileNonValido(file, QStringLiteral("\"%1\" non è un colore (#RRGGBB).").arg(valore));
        d.Colori.append({static_cast<QPalette::ColorRole>(ruolo), c});
    }
    ini.endGroup();
    return d;
}

TXStyle::TXStyle(const QString &ARegPathBase, const QString &AModelliFolder, const QString &AModelliCustomFolder)
    : FRegPathBase(Unisci(ARegPathBase, QStringLiteral("Preferenze"), QLatin1Char('\\'))),
      FModelliFolder(Unisci(AModelliFolder, QStringLiteral("Stili"), QLatin1Char('/'))),
      FModelliCustomFolder(Unisci(AModelliCustomFolder, QStringLiteral("Stili"), QLatin1Char('/')))
{
    FCurrentStyle = QStringLiteral("Windows");
    TRegistro reg(TRadiceRegistro::Utente);
    try {
        if (reg.ApriChiave(FRegPathBase, false))
            FCurrentStyle = reg.LeggiStringa(QStringLiteral("Stile"), FCurrentStyle).trimmed();
    } catch (const EXError &) {
        // A key path that names no key holds no choice: the standard look.
    }
    if (FCurrentStyle.isEmpty())
        FCurrentStyle = QStringLiteral("Windows");
}

void TXStyle::CreateInstance(const QString &ARegPathBase, const QString &AModelliFolder,
                             const QString &AModelliCustomFolder)
{
    // The global is cleared first: if the constructor throws, it stays null instead of pointing at
    // an instance about to be replaced.
    XStyleInstance = nullptr;
    Istanza().reset(new TXStyle(ARegPathBase, AModelliFolder, AModelliCustomFolder));
    XStyleInstance = Istanza().get();
    XStyleInstance->ApplyStyle();
}

bool TXStyle::IsStandard(const QString &AStyleName)
{
    return AStyleName.compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0;
}

QString TXStyle::GetStyleFileName(const QString &AStyleName) const
{
    const QString nome = AStyleName + QStringLiteral(".stile");
    const QString custom = Unisci(FModelliCustomFolder, nome, QLatin1Char('/'));
    if (!FModelliCustomFolder.isEmpty() && QFileInfo(custom).isFile())
        return custom;
    return Unisci(FModelliFolder, nome, QLatin1Char('/'));
}

void TXStyle::ApplyStyle()
{
    if (IsStandard(FCurrentStyle))
        return;
    const QString scelto = FCurrentStyle;
    // Set back before any check, so every early return and every failure below leaves the standard
    // look as the style in force.
    FCurrentStyle = QStringLiteral("Windows");
    // A style name holds no folder: anything else would read a file outside the two folders.
    if (scelto.contains(QLatin1Char('/')) || scelto.contains(QLatin1Char('\\')) || scelto == QLatin1String("..")
        || scelto == QLatin1String("."))
        return;

    // Qt styles come before files: a "Fusion.stile" would never be read where Qt offers Fusion.
    const QString qt = NomeStileQt(scelto);
    if (!qt.isEmpty()) {
        if (QStyle *s = ImpostaStileQt(qt)) {
            QApplication::setPalette(s->standardPalette());
            FCurrentStyle = scelto;
        }
        return;
    }
    const QString file = GetStyleFileName(scelto);
    if (!QFileInfo(file).isFile())
        return;
    try {
        const TDefinizioneStile d = LeggiFileStile(file);
        // Without a base in the file the style already in force stays, and just its palette is
        // rebuilt.
        QStyle *s = d.StileQt.isEmpty() ? QApplication::style() : ImpostaStileQt(d.StileQt);
        if (!s)
            FileNonValido(file, QStringLiteral("lo stile \"%1\" non è disponibile.").arg(d.StileQt));
        QPalette p = s->standardPalette();
        // The Disabled group is left out, so disabled controls keep the colours of the base
        // style's standard palette.
        for (const auto &[ruolo, colore] : d.Colori) {
            p.setColor(QPalette::Active, ruolo, colore);
            p.setColor(QPalette::Inactive, ruolo, colore);
        }
        QApplication::setPalette(p);
        FCurrentStyle = scelto;
    } catch (const EXError &e) {
        // The program goes on with the standard look; the user learns which file to mend.
        MostraErrore(e.Message());
    }
}
