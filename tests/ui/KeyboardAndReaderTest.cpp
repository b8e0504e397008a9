// The windows by keyboard and screen reader alone: each tariff of the results window met once
// with its price, the summary told as the window opens, the prices stepped through by Tab and
// the arrow keys and drawn focused, every button in the Tab order and pressed by Enter, the
// charts told apart by their titles.

#include "ResultsTestSupport.h"
#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "ui/AboutWindow.h"
#include "ui/BillsWindow.h"
#include "ui/ChartWindow.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/SettingsWindow.h"

#include <QAccessible>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>

using namespace UiTest;

namespace
{

struct Node {
    QString name;
    QString description;
    QAccessible::Role role;
    const QObject *object;
};

// Every object a screen reader can reach in the window, depth first.
void Collect(QAccessibleInterface *node, QList<Node> &nodes)
{
    if (!node)
        return;
    nodes << Node{node->text(QAccessible::Name), node->text(QAccessible::Description), node->role(),
                  node->object()};
    for (int i = 0; i < node->childCount(); ++i)
        Collect(node->child(i), nodes);
}

QList<Node> ReaderTree(QWidget *window)
{
    QList<Node> nodes;
    Collect(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

// The tariff whose price label has the focus, by name; empty for any other widget.
QString FocusedTariff()
{
    for (const Tariff *tariff : TariffsInDisplayOrder())
        if (QApplication::focusWidget() == PriceLabel(*tariff))
            return Utf8(tariff->name);
    return {};
}

QString FocusedName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
}

// How many pixels of `rect` in `picture` have exactly the colour.
int PixelsOf(const QImage &picture, QRect rect, QColor colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += picture.pixelColor(x, y) == colour;
    return count;
}

// The line of pixels just inside the top edge of a widget of the results window.
QRect TopEdge(const QWidget *widget)
{
    const QRect rect(widget->mapTo(Form2, QPoint(0, 0)), widget->size());
    return QRect(rect.topLeft(), QSize(rect.width(), 1));
}

// A non-breaking space before "Kč".
QString Kc(QString text)
{
    return text.replace(QStringLiteral(" Kč"), QStringLiteral("\u00A0Kč"));
}

} // namespace

class KeyboardAndReaderTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { WriteMyTariffSetting({}); }

    void eachTariffIsMetOnceWithItsPrice();
    void theSummaryIsToldAsTheWindowOpens_data();
    void theSummaryIsToldAsTheWindowOpens();
    void tabAndArrowsStepThroughThePrices();
    void theFocusedRowIsDrawnFocused();
    void chartAndBillsButtonsAreInTheTabOrder();
    void enterPressesTheFocusedButtonInEveryWindow();
    void aHeldKeyPressesOnce();
    void chartWindowsAreTitledByWhatTheyChart();
};

// The worked example: every tariff is one object named with its price; the name labels are not
// met on their own.
void KeyboardAndReaderTest::eachTariffIsMetOnceWithItsPrice()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        const QList<Node> nodes = ReaderTree(Form2);
        for (const Tariff *tariff : TariffsInDisplayOrder()) {
            const QString name = Utf8(tariff->name);
            QList<Node> met;
            for (const Node &node : nodes) {
                QVERIFY2(node.object != NameLabel(*tariff), qPrintable(name));
                if (node.name == name || node.name.startsWith(name + QLatin1Char(':')))
                    met << node;
            }
            QCOMPARE(met.size(), 1);
            QCOMPARE(met[0].object, PriceLabel(*tariff));
            QCOMPARE(met[0].role, QAccessible::StaticText);
            QCOMPARE(met[0].name, name + QStringLiteral(": ") + PriceLabel(*tariff)->text() +
                                      QStringLiteral("\u00A0Kč"));
        }
        const auto named = [&](const QString &name) {
            for (const Node &node : nodes)
                if (node.name == name)
                    return node;
            return Node{};
        };
        QCOMPARE(named(Kc("Relax: 635,93 Kč")).object, PriceLabel(ByCode("Er")));
        QCOMPARE(named(Kc("Na jistotu: 439,15 Kč")).object, PriceLabel(ByCode("Onj")));
        // 10 × 6,9 + 20 × 2,7 + 30 × 2,7 + 5 × 9,9 + 7 × 7,9 + 1 × 9,9 + 3 × 2,7 + 25 × 3,3.
        QCOMPARE(named(Kc("Go Quatro: 409,3 Kč")).description,
                 Kc("Nejlevnější tarif\n"
                    "1. nejlevnější z 30\n"
                    "Vlastní síť, špička: 10 × 6,9 Kč = 69 Kč\n"
                    "Vlastní síť, mimo špičku: 20 × 2,7 Kč = 54 Kč\n"
                    "Vlastní síť, noc: 30 × 2,7 Kč = 81 Kč\n"
                    "Jiná síť, špička: 5 × 9,9 Kč = 49,5 Kč\n"
                    "Jiná síť, noc: 7 × 7,9 Kč = 55,3 Kč\n"
                    "Pevná síť, špička: 1 × 9,9 Kč = 9,9 Kč\n"
                    "WAP: 3 × 2,7 Kč = 8,1 Kč\n"
                    "SMS: 25 × 3,3 Kč = 82,5 Kč\n"
                    "Celkem: 409,3 Kč\n"
                    "Druh tarifu: předplacená karta"));
        // The groups are still there, by their operators' names.
        for (const char *group : {"Eurotel", "Oskar", "T-Mobile"})
            QCOMPARE(named(QString::fromLatin1(group)).role, QAccessible::Grouping);
    });
}

void KeyboardAndReaderTest::theSummaryIsToldAsTheWindowOpens_data()
{
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("summary");
    QTest::newRow("no tariff of mine")
        << "" << Kc("Nejlevnější je „Go Quatro“ (Eurotel): 409,30 Kč měsíčně.");
    // 635,93 − 409,3 = 226,63 a month, 2 719,56 a year.
    QTest::newRow("Relax") << "Er"
                           << Kc("Nejlevnější je „Go Quatro“ (Eurotel): 409,30 Kč měsíčně, o "
                                 "226,63 Kč měsíčně (2\u00A0719,56 Kč ročně) méně než váš tarif "
                                 "„Relax“.");
}

// The summary is the window's description, which a screen reader reads as the window opens.
void KeyboardAndReaderTest::theSummaryIsToldAsTheWindowOpens()
{
    QFETCH(QString, mine);
    QFETCH(QString, summary);
    WriteMyTariffSetting(mine);
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([&] {
        QAccessibleInterface *const window = QAccessible::queryAccessibleInterface(Form2);
        QCOMPARE(window->text(QAccessible::Description), summary);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Výpočet"));
    });
}

// From "Zpět", Tab goes through the 30 prices in the window's order, then "Graf" and "Zpět";
// the arrow keys, Home and End step through the prices. The focused price shows its tooltip.
void KeyboardAndReaderTest::tabAndArrowsStepThroughThePrices()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        QCOMPARE(FocusedName(), QStringLiteral("Button1"));
        QStringList order, expected;
        for (const Tariff *tariff : TariffsInDisplayOrder()) {
            Press(Qt::Key_Tab);
            order << FocusedTariff();
            expected << Utf8(tariff->name);
        }
        QCOMPARE(order, expected);
        Press(Qt::Key_Tab);
        QCOMPARE(FocusedName(), QStringLiteral("ChartButton"));
        Press(Qt::Key_Tab);
        QCOMPARE(FocusedName(), QStringLiteral("Button1"));
        Press(Qt::Key_Tab);
        QCOMPARE(FocusedTariff(), QStringLiteral("Relax"));
        QCOMPARE(QToolTip::text(), Kc("11. nejlevnější z 30\n"
                                      "o 226,63 Kč dražší než „Go Quatro“\n"
                                      "Měsíční paušál: 204,75 Kč\n"
                                      "Vlastní síť, špička: 10 × 10,4 Kč = 104 Kč\n"
                                      "Vlastní síť, mimo špičku: 20 × 2,84 Kč = 56,8 Kč\n"
                                      "Vlastní síť, noc: 30 × 2,84 Kč = 85,2 Kč\n"
                                      "Jiná síť, špička: 5 × 10,4 Kč = 52 Kč\n"
                                      "Jiná síť, noc: 7 × 6,93 Kč = 48,51 Kč\n"
                                      "Pevná síť, špička: 1 × 10,4 Kč = 10,4 Kč\n"
                                      "WAP: 3 × 2,84 Kč = 8,52 Kč\n"
                                      "SMS: 25 × 2,63 Kč = 65,75 Kč\n"
                                      "Celkem: 635,93 Kč\n"
                                      "Druh tarifu: paušál"));
        const std::pair<Qt::Key, const char *> steps[] = {
            {Qt::Key_Up, "Relax"},       {Qt::Key_Down, "Relax Plus"},
            {Qt::Key_Right, "Optimum"},  {Qt::Key_Left, "Relax Plus"},
            {Qt::Key_End, "Twist SMS"},  {Qt::Key_Down, "Twist SMS"},
            {Qt::Key_Up, "Twist Extra"}, {Qt::Key_Home, "Relax"},
            {Qt::Key_Backtab, ""}, // "Zpět", the last in the Tab order
        };
        for (const auto &[key, tariff] : steps) {
            Press(key);
            QCOMPARE(FocusedTariff(), QString::fromUtf8(tariff));
        }
        QCOMPARE(FocusedName(), QStringLiteral("Button1"));
        // Down from Eurotel's last price goes on to Oskar's first.
        PriceLabel(ByCode("Egf"))->setFocus(Qt::TabFocusReason);
        Press(Qt::Key_Down);
        QCOMPARE(FocusedTariff(), QString::fromUtf8("Řekni mi"));
    });
}

// A dotted frame in the text's colour goes round the focused row, on the band of the cheapest
// in the band's text colour; it leaves with the focus.
void KeyboardAndReaderTest::theFocusedRowIsDrawnFocused()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        auto *frame = Form2->findChild<QWidget *>(QStringLiteral("FocusFrame"));
        QVERIFY(frame && !frame->isVisible());
        const QPalette palette = Form2->palette();
        for (const auto &[code, colour] :
             {std::pair{"Er", palette.color(QPalette::WindowText)},
              std::pair{"Egq", palette.color(QPalette::HighlightedText)}}) {
            QLabel *const price = PriceLabel(ByCode(code));
            QLabel *const name = NameLabel(ByCode(code));
            Find<QPushButton>(Form2, "Button1")->setFocus(Qt::TabFocusReason);
            const QImage before = Form2->grab().toImage();
            price->setFocus(Qt::TabFocusReason);
            QVERIFY(frame->isVisible());
            QCOMPARE(frame->parentWidget(), price->parentWidget());
            QVERIFY(frame->geometry().intersects(name->geometry()));
            QVERIFY(frame->geometry().intersects(price->geometry()));
            const QImage after = Form2->grab().toImage();
            const QRect edge = TopEdge(frame);
            QVERIFY2(PixelsOf(after, edge, colour) >= edge.width() / 3, code);
            QVERIFY2(PixelsOf(before, edge, colour) < PixelsOf(after, edge, colour), code);
        }
        Find<QPushButton>(Form2, "Button1")->setFocus(Qt::TabFocusReason);
        QVERIFY(!frame->isVisible());
    });
}

void KeyboardAndReaderTest::chartAndBillsButtonsAreInTheTabOrder()
{
    Windows windows;
    windows.ShowMain();
    Find<QPushButton>(Form1, "Button3")->setFocus(Qt::TabFocusReason); // "Konec"
    Press(Qt::Key_Tab);
    QCOMPARE(FocusedName(), QStringLiteral("BillsButton"));
    Press(Qt::Key_Backtab);
    QCOMPARE(FocusedName(), QStringLiteral("Button3"));
    TypeWorkedExample();
    WithResults([] {
        Press(Qt::Key_Backtab);
        QCOMPARE(FocusedName(), QStringLiteral("ChartButton"));
    });
}

// Return and the keypad's Enter press the focused button as Space does: in the main window,
// the results window, its chart, the about and the settings window.
void KeyboardAndReaderTest::enterPressesTheFocusedButtonInEveryWindow()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    const auto pressOn = [](QWidget *window, const char *button, Qt::Key key) {
        auto *target = Find<QPushButton>(window, QString::fromLatin1(button));
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    };
    // "Spočítat" by the keypad's Enter opens the results; there "Graf" by Return opens the chart,
    // whose "Zavřít" closes it by Enter; "Zpět" by Return closes the results.
    int opened = RunWithModals([&] { pressOn(Form1, "Button1", Qt::Key_Enter); },
                               [&](QWidget *modal) {
                                   QCOMPARE(modal, static_cast<QWidget *>(Form2));
                                   ActivateResults();
                                   pressOn(Form2, "ChartButton", Qt::Key_Return);
                                   auto *chart = Form2->findChild<ChartWindow *>();
                                   QVERIFY(chart && chart->isVisible());
                                   pressOn(chart, "CloseButton", Qt::Key_Enter);
                                   QVERIFY(!chart->isVisible());
                                   ActivateResults();
                                   pressOn(Form2, "Button1", Qt::Key_Return);
                                   QVERIFY(!Form2->isVisible());
                               });
    QCOMPARE(opened, 1);
    // "O programu" by Return, its "OK" by Enter; "Nastavení" by Enter, its "Storno" by Return.
    const std::tuple<const char *, QWidget *, const char *, Qt::Key> windowsAndButtons[] = {
        {"Button2", Form3, "Button1", Qt::Key_Enter},
        {"Button5", Form4, "Button1", Qt::Key_Return},
    };
    for (const auto &row : windowsAndButtons) {
        // Named copies: a lambda may not capture a structured binding (clang 14).
        const char *const opener = std::get<0>(row);
        QWidget *const window = std::get<1>(row);
        const char *const closer = std::get<2>(row);
        const Qt::Key key = std::get<3>(row);
        opened = RunWithModals(
            [&] { pressOn(Form1, opener, key == Qt::Key_Enter ? Qt::Key_Return : Qt::Key_Enter); },
            [&](QWidget *modal) {
                QCOMPARE(modal, window);
                pressOn(window, closer, key);
                QVERIFY2(!window->isVisible(), closer);
            });
        QCOMPARE(opened, 1);
    }
    // "Vynulovat" by Return empties the fields; Enter with Ctrl presses nothing.
    pressOn(Form1, "Button4", Qt::Key_Return);
    QCOMPARE(Find<QLineEdit>(Form1, "Edit1")->text(), QString());
    Find<QLineEdit>(Form1, "Edit1")->setText(QStringLiteral("5"));
    auto *reset = Find<QPushButton>(Form1, "Button4");
    reset->setFocus(Qt::TabFocusReason);
    QTest::keyClick(reset, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(Find<QLineEdit>(Form1, "Edit1")->text(), QStringLiteral("5"));
}

// A key held down on a button presses it once, Return and the keypad's Enter as Space: the
// repeats the keyboard sends while it is held press nothing.
void KeyboardAndReaderTest::aHeldKeyPressesOnce()
{
    Windows windows;
    windows.ShowMain();
    auto *reset = Find<QPushButton>(Form1, "Button4"); // "Vynulovat"
    Form1->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form1));
    reset->setFocus(Qt::TabFocusReason);
    for (const auto &[key, text] : {std::pair{Qt::Key_Return, QStringLiteral("\r")},
                                    std::pair{Qt::Key_Enter, QStringLiteral("\r")},
                                    std::pair{Qt::Key_Space, QStringLiteral(" ")}}) {
        QSignalSpy clicks(reset, &QPushButton::clicked);
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        for (int repeat = 0; repeat < 4; ++repeat) {
            QKeyEvent press(QEvent::KeyPress, key, modifiers, text, repeat > 0);
            QApplication::sendEvent(reset, &press);
            if (repeat > 0) { // a held key's repeats come as releases and presses
                QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, true);
                QApplication::sendEvent(reset, &release);
            }
        }
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text, false);
        QApplication::sendEvent(reset, &release);
        QCOMPARE(clicks.count(), 1);
    }
}

void KeyboardAndReaderTest::chartWindowsAreTitledByWhatTheyChart()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        Click(Find<QPushButton>(Form2, "ChartButton"));
        auto *chart = Form2->findChild<ChartWindow *>();
        QVERIFY(chart);
        QCOMPARE(chart->windowTitle(), QStringLiteral("Graf – Výpočet"));
        chart->close();
    });
    QTemporaryDir folder;
    OpenWithCtrlO(WriteFile(folder, QStringLiteral("rok.csv"),
                            "měsíc;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n"
                            "leden;0;2;0;0;2;0;0;2;0;0;4;0;0;10\n"));
    auto *bills = Form1->findChild<BillsWindow *>();
    QVERIFY(bills);
    Click(Find<QPushButton>(bills, "ChartButton"));
    auto *chart = bills->findChild<ChartWindow *>();
    QVERIFY(chart);
    QCOMPARE(chart->windowTitle(), QStringLiteral("Graf – Vyúčtování"));
}

SAZBOMER_UI_TEST_MAIN(KeyboardAndReaderTest)
#include "KeyboardAndReaderTest.moc"
