#include "context/servizi_provvigioni.h"

namespace
{
TTestTipoRigoProvvisorio &TestInstallato()
{
    static TTestTipoRigoProvvisorio test;
    return test;
}
} // namespace

void InstallaTestTipoRigoProvvisorio(TTestTipoRigoProvvisorio test)
{
    TestInstallato() = std::move(test);
}

bool IsTipoRigoProvvisorioDoc(int TipoDoc, int TipoRigo)
{
    const TTestTipoRigoProvvisorio &test = TestInstallato();
    return test && test(TipoDoc, TipoRigo);
}
