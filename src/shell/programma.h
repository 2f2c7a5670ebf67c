#pragma once
// The client's whole run: the application object, the start-up and the message loop, up to the
// exit code. `main` is only this call; a harness that drives the program runs the same.

int EseguiKP7Lirra(int &argc, char *argv[]);
