#pragma once
// The exception family of the client. Messages are Italian and shown to the user as they stand.

#include <QString>
#include <QByteArray>
#include <exception>

class EXError : public std::exception {
public:
    explicit EXError(QString messaggio) : FMessage(std::move(messaggio)), FUtf8(FMessage.toUtf8()) {}
    const QString &Message() const noexcept { return FMessage; }
    void SetMessage(const QString &m) { FMessage = m; FUtf8 = m.toUtf8(); }
    const char *what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// The text of any exception: an EXError's message (what() is its UTF-8), a standard one's what().
inline QString TestoEccezione(const std::exception &e) { return QString::fromUtf8(e.what()); }

// The silent refusal: the application handler swallows it without a message.
class EAbort : public EXError {
public:
    EAbort() : EXError(QStringLiteral("Operation aborted")) {}
    explicit EAbort(QString m) : EXError(std::move(m)) {}
};

class EDatabaseError : public EXError {
public:
    using EXError::EXError;
};

// A text that is not a valid number or date.
class EConvertError : public EXError {
public:
    using EXError::EXError;
};

// Raised instead of letting a division by zero or an overflow produce inf or NaN.
class EMathError : public EXError {
public:
    using EXError::EXError;
};

[[noreturn]] inline void Abort() { throw EAbort(); }
