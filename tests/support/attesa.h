#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

// Processes the main thread's events until the condition holds (a background run's completion is
// delivered there), for at most 20 seconds; answers the condition.
inline bool Attendi(const std::function<bool()> &condizione)
{
    QElapsedTimer t;
    t.start();
    while (!condizione() && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condizione();
}
