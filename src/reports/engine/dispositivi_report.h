#pragma once
// Where generated pages go: a PDF file, or the report archive (".raf") that keeps them to be
// shown or printed again later.

#include "reports/engine/generatore_report.h"

// "Stampo la pagina n su m" for each page; false cancels (the file is then not written).
using TProgressoStampa = std::function<bool(const QString &)>;

// Fonts are embedded by Qt; QPdfWriter has no setting for image compression.
bool ScriviPdf(const TDocumentoReport &documento, const QString &file, const TProgressoStampa &progresso = {});

void ScriviArchivio(const TDocumentoReport &documento, const QString &file);
TDocumentoReport LeggiArchivio(const QString &file);
