#pragma once

#include <QString>
#include <stdexcept>

// An operation that failed. The message is what the user reads: a
// message-table entry formatted with its arguments, or a tool's output.
class TError : public std::runtime_error
{
public:
    explicit TError(const QString &message)
        : std::runtime_error(message.toStdString()), fMessage(message)
    {}

    const QString &message() const { return fMessage; }

private:
    QString fMessage;
};
