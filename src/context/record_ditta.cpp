/*
 * Gives the header's extern company records their single definition.
 */
#include "context/record_ditta.h"

TApplConfig ApplConfig;
std::array<TDatiProtCont, 101> DatiProtCont;
int NumDatiProtCont = 0;
