#pragma once
// The CRM's clock: what "now" and "today" are for the CRM's forms and saves. Tests fix it; the
// lists, the appointments and the follow-ups all read it, so one setting moves them together.

#include "base/tdatetime.h"

#include <functional>

// The clock of the CRM (the time of day of a new movement); null puts back the system's.
void ImpostaOrologioCRM(std::function<TDateTime()> orologio);
TDateTime OrologioCRM();
// The current time of day as hh.mm (the hour plus the minutes as hundredths, seconds dropped).
double OraCorrenteCRM();
// The logged-in user's working date as a whole day; the clock's day while none is set.
TDateTime DataLavoroCRM();
