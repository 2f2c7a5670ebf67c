#pragma once
// The screen's cursors by number, as the forms name them. The shell registers its own at start-up
// (1 the zoom, 3 the hand of links and of grids with a double-click action); until then, and for
// a number nobody registered, the platform's cursor stands in.

#include <QCursor>

constexpr int crKZoom = 1;
constexpr int crKDitino = 3;

void ImpostaCursoreSchermo(int numero, const QCursor &cursore);
bool CursoreSchermoRegistrato(int numero);
QCursor CursoreSchermo(int numero, Qt::CursorShape ripiego = Qt::ArrowCursor);
// Forgets every registered cursor (tests).
void DimenticaCursoriSchermo();

// The cursor number of grids that have a double-click action; 0 until the shell sets it.
extern int CursoreDoppioClic;
// That cursor, the platform's hand until the shell registers its own.
QCursor CursoreGriglieDoppioClic();
