// Takes the README's pictures of the main and results windows (one with a tooltip open, one with
// the user's own tariff), the chart, and an input field's context menu in the desktop's language
// (context-menu-<language>.png) from a real X display (run by scripts/screenshots under
// xvfb-run). Drives the windows as the tests do.

#include "ResultsTestSupport.h"
#include "UiTestSupport.h"

#include "app/Forms.h"
#include "platform/Conversions.h"
#include "ui/ChartWindow.h"
#include "ui/MainWindow.h"
#include "ui/MyTariff.h"
#include "ui/ResultsWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolTip>
#include <cstdio>
#include <memory>

using namespace UiTest;

namespace
{

// The screen's pixels of `shown` (the window's unless told), what lies outside it transparent.
bool Save(const QWidget *window, const QString &path, QRegion shown = {})
{
    QTest::qWait(300);
    if (shown.isEmpty())
        shown = window->frameGeometry();
    const QRect area = shown.boundingRect();
    QPixmap picture =
        window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (shown.rectCount() > 1) {
        QPixmap cut(picture.size());
        cut.fill(Qt::transparent);
        QPainter painter(&cut);
        painter.setClipRegion(shown.translated(-area.topLeft()));
        painter.drawPixmap(0, 0, picture);
        painter.end();
        picture = cut;
    }
    const bool saved = picture.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

void Type(int field, const char *text)
{
    QTest::keyClicks(Find<QLineEdit>(Form1, QStringLiteral("Edit%1").arg(field)), text);
}

// The results window with the tooltip of a price open, as the mouse resting on it shows it.
bool SaveWithToolTip(QWidget *results, const QString &path)
{
    auto *price = Find<QLabel>(results, "LRelax");
    const QPoint at = price->rect().center();
    QHelpEvent hover(QEvent::ToolTip, at, price->mapToGlobal(at));
    QApplication::sendEvent(price, &hover);
    QTest::qWait(500);
    // The tooltip's shadow falls a few pixels beyond it.
    QRegion area = results->frameGeometry();
    for (QWidget *tip : QApplication::topLevelWidgets())
        if (tip->isVisible() && tip->inherits("QTipLabel"))
            area += tip->frameGeometry().adjusted(0, 0, 4, 4);
    const bool saved = Save(results, path, area);
    QToolTip::hideText();
    return saved;
}

// The chart beside the results window, "Relax" chosen as my tariff (in a settings folder of
// its own: the user's settings stay as they are).
bool SaveChart(const QString &path)
{
    auto *chart = Form2->findChild<ChartWindow *>();
    if (!chart)
        return false;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    MyTariff mine;
    for (const Tariff &tariff : Tariffs())
        if (tariff.code == "Er")
            mine.Set(&tariff);
    chart->SetMyTariff(&mine);
    const bool saved = Save(chart, path);
    chart->reject();
    return saved;
}

} // namespace

int main(int argc, char **argv)
{
    UiTest::PrepareEnvironment();
    QApplication application(argc, argv);
    ::PrepareApplication();
    SetDecimalSeparator(QLatin1Char(',')); // as on a Czech system
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs"));

    bool ok = true;
    WriteMyTariffSetting({});
    {
        Windows windows;
        Form1->move(40, 30);
        windows.ShowMain();
        TypeWorkedExample();
        ok &= Save(Form1, out.filePath("main.png"));

        RunWithModals([] { Click(Find<QPushButton>(Form1, "Button1")); },
                      [&](QWidget *results) {
                          ok &= Save(results, out.filePath("results.png"));
                          ok &= SaveWithToolTip(results, out.filePath("results-tooltip.png"));
                          Click(Find<QPushButton>(Form2, "ChartButton"));
                          ok &= SaveChart(out.filePath("chart.png"));
                          Click(Find<QPushButton>(results, "Button1"));
                      });

        Click(Find<QCheckBox>(Form1, "CheckBox1"));
        Click(Find<QRadioButton>(Form1, "RadioButton4"));
        ok &= Save(Form1, out.filePath("main-profile.png"));
    }
    {
        // A year of bills as a Czech spreadsheet saves it, opened with "Vyúčtování…", "Relax"
        // mine.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("vyuctovani-2026.csv"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("Měsíc;Eurotel špička;Eurotel mimo špičku;Eurotel noc;Oskar špička;"
                   "Oskar mimo špičku;Oskar noc;T-Mobile špička;T-Mobile mimo špičku;T-Mobile noc;"
                   "Telecom špička;Telecom mimo špičku;Telecom noc;WAP (min);SMS (ks)\n");
        const char *const months[] = {"leden",  "únor",   "březen",   "duben",
                                      "květen", "červen", "červenec", "srpen",
                                      "září",   "říjen",  "listopad", "prosinec"};
        for (int m = 0; m < 12; ++m)
            file.write(QStringLiteral("%1;%2;20;30;5;0;%3;0;0;7;1;0;0;3;%4\n")
                           .arg(QString::fromUtf8(months[m]))
                           .arg(8 + m * 2)
                           .arg(m % 3)
                           .arg(20 + m * 4)
                           .toUtf8());
        file.close();
        WriteMyTariffSetting(QStringLiteral("Er"));
        Windows windows;
        Form1->move(40, 30);
        windows.ShowMain();
        Form1->SetOpenDialog(
            [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
        Click(Find<QPushButton>(Form1, "BillsButton"));
        auto *bills = Form1->findChild<QWidget *>(QStringLiteral("BillsWindow"));
        bills->move(60, 40);
        ok &= Save(bills, out.filePath("bills.png"));
    }
    {
        // A sheet whose captions the reader cannot place: the chooser, as it asks.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("telefon-2025.csv"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("Telefon 2025;;;;;;;;;;;;;;\n;;;;;;;;;;;;;;\n"
                   "Měsíc;ET šp.;ET mimo;ET noc;TM šp.;TM mimo;TM noc;OS šp.;OS mimo;OS noc;"
                   "Pevná šp.;Pevná mimo;Pevná noc;WAP;SMS\n"
                   "leden 2025;120;45;10;64;20;5;30;12,5;0;15;8;2;3;110\n"
                   "únor 2025;95;40;8;70;22;4;25;10;1;12;6;1;2;95\n"
                   "březen 2025;130;50;12;60;18;6;35;14;2;18;9;3;4;120\n"
                   "duben 2025;;;;;;;;;;;;;;\n");
        file.close();
        Windows windows;
        Form1->move(40, 30);
        windows.ShowMain();
        Form1->SetOpenDialog(
            [&](QWidget *, const QString &, const QString &, const QString &) { return path; });
        RunWithModals([] { Click(Find<QPushButton>(Form1, "BillsButton")); },
                      [&](QWidget *chooser) {
                          if (qobject_cast<QMessageBox *>(chooser)) {
                              static_cast<QMessageBox *>(chooser)->accept();
                              return;
                          }
                          chooser->move(60, 40);
                          ok &= Save(chooser, out.filePath("column-chooser.png"));
                          static_cast<QDialog *>(chooser)->reject();
                      });
    }
    {
        // "Relax" is mine: its row framed, and what the cheapest saves against it.
        WriteMyTariffSetting(QStringLiteral("Er"));
        Windows windows;
        Form1->move(40, 30);
        windows.ShowMain();
        TypeWorkedExample();
        RunWithModals([] { Click(Find<QPushButton>(Form1, "Button1")); },
                      [&](QWidget *results) {
                          ok &= Save(results, out.filePath("results-my-tariff.png"));
                          Click(Find<QPushButton>(results, "Button1"));
                      });
        WriteMyTariffSetting({});
    }
    {
        // Qt draws this menu; its texts follow the desktop's language.
        Windows windows;
        Form1->move(40, 30);
        windows.ShowMain();
        Type(1, "12");
        auto *field = Find<QLineEdit>(Form1, QStringLiteral("Edit1"));
        const std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        menu->popup(field->mapToGlobal(field->rect().center()));
        const QString language = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
        ok &= Save(Form1, out.filePath(QStringLiteral("context-menu-%1.png").arg(language)));
        menu->close();
    }
    return ok ? 0 : 1;
}
