#pragma once
// The connection configuration: how to reach the login database and where the folders are. It
// comes from "<executable>.config" beside the executable, else the same file in the user's
// configuration folder, else the registry (machine, terminal-server client, or one of the user's
// named configurations, chosen once per process).

#include "data/tipi_database.h"

#include <QString>
#include <QStringList>

#include <memory>

class TRegistro;

// The suite's root in the registry, "\SOFTWARE\Zentrova\KP7\" unless the settings record says
// otherwise; always ends with "\".
QString RadiceRegistroKP7();

// "<executable>.config" beside the executable when it exists, else FileConfigurazioneUtente().
QString FileConfigurazione();
// "<executable>.config" in the user's configuration folder (~/.config/Zentrova/).
QString FileConfigurazioneUtente();

class TXCfgRegistry {
public:
    // Reads FileConfigurazione() or the registry.
    TXCfgRegistry();
    // Reads this file when it exists, else the registry.
    explicit TXCfgRegistry(const QString &fileConfigurazione);

    bool MultiConfig() const { return FMultiConfig; }
    const QString &CurrentConfigName() const { return FCurrentConfigName; }
    const QString &Server() const { return FServer; }
    // An SQLite login database named in the file is made absolute against the file's folder.
    const QString &Database() const { return FDatabase; }
    TTipoDataBase TipoDatabase() const { return FTipoDatabase; }
    const QString &UserName() const { return FUserName; }
    // From the file already unscrambled; from the registry as stored: pass it through DecriptaTesto.
    const QString &Password() const { return FPassword; }
    const QString &PathLocale() const { return FPathLocale; }
    const QString &PathDizionario() const { return FPathDizionario; }
    const QString &PathModelli() const { return FPathModelli; }
    const QString &PathCustom() const { return FPathCustom; }

private:
    void Leggi(const QString &fileConfigurazione);
    void LeggiFile(const QString &file);
    void LeggiRegistro();

    bool FMultiConfig = false;
    QString FCurrentConfigName;
    QString FServer;
    QString FDatabase;
    TTipoDataBase FTipoDatabase = tdbSconosciuto;
    QString FUserName;
    QString FPassword;
    QString FPathLocale;
    QString FPathDizionario;
    QString FPathModelli;
    QString FPathCustom;
};

// "TipoDB" as stored: the server type's ordinal in decimal; a text that is not one gives
// tdbSconosciuto.
TTipoDataBase TipoDatabaseDaTesto(const QString &testo);

// The registry view: the mode (terminal server, named configuration, single) and the keys it
// gives, chosen once per process.
class TXRegistry {
public:
    TXRegistry();
    ~TXRegistry();

    QString ReadLogon(const QString &ident, const QString &predefinito) const;
    QString ReadPreferenze(const QString &ident, const QString &predefinito) const;
    // Raises "TXRegistry.Read: XRegistry.FRegistry non è assegnato." when the mode choice ended
    // the program.
    QString Read(const QString &chiave, const QString &ident, const QString &predefinito) const;

    bool MultiConfig() const { return FMultiConfig; }
    const QString &CurrentConfig() const { return FCurrentConfig; }
    const QString &PathLogon() const { return FPathLogon; }
    const QString &PathPreferenze() const { return FPathPreferenze; }
    bool TerminalServer() const { return FTerminalServer; }

private:
    bool LeggiTerminalServer();
    bool LeggiMultiConfig();

    bool FMultiConfig = false;
    bool FTerminalServer = false;
    std::unique_ptr<TRegistro> FRegistry;
    QString FPathLogon;
    QString FPathPreferenze;
    QString FCurrentConfig;
};

// The process's registry view; null until the first configuration read from the registry.
TXRegistry *XRegistry();
// Forgets the view so that the next read chooses again (tests).
void AzzeraXRegistry();

// The chooser of the named configurations: the names and the one to preselect; false when the
// user ends it with "Termina". The shell points it at SelezionaConfigurazione; tests replace it.
extern bool (*ProcSelezionaConfigurazione)(const QStringList &nomi, int &indice);
