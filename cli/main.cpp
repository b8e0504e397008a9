// sazbomer-cli: the calculation of the windows from the command line (cli/Run.h).

#include "cli/Run.h"
#include "platform/Conversions.h"
#include "report/ApplicationName.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <iostream>

int main(int argc, char *argv[])
{
    std::ios::sync_with_stdio(false);
    // Output or a file past a size limit (ulimit -f) is a failed write that is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    // The C library's messages (the reason a file cannot be read) in the user's language.
    std::setlocale(LC_ALL, "");
    // The user's tariff file lives in the folder named after the application, as for the windows.
    QCoreApplication::setApplicationName(QString::fromLatin1(ApplicationName));
    SetDecimalSeparator(QLocale::system().decimalPoint().front());

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto err = [](const QString &text) {
        const QByteArray utf8 = text.toUtf8();
        std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stderr);
    };
    return RunCli(arguments, {std::cin, StreamSink(stdout), err});
}
