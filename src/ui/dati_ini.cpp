#include "ui/dati_ini.h"

TIDatiINI &DatiINI()
{
    static TIDatiINI dati;
    return dati;
}
