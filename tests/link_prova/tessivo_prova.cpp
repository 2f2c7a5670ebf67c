// A links package for the tests of the about box: two links for every class; the last position
// asked to open is written to the file named by KP7_LINK_APERTO.

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" {
__attribute__((visibility("default"))) int ElencoLink(const char *classe, void (*aggiungi)(void *, const char *),
                                                      void *contesto)
{
    const std::string c(classe);
    aggiungi(contesto, ("Manuale di " + c).c_str());
    aggiungi(contesto, ("Novità di " + c).c_str());
    return 0;
}

__attribute__((visibility("default"))) int VaiALink(const char *classe, int posizione)
{
    if (const char *file = std::getenv("KP7_LINK_APERTO")) {
        if (FILE *f = std::fopen(file, "w")) {
            std::fprintf(f, "%s;%d", classe, posizione);
            std::fclose(f);
        }
    }
    return 0;
}
}
