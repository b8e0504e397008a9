#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of every failure the program reports. The message is what the user sees.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    [[nodiscard]] const QString &Message() const noexcept { return message_; }
    [[nodiscard]] const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A text that is no number.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};
