/*
 * Builds the user record at the first call; later calls share it.
 */
#include "data/utente_corrente.h"

TUtenteCorrente &UtenteCorrente()
{
    static TUtenteCorrente u;
    return u;
}
