/*
 * Keeps one process-wide pointer; each installation replaces the one before it.
 */
#include "context/servizi_terzisti.h"

namespace
{
IServiziTerzisti *FServiziTerzisti = nullptr;
}

void InstallaServiziTerzisti(IServiziTerzisti *servizi) { FServiziTerzisti = servizi; }
IServiziTerzisti *ServiziTerzisti() { return FServiziTerzisti; }
