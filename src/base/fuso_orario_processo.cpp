/*
 * Gives TZ a value when it is unset or empty, then has the C library load it.
 */
#include "base/fuso_orario_processo.h"

#include <cstdlib>
#include <ctime>

void ImpostaFusoOrarioProcesso()
{
    const char *tz = std::getenv("TZ");
    if (tz && *tz)
        return;
    setenv("TZ", ":/etc/localtime", 1);
    tzset();
}
