#pragma once
// The report modules' base layout built again from nothing: a module changing layout, and a
// template written out, start from a report that holds nothing of what it held before.

#include <QString>

class TBandaReport;
class TComponenteReport;
class TReport;

// The printable width of the base layout's A4 page.
inline constexpr double LarghezzaReportBase = 210 - 2 * 6.35;

void RicostruisciReportBase(TReport &r);
// The same with the title in the header.
void RicostruisciReportBase(TReport &r, const QString &titolo);

// The modules' layout pieces: a text and a field of the data, 4 mm high, written from the top. A
// field of a detail query names its pipeline.
TComponenteReport *EtichettaReport(TBandaReport *b, const QString &nome, double x, double y, double w,
                                   const QString &testo, const QString &font, Qt::Alignment allineamento);
TComponenteReport *CampoReport(TBandaReport *b, const QString &nome, const QString &campo, double x, double y,
                               double w, const QString &font, Qt::Alignment allineamento,
                               const QString &formato = QString(), const QString &pipeline = QString());
