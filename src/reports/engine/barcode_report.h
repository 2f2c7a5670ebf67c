#pragma once
// Barcodes as vector shapes (libzint's vector output), in libzint's own units.

#include "reports/engine/modello_report.h"

#include <QPainterPath>

struct TBarcodeVettoriale {
    QSizeF Dimensione;
    QPainterPath Barre;
    struct TTesto {
        QPointF Centro;  // the text's base line, horizontally centred
        double Larghezza = 0, Altezza = 0;
        QString Testo;
    };
    QList<TTesto> Testi;
};

// False with libzint's reason when the data cannot be encoded.
bool DisegnaBarcode(TTipoBarcode tipo, const QString &dati, TBarcodeVettoriale &risultato, QString &errore);
