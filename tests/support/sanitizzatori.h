#pragma once
// What a sanitized build cannot do. libxlsxwriter is loaded with RTLD_DEEPBIND (QuaZip exports
// minizip functions of the same names), and AddressSanitizer refuses such a load: the tests that
// write workbooks are skipped there, with the reason.

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define KP7_CON_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KP7_CON_ASAN 1
#endif
#endif
#ifndef KP7_CON_ASAN
#define KP7_CON_ASAN 0
#endif

#if KP7_CON_ASAN
#define KP7_SENZA_XLSX_SOTTO_ASAN()                                                                                   \
    GTEST_SKIP() << "libxlsxwriter is loaded with RTLD_DEEPBIND, which AddressSanitizer refuses"
#else
#define KP7_SENZA_XLSX_SOTTO_ASAN() static_cast<void>(0)
#endif
