#pragma once
// The configuration store: the one place through which the program reads the company's module
// settings (table Configurazioni, one row per module and number, lines Name=Value in Opzioni).
// Rows are read on first use and kept, as line lists and as typed objects, until Clear.

#include "base/string_list.h"
#include "context/config/config_avanti.h"
#include "context/config/config_custom.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <memory>

class TDataSet;
class TXDatabase;
class TXQuery;

class TXKP7Config {
public:
    // ADatabase: the company connection. Opens nothing.
    explicit TXKP7Config(TXDatabase *ADatabase);
    ~TXKP7Config();
    TXKP7Config(const TXKP7Config &) = delete;
    TXKP7Config &operator=(const TXKP7Config &) = delete;

    // Forgets every row and typed object and closes the query; registered classes stay.
    void Clear();
    // The class created for that module and number from now on (a second registration replaces
    // the first; objects already created stay until Clear). A class of another module and number
    // is refused with EXError.
    void RegistraClasse(const QString &Modulo, const QString &Config, const TXKP7CustomConfigClass &Classe);
    // A copy of the row's lines.
    void LeggiConfig(const QString &Modulo, const QString &Config, TStringList &ValoriConf);

    // The key's value, or Default when it is empty or missing. Text: exactly as stored, blanks
    // included. Integer: Default when it does not convert. Flag: a non-empty value that does not
    // convert gives false, not Default.
    QString GetConfigVar(const QString &Modulo, const QString &Config, const QString &NomeVar, const QString &Default);
    int GetConfigVar(const QString &Modulo, const QString &Config, const QString &NomeVar, int Default);
    bool GetConfigVar(const QString &Modulo, const QString &Config, const QString &NomeVar, bool Default);
    // A literal would pick the flag form.
    bool GetConfigVar(const QString &, const QString &, const QString &, const char *) = delete;

    // Reads the key from the caller's dataset over Configurazioni (opened when closed, left on the
    // row found; exact module and number), without the cache. True when the trimmed value, then in
    // Variabile, is not empty.
    static bool LeggiConfigVar(TDataSet *TTab, const QString &Modulo, const QString &Config, const QString &NomeVar,
                               QString &Variabile);

    // The typed configurations, created on first read and owned by the store until Clear.
#include "context/config/config_proprieta.inc"

private:
    const TStringList &GetValoriConfig(const QString &Modulo, const QString &Config);
    const TXKP7CustomConfig &CreaConfig(int indice, const TXKP7CustomConfigClass &classePredefinita);

    std::unique_ptr<TXQuery> FLKConfig;
    QList<QPair<QString, std::shared_ptr<TStringList>>> FConfigModuli;
    QList<QPair<QString, TXKP7CustomConfigClass>> FConfigClasses;
    std::array<std::unique_ptr<TXKP7CustomConfig>, NumeroConfigTipizzate> FConfig;
};

// The process-wide store: set by whoever creates it (the company context), null before.
extern TXKP7Config *ConfigDitta;

// Forced values, kept by the company context: lines "MODULE.NN.KEY=V<value>" in upper case; the V
// tells an empty forced value from none.
TStringList &ValoriConfigForzati();
// User defaults, kept by the company context: lines "NAME=value" with upper-case names.
TStringList &DefaultUtente();

// LeggiConfigVar through the store's class.
bool LeggiVariabileConfig(TDataSet *TTab, const QString &Modulo, const QString &Config, const QString &NomeVar,
                          QString &Variabile);
// Overlays the forced values on the keys the list already holds; a key the list lacks is not
// added, and an empty forced value becomes one blank.
void ApplicaValoriForzatiConfig(const QString &Modulo, const QString &Config, TStringList &List);
// The user default of that name, trimmed; empty when there is none.
QString LeggiDefaultUtente(const QString &Name);
