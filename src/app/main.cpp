/*
 * Passes the command line on and returns its result as exit code.
 */
#include "shell/programma.h"

int main(int argc, char *argv[]) { return EseguiKP7Lirra(argc, argv); }
