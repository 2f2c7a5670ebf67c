// A library named like the links package that exports nothing of it.

extern "C" __attribute__((visibility("default"))) int AltraFunzione() { return 1; }
