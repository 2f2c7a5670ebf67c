/*
 * Keeps the documents services in one plain pointer, with no default behind it.
 */
#include "context/servizi_documenti.h"

namespace
{
IServiziDocumenti *FServiziDocumenti = nullptr;
}

void InstallaServiziDocumenti(IServiziDocumenti *servizi) { FServiziDocumenti = servizi; }

IServiziDocumenti *ServiziDocumenti() { return FServiziDocumenti; }
