// What the four windows share: a fixed size with its title and frame buttons, and the placement
// of the three that open over the main window.

#include "UiTestSupport.h"
#include "app/Forms.h"
#include "ui/AboutWindow.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/SettingsWindow.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

using namespace UiTest;

namespace
{

enum class Window { Main, Results, About, Settings };

QWidget *WindowOf(Window window)
{
    switch (window) {
    case Window::Main:
        return Form1;
    case Window::Results:
        return Form2;
    case Window::About:
        return Form3;
    case Window::Settings:
        break;
    }
    return Form4;
}

// The main window's button that opens a window.
const char *OpenerOf(Window window)
{
    switch (window) {
    case Window::Results:
        return "Button1";
    case Window::About:
        return "Button2";
    default:
        break;
    }
    return "Button5";
}

// Opens the window with its button in the main window, runs `whileOpen` and closes it.
void WhileOpen(Window window, const std::function<void()> &whileOpen)
{
    const int modals =
        RunWithModals([&] { Click(Find<QPushButton>(Form1, QLatin1String(OpenerOf(window)))); },
                      [&](QWidget *modal) {
                          QCOMPARE(modal, WindowOf(window));
                          whileOpen();
                          static_cast<QDialog *>(modal)->reject();
                      });
    QCOMPARE(modals, 1);
}

} // namespace

Q_DECLARE_METATYPE(Window)

class WindowFrameTest : public QObject
{
    Q_OBJECT

private slots:
    void fixedSizeAndFrame_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("minimizable");
        QTest::newRow("main") << Window::Main << QStringLiteral("Sazbomer") << QSize(410, 370)
                              << true;
        QTest::newRow("results") << Window::Results << QStringLiteral("Výpočet") << QSize(358, 366)
                                 << false;
        QTest::newRow("about") << Window::About << QStringLiteral("O programu") << QSize(253, 238)
                               << false;
        QTest::newRow("settings") << Window::Settings << QStringLiteral("Nastavení")
                                  << QSize(753, 257) << false;
    }

    void fixedSizeAndFrame()
    {
        QFETCH(Window, window);
        QFETCH(QString, title);
        QFETCH(QSize, size);
        QFETCH(bool, minimizable);
        Windows windows;
        const QWidget *shown = WindowOf(window);
        QCOMPARE(shown->windowTitle(), title);
        QCOMPARE(shown->size(), size);
        QCOMPARE(shown->minimumSize(), size);
        QCOMPARE(shown->maximumSize(), size);
        QVERIFY(!(shown->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(bool(shown->windowFlags() & Qt::WindowMinimizeButtonHint), minimizable);
    }

    void placement_data()
    {
        QTest::addColumn<Window>("window");
        QTest::newRow("results") << Window::Results;
        QTest::newRow("about") << Window::About;
        QTest::newRow("settings") << Window::Settings;
    }

    // The first showing centres the window over the main window; later showings keep the place
    // where the user left it, also when the main window has moved.
    void placement()
    {
        QFETCH(Window, window);
        Windows windows;
        windows.ShowMain();
        Form1->move(300, 200);
        QWidget *dialog = WindowOf(window);
        QPoint moved;
        WhileOpen(window, [&] {
            const QPoint offset =
                dialog->frameGeometry().center() - Form1->frameGeometry().center();
            QVERIFY2(offset.manhattanLength() <= 4, "centred over the main window");
            moved = dialog->pos() + QPoint(-120, 35);
            dialog->move(moved);
        });
        Form1->move(20, 10);
        for (int showing = 0; showing < 2; ++showing)
            WhileOpen(window, [&] { QCOMPARE(dialog->pos(), moved); });
    }

    // Centred over a main window that stands partly off the screen, a window stops at the
    // screen's origin.
    void centringStopsAtTheScreenOrigin_data() { placement_data(); }
    void centringStopsAtTheScreenOrigin()
    {
        QFETCH(Window, window);
        Windows windows;
        windows.ShowMain();
        Form1->move(-200, -150);
        WhileOpen(window,
                  [&] { QCOMPARE(WindowOf(window)->frameGeometry().topLeft(), QPoint(0, 0)); });
    }
};

SAZBOMER_UI_TEST_MAIN(WindowFrameTest)
#include "WindowFrameTest.moc"
