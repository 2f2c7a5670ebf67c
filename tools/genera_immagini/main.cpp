// Draws the program's own images: the new look's packages "Buttons", "Navigator", "Loghi",
// "MainMenu" and "Tile" at the five form scales, the two-state glyphs of the navigator and the menu
// trees' icons kept as program resources. Everything is drawn here from simple shapes, so the build
// needs no image files.
//
//   genera_immagini pacchetti <folder>   -> <folder>/Default/Buttons_<scale>.xres, Navigator_<scale>.xres,
//                                           Loghi_<scale>.xres, <folder>/Tile_<scale>.xres
//   genera_immagini glifi <folder>       -> <folder>/KKDBN_<NAME>.png, KDBN_<NAME>.png (enabled and
//                                           disabled side by side)
//   genera_immagini menu <folder>        -> <folder>/MainMenu_<scale>.xres (the navigation panel)
//   genera_immagini iconemenu <folder>   -> <folder>/Menu00.png ... Menu07.png (16 x 18, the menu trees)
//   genera_immagini cursori <folder>     -> <folder>/KCR_ZOOM.png, KCR_DITINO.png (32 x 32, the screen
//                                           cursors; their hot spots are the program's: the lens's centre
//                                           at 12,12 and the fingertip at 12,1)
//   genera_immagini anteprima <folder>   -> <folder>/XRPT_<NAME>.png (24 x 24, the report preview's tool
//                                           bar without the new look)
//   genera_immagini gantt <folder>       -> <folder>/GANTT_EXPAND_BUTTON.png, GANTT_COLLAPSE_BUTTON.png
//                                           (9 x 9, the Gantt chart's group buttons)

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {
using Disegno = std::function<void(QPainter &)>;

// Attivo paints enabled images and Disattivo their disabled copies. A shape gets its colour
// through the painter's brush, so one drawing function serves both states. A new shape should take
// its colour from the brush too, or its disabled copy will look the same as the enabled one.
const QColor Attivo(0x1f, 0x5f, 0xa8);
const QColor Disattivo(0xa0, 0xa0, 0xa0);

// Fills the polygon with the current brush. The last point is joined to the first by drawPolygon,
// so the lists below don't repeat their starting point. No outline appears, because Disegna sets
// Qt::NoPen.
void Poligono(QPainter &p, std::initializer_list<QPointF> punti) { p.drawPolygon(QPolygonF(QList<QPointF>(punti))); }

// Draws an open stroke two grid units wide in the colour of the current brush, so a line follows
// the enabled or disabled colour just as the filled shapes do.
void Linea(QPainter &p, std::initializer_list<QPointF> punti)
{
    // The colour is read before the brush is replaced: once Qt::NoBrush is set, the brush no
    // longer holds it. The save and restore give the caller back its brush and its missing pen;
    // otherwise the next filled shape would be empty and outlined.
    const QColor c = p.brush().color();
    p.save();
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(QList<QPointF>(punti)));
    p.restore();
}

// All drawings on a 16 by 16 grid; the painter is scaled to the image.
void Primo(QPainter &p) { p.drawRect(QRectF(3, 3, 2, 10)); Poligono(p, {{13, 3}, {13, 13}, {6, 8}}); }
void Precedente(QPainter &p) { Poligono(p, {{11, 3}, {11, 13}, {5, 8}}); }
void Successivo(QPainter &p) { Poligono(p, {{5, 3}, {5, 13}, {11, 8}}); }
void Ultimo(QPainter &p) { Poligono(p, {{3, 3}, {3, 13}, {10, 8}}); p.drawRect(QRectF(11, 3, 2, 10)); }
void Nuovo(QPainter &p) { p.drawRect(QRectF(7, 3, 2, 10)); p.drawRect(QRectF(3, 7, 10, 2)); }
void Elimina(QPainter &p) { p.drawRect(QRectF(3, 7, 10, 2)); }
void Modifica(QPainter &p) { Poligono(p, {{3, 13}, {4, 10}, {11, 3}, {13, 5}, {6, 12}}); }
void Salva(QPainter &p) { Linea(p, {{3, 8}, {6.5, 11.5}, {13, 4}}); }
void Annulla(QPainter &p) { Linea(p, {{4, 4}, {12, 12}}); Linea(p, {{12, 4}, {4, 12}}); }
// Draws an open ring with an arrowhead at one end. The ring is stroked with a pen built from the
// brush colour, then the restored painter fills the arrowhead.
void Refresh(QPainter &p)
{
    QPainterPath arco;
    // Qt counts these angles in degrees, counter-clockwise from three o'clock. The arc starts at
    // 60 and sweeps 280, ending at 340, which leaves a gap of 80 degrees on the right. Moving to
    // the arc's start first avoids a stray line from the origin. The start falls near (10.5, 3.7),
    // under the arrowhead.
    arco.arcMoveTo(QRectF(3, 3, 10, 10), 60);
    arco.arcTo(QRectF(3, 3, 10, 10), 60, 280);
    p.save();
    p.setPen(QPen(p.brush().color(), 2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arco);
    p.restore();
    Poligono(p, {{9, 1}, {13, 4.5}, {8.5, 6.5}});
}
void Esegui(QPainter &p) { Poligono(p, {{4, 3}, {4, 13}, {13, 8}}); }
void Calendario(QPainter &p)
{
    p.drawRect(QRectF(2, 3, 12, 3));
    // Nine day cells under the heading bar: columns start at x 3, 7 and 11, rows at y 7, 9.5 and
    // 12, so the last cell ends at (13, 13.5), inside the grid.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(3 + c * 4, 7 + r * 2.5, 2, 1.5));
}
// A tree: a root with two branches, each ending in a leaf.
void Albero(QPainter &p)
{
    p.drawRect(QRectF(2, 2, 4, 3));
    p.drawRect(QRectF(8, 7, 5, 2.5));
    p.drawRect(QRectF(8, 11.5, 5, 2.5));
    // The trunk goes down from the root and turns right at 12.75, the middle of the lower leaf
    // (11.5 + 2.5 / 2). The second line does the same at 8.25 for the upper leaf. Moving a leaf
    // means moving its line.
    Linea(p, {{4, 5}, {4, 12.75}, {8, 12.75}});
    Linea(p, {{4, 8.25}, {8, 8.25}});
}
void Elenco(QPainter &p)
{
    for (int r = 0; r < 3; ++r) {
        p.drawRect(QRectF(2, 3.5 + r * 4, 2, 2));
        p.drawRect(QRectF(6, 3.5 + r * 4, 8, 2));
    }
}
void Uscita(QPainter &p)
{
    p.drawRect(QRectF(2, 2, 2, 12));
    p.drawRect(QRectF(2, 2, 7, 2));
    p.drawRect(QRectF(2, 12, 7, 2));
    Linea(p, {{6, 8}, {13, 8}});
    Poligono(p, {{11, 5}, {14.5, 8}, {11, 11}});
}
void Su(QPainter &p) { Poligono(p, {{3, 11}, {8, 4}, {13, 11}}); }
void Giu(QPainter &p) { Poligono(p, {{3, 5}, {13, 5}, {8, 12}}); }
void Imbuto(QPainter &p) { Poligono(p, {{2, 3}, {14, 3}, {9.5, 8.5}, {9.5, 13.5}, {6.5, 12}, {6.5, 8.5}}); }
void ImbutoVia(QPainter &p)
{
    // The funnel is shrunk to three quarters, into the top left 12 by 12 units, to free the lower
    // right corner for the cross. The scale is undone before the cross, whose points and line
    // width are on the full grid.
    p.save();
    p.scale(0.75, 0.75);
    Imbuto(p);
    p.restore();
    Linea(p, {{10, 10}, {14, 14}});
    Linea(p, {{14, 10}, {10, 14}});
}
// Draws another shape with a bar beneath it. The shape moves up by 1.5 units so that it stays
// clear of the bar, which takes y 13.5 to 15. The extra parameter means this can't go in an image
// table directly; Glifi wraps it in lambdas.
void ConBarra(QPainter &p, void (*d)(QPainter &))
{
    p.save();
    p.translate(0, -1.5);
    d(p);
    p.restore();
    p.drawRect(QRectF(2, 13.5, 12, 1.5));
}

// The main window's bar.
void Menu(QPainter &p)
{
    for (int r = 0; r < 3; ++r)
        p.drawRect(QRectF(2, 3.5 + r * 4, 12, 2));
}
void Stella(QPainter &p)
{
    Poligono(p, {{8, 1.5}, {10, 6}, {14.5, 6.2}, {11, 9.2}, {12.2, 14}, {8, 11.3}, {3.8, 14}, {5, 9.2}, {1.5, 6.2}, {6, 6}});
}
void Maschera(QPainter &p)
{
    p.drawRect(QRectF(2, 2, 12, 2.5));
    p.drawRect(QRectF(2, 6, 5, 2));
    p.drawRect(QRectF(8, 6, 6, 2));
    p.drawRect(QRectF(2, 10, 5, 2));
    p.drawRect(QRectF(8, 10, 6, 2));
}
void Griglia(QPainter &p)
{
    // Twelve cells with narrow gaps: columns start at 2, 6.2 and 10.4, rows at 2, 5.2, 8.4 and
    // 11.6. With cells of 3.6 by 2.4 the last one ends at 14 both ways, leaving the same margin of
    // 2 on all sides.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(2 + c * 4.2, 2 + r * 3.2, 3.6, 2.4));
}
// The ring is stroked, not filled, so the lens stays transparent. The handle comes after the
// restore, since Linea needs the caller's brush colour.
void Lente(QPainter &p)
{
    p.save();
    p.setPen(QPen(p.brush().color(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2.5, 2.5, 7.5, 7.5));
    p.restore();
    Linea(p, {{9.5, 9.5}, {14, 14}});
}
void Bussola(QPainter &p)
{
    Poligono(p, {{8, 1.5}, {10, 8}, {8, 14.5}, {6, 8}});
    p.drawRect(QRectF(1.5, 7.2, 13, 1.6));
}
// Traces the clip as one continuous stroke. Negative sweeps run clockwise: the first arc goes from
// (10, 12) round the bottom to (5, 12), the second from (5, 4) over the top to (11, 4). Each arc
// starts where the previous line ends; if one is moved alone, arcTo adds a connecting line.
void Graffetta(QPainter &p)
{
    QPainterPath g;
    g.moveTo(10, 5);
    g.lineTo(10, 12);
    g.arcTo(QRectF(5, 9.5, 5, 5), 0, -180);
    g.lineTo(5, 4);
    g.arcTo(QRectF(5, 1.5, 6, 5), 180, -180);
    g.lineTo(11, 11);
    p.save();
    p.setPen(QPen(p.brush().color(), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(g);
    p.restore();
}
void CtrlW(QPainter &p)
{
    Poligono(p, {{2, 13}, {9, 6}, {10, 7}, {3, 14}});
    p.save();
    p.setPen(QPen(p.brush().color(), 2));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, unlike QPainterPath, hence the factors of 16. The arc
    // starts at 200 and spans 270 degrees, so the ring is open from 110 to 200, towards the upper
    // left.
    p.drawArc(QRectF(8, 2, 6, 6), 200 * 16, 270 * 16);
    p.restore();
}
void Stampante(QPainter &p)
{
    p.drawRect(QRectF(4, 2, 8, 4));
    p.drawRect(QRectF(2, 6.5, 12, 5));
    p.drawRect(QRectF(4, 12, 8, 2.5));
}
void Anteprima(QPainter &p)
{
    p.drawRect(QRectF(2, 2, 9, 12));
    // The lens is filled with white whatever the image's colour, so that it stands out on the
    // page. The restore must come before the handle: Linea reads the brush colour and would
    // otherwise draw the handle in white.
    p.save();
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(6.5, 6.5, 6, 6));
    p.restore();
    Linea(p, {{11.5, 11.5}, {14.5, 14.5}});
}
void Spool(QPainter &p)
{
    p.drawRect(QRectF(2, 2, 10, 3));
    p.drawRect(QRectF(3, 6.5, 10, 3));
    p.drawRect(QRectF(4, 11, 10, 3));
}
// An arrow above a tray, pointing down into it when entrata is true and up out of it when false.
// LoadPar and SavePar fix the flag, because the image tables hold functions that take just the
// painter.
void Freccia(QPainter &p, bool entrata)
{
    p.drawRect(QRectF(2, 11.5, 12, 2.5));
    if (entrata)
        Poligono(p, {{6.5, 2}, {9.5, 2}, {9.5, 6}, {12, 6}, {8, 10.5}, {4, 6}, {6.5, 6}});
    else
        Poligono(p, {{8, 1.5}, {12, 6}, {9.5, 6}, {9.5, 10}, {6.5, 10}, {6.5, 6}, {4, 6}});
}
void LoadPar(QPainter &p) { Freccia(p, true); }
void SavePar(QPainter &p) { Freccia(p, false); }
// An exclamation-like mark, a stem over a dot, inside a square frame when campo is true and a
// circle when false. Help and HelpCampo fix the flag so that the image tables can point to them.
void Punto(QPainter &p, bool campo)
{
    p.save();
    p.setPen(QPen(p.brush().color(), 2));
    p.setBrush(Qt::NoBrush);
    if (campo)
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
    else
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.restore();
    p.drawRect(QRectF(7, 10.5, 2, 2));
    p.drawRect(QRectF(7, 4, 2, 5));
}
void Help(QPainter &p) { Punto(p, false); }
void HelpCampo(QPainter &p) { Punto(p, true); }
void Tiles(QPainter &p)
{
    p.drawRect(QRectF(2, 2, 5.5, 5.5));
    p.drawRect(QRectF(8.5, 2, 5.5, 5.5));
    p.drawRect(QRectF(2, 8.5, 5.5, 5.5));
    p.drawRect(QRectF(8.5, 8.5, 5.5, 5.5));
}
// The report preview's bar.
void CercaTesto(QPainter &p)
{
    // Three text lines on the left, with a small lens drawn over their lower right part. The ring
    // is stroked without a fill, so the lines remain visible through it.
    for (int r = 0; r < 3; ++r)
        p.drawRect(QRectF(1.5, 2 + r * 3, 8, 1.5));
    p.save();
    p.setPen(QPen(p.brush().color(), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(6.5, 7, 5.5, 5.5));
    p.restore();
    Linea(p, {{11.5, 12}, {14.5, 15}});
}
void Esporta(QPainter &p)
{
    // The page outline has a notch on its right side, from y 7 to 12 and in to x 7. The arrow's
    // shaft starts at x 8 and is 3 units high, from 8.5 to 11.5, so a gap separates it from the
    // page. The two polygons share one colour and would merge without it.
    Poligono(p, {{2, 1.5}, {8, 1.5}, {10.5, 4}, {10.5, 7}, {7, 7}, {7, 12}, {10.5, 12}, {10.5, 14.5}, {2, 14.5}});
    Poligono(p, {{8, 8.5}, {11.5, 8.5}, {11.5, 6}, {15, 10}, {11.5, 14}, {11.5, 11.5}, {8, 11.5}});
}

// The program's mark: K, P and 7 drawn from strokes on a 48 by 16 grid.
void Marchio(QPainter &p)
{
    // The strokes are made by Linea, so the caller must set the brush to the wanted colour first:
    // Pacchetti uses blue for the logo and white for the icon. The painter must also be scaled by
    // the caller, as this shape doesn't go through Disegna.
    Linea(p, {{3, 2}, {3, 14}});
    Linea(p, {{11, 2}, {4, 8}, {11, 14}});
    Linea(p, {{17, 14}, {17, 2}, {23, 2}, {25, 4}, {25, 6.5}, {23, 8.5}, {17, 8.5}});
    Linea(p, {{31, 2}, {41, 2}, {34, 14}});
}

// Common renderer for the 16 by 16 drawings: makes a transparent square of lato pixels, scales the
// painter to the grid, sets the fill colour and runs the drawing. The drawings count on this
// state, with no pen and the colour in the brush, and those that change it for a part restore it
// afterwards.
QImage Disegna(const Disegno &d, int lato, const QColor &colore)
{
    QImage img(lato, lato, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 16.0 keeps the fraction: an image of 20 pixels gets a scale of 1.25, where an
    // integer division would give 1 and leave the drawing in the top left corner.
    p.scale(lato / 16.0, lato / 16.0);
    p.setPen(Qt::NoPen);
    p.setBrush(colore);
    d(p);
    return img;
}

// Encodes the image as PNG in memory, so that it can be stored as a package entry without a
// temporary file.
QByteArray Png(const QImage &img)
{
    QByteArray dati;
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return dati;
}

// Adds one entry to an open package and tells whether it succeeded. Entries are written one at a
// time: this one is closed before returning, so the next call can open its own.
bool ScriviVoce(QuaZip &zip, const QString &nome, const QByteArray &dati)
{
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::WriteOnly, QuaZipNewInfo(nome)))
        return false;
    f.write(dati);
    f.close();
    // The error is read after closing, because closing completes the compressed entry and can
    // itself fail.
    return f.getZipError() == 0;
}

// One row of an image table: the entry's path inside the package, without scale, state or
// extension, which the writer adds, and the function that draws it. The name must be plain
// Latin-1, as it is read with fromLatin1.
struct Immagine {
    const char *nome;
    void (*disegno)(QPainter &);
};

// These three are defined further down with the menu's shapes, but the table below already needs
// their addresses.
void Documento(QPainter &p);
void Busta(QPainter &p);
void TreLinee(QPainter &p);

// Images of the Buttons package that have a single state: Pacchetti draws them in the enabled
// colour from a base of 16 pixels. "Vari/Salva" at scale 125 becomes the entry
// "Vari/Salva.125.png". Several names may share a drawing, but a name must stay unique within the
// package.
const Immagine Pulsanti[] = {
    {"Vari/Annulla", Annulla},       {"Vari/Calendario", Calendario}, {"Vari/Elenco", Elenco},
    {"Vari/Albero", Albero},
    {"Vari/Esegui", Esegui},         {"Vari/Modifica", Modifica},     {"Vari/Nuovo", Nuovo},
    {"Vari/Precedente", Precedente}, {"Vari/Primo", Primo},           {"Vari/Salva", Salva},
    {"Vari/Successivo", Successivo}, {"Vari/Ultimo", Ultimo},         {"Vari/Uscita", Uscita},
    {"Ricerca/Applica", Imbuto},     {"Ricerca/Rimuovi", ImbutoVia},  {"Ricerca/Apri", Elenco},
    {"Ricerca/Modifica", Modifica},  {"Misc/Su", Su},                {"Misc/Giu", Giu},
    {"Altri/Note", Documento},
    {"Altri/DettaglioPrezzi", Elenco},
    // The output choice "Stampa...".
    {"StampaSu/Anteprima", Anteprima}, {"StampaSu/StampaDef", Stampante}, {"StampaSu/Stampa", Stampante},
    {"StampaSu/EMail", Busta},         {"StampaSu/PDF", Documento},       {"StampaSu/Word", Documento},
    {"StampaSu/Excel", Griglia},       {"StampaSu/Html", Bussola},        {"StampaSu/Txt", TreLinee},
    {"StampaSu/Xml", Elenco},
};

// Images stored in the same Buttons package, but from a base of 24 pixels and in two states:
// "Toolbar/Menu" at 125 gives "Toolbar/Menu.125.E.png" and "Toolbar/Menu.125.D.png".
const Immagine BarraPrincipale[] = {
    {"Toolbar/Uscita", Uscita},     {"Toolbar/Menu", Menu},           {"Toolbar/Preferiti", Stella},
    {"Toolbar/Maschera", Maschera}, {"Toolbar/Griglia", Griglia},     {"Toolbar/Ricerca", Lente},
    {"Toolbar/Navigazione", Bussola}, {"Toolbar/Allegati", Graffetta}, {"Toolbar/CtrlW", CtrlW},
    {"Toolbar/Spool", Spool},       {"Toolbar/Anteprima", Anteprima}, {"Toolbar/Stampa", Stampante},
    {"Toolbar/LoadPar", LoadPar},   {"Toolbar/SavePar", SavePar},     {"Toolbar/HelpCampo", HelpCampo},
    {"Toolbar/Help", Help},         {"Toolbar/Tiles", Tiles},
};

// The report preview's bar: the new look's names and the program's own bitmaps.
struct ImmagineAnteprima {
    // Path of the image in the Buttons package, used by Pacchetti.
    const char *nome;
    // File name, without extension, of the loose PNG that BitmapAnteprima writes. A row added to
    // the table therefore produces output in both modes.
    const char *bitmap;
    void (*disegno)(QPainter &);
};
const ImmagineAnteprima BarraAnteprima[] = {
    {"Anteprima/Close", "XRPT_CLOSE", Uscita},    {"Anteprima/First", "XRPT_FIRST", Primo},
    {"Anteprima/Prior", "XRPT_PREV", Precedente}, {"Anteprima/Next", "XRPT_NEXT", Successivo},
    {"Anteprima/Last", "XRPT_LAST", Ultimo},      {"Anteprima/Print", "XRPT_PRINT", Stampante},
    {"Anteprima/Zoom", "XRPT_ZOOM", Lente},       {"Anteprima/Cancel", "XRPT_CANCEL", Annulla},
    {"Anteprima/Search", "XRPT_ASEARCH", CercaTesto}, {"Anteprima/Export", "XRPT_EXPORT", Esporta},
};

// The navigator's package, drawn from a base of 16 pixels in both states. Glifi has its own list
// with other names for the same shapes, so a new button has to be added in both places to appear
// in both sets.
const Immagine Navigatore[] = {
    {"Primo", Primo},   {"Precedente", Precedente}, {"Successivo", Successivo}, {"Ultimo", Ultimo},
    {"Nuovo", Nuovo},   {"Elimina", Elimina},       {"Modifica", Modifica},     {"Salva", Salva},
    {"Annulla", Annulla}, {"Refresh", Refresh},
};

// --- the dashboard's tiles, drawn at 100 % sizes and scaled: a coloured block with the area's icon
// on the left, a light body with a dark plate under the time of the result.
QImage Tela(int larghezza, int altezza, int scala)
{
    // Sizes are given at 100 % and rounded down to whole pixels: a height of 90 at 125 % is 112,
    // not 112.5. Pieces that stand side by side must start from the same height to come out equal.
    QImage img(larghezza * scala / 100, altezza * scala / 100, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// Returns a painter scaled so that coordinates can be written at 100 % size. The caller owns it
// and must destroy it before the image is encoded; PacchettoTile does so with a unique_ptr in an
// inner block. The image must outlive the painter.
QPainter *Pittore(QImage &img, int scala)
{
    auto *p = new QPainter(&img);
    p->setRenderHint(QPainter::Antialiasing);
    p->scale(scala / 100.0, scala / 100.0);
    p->setPen(Qt::NoPen);
    return p;
}

const QColor CorpoTile(0xfa, 0xfa, 0xfa);
const QColor BordoTile(0xd0, 0xd0, 0xd0);
const QColor TargaTile(0x55, 0x5d, 0x66);
// Shared by the coloured block and the body pieces, so that their edges line up when they are
// placed side by side.
constexpr int AltezzaTile = 90;

// Draws a tile's icon on a 32 by 32 grid, not the 16 by 16 one. It sets its own brushes: the shape
// is white, and in the warning, document and money icons the details repeat the colour ColoreArea
// gives for that type, so they look cut out over the block. Change those colours in both functions
// together.
void IconaArea(QPainter &p, int tipo)
{
    p.setBrush(Qt::white);
    switch (tipo) {
    case 2:  // figures: bars
        // The three bars stand on the same base line: 18 + 10, 10 + 18 and 4 + 24 all end at y 28.
        p.drawRect(QRectF(4, 18, 6, 10));
        p.drawRect(QRectF(13, 10, 6, 18));
        p.drawRect(QRectF(22, 4, 6, 24));
        break;
    case 3:  // people
        p.drawEllipse(QRectF(5, 4, 9, 9));
        p.drawEllipse(QRectF(18, 4, 9, 9));
        p.drawRoundedRect(QRectF(2, 15, 14, 13), 5, 5);
        p.drawRoundedRect(QRectF(16, 15, 14, 13), 5, 5);
        break;
    case 4:  // calendar
        p.drawRect(QRectF(3, 5, 26, 6));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawRect(QRectF(4 + c * 6.5, 13 + r * 5.5, 4.5, 3.5));
        break;
    case 5:  // warning
        Poligono(p, {{16, 2}, {30, 28}, {2, 28}});
        p.setBrush(QColor(0xc0, 0x39, 0x2b));
        p.drawRect(QRectF(14.5, 10, 3, 10));
        p.drawRect(QRectF(14.5, 22, 3, 3));
        break;
    case 6:  // document
        Poligono(p, {{7, 2}, {20, 2}, {26, 8}, {26, 30}, {7, 30}});
        p.setBrush(QColor(0x8e, 0x44, 0xad));
        for (int r = 0; r < 4; ++r)
            p.drawRect(QRectF(10, 11 + r * 4.5, 13, 2));
        break;
    default:  // money
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setBrush(QColor(0x16, 0xa0, 0x85));
        p.drawRect(QRectF(14.5, 7, 3, 18));
        p.drawRect(QRectF(10, 10, 12, 3));
        p.drawRect(QRectF(10, 19, 12, 3));
        break;
    }
}

QColor ColoreArea(int tipo)
{
    switch (tipo) {
    case 2: return QColor(0x29, 0x80, 0xb9);
    case 3: return QColor(0x27, 0xae, 0x60);
    case 4: return QColor(0xe6, 0x7e, 0x22);
    case 5: return QColor(0xc0, 0x39, 0x2b);
    case 6: return QColor(0x8e, 0x44, 0xad);
    default: return QColor(0x16, 0xa0, 0x85);
    }
}

// Writes the dashboard's package for one scale: a coloured block and an icon for each type, three
// body pieces, and the refresh, tile and settings images. It stops with false at the first entry
// that fails. The folder must already exist, which Pacchetti sees to.
bool PacchettoTile(const QString &file, int scala)
{
    const QString s = QString::number(scala);
    QuaZip zip(file);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    auto scrivi = [&](const QString &nome, const QImage &img) {
        return ScriviVoce(zip, nome + QLatin1Char('.') + s + QStringLiteral(".png"), Png(img));
    };
    // Type 8 has no case of its own in IconaArea and ColoreArea, so it takes their default, the
    // money icon on green. Type 7 is not written.
    for (int tipo : {2, 3, 4, 5, 6, 8}) {
        // Pads the type to two digits, so type 2 at scale 125 gives "Left02.125.png" and
        // "Icon02.125.png".
        const QString due = QStringLiteral("%1").arg(tipo, 2, 10, QLatin1Char('0'));
        QImage blocco = Tela(50, AltezzaTile, scala);
        {
            std::unique_ptr<QPainter> p(Pittore(blocco, scala));
            p->setBrush(ColoreArea(tipo));
            // The rectangle is 54 wide on a canvas of 50, so its right corners, with a radius of
            // 4, fall outside. The block is rounded on the left and straight on the right, where
            // the body joins it.
            p->drawRoundedRect(QRectF(0, 0, 54, AltezzaTile), 4, 4);
        }
        QImage icona = Tela(32, 32, scala);
        {
            std::unique_ptr<QPainter> p(Pittore(icona, scala));
            IconaArea(*p, tipo);
        }
        if (!scrivi(QStringLiteral("Left") + due, blocco) || !scrivi(QStringLiteral("Icon") + due, icona))
            return false;
    }
    // Builds a body piece from a rectangle that may overrun its canvas, which cuts off the corners
    // that must not be round. TileLeft spans -6 to 76 on a canvas of 70 and TileMiddle -6 to 14 on
    // 8, so both have straight sides. TileRight spans -8 to 5 on 6, so its right corners show.
    auto corpo = [&](int larghezza, double x0, double larghezzaCorpo, bool targa) {
        QImage img = Tela(larghezza, AltezzaTile, scala);
        std::unique_ptr<QPainter> p(Pittore(img, scala));
        p->setBrush(BordoTile);
        p->drawRoundedRect(QRectF(x0, 0, larghezzaCorpo, AltezzaTile), 4, 4);
        p->setBrush(CorpoTile);
        // The light body is drawn over the border colour one unit lower and two units shorter,
        // which leaves a thin border line along the top and the bottom.
        p->drawRoundedRect(QRectF(x0, 1, larghezzaCorpo, AltezzaTile - 2), 3, 3);
        if (targa) {
            p->setBrush(TargaTile);
            p->drawRoundedRect(QRectF(2, 65, 63, 18), 3, 3);
        }
        return img;
    };
    if (!scrivi(QStringLiteral("TileLeft"), corpo(70, -6, 82, true)) ||
        !scrivi(QStringLiteral("TileMiddle"), corpo(8, -6, 20, false)) ||
        !scrivi(QStringLiteral("TileRight"), corpo(6, -8, 13, false)))
        return false;
    if (!scrivi(QStringLiteral("Refresh"), Disegna(Refresh, 16 * scala / 100, Qt::white)))
        return false;
    QImage barra = Tela(31, 31, scala);
    {
        std::unique_ptr<QPainter> p(Pittore(barra, scala));
        p->setBrush(QColor(0xff, 0xcc, 0x00));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                p->drawRoundedRect(QRectF(3 + c * 13, 3 + r * 13, 11, 11), 2, 2);
    }
    QImage ingranaggio = Tela(20, 20, scala);
    {
        std::unique_ptr<QPainter> p(Pittore(ingranaggio, scala));
        p->setBrush(QColor(0xff, 0xcc, 0x00));
        // With the origin at the centre, each tooth is the same rectangle and the painter turns 45
        // degrees after it. Eight turns make a full circle. The teeth reach in to a distance of 4
        // from the centre, under the disc of radius 6, so no gap shows.
        p->translate(10, 10);
        for (int i = 0; i < 8; ++i) {
            p->drawRect(QRectF(-1.5, -9, 3, 5));
            p->rotate(45);
        }
        p->drawEllipse(QRectF(-6, -6, 12, 12));
        p->setBrush(QColor(0x00, 0x36, 0x3a));
        p->drawEllipse(QRectF(-2.5, -2.5, 5, 5));
    }
    if (!scrivi(QStringLiteral("IconTile"), barra) || !scrivi(QStringLiteral("ConfigTile"), ingranaggio))
        return false;
    // Closing writes the archive's directory, without which the package can't be read, so the
    // error is checked afterwards.
    zip.close();
    return zip.getZipError() == 0;
}

// Writes the Buttons, Loghi, Navigator and Tile packages for the five scales. It returns 0 on
// success and 1 at the first failure, which leaves the packages already written in place.
int Pacchetti(const QString &cartella)
{
    // Creating the style folder also creates its parent, where the Tile packages go, so one mkpath
    // is enough for both.
    const QString stile = cartella + QStringLiteral("/Default");
    if (!QDir().mkpath(stile))
        return 1;
    for (int scala : {100, 125, 150, 175, 200}) {
        // Base 16 gives 16, 20, 24, 28 and 32 pixels at the five scales, and 24 for the bars gives
        // 24, 30, 36, 42 and 48. All are whole numbers; another base or scale could be rounded
        // down by the integer division.
        const int lato = 16 * scala / 100;
        const QString s = QString::number(scala);
        QuaZip pulsanti(stile + QStringLiteral("/Buttons_") + s + QStringLiteral(".xres"));
        if (!pulsanti.open(QuaZip::mdCreate))
            return 1;
        for (const Immagine &i : Pulsanti)
            if (!ScriviVoce(pulsanti, QString::fromLatin1(i.nome) + QLatin1Char('.') + s + QStringLiteral(".png"),
                            Png(Disegna(i.disegno, lato, Attivo))))
                return 1;
        // The main window's bar takes larger images, enabled and disabled.
        const int latoBarra = 24 * scala / 100;
        for (const Immagine &i : BarraPrincipale) {
            const QString base = QString::fromLatin1(i.nome) + QLatin1Char('.') + s;
            if (!ScriviVoce(pulsanti, base + QStringLiteral(".E.png"), Png(Disegna(i.disegno, latoBarra, Attivo))) ||
                !ScriviVoce(pulsanti, base + QStringLiteral(".D.png"), Png(Disegna(i.disegno, latoBarra, Disattivo))))
                return 1;
        }
        for (const ImmagineAnteprima &i : BarraAnteprima) {
            const QString base = QString::fromLatin1(i.nome) + QLatin1Char('.') + s;
            if (!ScriviVoce(pulsanti, base + QStringLiteral(".E.png"), Png(Disegna(i.disegno, latoBarra, Attivo))) ||
                !ScriviVoce(pulsanti, base + QStringLiteral(".D.png"), Png(Disegna(i.disegno, latoBarra, Disattivo))))
                return 1;
        }
        pulsanti.close();
        QuaZip loghi(stile + QStringLiteral("/Loghi_") + s + QStringLiteral(".xres"));
        if (!loghi.open(QuaZip::mdCreate))
            return 1;
        {
            const int alto = 24 * scala / 100;
            // Three times as wide as high, to match the mark's 48 by 16 grid, so the single factor
            // alto / 16 fits both directions.
            QImage logo(alto * 3, alto, QImage::Format_ARGB32);
            logo.fill(Qt::transparent);
            QPainter p(&logo);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(alto / 16.0, alto / 16.0);
            p.setPen(Qt::NoPen);
            p.setBrush(Attivo);
            Marchio(p);
            // The painter is ended explicitly because the image is encoded in this same block,
            // while the painter would still be active on it.
            p.end();
            if (!ScriviVoce(loghi, QStringLiteral("KP7.") + s + QStringLiteral(".png"), Png(logo)))
                return 1;
            // The program's icon on the windows' title bars: the mark in white on a rounded square.
            const int lato = 64 * scala / 100;
            // Inside this block lato is the icon's side, based on 64 pixels, and hides the outer
            // one based on 16. The navigator's images, after the block, use the outer value again.
            QImage icona(lato, lato, QImage::Format_ARGB32);
            icona.fill(Qt::transparent);
            QPainter q(&icona);
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(Qt::NoPen);
            q.setBrush(Attivo);
            q.drawRoundedRect(QRectF(0, 0, lato, lato), lato / 6.0, lato / 6.0);
            // The mark is 42 units wide and 16 high: centred with a margin.
            const double unita = lato * 0.8 / 42.0;
            // The mark takes 80 % of the width. For a side of 64, unita is 51.2 / 42, about 1.22,
            // so the mark is 51.2 by 19.5 pixels and starts at about (6.4, 22.2). The shift comes
            // before the scale because it is in pixels.
            q.translate((lato - 42 * unita) / 2, (lato - 16 * unita) / 2);
            q.scale(unita, unita);
            q.setBrush(Qt::white);
            Marchio(q);
            q.end();
            if (!ScriviVoce(loghi, QStringLiteral("Icona.") + s + QStringLiteral(".png"), Png(icona)))
                return 1;
        }
        loghi.close();
        QuaZip nav(stile + QStringLiteral("/Navigator_") + s + QStringLiteral(".xres"));
        if (!nav.open(QuaZip::mdCreate))
            return 1;
        for (const Immagine &i : Navigatore) {
            const QString base = QString::fromLatin1(i.nome) + QLatin1Char('.') + s;
            if (!ScriviVoce(nav, base + QStringLiteral(".E.png"), Png(Disegna(i.disegno, lato, Attivo))) ||
                !ScriviVoce(nav, base + QStringLiteral(".D.png"), Png(Disegna(i.disegno, lato, Disattivo))))
                return 1;
        }
        nav.close();
        if (pulsanti.getZipError() != 0 || nav.getZipError() != 0)
            return 1;
        // The tile package is the same for every style: it lives beside the style folders.
        if (!PacchettoTile(cartella + QStringLiteral("/Tile_") + s + QStringLiteral(".xres"), scala))
            return 1;
    }
    return 0;
}

// Writes each glyph as a strip of 32 by 16 pixels, with the enabled drawing on the left and the
// disabled one on the right, once for each of the two sets. The drawings go through Disegno, a
// std::function, so that plain functions and the lambdas around ConBarra fit in the same table.
int Glifi(const QString &cartella)
{
    if (!QDir().mkpath(cartella))
        return 1;
    const std::pair<const char *, Disegno> glifi[] = {
        {"FIRST", Primo},
        {"PRIOR", Precedente},
        {"NEXT", Successivo},
        {"LAST", Ultimo},
        {"INSERT", Nuovo},
        {"DELETE", Elimina},
        {"EDIT", Modifica},
        {"POST", Salva},
        {"CANCEL", Annulla},
        {"REFRESH", Refresh},
        {"APPLYUPDATES", [](QPainter &p) { ConBarra(p, Salva); }},
        {"CANCELUPDATES", [](QPainter &p) { ConBarra(p, Annulla); }},
    };
    // "KKDBN_" the program's own set, "KDBN_" the plainer one the navigator falls back to.
    const std::pair<const char *, QColor> serie[] = {{"KKDBN_", Attivo}, {"KDBN_", QColor(0x20, 0x20, 0x20)}};
    // The two prefixes differ in the enabled colour alone; their disabled halves are identical.
    // With twelve glyphs this makes 24 files.
    for (const auto &[prefisso, colore] : serie)
        for (const auto &[nome, disegno] : glifi) {
            QImage striscia(32, 16, QImage::Format_ARGB32);
            striscia.fill(Qt::transparent);
            QPainter p(&striscia);
            p.drawImage(0, 0, Disegna(disegno, 16, colore));
            p.drawImage(16, 0, Disegna(disegno, 16, Disattivo));
            p.end();
            if (!striscia.save(cartella + QLatin1Char('/') + QString::fromLatin1(prefisso) + QString::fromLatin1(nome) +
                               QStringLiteral(".png")))
                return 1;
        }
    return 0;
}

// --- The navigation panel's package and the trees' icons.

// One colour per menu area (1 favourites ... 8).
const QColor ColoriArea[8] = {QColor(0xe0, 0xa8, 0x00), QColor(0x1f, 0x5f, 0xa8), QColor(0x2e, 0x8b, 0x57),
                              QColor(0x00, 0x86, 0x8b), QColor(0xd2, 0x69, 0x1e), QColor(0x5a, 0x6e, 0x8c),
                              QColor(0x7b, 0x4f, 0x9d), QColor(0xb2, 0x22, 0x22)};
// Body colour of the first-level entries, those under "Level0/". FasciaScura is the darker one for
// the lower levels, and Ombra is the shadow that Banda puts under both.
const QColor Fascia(0xf2, 0xf4, 0xf7);
const QColor FasciaScura(0xdc, 0xe1, 0xe8);
const QColor Ombra(0xc8, 0xcc, 0xd2);

void StellaArea(QPainter &p)
{
    QPolygonF punti;
    // Ten points 36 degrees apart, on an outer radius of 7.5 and an inner one of 3.2 in turn. The
    // angle starts at -90 degrees, which points up because y grows downwards, so the first point
    // is (8, 1).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3.2 : 7.5;
        const double a = -M_PI / 2 + i * M_PI / 5;
        punti << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
    }
    p.drawPolygon(punti);
}
void Persona(QPainter &p)
{
    p.drawEllipse(QRectF(5, 1.5, 6, 6));
    QPainterPath busto;
    busto.moveTo(2, 15);
    busto.cubicTo(2, 8, 14, 8, 14, 15);
    busto.closeSubpath();
    p.drawPath(busto);
}
// The flap's fold is stroked in fixed white over the filled rectangle, so it stays visible in any
// dark colour the envelope is given.
void Busta(QPainter &p)
{
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
    p.save();
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF(QList<QPointF>{{2, 4}, {8, 9}, {14, 4}}));
    p.restore();
}
void Grafico(QPainter &p)
{
    p.drawRect(QRectF(2, 9, 3, 5));
    p.drawRect(QRectF(6.5, 5, 3, 9));
    p.drawRect(QRectF(11, 2, 3, 12));
}
void Ingranaggio(QPainter &p)
{
    for (int i = 0; i < 8; ++i) {
        // The painter is saved and restored around each tooth, so every rotation starts from the
        // plain grid; i * 45 is the whole angle, not a step added to the previous one.
        p.save();
        p.translate(8, 8);
        p.rotate(i * 45);
        p.drawRect(QRectF(-1.3, -7.5, 2.6, 3));
        p.restore();
    }
    // Two ellipses in one path: with QPainterPath's default odd-even fill the inner one becomes a
    // transparent hole. Chiave makes the ring of its head in the same way.
    QPainterPath anello;
    anello.addEllipse(QRectF(3, 3, 10, 10));
    anello.addEllipse(QRectF(6, 6, 4, 4));
    p.drawPath(anello);
}
void Scatola(QPainter &p)
{
    Poligono(p, {{8, 1.5}, {14.5, 4.5}, {8, 7.5}, {1.5, 4.5}});
    Poligono(p, {{1.5, 5.5}, {7.5, 8.5}, {7.5, 15}, {1.5, 12}});
    Poligono(p, {{14.5, 5.5}, {8.5, 8.5}, {8.5, 15}, {14.5, 12}});
}
void Documento(QPainter &p)
{
    Poligono(p, {{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}});
    p.save();
    p.setBrush(Qt::white);
    for (int r = 0; r < 3; ++r)
        p.drawRect(QRectF(5, 6 + r * 2.6, 6, 1.2));
    p.restore();
}
void Cartella(QPainter &p)
{
    Poligono(p, {{1.5, 3}, {6, 3}, {7.5, 4.5}, {14.5, 4.5}, {14.5, 13.5}, {1.5, 13.5}});
}
void CartellaAperta(QPainter &p)
{
    Poligono(p, {{1.5, 3}, {6, 3}, {7.5, 4.5}, {13, 4.5}, {13, 6.5}, {4, 6.5}, {1.5, 13.5}});
    Poligono(p, {{4.5, 7.5}, {15, 7.5}, {12.5, 13.5}, {1.8, 13.5}});
}
void Scheda(QPainter &p)
{
    p.drawRect(QRectF(1.5, 3, 13, 10));
    p.save();
    // The details are painted in white, not cut out, so they stay white on any background. The
    // restore gives the caller its colour back.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3.5, 5, 3.5, 3.5));
    p.drawRect(QRectF(8.5, 5.5, 4.5, 1.2));
    p.drawRect(QRectF(8.5, 8, 4.5, 1.2));
    p.drawRect(QRectF(3.5, 10, 9.5, 1.2));
    p.restore();
}
void Chiave(QPainter &p)
{
    QPainterPath testa;
    testa.addEllipse(QRectF(1.5, 1.5, 6.5, 6.5));
    testa.addEllipse(QRectF(3.5, 3.5, 2.5, 2.5));
    p.drawPath(testa);
    Poligono(p, {{6.5, 5.5}, {8, 4}, {14.5, 10.5}, {13, 12}});
    p.drawRect(QRectF(10, 10, 2, 4));
}
void PuntoTipo(QPainter &p) { p.drawEllipse(QRectF(4.5, 4.5, 7, 7)); }
void TreLinee(QPainter &p)
{
    for (int r = 0; r < 3; ++r)
        p.drawRoundedRect(QRectF(2, 3 + r * 4.2, 12, 2.2), 1, 1);
}

// The command types' pictures, in the models' order: other, M, G, R, A, S.
const std::pair<Disegno, QColor> Comandi[6] = {
    {PuntoTipo, QColor(0x70, 0x70, 0x70)},  {Scheda, QColor(0x1f, 0x5f, 0xa8)}, {Ingranaggio, QColor(0x2e, 0x8b, 0x57)},
    {Documento, QColor(0x7b, 0x4f, 0x9d)}, {Grafico, QColor(0xd2, 0x69, 0x1e)}, {Chiave, QColor(0x5a, 0x6e, 0x8c)},
};
// The areas' pictures, 1 to 8.
const Disegno IconeArea[8] = {StellaArea, Persona, Busta, Scatola, Documento, Ingranaggio, Grafico, Calendario};

// Makes a transparent image from sizes in final pixels. Tela takes sizes at 100 % and scales them
// itself, so the two are not interchangeable.
QImage Vuota(int l, int h)
{
    QImage img(l, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// A band of the entry: the light body over a three-pixel shadow, its ends rounded on request.
QImage Banda(int l, int h, double scala, bool arrotondaSinistra, bool arrotondaDestra, const QColor &colore)
{
    QImage img = Vuota(l, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = 5 * scala;
    // An end that must be straight is pushed past the canvas by twice the corner radius, so its
    // rounding is cut off. A middle piece 8 wide at scale 1 has r 5 and is drawn from -10 to 18.
    // Pieces put side by side then join without notches.
    const double sx = arrotondaSinistra ? 0 : -2 * r;
    const double dx = arrotondaDestra ? l : l + 2 * r;
    p.setBrush(Ombra);
    // The shadow is painted first, three pixels lower; the body then covers all of it but the
    // bottom strip. The three pixels are not scaled, so the strip is equally thin at every scale.
    p.drawRoundedRect(QRectF(sx, 3, dx - sx, h - 3), r, r);
    QLinearGradient g(0, 0, 0, h - 3);
    g.setColorAt(0, colore.lighter(104));
    g.setColorAt(1, colore.darker(104));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(sx, 0, dx - sx, h - 3), r, r);
    return img;
}

// Adds the scale and the extension to the entry's name: "Level0/Left01" at 125 becomes
// "Level0/Left01.125.png".
bool ScriviMenu(QuaZip &zip, const QString &nome, const QString &scala, const QImage &img)
{
    return ScriviVoce(zip, nome + QLatin1Char('.') + scala + QStringLiteral(".png"), Png(img));
}

// Writes the navigation panel's package for each scale. An entry is assembled from a left, a
// middle and a right piece: the first level has a left piece and an icon for each of the eight
// areas, while the middle and right pieces are common to all.
int PacchettoMenu(const QString &cartella)
{
    if (!QDir().mkpath(cartella))
        return 1;
    for (int percentuale : {100, 125, 150, 175, 200}) {
        const double f = percentuale / 100.0;
        const QString s = QString::number(percentuale);
        QuaZip zip(cartella + QStringLiteral("/MainMenu_") + s + QStringLiteral(".xres"));
        if (!zip.open(QuaZip::mdCreate))
            return 1;
        // Once a write fails, the && in the lines below skips the remaining ones, but the package
        // is still closed before the function returns 1.
        bool ok = true;
        // These sizes are rounded to the nearest pixel, while Tela rounds down: 30 at 125 % is
        // 37.5 and becomes 38. Left, middle and right pieces of a level share the same height
        // variable, so they always match.
        const int h0 = qRound(40 * f), h1 = qRound(30 * f);
        const int sinistra0 = qRound(44 * f), sinistra1 = qRound(30 * f);
        const int mezzo = qRound(8 * f), destra = qRound(12 * f);
        for (int area = 1; area <= 8; ++area) {
            const QColor colore = ColoriArea[area - 1];
            QImage sx = Banda(sinistra0, h0, f, true, false, Fascia);
            {
                QPainter p(&sx);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(colore);
                // The area's coloured strip along the left edge. The rounded rectangle shapes the
                // outer corners, and the plain one after it squares off the right half. The height
                // is h0 - 3 so that the band's shadow stays visible below.
                p.drawRoundedRect(QRectF(0, 0, 8 * f, h0 - 3), 4 * f, 4 * f);
                p.drawRect(QRectF(4 * f, 0, 4 * f, h0 - 3));
            }
            const QString n = QStringLiteral("%1").arg(area, 2, 10, QLatin1Char('0'));
            ok = ok && ScriviMenu(zip, QStringLiteral("Level0/Left") + n, s, sx);
            ok = ok && ScriviMenu(zip, QStringLiteral("Level0/Icon") + n, s,
                                  Disegna(IconeArea[area - 1], qRound(24 * f), colore));
        }
        ok = ok && ScriviMenu(zip, QStringLiteral("Level0/Middle"), s, Banda(mezzo, h0, f, false, false, Fascia));
        ok = ok && ScriviMenu(zip, QStringLiteral("Level0/Right"), s, Banda(destra, h0, f, false, true, Fascia));
        ok = ok && ScriviMenu(zip, QStringLiteral("Left"), s, Banda(sinistra1, h1, f, true, false, FasciaScura));
        ok = ok && ScriviMenu(zip, QStringLiteral("Middle"), s, Banda(mezzo, h1, f, false, false, FasciaScura));
        ok = ok && ScriviMenu(zip, QStringLiteral("Right"), s, Banda(destra, h1, f, false, true, FasciaScura));
        for (int i = 0; i < 6; ++i) {
            // The folder takes the first place instead of Comandi[0], the picture for other types,
            // which this package doesn't contain. Names count from 1: Icon01 is the folder, Icon02
            // is Comandi[1] and Icon06 is Comandi[5].
            const Disegno d = i == 0 ? Disegno(Cartella) : Comandi[i].first;
            const QColor c = i == 0 ? QColor(0xd8, 0xa0, 0x20) : Comandi[i].second;
            ok = ok && ScriviMenu(zip, QStringLiteral("Icon%1").arg(i + 1, 2, 10, QLatin1Char('0')), s,
                                  Disegna(d, qRound(16 * f), c));
        }
        ok = ok && ScriviMenu(zip, QStringLiteral("IconMenu"), s, Disegna(TreLinee, qRound(28 * f), QColor(255, 204, 0)));
        zip.close();
        if (!ok || zip.getZipError() != 0)
            return 1;
    }
    return 0;
}

// The eight images of the menu trees, 16 x 18: folder, open folder, M, G, R, A, S, another type.
int IconeMenu(const QString &cartella)
{
    if (!QDir().mkpath(cartella))
        return 1;
    const std::pair<Disegno, QColor> icone[8] = {
        {Cartella, QColor(0xd8, 0xa0, 0x20)}, {CartellaAperta, QColor(0xd8, 0xa0, 0x20)},
        Comandi[1], Comandi[2], Comandi[3], Comandi[4], Comandi[5], Comandi[0],
    };
    // The file number is the position in the table, so the order of the rows is part of the
    // result: swapping two rows swaps the trees' icons.
    for (int i = 0; i < 8; ++i) {
        QImage img = Vuota(16, 18);
        QPainter p(&img);
        // The drawing is 16 pixels high on an image of 18, so starting at y 1 leaves one empty row
        // above and one below.
        p.drawImage(0, 1, Disegna(icone[i].first, 16, icone[i].second));
        p.end();
        if (!img.save(cartella + QStringLiteral("/Menu%1.png").arg(i, 2, 10, QLatin1Char('0'))))
            return 1;
    }
    return 0;
}
// Black shapes on a white rim, readable on light and dark backgrounds alike.
int Cursori(const QString &cartella)
{
    if (!QDir().mkpath(cartella))
        return 1;
    const QPen bordo(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QImage zoom = Vuota(32, 32);
    {
        QPainter p(&zoom);
        p.setRenderHint(QPainter::Antialiasing);
        // Each black stroke lies over a wider white one: 7 against 4 for the handle and 5 against
        // 2 for the ring, which leaves a rim of 1.5 pixels on each side. The ring comes after the
        // handle, to cover its end.
        p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(27, 27));
        p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(18, 18), QPointF(27, 27));
        p.setPen(QPen(Qt::white, 5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.setPen(QPen(Qt::black, 2));
        // A partly transparent white, so that what lies under the lens still shows through it.
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QPointF(12, 12), 8, 8);
        p.drawLine(QPointF(8.5, 12), QPointF(15.5, 12));
        p.drawLine(QPointF(12, 8.5), QPointF(12, 15.5));
    }
    QImage ditino = Vuota(32, 32);
    {
        QPainter p(&ditino);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath mano;
        // The finger is 5 wide from x 9.5, so its tip is at (12, 1), the hot spot given above.
        // Moving it would make the cursor point beside the place it clicks.
        mano.addRoundedRect(QRectF(9.5, 1, 5, 16), 2.5, 2.5);            // the index finger
        mano.addRoundedRect(QRectF(14.5, 8, 4.5, 10), 2.2, 2.2);         // the folded fingers
        mano.addRoundedRect(QRectF(19, 9.5, 4.5, 9), 2.2, 2.2);
        mano.addRoundedRect(QRectF(5, 12, 4.5, 8), 2.2, 2.2);            // the thumb
        mano.addRoundedRect(QRectF(6.5, 14, 17, 13), 4, 4);              // the palm
        // Merges the overlapping rectangles into one outline. Without this the overlaps would
        // count as holes under the odd-even fill, and the edges inside the hand would be stroked
        // too.
        mano = mano.simplified();
        // The white pen of 4 goes under the black one of 1.5, so a white rim of 1.25 pixels
        // remains outside the black line.
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        p.drawPath(mano);
        p.setPen(bordo);
        p.drawPath(mano);
    }
    return zoom.save(cartella + QStringLiteral("/KCR_ZOOM.png")) &&
                   ditino.save(cartella + QStringLiteral("/KCR_DITINO.png"))
               ? 0
               : 1;
}

// Writes the loose 24 by 24 pictures, one for each row of BarraAnteprima, under the row's bitmap
// name. They are drawn in a dark grey instead of the blue of the packages.
int BitmapAnteprima(const QString &cartella)
{
    if (!QDir().mkpath(cartella))
        return 1;
    const QColor colore(0x20, 0x20, 0x20);
    for (const ImmagineAnteprima &i : BarraAnteprima)
        if (!Disegna(i.disegno, 24, colore).save(cartella + QStringLiteral("/%1.png").arg(QLatin1String(i.bitmap))))
            return 1;
    // The export button is the one with a separate disabled picture here; its name is not in the
    // table, so it is written apart.
    return Disegna(Esporta, 24, Disattivo).save(cartella + QStringLiteral("/XRPT_EXPORT_DISABLED.png")) ? 0 : 1;
}

// A grey square outline with a plus or a minus, transparent around it; drawn pixel by pixel so the
// 9 x 9 picture stays sharp.
int BottoniGantt(const QString &cartella)
{
    if (!QDir().mkpath(cartella))
        return 1;
    const QRgb grigio = qRgb(127, 127, 127);
    for (bool espandi : {true, false}) {
        QImage img(9, 9, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        // Draws the four sides in one pass, on rows and columns 0 and 8; the corners are simply
        // set twice.
        for (int i = 0; i < 9; ++i) {
            img.setPixel(i, 0, grigio);
            img.setPixel(i, 8, grigio);
            img.setPixel(0, i, grigio);
            img.setPixel(8, i, grigio);
        }
        // Pixels 2 to 6 through the centre at 4 leave one empty pixel between the sign and the
        // frame. The horizontal bar is common to both buttons, and the vertical one turns the
        // minus into the plus of the expand button.
        for (int i = 2; i <= 6; ++i) {
            img.setPixel(i, 4, grigio);
            if (espandi)
                img.setPixel(4, i, grigio);
        }
        const QString nome = espandi ? QStringLiteral("GANTT_EXPAND_BUTTON") : QStringLiteral("GANTT_COLLAPSE_BUTTON");
        if (!img.save(cartella + QLatin1Char('/') + nome + QStringLiteral(".png")))
            return 1;
    }
    return 0;
}
}  // namespace

// Runs the one mode named by the first argument on the folder given by the second. No
// QGuiApplication is created, so the drawings must keep to shapes on QImage: text and QPixmap
// would need one.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: genera_immagini pacchetti|glifi|menu|iconemenu|cursori|anteprima|gantt <cartella>\n");
        return 2;
    }
    // The arguments arrive in the system's encoding, so they are converted with fromLocal8Bit; a
    // folder name with accented letters would be misread as Latin-1 on a UTF-8 system.
    const QString modo = QString::fromLocal8Bit(argv[1]);
    const QString cartella = QString::fromLocal8Bit(argv[2]);
    const int esito = modo == QLatin1String("pacchetti") ? Pacchetti(cartella)
                      : modo == QLatin1String("glifi")   ? Glifi(cartella)
                      : modo == QLatin1String("menu")    ? PacchettoMenu(cartella)
                      : modo == QLatin1String("iconemenu") ? IconeMenu(cartella)
                      : modo == QLatin1String("cursori") ? Cursori(cartella)
                      : modo == QLatin1String("anteprima") ? BitmapAnteprima(cartella)
                      : modo == QLatin1String("gantt") ? BottoniGantt(cartella)
                                                         : 2;
    if (esito != 0)
        std::fprintf(stderr, "genera_immagini: impossibile scrivere in %s\n", argv[2]);
    return esito;
}
