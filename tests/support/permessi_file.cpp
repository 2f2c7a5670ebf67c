#include "permessi_file.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
constexpr unsigned CapacitaSuiPermessi =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

// The raw calls: they act on the calling thread only, which is what the tests want.
bool Leggi(__user_cap_header_struct &h, __user_cap_data_struct (&d)[2])
{
    h = {_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &h, d) == 0;
}
bool Scrivi(__user_cap_header_struct &h, __user_cap_data_struct (&d)[2]) { return syscall(SYS_capset, &h, d) == 0; }
}  // namespace

RispettaPermessiFile::RispettaPermessiFile()
{
    __user_cap_header_struct h;
    __user_cap_data_struct d[2];
    if (!Leggi(h, d)) {
        ADD_FAILURE() << "capget";
        return;
    }
    FTolte = d[0].effective & CapacitaSuiPermessi;
    if (!FTolte)
        return;
    d[0].effective &= ~CapacitaSuiPermessi;
    if (!Scrivi(h, d)) {
        ADD_FAILURE() << "capset";
        FTolte = 0;
    }
}

RispettaPermessiFile::~RispettaPermessiFile()
{
    if (!FTolte)
        return;
    __user_cap_header_struct h;
    __user_cap_data_struct d[2];
    if (!Leggi(h, d))
        return;
    d[0].effective |= FTolte;
    if (!Scrivi(h, d))
        ADD_FAILURE() << "capset";
}
