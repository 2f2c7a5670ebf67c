#include "base/memoria_processo.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ImpostaMemoriaProcesso()
{
#if defined(__GLIBC__)
    // 32 MB is the highest threshold glibc accepts for mapping a block on its own, and the one its
    // own adjustment stops at; the heap's top is kept up to twice that.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}
