#pragma once
// The form scale: one process-wide percentage (100, 125, 150, 175 or 200) the user chooses and the
// registry keeps. Qt's own high-DPI scaling serves the screen; this one enlarges the forms on
// top of it, so every pixel value here is logical.

#include <QString>

class QWidget;

// 0 until first set or read (no scaling).
int GetFattoreScala();
// Under 100 becomes 100; otherwise the nearest allowed value (a tie takes the smaller one).
void SetFattoreScala(int percentuale);

// Never overflow: a result beyond an int's range is the nearest value it holds.
int ScalaValore(int valore);
int DescalaValore(int valore);

// The largest position or size, in logical pixels, a screen can hold (the window system's
// coordinates are 16-bit). Stored positions and sizes are brought within 0..MassimoSchermo before
// they are scaled, so that a damaged layout cannot push a window out of every screen.
constexpr int MassimoSchermo = 32767;
int LimitaSchermo(int valore);

// The preferences key below a registry base path; raises for an empty base.
QString ChiavePreferenze(const QString &regPathBase);
// Reads "ScaleForm" from the current user's preferences: missing or not a number gives 100.
void LeggiFattoreScala(const QString &regPathBase);
// Writes the percentage (negative: the current one) as decimal text.
void ScriviFattoreScala(const QString &regPathBase, int percentuale = -1);

// Enlarges a form or frame and all the widgets it holds by the current scale: fonts, minimum and
// maximum sizes, the geometry of widgets no layout places, layout margins and spacing. A widget
// tree is scaled once; separate windows inside it (menus, dialogs) are left to their own call.
void ScalaForm(QWidget *form);
