#include "crm/activities/module/immagini_crm.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace
{

constexpr double Pi = 3.14159265358979323846;

const QColor Blu(0x1f, 0x5f, 0xa8);
const QColor BluChiaro(0x6f, 0x9f, 0xd8);
const QColor Oro(0xd8, 0xa0, 0x20);
const QColor Verde(0x2e, 0x8b, 0x57);
const QColor Grigio(0x50, 0x50, 0x50);
const QColor Carta(0xfa, 0xfa, 0xf5);

// A person seen from the front: head and shoulders, centred on x, its top at y, h high.
void Persona(QPainter &p, double x, double y, double h, const QColor &colore)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colore);
    const double r = h * 0.22;
    p.drawEllipse(QPointF(x, y + r), r, r);
    QPainterPath busto;
    const double l = h * 0.42;
    const double alto = y + 2 * r + h * 0.06;
    busto.moveTo(x - l, y + h);
    busto.lineTo(x - l, alto + l * 0.6);
    busto.quadTo(x - l, alto, x, alto);
    busto.quadTo(x + l, alto, x + l, alto + l * 0.6);
    busto.lineTo(x + l, y + h);
    busto.closeSubpath();
    p.drawPath(busto);
}

void Utente(QPainter &p)
{
    Persona(p, 12, 2, 20, Blu);
}

// The user with a gold star: rights over every other user.
void Amministratore(QPainter &p)
{
    Persona(p, 10, 2, 20, Blu);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Oro);
    QPolygonF stella;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 2.6 : 5.5;
        const double a = -Pi / 2 + i * Pi / 5;
        stella << QPointF(18 + r * std::cos(a), 17 + r * std::sin(a));
    }
    p.drawPolygon(stella);
}

void Gruppo(QPainter &p)
{
    Persona(p, 7, 4, 16, BluChiaro);
    Persona(p, 17, 4, 16, BluChiaro);
    Persona(p, 12, 6, 17, Blu);
}

// A person with a briefcase: the sales agent.
void Agente(QPainter &p)
{
    Persona(p, 9, 2, 20, Verde);
    p.setPen(QPen(Grigio, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(15.5, 12, 4, 3), 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8b, 0x5a, 0x2b));
    p.drawRoundedRect(QRectF(13, 14.5, 9, 7), 1.2, 1.2);
}

// A resource of the agenda (a room, a vehicle, a device): a box with a gear-like mark.
void Risorsa(QPainter &p)
{
    p.setPen(QPen(Grigio, 1.2));
    p.setBrush(QColor(0xe8, 0xc8, 0x80));
    p.drawRect(QRectF(3.5, 7.5, 17, 13));
    p.setBrush(QColor(0xd0, 0xa8, 0x60));
    p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(7.5, 3.5), QPointF(20.5, 3.5), QPointF(20.5, 7.5)}));
    p.setPen(QPen(Blu, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 14), 3.2, 3.2);
}

void Allegato(QPainter &p)
{
    QPainterPath graffetta;
    graffetta.moveTo(15, 7);
    graffetta.lineTo(15, 17);
    graffetta.arcTo(QRectF(8, 13, 7, 8), 0, -180);
    graffetta.lineTo(8, 5);
    graffetta.arcTo(QRectF(8, 1.5, 10, 7), 180, -180);
    graffetta.lineTo(18, 18);
    p.setPen(QPen(Grigio, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(graffetta);
}

// A case: a folder.
void Pratica(QPainter &p)
{
    p.setPen(QPen(QColor(0x9a, 0x70, 0x10), 1));
    p.setBrush(Oro);
    p.drawPolygon(QPolygonF({QPointF(2.5, 6.5), QPointF(9, 6.5), QPointF(11, 8.5), QPointF(21.5, 8.5),
                             QPointF(21.5, 19.5), QPointF(2.5, 19.5)}));
    p.setBrush(QColor(0xf0, 0xc0, 0x50));
    p.drawRect(QRectF(2.5, 10.5, 19, 9));
}

// A document: a sheet with its corner turned and lines of text.
void Documento(QPainter &p)
{
    p.setPen(QPen(Grigio, 1));
    p.setBrush(Carta);
    p.drawPolygon(QPolygonF({QPointF(5.5, 2.5), QPointF(14.5, 2.5), QPointF(18.5, 6.5), QPointF(18.5, 21.5),
                             QPointF(5.5, 21.5)}));
    p.drawPolyline(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 6.5), QPointF(18.5, 6.5)}));
    p.setPen(QPen(BluChiaro, 1.2));
    for (double y : {10.0, 13.0, 16.0, 19.0})
        p.drawLine(QPointF(8, y), QPointF(16, y));
}

void Email(QPainter &p)
{
    p.setPen(QPen(Blu, 1.2));
    p.setBrush(Carta);
    p.drawRect(QRectF(2.5, 6.5, 19, 12));
    p.drawPolyline(QPolygonF({QPointF(2.5, 6.5), QPointF(12, 13.5), QPointF(21.5, 6.5)}));
}

// An appointment: a calendar sheet with the day marked.
void Appuntamento(QPainter &p)
{
    p.setPen(QPen(Grigio, 1));
    p.setBrush(Carta);
    p.drawRect(QRectF(3.5, 4.5, 17, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x30, 0x30));
    p.drawRect(QRectF(4, 5, 16, 4));
    p.setBrush(Grigio);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.drawRect(QRectF(5.5 + c * 3.5, 10.5 + r * 3.3, 2, 2));
    p.setBrush(QColor(0xc0, 0x30, 0x30));
    p.drawRect(QRectF(12.5, 13.8, 2, 2));
}

QImage Disegna(void (*disegno)(QPainter &))
{
    QImage img(24, 24, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    disegno(p);
    return img;
}

} // namespace

const QList<QImage> &ImmaginiCRM24()
{
    static const QList<QImage> immagini = {
        Disegna(Utente),  Disegna(Amministratore), Disegna(Gruppo),  Disegna(Agente),
        Disegna(Risorsa), Disegna(Allegato),       Disegna(Pratica), Disegna(Documento),
        Disegna(Email),   Disegna(Appuntamento),
    };
    return immagini;
}
