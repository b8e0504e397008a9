/*
 * Answers --help and --version before any display is needed; otherwise builds the Qt application,
 * prepares it and runs the windows.
 */
#include "app/CommandLine.h"
#include "app/Startup.h"

#include <QApplication>
#include <iostream>

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv, std::cout))
        return *answered;
    QApplication application(argc, argv);
    PrepareApplication();
    return RunApplication();
}
