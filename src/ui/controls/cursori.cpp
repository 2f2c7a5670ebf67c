/*
 * Maps cursor numbers to cursors, with a platform shape standing in for a number nobody
 * registered; registering a number again replaces its cursor.
 */
#include "ui/controls/cursori.h"

#include <QHash>

int CursoreDoppioClic = 0;

namespace {
// Built at the first call, so the table exists whenever another static initialiser asks for it.
QHash<int, QCursor> &Cursori()
{
    static QHash<int, QCursor> cursori;
    return cursori;
}
}  // namespace

void ImpostaCursoreSchermo(int numero, const QCursor &cursore) { Cursori().insert(numero, cursore); }

bool CursoreSchermoRegistrato(int numero) { return Cursori().contains(numero); }

QCursor CursoreSchermo(int numero, Qt::CursorShape ripiego)
{
    const auto it = Cursori().constFind(numero);
    return it != Cursori().constEnd() ? it.value() : QCursor(ripiego);
}

void DimenticaCursoriSchermo() { Cursori().clear(); }

QCursor CursoreGriglieDoppioClic() { return CursoreSchermo(CursoreDoppioClic, Qt::PointingHandCursor); }
