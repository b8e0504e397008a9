#include "app/Startup.h"

#include "app/QtTranslations.h"
#include "platform/Conversions.h"
#include "ui/ErrorReport.h"
#include "ui/Forms.h"
#include "ui/Style.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/AboutWindow.h"
#include "ui/SettingsWindow.h"

#include <QApplication>
#include <QLocale>

namespace
{

template <class Form> void Destroy(Form *&reference) noexcept
{
    delete reference;
    reference = nullptr;
}

} // namespace

void PrepareApplication()
{
    // The title of the taskbar entry and of every error box. No applicationDisplayName: Qt
    // would append it to each window title on Linux.
    QApplication::setApplicationName(QString::fromLatin1(ApplicationTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.rodaro_soft.Rodaro"));
    SetDecimalSeparator(QLocale::system().decimalPoint().front());
    InstallQtTranslations(QLocale::system());
    QApplication::setFont(ProgramFont());
}

void CreateForms(const QString &tariffFileName)
{
    try {
        CreateForm(Form1, tariffFileName);
        CreateForm(Form2, Form1);
        CreateForm(Form3, Form1);
        CreateForm(Form4, Form1);
    } catch (...) {
        DestroyForms();
        throw;
    }
}

void DestroyForms() noexcept
{
    Destroy(Form4);
    Destroy(Form3);
    Destroy(Form2);
    Destroy(Form1);
}

int RunApplication(const std::function<void()> &createForms)
{
    try {
        createForms();
        Form1->show();
        QApplication::exec();
    } catch (const Exception &error) {
        ShowException(error);
    } catch (...) {
        ShowException(Exception(QString()));
    }
    DestroyForms();
    return 0;
}
