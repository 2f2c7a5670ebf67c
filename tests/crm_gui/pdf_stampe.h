#pragma once
// What a print made to PDF reads back as, and the picture of a page that the docs show.

#include "reports/engine/generatore_report.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QString>

// The PDF's text as pdftotext lays it out, so that labels side by side stay on one line.
inline QString TestoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page drawn on an A4 picture of 827 x 1169 points and saved as file in cartella.
inline bool FotografaPagina(const TPaginaReport &pagina, const QString &cartella, const QString &file)
{
    QImage img(827, 1169, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(827.0 / (210 / 25.4 * 720), 1169.0 / (297 / 25.4 * 720));
    DisegnaPagina(p, pagina);
    p.end();
    QDir().mkpath(cartella);
    return img.save(QDir(cartella).filePath(file));
}
