#pragma once
// What the fixed-assets module's units share: the field names they read many times per call
// (made once), the amounts' decimals and the company's asset configuration.

#include "context/config/config_bces01.h"
#include "context/config/config_ditta.h"
#include "data/formati.h"

#include <QString>
#include <QStringList>
#include <array>

namespace Cespiti
{
constexpr int NumTotali = 20;

namespace Campo
{
#define KP7_CAMPO_CESPITI(nome)                                                                                        \
    inline const QString &nome()                                                                                       \
    {                                                                                                                  \
        static const QString s = QStringLiteral(#nome);                                                                \
        return s;                                                                                                      \
    }
KP7_CAMPO_CESPITI(IdCausale)
KP7_CAMPO_CESPITI(IdScheda)
KP7_CAMPO_CESPITI(Esercizio)
KP7_CAMPO_CESPITI(Importo)
KP7_CAMPO_CESPITI(ImportoC)
KP7_CAMPO_CESPITI(FlClasse)
KP7_CAMPO_CESPITI(FlTipoTotali)
KP7_CAMPO_CESPITI(FlStato)
KP7_CAMPO_CESPITI(DataCessione)
#undef KP7_CAMPO_CESPITI

inline const QString &ChiaveTotali()
{
    static const QString s = QStringLiteral("IdScheda;Esercizio");
    return s;
}

// "Totale01".."Totale20", or with civili "Totale01C".."Totale20C"; i from 0.
inline const QString &Totale(int i, bool civili)
{
    static const auto nomi = [] {
        std::array<std::array<QString, NumTotali>, 2> n;
        for (int k = 0; k < NumTotali; ++k) {
            n[0][std::size_t(k)] = QStringLiteral("Totale%1").arg(k + 1, 2, 10, QLatin1Char('0'));
            n[1][std::size_t(k)] = n[0][std::size_t(k)] + QLatin1Char('C');
        }
        return n;
    }();
    return nomi[civili ? 1 : 0][std::size_t(i)];
}

// The causal's factor of a total: "FlTotale01".."FlTotale20"; i from 0.
inline const QString &Fattore(int i)
{
    static const auto nomi = [] {
        std::array<QString, NumTotali> n;
        for (int k = 0; k < NumTotali; ++k)
            n[std::size_t(k)] = QStringLiteral("FlTotale%1").arg(k + 1, 2, 10, QLatin1Char('0'));
        return n;
    }();
    return nomi[std::size_t(i)];
}
} // namespace Campo

inline int DecimaliImporti() { return Formati().GetDecimali(fnValoreIT); }

// Null while the company has no configuration store.
inline const TXKP7ConfigBCES01 *ConfigCespiti() { return ConfigDitta ? &ConfigDitta->BCES01() : nullptr; }
} // namespace Cespiti
