/*
 * Translates between keys, command numbers and shortcut names through the table TastiStandard.
 * Keys are found by scanning it, names by indexing it. Each call reads the table afresh, so a
 * changed binding counts from the next lookup.
 */
#include "ui/controls/tasti_funzione.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {
constexpr Qt::KeyboardModifiers ModificatoriConsiderati = Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
}

// The order must follow TComandoTasto: Ctrl+F9 at index 8 is command 9, ctRicercaAlternativa. An
// entry inserted in the middle would shift every later command.
std::array<TTastoStandard, NumeroTastiStandard> TastiStandard = {{
    {Qt::Key_F2, Qt::NoModifier},
    {Qt::Key_F3, Qt::NoModifier},
    {Qt::Key_F4, Qt::NoModifier},
    {Qt::Key_F5, Qt::NoModifier},
    {Qt::Key_F6, Qt::NoModifier},
    {Qt::Key_F7, Qt::NoModifier},
    {Qt::Key_F8, Qt::NoModifier},
    {Qt::Key_F9, Qt::NoModifier},
    {Qt::Key_F9, Qt::ControlModifier},
    {Qt::Key_F10, Qt::NoModifier},
    {Qt::Key_F11, Qt::NoModifier},
    {Qt::Key_F12, Qt::NoModifier},
    {Qt::Key_F11, Qt::ControlModifier},
    {Qt::Key_F12, Qt::ControlModifier},
}};

int ComandoDaTasto(int tasto, Qt::KeyboardModifiers modificatori)
{
    // An entry with key 0 is an unbound command; leaving here keeps key 0 from matching it.
    if (tasto == 0)
        return ctNessuno;
    modificatori &= ModificatoriConsiderati;
    for (int i = 0; i < NumeroTastiStandard; ++i) {
        const TTastoStandard &t = TastiStandard[i];
        if (t.Tasto == tasto && (t.Modificatori & ModificatoriConsiderati) == modificatori)
            return i + 1;
    }
    return ctNessuno;
}

int ComandoDaTasto(const QKeyEvent *evento)
{
    return evento ? ComandoDaTasto(evento->key(), evento->modifiers()) : ctNessuno;
}

QString NomeTastoComando(int comando)
{
    if (comando < 1 || comando > NumeroTastiStandard)
        return QString();
    const TTastoStandard &t = TastiStandard[comando - 1];
    if (t.Tasto == 0)
        return QString();
    return QKeySequence(QKeyCombination(t.Modificatori & ModificatoriConsiderati, Qt::Key(t.Tasto)))
        .toString(QKeySequence::PortableText);
}

QString EspandiTastiHint(const QString &testo)
{
    QString r = testo;
    // With the table above, i = 2 replaces "%SF3%" by the name of command 13, "Ctrl+F11". An
    // unbound command leaves nothing in its place.
    for (int i = 0; i < 4; ++i)
        r.replace(QStringLiteral("%SF%1%").arg(i + 1), NomeTastoComando(ctSF1 + i));
    return r;
}
