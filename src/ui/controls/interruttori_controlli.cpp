/*
 * Defines the controls' process-wide switches, all on by default.
 */
#include "ui/controls/interruttori_controlli.h"

bool LabelManutenzioneAttive = true;
bool NavigatoreNuoveImmagini = true;
bool TastiFunzioneAttivi = true;
