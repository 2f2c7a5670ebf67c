#pragma once
// Qt texts in the tests' failure messages, and written to a stream as they are.

#include "stampa_qt.h"

#include <QString>
#include <ostream>

inline std::ostream &operator<<(std::ostream &os, const QString &s) { return os << s.toStdString(); }
