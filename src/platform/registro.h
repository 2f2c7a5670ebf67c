#pragma once
// The registry the suite keeps its settings in, on QSettings (native format: the registry on
// Windows, INI files on Linux). A key path as the suite writes it, "\SOFTWARE\Zentrova\KP7\x",
// names the organisation "Zentrova", the application "KP7" and the group "x" below it.

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

enum class TRadiceRegistro {
    Utente,    // the current user's hive
    Macchina,  // the machine's
};

struct TChiaveRegistro {
    QString Organizzazione;
    QString Applicazione;
    QString Gruppo;  // "/" between levels; empty for the application's own values
};

// Splits a key path ("\" or "/" between levels, a leading "SOFTWARE" skipped in any case);
// false when no organisation is left or a level is "." or "..".
bool ScomponiChiaveRegistro(const QString &percorso, TChiaveRegistro &chiave);

class TRegistro {
public:
    explicit TRegistro(TRadiceRegistro radice = TRadiceRegistro::Utente);
    ~TRegistro();
    TRegistro(const TRegistro &) = delete;
    TRegistro &operator=(const TRegistro &) = delete;

    // Opens a key; for reading, false when the key holds nothing (it exists only through its
    // values here). Raises for a path that names no key.
    bool ApriChiave(const QString &percorso, bool crea);
    void ChiudiChiave();
    bool ChiaveAperta() const { return FSettings != nullptr; }

    bool EsisteValore(const QString &nome) const;
    QString LeggiStringa(const QString &nome, const QString &predefinito = QString()) const;
    // Writes through to the store at once; raises EXError when the store refuses it (QSettings
    // alone would drop the value silently).
    void ScriviStringa(const QString &nome, const QString &valore);
    bool CancellaValore(const QString &nome);
    QStringList NomiValori() const;
    // The names of the keys directly below the open one.
    QStringList NomiSottochiavi() const;
    // Writes what is pending to the store; false on an access or format error.
    bool Salva();

private:
    QSettings &Aperta() const;

    TRadiceRegistro FRadice;
    std::unique_ptr<QSettings> FSettings;
};
