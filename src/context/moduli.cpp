/*
 * Answers whether a module is active, taking the reply from DMIBase when it exists and otherwise
 * from the user's module list, with a replaceable test for production.
 */
#include "context/moduli.h"

#include "context/dmi_base.h"
#include "data/utente_corrente.h"

namespace {
TTestModuloProduzione &TestProduzione()
{
    static TTestModuloProduzione test;
    return test;
}
}  // namespace

bool ModuloAttivo(const QString &modulo)
{
    // The company context may be replaced by a class with its own answer.
    if (DMIBase)
        return DMIBase->CheckModulo(modulo);
    const TStringList &moduli = UtenteCorrente().Moduli;
    // Only the list entry is trimmed: " sprb " matches "SPRB", but a padded argument matches
    // nothing.
    for (int i = 0; i < moduli.Count(); ++i)
        if (moduli[i].trimmed().compare(modulo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool ModuloProduzioneAttivo()
{
    const TTestModuloProduzione &t = TestProduzione();
    return t ? t() : ModuloAttivo(QStringLiteral("SPRB"));
}

TTestModuloProduzione ImpostaTestModuloProduzione(TTestModuloProduzione test)
{
    // The moved-from function has an unspecified state, so the assignment below must follow.
    TTestModuloProduzione precedente = std::move(TestProduzione());
    TestProduzione() = std::move(test);
    return precedente;
}
