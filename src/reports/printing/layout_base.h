#pragma once
// The report modules' base layout built again from nothing: a module changing layout, and a
// template written out, start from a report that holds nothing of what it held before.

#include <QString>

class TReport;

void RicostruisciReportBase(TReport &r);
// The same with the title in the header.
void RicostruisciReportBase(TReport &r, const QString &titolo);
