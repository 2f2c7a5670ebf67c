#pragma once
// The outcome of a rule run as the rules' tests compare it: "" passed, "E:" + the message for an
// error, "S" for a silent stop (after the rule's own message).

#include "base/errori.h"

#include <QString>
#include <functional>

inline QString EsitoRegola(const std::function<void()> &f)
{
    try {
        f();
        return QString();
    } catch (const EAbort &) {
        return QStringLiteral("S");
    } catch (const EXError &e) {
        return QStringLiteral("E:") + e.Message();
    }
}
