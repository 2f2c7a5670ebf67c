#pragma once
// The request to end the program made before the message loop runs (a refused configuration, a
// cancelled chooser): the start-up reads it and takes no further step.

void TerminaApplicazione();
bool ApplicazioneInChiusura();
// For tests, which run several start-ups in one process.
void AzzeraChiusuraApplicazione();
