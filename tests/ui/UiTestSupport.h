#pragma once

#include "tests/common/SeparatorScope.h"

// Support for the widget tests: an offscreen application set up like the program's, the four
// windows created as start-up creates them, and helpers that deal with modal windows and
// message boxes so that a test can read them and can never hang on one.
//
// A test executable:
//
//     class MainWindowTest : public QObject {
//         Q_OBJECT
//     private slots:
//         void startState() {
//             UiTest::Windows windows;                     // Form1..Form4, temporary tariff file
//             auto *total = UiTest::Find<QLabel>(Form1, "Label12");
//             QCOMPARE(total->text(), QString("0"));
//             const auto boxes = UiTest::CollectMessageBoxes([&] {
//                 QTest::keyClicks(UiTest::Find<QLineEdit>(Form1, "Edit1"), "1a");
//             });
//             QCOMPARE(boxes.size(), 1);
//         }
//     };
//     SAZBOMER_UI_TEST_MAIN(MainWindowTest)
//     #include "MainWindowTest.moc"
//
// Modal windows run nested event loops: an action that opens one returns only after it has been
// closed. The helpers poll QApplication::activeModalWidget() from a timer while the action
// runs and hand each modal widget to a callback. A modal widget that nobody handles is closed
// by a watchdog after a few seconds and the running test fails.

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>

class TForm1;

namespace UiTest
{

// Before the QApplication exists: the offscreen platform (unless QT_QPA_PLATFORM says
// otherwise), a temporary home of the test program's own and QStandardPaths' test mode, so
// nothing touches the real ~/.config and no other test program's settings.
void PrepareEnvironment();

// After the QApplication exists: what the program's start-up does (application name
// "Rodaro", the program's font), with the decimal separator fixed to a comma so results do
// not depend on the machine's locale; installs the modal watchdog.
void PrepareApplication();

// The decimal separator of number texts while the object lives; a comma is the default.
using DecimalSeparator = SeparatorScope;

// The four windows Form1..Form4, created as the program's start-up creates them (CreateForms),
// with the tariff file "RODARO.INI" in a temporary directory of their own (or at a given path).
// Nothing is shown. Destroyed Form4 first, Form1 last. One Windows object at a time (the
// references are global); end the scope of one before making the next.
class Windows
{
public:
    // Tariff file in a fresh temporary directory; `tariffFileContents`, when given, is written
    // to it (UTF-8) before the windows are created.
    explicit Windows(const QByteArray &tariffFileContents = {});
    ~Windows();
    Windows(const Windows &) = delete;
    Windows &operator=(const Windows &) = delete;

    [[nodiscard]] QString TariffFilePath() const;
    [[nodiscard]] QByteArray TariffFileContents() const; // empty when there is no file
    [[nodiscard]] TForm1 &Main() const;

    // Shows the main window (needed for placement and focus tests).
    void ShowMain() const;

private:
    QTemporaryDir dir_;
};

// The child of `parent` with that objectName and type; fails the test (and returns null) when
// there is none.
QObject *FindObject(const QObject *parent, const QString &name, const QMetaObject &type);
template <class T> T *Find(const QObject *parent, const QString &name)
{
    return static_cast<T *>(FindObject(parent, name, T::staticMetaObject));
}

// What a message box showed.
struct SeenBox {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    const QWidget *owner = nullptr; // the box's parent window
};
[[nodiscard]] SeenBox Describe(const QMessageBox &box);

// Runs `action`; every modal widget that appears while it runs (a window shown with exec() or
// a message box) is handed to `onModal`, which must close it (click a button, reject(), ...).
// A modal widget that `onModal` leaves open is closed and the test fails. Returns how many
// modal widgets were handed over. Helpers nest: to handle a modal widget opened by `onModal`
// itself (a message box from inside a dialog), call RunWithModals or CollectMessageBoxes again
// inside it; while an inner helper runs, it alone takes new modal widgets.
int RunWithModals(const std::function<void()> &action,
                  const std::function<void(QWidget *)> &onModal);

// Runs `action`, records every message box shown meanwhile and presses OK (or the box's
// escape button) on each. Any other modal window is closed and fails the test.
[[nodiscard]] QList<SeenBox> CollectMessageBoxes(const std::function<void()> &action);

// Clicks a push button or other button as a user would (left mouse button on its centre).
void Click(QWidget *button);

// Writes `bytes` to a new file `name` in `folder`; returns its path.
QString WriteFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes);
// Opens `path` as the user does with Ctrl+O in the main window (the file dialog answers it).
void OpenWithCtrlO(const QString &path);

// The program's own settings file (~/.config/Rodaro/Sazbomer.conf, of the test's home).
[[nodiscard]] QString SettingsFilePath();
// My tariff as a previous run left it in that file: a tariff's code, or empty for none. The
// windows made next read it.
void WriteMyTariffSetting(const QString &code);

} // namespace UiTest

#define SAZBOMER_UI_TEST_MAIN(TestClass)                                                           \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        UiTest::PrepareEnvironment();                                                              \
        QApplication app(argc, argv);                                                              \
        UiTest::PrepareApplication();                                                              \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
