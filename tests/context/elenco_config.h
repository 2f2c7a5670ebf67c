#pragma once
// Every typed configuration of the key table, for the table-driven tests: its module and number,
// its number of keys, a way to build it from lines and to take it from the store, and its keys
// read back through the getters in declaration order.

#include "base/string_list.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class TXKP7Config;
class TXKP7CustomConfig;

struct TChiaveLetta {
    QString Nome;
    QVariant Valore;
};

struct TClasseElenco {
    const char *Modulo;
    const char *Numero;
    int NumeroChiavi;
    std::unique_ptr<TXKP7CustomConfig> (*Crea)(const TStringList &AList);
    const TXKP7CustomConfig &(*DalloStore)(TXKP7Config &store);
    QList<TChiaveLetta> (*Leggi)(const TXKP7CustomConfig &config);
};

const QList<TClasseElenco> &ElencoClassiConfig();
