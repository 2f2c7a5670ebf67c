#pragma once
// The "Printer" device as the user meets it: the print dialog, when asked for, over the report's
// printer, copies and range, then the print itself (reports/engine/stampante_report.h).

#include "reports/engine/stampante_report.h"

class QWidget;

// False when the user closes the dialog without printing, or cancels through the progress.
bool StampaSuStampante(const TDocumentoReport &documento, const TOpzioniStampante &opzioni, bool conDialogo,
                       QWidget *padre = nullptr, const TProgressoStampa &progresso = {}, int paginaCorrente = 0);
