#include "app/Startup.h"

#include "app/Forms.h"
#include "app/QtTranslations.h"
#include "platform/Conversions.h"
#include "report/ApplicationName.h"
#include "report/TariffFileTexts.h"
#include "ui/AboutWindow.h"
#include "ui/BillsWindow.h"
#include "ui/ButtonKeys.h"
#include "ui/ErrorReport.h"
#include "ui/MainWindow.h"
#include "ui/MyTariff.h"
#include "ui/ResultsWindow.h"
#include "ui/SettingsWindow.h"
#include "ui/Style.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <memory>

namespace
{

// The program's model and the user's own tariff: made before the windows, released after them.
std::unique_ptr<TariffModel> model;
std::unique_ptr<MyTariff> myTariff;
// The bills window, made when the first bills file is opened; a child of the main window.
QPointer<BillsWindow> billsWindow;

template <class Form> void Destroy(Form *&reference) noexcept
{
    delete reference;
    reference = nullptr;
}

// What each window asks of the others, and the model's one notification.
void ConnectForms()
{
    QObject::connect(Form1, &TForm1::Calculated, Form2, &TForm2::ShowResults);
    QObject::connect(Form1, &TForm1::AboutRequested, Form3, &TForm3::ShowModal);
    QObject::connect(Form1, &TForm1::SettingsRequested, Form4, &TForm4::ShowModal);
    model->SetRatesChangedCallback([settings = Form4] { settings->ShowRates(); });
    Form2->SetMyTariff(*myTariff);
    QObject::connect(Form1, &TForm1::BillsRequested, Form1, [](const QString &path) {
        Guarded([&] {
            if (!billsWindow)
                billsWindow = new BillsWindow(*model, *myTariff, Form1);
            billsWindow->Open(path);
        });
    });
}

} // namespace

void PrepareApplication()
{
    // Beyond a file size limit (ulimit -f) a write fails with EFBIG, which a save or an export
    // reports, instead of the signal ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    // The title of the taskbar entry and of every error box. No applicationDisplayName: Qt
    // would append it to each window title on Linux.
    QApplication::setApplicationName(QString::fromLatin1(ApplicationName));
    QGuiApplication::setDesktopFileName(QStringLiteral("cz.rodaro_soft.Rodaro"));
    SetDecimalSeparator(QLocale::system().decimalPoint().front());
    InstallQtTranslations(QLocale::system());
    QApplication::setFont(ProgramFont());
    EnterPressesFocusedButton(qApp);
}

void CreateForms(const QString &tariffFileName)
{
    try {
        // The tariff file is opened and the rates are in force before any window shows them.
        model = std::make_unique<TariffModel>(tariffFileName);
        model->SetDefaultRates();
        myTariff = std::make_unique<MyTariff>();
        CreateForm(Form1, *model);
        CreateForm(Form2, Form1);
        CreateForm(Form3, Form1);
        CreateForm(Form4, *model, Form1);
        ConnectForms();
        // Told over the main window once it shows; the program goes on without the setting.
        if (!myTariff->ReadProblem().isEmpty())
            QTimer::singleShot(0, Form1, [] { ShowWarning(Form1, myTariff->ReadProblem()); });
        // The program goes on with the built-in rates; the user hears once why.
        if (const auto &problem = model->StartProblem())
            ShowException(Exception(TariffFileStartText(*problem)));
    } catch (...) {
        DestroyForms();
        throw;
    }
}

void DestroyForms() noexcept
{
    if (model)
        model->SetRatesChangedCallback({});
    Destroy(Form4);
    Destroy(Form3);
    Destroy(Form2);
    Destroy(Form1);
    myTariff.reset();
    model.reset();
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
