#pragma once

#include <QStringList>
#include <exception>
#include <functional>

// An application exception handler that keeps the texts of what reaches it, for the test to read.
inline std::function<void(std::exception_ptr)> RaccogliEccezioni(QStringList &testi)
{
    return [&testi](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception &x) {
            testi << QString::fromUtf8(x.what());
        } catch (...) {
            testi << QStringLiteral("?");
        }
    };
}
