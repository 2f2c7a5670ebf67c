#pragma once
// The application's style wrapped so that tab frames are painted on the painting thread alone.
//
// Qt 6.4's raster engine hands a fill of 96 spans or more (a span is a run of pixels on one row; a
// translucent line drawn within a clip that is not one rectangle is one span a pixel) to the threads
// of the global thread pool, and waits for them. The pixels are trivial; the waking is not: on a
// busy processor every woken thread waits its turn, and a dialog with a grid in a tab widget waited
// for 44 such hand-overs at every opening, all from the tab frame's translucent inner highlight
// (the widget's exposed region has a hole where the grid's opaque viewport lies). Qt 6.4 has no
// switch for it. The wrapper draws the tab frame once for each rectangle of that region, clipped to
// it: with a single rectangle as its clip the engine writes the line's pixels itself. The rectangles
// do not overlap and cover the region, so every pixel is drawn once and as before.

class QPainter;
class QStyle;

// Gives a painter without a clip of its own the exposed rectangle as its clip, when what the widget
// may paint is one rectangle: the area painted stays the same. With only the exposed area to clip
// to, Qt 6.4's engine hands every cosmetic line (frames, a grid's lines) on one span a pixel; with
// a rectangle of the painter's own it writes the pixels itself, the same ones. The clip stays for
// the rest of the painting. The wrapped style gives it to the painters it draws with.
void ClipDelRettangoloEsposto(QPainter *p);

// A style that draws as `base` (which it owns) does, tab frames piece by piece.
QStyle *StileAPezzi(QStyle *base);
// The wrapped style's own style; the style itself when it is not wrapped.
const QStyle *StileSottoPezzi(const QStyle *s);
// Wraps the application's style in force (a new instance of it), once: the program calls it after
// creating the application, and wraps every style it sets later.
void InstallaStileAPezzi();
