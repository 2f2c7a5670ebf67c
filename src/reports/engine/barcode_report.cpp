#include "reports/engine/barcode_report.h"

#include <zint.h>

bool DisegnaBarcode(TTipoBarcode tipo, const QString &dati, TBarcodeVettoriale &risultato, QString &errore)
{
    risultato = TBarcodeVettoriale();
    zint_symbol *s = ZBarcode_Create();
    if (!s) {
        errore = QStringLiteral("memoria insufficiente");
        return false;
    }
    s->symbology = tipo == TTipoBarcode::QR ? BARCODE_QRCODE : BARCODE_EANX;
    s->input_mode = UNICODE_MODE;
    const QByteArray utf8 = dati.toUtf8();
    const int esito = ZBarcode_Encode_and_Buffer_Vector(s, reinterpret_cast<const unsigned char *>(utf8.constData()),
                                                        int(utf8.size()), 0);
    if (esito >= ZINT_ERROR || !s->vector) {
        errore = QString::fromUtf8(s->errtxt);
        ZBarcode_Delete(s);
        return false;
    }
    risultato.Dimensione = QSizeF(s->vector->width, s->vector->height);
    for (zint_vector_rect *r = s->vector->rectangles; r; r = r->next)
        if (r->colour != 8)  // white rectangles leave the background as it is
            risultato.Barre.addRect(QRectF(r->x, r->y, r->width, r->height));
    for (zint_vector_hexagon *h = s->vector->hexagons; h; h = h->next)
        risultato.Barre.addEllipse(QPointF(h->x, h->y), h->diameter / 2, h->diameter / 2);
    for (zint_vector_circle *c = s->vector->circles; c; c = c->next)
        if (c->colour == 0)
            risultato.Barre.addEllipse(QPointF(c->x, c->y), c->diameter / 2, c->diameter / 2);
    for (zint_vector_string *t = s->vector->strings; t; t = t->next)
        risultato.Testi << TBarcodeVettoriale::TTesto{QPointF(t->x, t->y), t->width, t->fsize,
                                                       QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length)};
    ZBarcode_Delete(s);
    return true;
}
