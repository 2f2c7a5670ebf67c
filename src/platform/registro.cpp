/*
 * Stores named values in QSettings under registry-style paths, which are split into organisation,
 * application and group. An object holds at most one open key, and opening another first syncs and
 * closes the one before. With no key open, reads and listings give the default or nothing, while
 * writing, deleting and saving raise EXError.
 */
#include "platform/registro.h"

#include "base/errori.h"

#include <QSettings>

// "\Software\A\B\C\D" gives organisation "A", application "B" and group "C/D"; "\A" alone leaves
// the last two empty. Doubled or trailing separators do not count as levels. On false, chiave is
// left as it was.
bool ScomponiChiaveRegistro(const QString &percorso, TChiaveRegistro &chiave)
{
    QString p = percorso;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList livelli = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &l : livelli)
        if (l.trimmed() == QLatin1String(".") || l.trimmed() == QLatin1String(".."))
            return false;
    if (!livelli.isEmpty() && livelli.first().compare(QLatin1String("SOFTWARE"), Qt::CaseInsensitive) == 0)
        livelli.removeFirst();
    if (livelli.isEmpty())
        return false;
    chiave.Organizzazione = livelli.takeFirst();
    chiave.Applicazione = livelli.isEmpty() ? QString() : livelli.takeFirst();
    chiave.Gruppo = livelli.join(QLatin1Char('/'));
    return true;
}

TRegistro::TRegistro(TRadiceRegistro radice) : FRadice(radice) {}

TRegistro::~TRegistro() = default;

bool TRegistro::ApriChiave(const QString &percorso, bool crea)
{
    ChiudiChiave();
    TChiaveRegistro k;
    if (!ScomponiChiaveRegistro(percorso, k))
        throw EXError(QStringLiteral("Chiave di registro non valida: \"%1\".").arg(percorso));
    FSettings = std::make_unique<QSettings>(
        QSettings::NativeFormat, FRadice == TRadiceRegistro::Utente ? QSettings::UserScope : QSettings::SystemScope,
        k.Organizzazione, k.Applicazione);
    // Without this the user scope would also show the machine's values.
    FSettings->setFallbacksEnabled(false);
    if (!k.Gruppo.isEmpty())
        FSettings->beginGroup(k.Gruppo);
    // allKeys also looks into the groups below, so a key whose values all sit in its subkeys still
    // opens. With crea nothing is written yet: the key appears in the store with its first value.
    if (!crea && FSettings->allKeys().isEmpty()) {
        FSettings.reset();
        return false;
    }
    return true;
}

void TRegistro::ChiudiChiave()
{
    if (FSettings)
        FSettings->sync();
    FSettings.reset();
}

QSettings &TRegistro::Aperta() const
{
    if (!FSettings)
        throw EXError(QStringLiteral("Nessuna chiave di registro aperta."));
    return *FSettings;
}

bool TRegistro::EsisteValore(const QString &nome) const { return FSettings && FSettings->contains(nome); }

QString TRegistro::LeggiStringa(const QString &nome, const QString &predefinito) const
{
    if (!FSettings)
        return predefinito;
    const QVariant v = FSettings->value(nome);
    return v.isValid() ? v.toString() : predefinito;
}

void TRegistro::ScriviStringa(const QString &nome, const QString &valore)
{
    QSettings &s = Aperta();
    // setValue alone changes only memory; the sync makes the store accept or refuse the value now,
    // so that status can report it below.
    if (s.isWritable()) {
        s.setValue(nome, valore);
        s.sync();
    }
    if (!s.isWritable() || s.status() != QSettings::NoError) {
        throw EXError(QStringLiteral("Impossibile scrivere il valore \"%1\" nel registro (%2).")
                          .arg(nome, s.fileName()));
    }
}

bool TRegistro::CancellaValore(const QString &nome)
{
    QSettings &s = Aperta();
    if (!s.contains(nome))
        return false;
    // remove would also delete a whole group of this name, which is why a name holding no value of
    // its own has already returned false. The removal reaches the store at the next sync.
    s.remove(nome);
    return true;
}

QStringList TRegistro::NomiValori() const { return FSettings ? FSettings->childKeys() : QStringList(); }

QStringList TRegistro::NomiSottochiavi() const { return FSettings ? FSettings->childGroups() : QStringList(); }

bool TRegistro::Salva()
{
    QSettings &s = Aperta();
    s.sync();
    return s.status() == QSettings::NoError;
}
