// The chart: beside the results window without blocking it, following each calculation; its
// marks (every tied cheapest, each operator's cheapest, my tariff) in the picture and in words;
// operators told apart by more than colour; the legend and the rows whole at the least size the
// window allows; the saved picture.

#include "ResultsTestSupport.h"
#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "report/Ranking.h"
#include "ui/ChartWindow.h"
#include "ui/MainWindow.h"
#include "ui/MyTariff.h"
#include "ui/ResultsWindow.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QSettings>
#include <QWindow>
#include <cmath>
#include <set>

using namespace UiTest;

namespace
{

// The worked example (TypeWorkedExample): the cheapest is "Go Quatro" (Eurotel, 409,3), then
// "Na jistotu" (Oskar, 439,15); T-Mobile's cheapest is "Twist SMS" (532,7); "Relax" costs
// 635,93 and is 11th.

// Clicks as the window system delivers a click: through the window, which a modal window
// elsewhere would block (a click sent to the widget itself would pass).
void ClickThroughTheWindow(QWidget *widget)
{
    QWindow *const window = widget->window()->windowHandle();
    QVERIFY(window);
    QTest::mouseClick(window, Qt::LeftButton, {},
                      window->mapFromGlobal(widget->mapToGlobal(widget->rect().center())));
}

ChartWindow *OpenChart()
{
    Form2->activateWindow();
    if (!QTest::qWaitFor([] { return QApplication::activeWindow() == Form2; }))
        qWarning("the results window is not active");
    QTest::keyClick(Form2, Qt::Key_G, Qt::ControlModifier);
    return Form2->findChild<ChartWindow *>();
}

QStringList Names(const std::vector<ChartBar> &bars, bool ChartBar::*mark)
{
    QStringList names;
    for (const ChartBar &bar : bars)
        if (bar.*mark)
            names << bar.tariff;
    return names;
}

// The chart's bars as a screen reader meets them, one object each: its name, then its
// description (the marks), a line per bar.
QString BarsHeard(QWidget *view)
{
    QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(view);
    QStringList lines;
    for (int i = 0; accessible && i < accessible->childCount(); ++i) {
        const QAccessibleInterface *const bar = accessible->child(i);
        QStringList heard{bar->text(QAccessible::Name)};
        if (const QString marks = bar->text(QAccessible::Description); !marks.isEmpty())
            heard << marks;
        lines << heard.join(QStringLiteral(", "));
    }
    return lines.join(QLatin1Char('\n'));
}

// The program's settings file in a folder of the test's own, with my tariff chosen (the
// program's key and value) before the windows are made.
// Pixels of a picture (drawn at ratio 1).
int CountColour(const QImage &image, const QRect &rect, const QColor &colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

int CountOther(const QImage &image, const QRect &rect, const QColor &colour)
{
    return int(rect.width() * rect.height()) - CountColour(image, rect, colour);
}

// Which pixels of the rectangle are not of its fill colour: the shape drawn on it.
QList<QPoint> Shape(const QImage &image, const QRect &rect, const QColor &fill)
{
    QList<QPoint> shape;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) != fill)
                shape << QPoint(x, y) - rect.topLeft();
    return shape;
}

// The contrast ratio of two colours as accessibility guidelines define it.
double Contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double c) {
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette TestPalette(const QColor &base, const QColor &text)
{
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Highlight, QColor(0xff, 0xd7, 0x00));
    palette.setColor(QPalette::HighlightedText, QColor(0x10, 0x10, 0x10));
    return palette;
}

// 30 prices in the results window's order: 100, 110, 120, … but for those given.
Summary SummaryOf(const std::vector<std::pair<std::string_view, double>> &given)
{
    std::array<double, TariffCount> prices{};
    for (std::size_t i = 0; i < TariffCount; ++i) {
        prices[i] = 100 + 10.0 * double(i);
        for (const auto &[code, price] : given)
            if (TariffsInDisplayOrder()[i]->code == code)
                prices[i] = price;
    }
    return Summarize(prices);
}

const QStringList BillsTitle = {
    QStringLiteral("Součty vyúčtování v Kč za leden až prosinec 2004"),
    QStringLiteral("Soubor: /home/uživatel/Dokumenty/vyúčtování/rok-2004-všechna-čísla.csv"),
};

} // namespace

class ChartWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void chartIsNotModalAndFollowsEachCalculation();
    void everyTiedCheapestIsMarked();
    void myTariffAndEachOperatorsCheapestAreMarked();
    void myTariffIsFollowedAsItChanges();
    void eachBarIsReachedByTheArrowKeys();
    void operatorsAreToldApartBeyondColour();
    void legendAndRowsAreWholeAtTheLeastSize_data();
    void legendAndRowsAreWholeAtTheLeastSize();
    void savedPictureIsTheChartWithItsTitle();
};

void ChartWindowTest::initTestCase()
{
    WriteMyTariffSetting({});
}

void ChartWindowTest::chartIsNotModalAndFollowsEachCalculation()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    QPointer<ChartWindow> chart;
    // Opened from the results window, the chart leaves it free: its "Zpět" takes a click.
    const int shown = RunWithModals(
        [] { Click(Find<QPushButton>(Form1, "Button1")); },
        [&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(Form2));
            chart = OpenChart();
            QVERIFY(chart);
            QVERIFY(chart->isVisible());
            QCOMPARE(chart->parentWidget(), static_cast<QWidget *>(Form2));
            QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget *>(Form2));
            QCOMPARE(chart->Bars().front().tariff, QStringLiteral("Go Quatro"));
            ClickThroughTheWindow(Find<QPushButton>(Form2, "Button1"));
        });
    QCOMPARE(shown, 1);
    QVERIFY(!Form2->isVisible());
    QVERIFY(chart && chart->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The main window takes a new calculation with the chart still open, and the chart shows it.
    Find<QLineEdit>(Form1, "Edit14")->setText(QStringLiteral("2500"));
    const int again = RunWithModals(
        [] { ClickThroughTheWindow(Find<QPushButton>(Form1, "Button1")); },
        [&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(Form2));
            QVERIFY(chart->isVisible());
            // 2500 SMS: "Odepiš" (10,5 + 2500 × 0,37 + the rest) is now the cheapest.
            QCOMPARE(chart->Bars().front().tariff, QStringLiteral("Odepiš"));
            QCOMPARE(Names(chart->Bars(), &ChartBar::cheapest), QStringList{"Odepiš"});
            QVERIFY2(chart->Title().back().endsWith(QStringLiteral("Počet odeslaných SMS: 2500")),
                     qPrintable(chart->Title().back()));
            Click(Find<QPushButton>(chart, "CloseButton"));
            QVERIFY(!chart->isVisible());
            Click(Find<QPushButton>(Form2, "Button1"));
        });
    QCOMPARE(again, 1);

    // A closed chart shows the latest calculation when it opens again, as the same window.
    Find<QLineEdit>(Form1, "Edit14")->setText(QStringLiteral("25"));
    WithResults([&] {
        QCOMPARE(OpenChart(), chart.data());
        QVERIFY(chart->isVisible());
        QCOMPARE(chart->Bars().front().tariff, QStringLiteral("Go Quatro"));
        QCOMPARE(Form2->findChildren<ChartWindow *>().size(), 1);
    });
}

// No usage: the six tariffs without a fee all cost 0, and each is the cheapest.
void ChartWindowTest::everyTiedCheapestIsMarked()
{
    Windows windows;
    windows.ShowMain();
    WithResults([] {
        ChartWindow *const chart = OpenChart();
        QVERIFY(chart);
        const QStringList tied{"Go Original", "Go Quatro",      "Go Fun",
                               "Oskarta",     "Twist Standart", "Twist SMS"};
        QCOMPARE(Names(chart->Bars(), &ChartBar::cheapest), tied);

        chart->setPalette(TestPalette(Qt::white, Qt::black));
        const QImage picture = chart->Picture(1);
        const ChartPlaces places = chart->Places();
        QCOMPARE(int(places.rows.size()), TariffCount);
        const QColor highlight(0xff, 0xd7, 0x00);
        for (std::size_t i = 0; i < places.rows.size(); ++i) {
            const QRect row = places.rows[i].row;
            const int band = CountColour(picture, row, highlight);
            if (i < 6)
                QVERIFY2(band > row.width() * row.height() / 2, qPrintable(QString::number(i)));
            else
                QCOMPARE(band, 0);
        }
        const QStringList lines =
            BarsHeard(Find<QWidget>(chart, "ChartView")).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), TariffCount);
        QCOMPARE(lines[0],
                 QStringLiteral("1. Go Original (Eurotel): 0\u00A0Kč, Nejlevnější tarif"));
        QCOMPARE(lines[5], QStringLiteral("1. Twist SMS (T-Mobile): 0\u00A0Kč, Nejlevnější tarif"));
        QCOMPARE(lines[6], QStringLiteral("7. Odepiš (Oskar): 10,5\u00A0Kč"));
    });
}

// My tariff comes from the settings through start-up and the results window.
void ChartWindowTest::myTariffAndEachOperatorsCheapestAreMarked()
{
    WriteMyTariffSetting(QStringLiteral("Er"));
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        ChartWindow *const chart = OpenChart();
        QVERIFY(chart);
        const std::vector<ChartBar> &bars = chart->Bars();
        QCOMPARE(Names(bars, &ChartBar::mine), QStringList{"Relax"});
        QCOMPARE(Names(bars, &ChartBar::cheapest), QStringList{"Go Quatro"});
        QCOMPARE(Names(bars, &ChartBar::cheapestOfOperator),
                 (QStringList{"Go Quatro", "Na jistotu", "Twist SMS"}));

        // In the picture: the operator's mark beside the three, my tariff's frame and tag on
        // "Relax" alone.
        const QColor base(Qt::white), text(Qt::black);
        chart->setPalette(TestPalette(base, text));
        const QImage picture = chart->Picture(1);
        const ChartPlaces places = chart->Places();
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const ChartRowPlaces &row = places.rows[i];
            const bool quietlyMarked = i == 0 || bars[i].tariff == QStringLiteral("Na jistotu") ||
                                       bars[i].tariff == QStringLiteral("Twist SMS");
            const QColor behind = i == 0 ? QColor(0xff, 0xd7, 0x00) : base;
            QCOMPARE(CountOther(picture, row.mark, behind) > 0, quietlyMarked);
            const bool mine = bars[i].tariff == QStringLiteral("Relax");
            const QRect frameEdge(row.row.left(), row.row.top(), 2, row.row.height());
            QCOMPARE(CountColour(picture, frameEdge, text), mine ? 2 * row.row.height() : 0);
            QCOMPARE(!row.tag.isEmpty(), mine);
            if (mine)
                QVERIFY(CountOther(picture, row.tag, base) > 0);
        }

        // In words, read as a screen reader reads them.
        const QStringList lines =
            BarsHeard(Find<QWidget>(chart, "ChartView")).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), TariffCount);
        QCOMPARE(lines[0],
                 QStringLiteral("1. Go Quatro (Eurotel): 409,3\u00A0Kč, Nejlevnější tarif"));
        QCOMPARE(lines[1],
                 QStringLiteral("2. Na jistotu (Oskar): 439,15\u00A0Kč, Nejlevnější u Oskaru"));
        QCOMPARE(lines[4],
                 QStringLiteral("5. Twist SMS (T-Mobile): 532,7\u00A0Kč, Nejlevnější u T-Mobilu"));
        QCOMPARE(lines[10], QStringLiteral("11. Relax (Eurotel): 635,93\u00A0Kč, Můj tarif"));
        QCOMPARE(lines[2], QStringLiteral("3. Oskarta (Oskar): 504,54\u00A0Kč"));
    });
    WriteMyTariffSetting({});
}

// The view takes the focus; the arrow keys, Home and End move it from bar to bar, and a screen
// reader meets each bar as an object of its own, the focused one focused.
void ChartWindowTest::eachBarIsReachedByTheArrowKeys()
{
    QWidget owner;
    ChartWindow chart(SaveDialog(), &owner);
    chart.ShowSummary(SummaryOf({{"Op", 50}, {"Onz", 60}}), {QStringLiteral("Ceny")});
    chart.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    auto *const view = Find<QWidget>(&chart, "ChartView");
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    QAccessibleInterface *const list = QAccessible::queryAccessibleInterface(view);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->childCount(), TariffCount);
    QVERIFY(list->text(QAccessible::Name) != chart.accessibleName());
    const auto focused = [list] {
        const QAccessibleInterface *const bar = list->focusChild();
        return bar && bar->state().focused ? bar->text(QAccessible::Name) : QString();
    };
    // Povídej 50 first, Na zisk 60 second: the others cost more.
    QCOMPARE(focused(), QStringLiteral("1. Povídej (Oskar): 50\u00A0Kč"));
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(focused(), QStringLiteral("2. Na zisk (Oskar): 60\u00A0Kč"));
    QCOMPARE(list->indexOfChild(list->focusChild()), 1);
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(list->indexOfChild(list->focusChild()), TariffCount - 1);
    QTest::keyClick(view, Qt::Key_Down); // stays on the last
    QCOMPARE(list->indexOfChild(list->focusChild()), TariffCount - 1);
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(list->indexOfChild(list->focusChild()), 0);
    // Each bar lies where its row is drawn.
    const ChartPlaces places = chart.Places();
    QCOMPARE(list->child(1)->rect(),
             QRect(view->mapToGlobal(places.rows[1].row.topLeft()), places.rows[1].row.size()));
}

void ChartWindowTest::myTariffIsFollowedAsItChanges()
{
    QWidget owner;
    ChartWindow chart(SaveDialog(), &owner);
    chart.ShowSummary(SummaryOf({}), {QStringLiteral("Ceny")});
    auto mine = std::make_unique<MyTariff>();
    chart.SetMyTariff(mine.get());
    QCOMPARE(Names(chart.Bars(), &ChartBar::mine), QStringList());
    mine->Set(&ByCode("Op"));
    QCOMPARE(Names(chart.Bars(), &ChartBar::mine), QStringList{"Povídej"});
    QVERIFY(BarsHeard(Find<QWidget>(&chart, "ChartView"))
                .contains(QStringLiteral("Povídej (Oskar): 220\u00A0Kč, Můj tarif")));
    // Another calculation keeps the mark.
    chart.ShowSummary(SummaryOf({{"Op", 50}}), {QStringLiteral("Ceny")});
    QCOMPARE(chart.Bars().front().tariff, QStringLiteral("Povídej"));
    QVERIFY(chart.Bars().front().mine);
    mine->Set(nullptr);
    QCOMPARE(Names(chart.Bars(), &ChartBar::mine), QStringList());
    mine->Set(&ByCode("Er"));
    mine.reset(); // gone with its owner: the chart marks nothing and goes on
    chart.ShowSummary(SummaryOf({}), {QStringLiteral("Ceny")});
    QCOMPARE(Names(chart.Bars(), &ChartBar::mine), QStringList());
    WriteMyTariffSetting({});
}

// Each bar starts with its operator's initial: the shapes on the three colours differ, each
// operator's is the same on all its bars and in the legend. The colours stand out from light
// and dark backgrounds alike.
void ChartWindowTest::operatorsAreToldApartBeyondColour()
{
    QWidget owner;
    ChartWindow chart(SaveDialog(), &owner);
    chart.ShowSummary(SummaryOf({}), BillsTitle);
    chart.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    for (const auto &[base, text] : {std::pair{QColor(Qt::white), QColor(Qt::black)},
                                     {QColor(0x20, 0x20, 0x20), QColor(0xee, 0xee, 0xee)}}) {
        chart.setPalette(TestPalette(base, text));
        const QImage picture = chart.Picture(1);
        const ChartPlaces places = chart.Places();
        std::map<Operator, QList<QPoint>> shapes;
        std::map<Operator, QColor> colours;
        for (std::size_t i = 0; i < places.rows.size(); ++i) {
            const ChartRowPlaces &row = places.rows[i];
            const Operator op = chart.Bars()[i].op;
            // The bar's colour: the middle of the bar after its start.
            const QColor colour = picture.pixelColor(row.bar.center());
            QCOMPARE(picture.pixelColor(row.cue.topLeft()), colour);
            const QList<QPoint> shape = Shape(picture, row.cue, colour);
            QVERIFY(!shape.isEmpty());
            if (shapes.count(op)) {
                QCOMPARE(colours[op], colour);
                QCOMPARE(shape, shapes[op]);
            }
            shapes[op] = shape;
            colours[op] = colour;
            QVERIFY2(Contrast(colour, base) >= 3, qPrintable(colour.name()));
        }
        QCOMPARE(int(shapes.size()), OperatorCount);
        QVERIFY(shapes[Operator::Eurotel] != shapes[Operator::Oskar]);
        QVERIFY(shapes[Operator::Eurotel] != shapes[Operator::TMobile]);
        QVERIFY(shapes[Operator::Oskar] != shapes[Operator::TMobile]);
        std::set<QRgb> distinct;
        for (const auto &[op, colour] : colours)
            distinct.insert(colour.rgb());
        QCOMPARE(int(distinct.size()), OperatorCount);

        int keys = 0;
        for (const ChartLegendEntry &entry : places.legend) {
            if (entry.key != ChartLegendEntry::Key::Operator)
                continue;
            ++keys;
            QCOMPARE(picture.pixelColor(entry.keyRect.topLeft()), colours[entry.op]);
            QCOMPARE(Shape(picture, entry.keyRect, colours[entry.op]), shapes[entry.op]);
        }
        QCOMPARE(keys, OperatorCount);
    }
}

void ChartWindowTest::legendAndRowsAreWholeAtTheLeastSize_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QStringList>("title");
    const QStringList calculation{
        QStringLiteral("Měsíční ceny tarifů v Kč, 28. 12. 2004"),
        QStringLiteral("Využití: Eurotel, špička: 10; Eurotel, mimo špičku: 20; Eurotel, noční "
                       "hodiny: 30; Oskar, špička: 5; T-Mobile, noční hodiny: 7; Telecom, "
                       "špička: 1; WAP: 3; Počet odeslaných SMS: 25")};
    QTest::newRow("program's font") << 8 << QString() << calculation;
    QTest::newRow("my tariff") << 8 << QStringLiteral("Eop") << calculation;
    QTest::newRow("large font, bills") << 14 << QStringLiteral("Op") << BillsTitle;
    QTest::newRow("no title") << 8 << QStringLiteral("Er") << QStringList();
    // A line breaks after a slash, never inside a word.
    QTest::newRow("a word wider than the rows")
        << 8 << QString()
        << QStringList{QStringLiteral("Součty vyúčtování v Kč"),
                       QStringLiteral("/home/uživatel/Dokumenty/2004/") +
                           QStringLiteral("Vyúčtování").repeated(7) + QStringLiteral(".csv")};
}

// At the least size the window allows (a smaller one is refused), the title, every entry of
// the legend and every row lie inside the view, apart from each other and from the buttons;
// nothing is painted outside them.
void ChartWindowTest::legendAndRowsAreWholeAtTheLeastSize()
{
    QFETCH(int, pointSize);
    QFETCH(QString, mine);
    QFETCH(QStringList, title);
    QWidget owner;
    ChartWindow chart(SaveDialog(), &owner);
    QFont font = chart.font();
    font.setPointSize(pointSize);
    chart.setFont(font);
    MyTariff myTariff;
    myTariff.Set(mine.isEmpty() ? nullptr : &ByCode(mine.toStdString()));
    chart.SetMyTariff(&myTariff);
    // Long names of many digits: the widest prices there can be.
    chart.ShowSummary(SummaryOf({{"Eop", 123456789.25}, {"Eb6", -98765.5}}), title);
    chart.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    chart.resize(1, 1);
    QTRY_COMPARE(chart.size(), chart.minimumSize());
    QVERIFY(chart.minimumSize().width() > 1);

    const QWidget *const view = Find<QWidget>(&chart, "ChartView");
    const QRect inside = view->rect();
    const ChartPlaces places = chart.Places();
    QStringList texts;
    std::set<int> legendLines;
    for (std::size_t i = 0; i < places.legend.size(); ++i) {
        const ChartLegendEntry &entry = places.legend[i];
        texts << entry.text;
        legendLines.insert(entry.rect.top());
        QVERIFY2(inside.contains(entry.rect), qPrintable(entry.text));
        QVERIFY(entry.rect.contains(entry.keyRect));
        QVERIFY(entry.rect.top() > places.title.bottom());
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY(!entry.rect.intersects(places.legend[j].rect));
    }
    QCOMPARE(texts, (QStringList{"Eurotel", "Oskar", "T-Mobile", "Nejlevnější",
                                 "Nejlevnější u operátora", "Můj tarif"}));
    QVERIFY2(legendLines.size() > 1, "the legend wraps when the window is narrow");
    QVERIFY(title.isEmpty() || inside.contains(places.title));
    // Each line of the title wraps within the title's width: none is cut.
    for (qsizetype i = 0; i < title.size(); ++i) {
        QFont lineFont = font;
        lineFont.setBold(i == 0);
        const QRect wrapped = QFontMetrics(lineFont).boundingRect(
            QRect(0, 0, places.title.width(), 0), Qt::TextWordWrap, title[i]);
        QVERIFY2(wrapped.width() <= places.title.width(), qPrintable(title[i]));
    }

    QCOMPARE(int(places.rows.size()), TariffCount);
    int legendBottom = 0;
    for (const ChartLegendEntry &entry : places.legend)
        legendBottom = std::max(legendBottom, entry.rect.bottom());
    int above = legendBottom;
    QRegion painted(places.title.adjusted(-1, -1, 1, 1));
    for (const ChartLegendEntry &entry : places.legend)
        painted += entry.rect.adjusted(-1, -1, 1, 1);
    for (std::size_t i = 0; i < places.rows.size(); ++i) {
        const ChartRowPlaces &row = places.rows[i];
        const QString name = chart.Bars()[i].tariff;
        QVERIFY2(inside.contains(row.row), qPrintable(name));
        QVERIFY2(row.row.top() > above, qPrintable(name));
        above = row.row.bottom();
        for (const QRect &part : {row.mark, row.label, row.cue, row.price})
            QVERIFY2(row.row.contains(part), qPrintable(name));
        QVERIFY(row.row.contains(row.bar) || row.bar.isEmpty());
        QVERIFY(row.mark.right() < row.label.left());
        QVERIFY(row.label.right() < row.cue.left());
        QVERIFY(row.bar.isEmpty() || row.bar.left() >= row.cue.right());
        QVERIFY(row.price.left() > std::max(row.cue.right(), row.bar.right()));
        QCOMPARE(!row.tag.isEmpty(), chart.Bars()[i].mine);
        if (!row.tag.isEmpty())
            QVERIFY(row.row.contains(row.tag) && row.tag.left() > row.price.right());
        painted += row.row.adjusted(-1, -1, 1, 1);
    }
    for (const char *button : {"SaveImageButton", "CloseButton"}) {
        const QRect geometry = Find<QWidget>(&chart, button)->geometry();
        QVERIFY(chart.rect().contains(geometry));
        QVERIFY(!view->geometry().intersects(geometry));
    }

    // Nothing drawn outside the places (a pixel's margin for the edges of letters).
    const QColor base(Qt::white);
    chart.setPalette(TestPalette(base, Qt::black));
    const QImage picture = chart.Picture(1);
    QCOMPARE(picture.size(), inside.size());
    int outside = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            outside += !painted.contains(QPoint(x, y)) && picture.pixelColor(x, y) != base;
    QCOMPARE(outside, 0);

    // Wide, the legend takes one line.
    chart.resize(2000, chart.height());
    QTRY_COMPARE(view->width(), 2000);
    std::set<int> wideLines;
    for (const ChartLegendEntry &entry : chart.Places().legend)
        wideLines.insert(entry.rect.top());
    QCOMPARE(int(wideLines.size()), 1);
    WriteMyTariffSetting({});
}

void ChartWindowTest::savedPictureIsTheChartWithItsTitle()
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("roky"));
    QWidget owner;
    ChartWindow chart(
        [&](QWidget *, const QString &, const QString &, const QString &) { return path; }, &owner);
    chart.ShowSummary(SummaryOf({}), BillsTitle);
    chart.Open();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QCOMPARE(chart.Title(), BillsTitle);
    QCOMPARE(
        CollectMessageBoxes([&] { Click(Find<QPushButton>(&chart, "SaveImageButton")); }).size(),
        0);
    const QImage saved(path + QStringLiteral(".png"));
    QVERIFY(!saved.isNull());
    const QImage shown = chart.Picture(chart.devicePixelRatioF());
    QCOMPARE(saved.convertToFormat(QImage::Format_ARGB32),
             shown.convertToFormat(QImage::Format_ARGB32));
    // The title is in the picture: its place is written on.
    const QRect title = chart.Places().title;
    QVERIFY(title.height() > 2 * QFontMetrics(chart.font()).height());
    QVERIFY(CountOther(shown, title, chart.palette().color(QPalette::Base)) > 0);
}

SAZBOMER_UI_TEST_MAIN(ChartWindowTest)
#include "ChartWindowTest.moc"
