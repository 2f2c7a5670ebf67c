#pragma once
// The base of the typed configurations: one class per module and number of Configurazioni, whose
// object converts the row's lines once, in its constructor.

#include "base/string_list.h"
#include "base/tdatetime.h"

#include <QString>
#include <memory>
#include <type_traits>

class TXKP7CustomConfig {
public:
    // AList: the row's lines; read here, no reference kept.
    explicit TXKP7CustomConfig(const TStringList &) {}
    virtual ~TXKP7CustomConfig() = default;
    TXKP7CustomConfig(const TXKP7CustomConfig &) = delete;
    TXKP7CustomConfig &operator=(const TXKP7CustomConfig &) = delete;
};

// What the store creates for a module and number: the typed class itself or one of its
// descendants. Built only from a class that descends from a typed configuration, and it carries
// that configuration's module and number, so that the store can refuse it for another row and
// never casts an object to a class it is not.
class TXKP7CustomConfigClass {
public:
    using TCrea = std::unique_ptr<TXKP7CustomConfig> (*)(const TStringList &AList);

    template <class C> static TXKP7CustomConfigClass Di()
    {
        static_assert(std::is_base_of_v<TXKP7CustomConfig, C>, "not a typed configuration");
        static_assert(std::is_constructible_v<C, const TStringList &>, "a typed configuration is built from the lines");
        return TXKP7CustomConfigClass(C::ChiaveConfig, [](const TStringList &l) -> std::unique_ptr<TXKP7CustomConfig> {
            return std::make_unique<C>(l);
        });
    }

    // The module and number of the typed configuration the class descends from ("BBAS.01").
    const char *ChiaveConfig() const { return FChiave; }
    std::unique_ptr<TXKP7CustomConfig> Create(const TStringList &AList) const { return FCrea(AList); }

private:
    TXKP7CustomConfigClass(const char *chiave, TCrea crea) : FChiave(chiave), FCrea(crea) {}
    const char *FChiave;
    TCrea FCrea;
};
