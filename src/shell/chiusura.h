#pragma once
// The request to end the program made before the message loop runs (a refused configuration, a
// cancelled chooser): the start-up reads it and takes no further step.

void TerminaApplicazione();
bool ApplicazioneInChiusura();
// For tests, which run several start-ups in one process.
void AzzeraChiusuraApplicazione();

// Ends the event loops running on the main thread with `codice`. With none running nothing is
// asked of Qt: its quit request would outlive the call and make every later modal dialog and
// message box return at once, until the program's own loop starts.
void EsciDaiCicliEventi(int codice);
