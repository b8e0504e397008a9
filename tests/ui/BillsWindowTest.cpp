// The bills window: a year of bills opened from the main window (Ctrl+O, the button, a drop),
// priced as single calculations are, marked as the results window marks, copied and saved;
// a bad file refused with the reader's message.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/WorkedExample.h"
#include "ui/BillsTableModel.h"
#include "ui/BillsWindow.h"
#include "ui/ChartWindow.h"
#include "ui/MainWindow.h"
#include "ui/MyTariff.h"
#include "ui/ResultsWindow.h"
#include "ui/TariffLabels.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QUrl>

using namespace UiTest;

namespace
{

// Three months of the built-in profiles "Málo", "Středně" and "Hodně", as a Czech spreadsheet
// writes them.
const QByteArray ThreeMonths = "měsíc;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n"
                               "leden;0;2;0;0;2;0;0;2;0;0;4;0;0;10\n"
                               "únor;4;4;4;4;4;4;4;4;4;4;4;4;0;50\n"
                               "březen;17;17;17;17;17;17;17;17;17;17;17;17;20;50\n";

double Number(QString text)
{
    return text.remove(QChar(0xA0))
        .replace(QChar(0x2212), QLatin1Char('-'))
        .replace(QLatin1Char(','), QLatin1Char('.'))
        .toDouble();
}

// The prices of the results window after "Spočítat" with profile `profile` (0..5), display order.
std::vector<double> SingleCalculation(int profile)
{
    auto *profiles = Find<QCheckBox>(Form1, "CheckBox1");
    if (!profiles->isChecked())
        Click(profiles);
    Form1->ApplyProfile(profile);
    std::vector<double> prices;
    RunWithModals([] { Click(Find<QPushButton>(Form1, "Button1")); },
                  [&](QWidget *modal) {
                      for (const Tariff *tariff : TariffsInDisplayOrder())
                          prices.push_back(Number(
                              Find<QLabel>(Form2, Utf8(LabelNamesOf(*tariff).price))->text()));
                      static_cast<QDialog *>(modal)->reject();
                  });
    return prices;
}

// The user's tariff as a previous run of the program left it, for one test.
class MyTariffScope
{
public:
    explicit MyTariffScope(const char *code) { WriteMyTariffSetting(QString::fromLatin1(code)); }
    ~MyTariffScope() { WriteMyTariffSetting({}); }
    MyTariffScope(const MyTariffScope &) = delete;
    MyTariffScope &operator=(const MyTariffScope &) = delete;
};

BillsWindow *Bills()
{
    return Form1->findChild<BillsWindow *>(QStringLiteral("BillsWindow"));
}

// The headers of a view, left to right.
QStringList Headers(const QTableView *view)
{
    QStringList headers;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        headers << view->model()->headerData(c, Qt::Horizontal).toString();
    return headers;
}

// A column of the window's table as shown, top to bottom, by its header text, from whichever
// view shows it.
QStringList Column(const QString &header, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (const QTableView *view : {Bills()->Table(), Bills()->BillsView()}) {
        const QAbstractItemModel *model = view->model();
        const int column = int(Headers(view).indexOf(header));
        for (int row = 0; column >= 0 && row < model->rowCount(); ++row)
            texts << model->index(row, column).data(role).toString();
    }
    return texts;
}

QStringList ShownTariffs()
{
    return Column(QStringLiteral("Tarif"));
}

// A click on a column's header, as a user sorts.
void ClickHeader(const QString &header)
{
    for (QTableView *view : {Bills()->Table(), Bills()->BillsView()}) {
        const int column = int(Headers(view).indexOf(header));
        if (column < 0)
            continue;
        QHeaderView *bar = view->horizontalHeader();
        view->scrollTo(view->model()->index(0, column));
        QTest::mouseClick(
            bar->viewport(), Qt::LeftButton, {},
            QPoint(bar->sectionViewportPosition(column) + bar->sectionSize(column) / 2,
                   bar->height() / 2));
        return;
    }
    QFAIL(qPrintable(header));
}

QString SummaryText()
{
    return Find<QLabel>(Bills(), "BillsSummary")->text();
}

// The choice above the table, as a user makes it.
void ChooseKind(const QString &text)
{
    auto *kinds = Find<QComboBox>(Bills(), "BillsKind");
    const int index = kinds->findText(text);
    QVERIFY(index >= 0);
    kinds->setFocus();
    while (kinds->currentIndex() != index)
        QTest::keyClick(kinds, kinds->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// My tariff chosen in the results window's "Můj tarif" menu (null: "Žádný").
void ChooseMyTariff(const char *name)
{
    auto *menu = Form2->findChild<QMenu *>(QStringLiteral("MyTariffMenu"));
    if (!menu) { // made with the results window's context menu
        QContextMenuEvent open(QContextMenuEvent::Keyboard, QPoint(1, 1),
                               Form2->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(Form2, &open);
        Find<QMenu>(Form2, "ResultsMenu")->hide();
        menu = Form2->findChild<QMenu *>(QStringLiteral("MyTariffMenu")); // a window of its own
        QVERIFY(menu);
    }
    if (!name) {
        Find<QAction>(menu, "NoTariffAction")->trigger();
        return;
    }
    for (const QMenu *group : menu->findChildren<QMenu *>())
        for (QAction *action : group->actions())
            if (action->text() == QString::fromUtf8(name)) {
                action->trigger();
                return;
            }
    QFAIL(name);
}

QAccessibleTableInterface *AccessibleTable(QTableView *view)
{
    QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(view);
    return accessible ? accessible->tableInterface() : nullptr;
}

// One month of the worked example.
const QByteArray WorkedMonth = WorkedExample::BillLine("leden");

} // namespace

class BillsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    // The window's totals are the sums of the three months priced one by one in the main window.
    void totalsEqualThreeSingleCalculations()
    {
        Windows windows;
        windows.ShowMain();
        std::vector<long double> sums(TariffCount);
        for (const int profile : {0, 1, 2}) {
            const std::vector<double> prices = SingleCalculation(profile);
            QCOMPARE(int(prices.size()), TariffCount);
            for (std::size_t i = 0; i < prices.size(); ++i)
                sums[i] += prices[i];
        }
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("vyuctovani.csv"), ThreeMonths));
        QVERIFY(Bills() && Bills()->isVisible());
        QVERIFY(!Bills()->isModal());
        const QStringList tariffs = ShownTariffs();
        const QStringList totals = Column(QStringLiteral("Celkem (Kč)"));
        QCOMPARE(tariffs.size(), TariffCount);
        QCOMPARE(Column(QStringLiteral("leden")).size(), TariffCount);
        QCOMPARE(Column(QStringLiteral("březen")).size(), TariffCount);
        for (std::size_t i = 0; i < TariffCount; ++i) {
            const auto row = tariffs.indexOf(Utf8(TariffsInDisplayOrder()[i]->name));
            QVERIFY(row >= 0);
            // Shown to the haléř.
            QVERIFY2(std::abs(Number(totals[row]) - double(sums[i])) <= 0.005,
                     qPrintable(totals[row]));
        }
        // Sorted by the total from the cheapest.
        for (qsizetype row = 1; row < totals.size(); ++row)
            QVERIFY(Number(totals[row - 1]) <= Number(totals[row]));
        QCOMPARE(Column(QStringLiteral("Pořadí")).front(), QStringLiteral("1"));
        QCOMPARE(Column(QStringLiteral("Rozdíl (Kč)")).front(), QStringLiteral("0,00"));
    }

    // The answer first: the leading columns at the left in view, the bills beside them.
    void theAnswerLeadsAndTheBillsScroll()
    {
        const MyTariffScope relax("Er");
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        QByteArray year;
        for (int month = 1; month <= 60; ++month)
            year += WorkedExample::BillLine("mesic " + QByteArray::number(month));
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("rok.csv"), year));
        QCOMPARE(Headers(Bills()->Table()),
                 (QStringList{"Pořadí", "Operátor", "Tarif", "Celkem (Kč)", "Rozdíl (Kč)",
                              "Oproti mému tarifu (Kč)"}));
        QCOMPARE(Headers(Bills()->BillsView()).size(), 60);
        QCOMPARE(Headers(Bills()->BillsView()).front(), QStringLiteral("mesic 1"));
        // 60 × 409,3 = 24 558; 60 × 635,93 = 38 155,8.
        QCOMPARE(Column(QStringLiteral("Celkem (Kč)")).front(), QStringLiteral("24\u00A0558,00"));
        QCOMPARE(
            SummaryText(),
            QStringLiteral("Nejlevnější za 60 vyúčtování je „Go Quatro“: 24\u00A0558,00\u00A0Kč "
                           "(průměrně 409,30\u00A0Kč měsíčně), o 13\u00A0597,80\u00A0Kč méně "
                           "než váš tarif „Relax“ (226,63\u00A0Kč měsíčně). Nejlevnější byl v 60 "
                           "z 60 měsíců."));
        // Within the screen, the leading columns whole; the bills scroll, the leading stay.
        const QRect screen = Bills()->screen()->availableGeometry();
        QVERIFY(Bills()->width() <= screen.width() && Bills()->height() <= screen.height());
        QTableView *leading = Bills()->Table();
        QTableView *bills = Bills()->BillsView();
        QVERIFY(leading->viewport()->width() >= leading->horizontalHeader()->length());
        QVERIFY(leading->mapTo(Bills(), QPoint(leading->width(), 0)).x() <= Bills()->width());
        QVERIFY(bills->horizontalScrollBar()->maximum() > 0);
        bills->horizontalScrollBar()->setValue(bills->horizontalScrollBar()->maximum());
        QCOMPARE(leading->horizontalScrollBar()->value(), 0);
        QVERIFY(leading->isVisible());
        // One scroll for both: the rows stay side by side.
        bills->verticalScrollBar()->setValue(bills->verticalScrollBar()->maximum());
        QCOMPARE(leading->verticalScrollBar()->value(), bills->verticalScrollBar()->value());
        QCOMPARE(leading->rowAt(0), bills->rowAt(0));
        QCOMPARE(leading->rowViewportPosition(leading->rowAt(0)),
                 bills->rowViewportPosition(bills->rowAt(0)));
        // A row selected in one view is the row in the other.
        leading->selectRow(4);
        QCOMPARE(bills->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(bills->selectionModel()->selectedRows().front().row(), 4);
    }

    // Every text fits its column, though the widths come from a few texts picked by value.
    void everyTextFitsItsColumn()
    {
        const MyTariffScope relax("Er");
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        // The longest price (a third of a minute at 10,4 and the monthly fee: 208,216666666666)
        // in the middle, the dearest total far from the first row; with short labels, then
        // with the widest label in the middle.
        for (const QByteArray &label : {QByteArray("b"), QByteArray("WWWWWWWW prosinec")}) {
            OpenWithCtrlO(
                WriteFile(folder, QStringLiteral("b.csv"),
                          "a;1;0;0;0;0;0;0;0;0;0;0;0;0;0\n" + label +
                              ";0,3333333333333;0;0;0;0;0;0;0;0;0;0;0;0;0\n"
                              "c;900;900;900;900;900;900;900;900;900;900;900;900;900;900\n"));
            for (QTableView *view : {Bills()->Table(), Bills()->BillsView()}) {
                const QAbstractItemView *asView = view;
                for (int column = 0; column < view->model()->columnCount(); ++column) {
                    const QString what =
                        view->model()->headerData(column, Qt::Horizontal).toString();
                    QVERIFY2(view->columnWidth(column) >= asView->sizeHintForColumn(column),
                             qPrintable(what));
                    QVERIFY2(view->columnWidth(column) >=
                                 view->horizontalHeader()->sectionSizeHint(column),
                             qPrintable(what));
                }
            }
        }
        // My tariff's column has room for the greatest difference any choice of mine gives.
        ChooseMyTariff("Business 600");
        QCOMPARE(Headers(Bills()->Table()).size(), 6);
        const QAbstractItemView *leading = Bills()->Table();
        QVERIFY(Bills()->Table()->columnWidth(5) >= leading->sizeHintForColumn(5));
        ChooseMyTariff(nullptr);
        QCOMPARE(Headers(Bills()->Table()).size(), 5);
        QVERIFY(!SummaryText().contains(QStringLiteral("váš tarif")));
    }

    // The rank is each row's header, and money is read as money.
    void aScreenReaderHearsRanksAndKoruny()
    {
        const MyTariffScope relax("Er");
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("b.csv"), WorkedMonth + WorkedMonth));
        QAccessibleTableInterface *leading = AccessibleTable(Bills()->Table());
        QAccessibleTableInterface *bills = AccessibleTable(Bills()->BillsView());
        QVERIFY(leading && bills);
        const auto name = [](QAccessibleInterface *cell) {
            return cell ? cell->text(QAccessible::Name) : QStringLiteral("(none)");
        };
        // Row 1 (the second): Na jistotu, 2 × 439,15 = 878,3, 29,85 × 2 = 59,7 above Go Quatro,
        // 196,78 × 2 = 393,56 below Relax.
        const QStringList expected{"2. nejlevnější z 30", "Oskar",         "Na jistotu",
                                   "878,30\u00A0Kč",      "59,70\u00A0Kč", "\u2212393,56\u00A0Kč"};
        for (int column = 0; column < int(expected.size()); ++column)
            QCOMPARE(name(leading->cellAt(1, column)), expected[column]);
        // A bill's price with whose it is and which bill: the bills' part has no names.
        QCOMPARE(name(bills->cellAt(1, 0)), QStringLiteral("Na jistotu, leden: 439,15\u00A0Kč"));
        QCOMPARE(name(bills->cellAt(10, 1)), QStringLiteral("Relax, leden: 635,93\u00A0Kč"));
        // The keyboard's selection is not drawn as the cheapest row is.
        const QColor cheapest =
            Bills()->Table()->model()->index(0, 2).data(Qt::BackgroundRole).value<QBrush>().color();
        for (const QTableView *view : {Bills()->Table(), Bills()->BillsView()})
            QVERIFY(view->palette().color(QPalette::Highlight) != cheapest);
        for (QAccessibleTableInterface *table : {leading, bills}) {
            QAccessibleInterface *cell = table->cellAt(1, 0);
            const QList<QAccessibleInterface *> headers =
                cell->tableCellInterface()->rowHeaderCells();
            // Qt makes the header cells anew at every call and keeps them nowhere.
            const auto deleteHeaders = qScopeGuard([&headers] {
                for (QAccessibleInterface *header : headers)
                    QAccessible::deleteAccessibleInterface(
                        QAccessible::registerAccessibleInterface(header));
            });
            QCOMPARE(headers.size(), 1);
            QCOMPARE(name(headers.front()), QStringLiteral("2"));
        }
        // Shown without the currency, which the header says.
        QCOMPARE(Column(QStringLiteral("Celkem (Kč)"))[1], QStringLiteral("878,30"));
        QCOMPARE(Column(QStringLiteral("leden"))[1], QStringLiteral("439,15"));
    }

    // A rate that is no number in a tariff file that takes no write (a file size limit stands
    // in for a read-only file, as the tests run as root): "Spočítat" and the bills window work
    // with the built-in rates, and the user hears it once. (The bills window did not open, and
    // "Spočítat" ended in the error report.)
    void aTariffFileThatRefusesTheRestoreBlocksNothing()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        const QString path = WriteFile(folder, QStringLiteral("b.csv"), WorkedMonth);
        const QByteArray faulty = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=abc\n";
        QFile file(windows.TariffFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(faulty) == faulty.size());
        file.close();
        const FileSizeLimit limit(16);
        QStringList told;
        bool calculated = false;
        RunWithModals([] { Click(Find<QPushButton>(Form1, "Button1")); },
                      [&](QWidget *modal) {
                          if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                              told << box->text();
                              box->done(QMessageBox::Ok);
                              return;
                          }
                          calculated = modal == Form2;
                          modal->close();
                      });
        QVERIFY(calculated);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral("Soubor s tarify obsahuje sazbu, která není "
                                                   "číslo, proto se počítá s výchozími sazbami. "
                                                   "Soubor s tarify „%1“ nelze uložit: ")
                                        .arg(windows.TariffFilePath())),
                 qPrintable(told[0]));

        const auto boxes = CollectMessageBoxes([&] { OpenWithCtrlO(path); });
        QVERIFY(boxes.isEmpty()); // told once
        QVERIFY(Bills() && Bills()->isVisible());
        QCOMPARE(Column(QStringLiteral("Celkem (Kč)"))[ShownTariffs().indexOf("Relax")],
                 QStringLiteral("635,93"));
        QCOMPARE(windows.TariffFileContents(), faulty);
    }

    // Orders worked out from the prices, in both directions, of the leading columns and a bill.
    void sortsByAnyColumn()
    {
        const MyTariffScope relax("Er");
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("b.csv"), WorkedMonth));
        const QStringList cheapFirst{"Go Quatro",   "Na jistotu",   "Oskarta",        "Na zisk",
                                     "Twist SMS",   "Go Fun",       "Twist Standart", "Twist Extra",
                                     "Go Original", "20 Start HIT", "Relax"};
        QCOMPARE(ShownTariffs().mid(0, 11), cheapFirst);
        // A first click sorts from the least, a second from the most.
        ClickHeader(QStringLiteral("Oproti mému tarifu (Kč)"));
        QCOMPARE(ShownTariffs().mid(0, 11), cheapFirst);
        QCOMPARE(Column(QStringLiteral("Oproti mému tarifu (Kč)")).mid(0, 4),
                 (QStringList{"\u2212226,63", "\u2212196,78", "\u2212131,39", "\u2212123,43"}));
        QCOMPARE(Column(QStringLiteral("Oproti mému tarifu (Kč)"))[10], QStringLiteral("0,00"));
        ClickHeader(QStringLiteral("Oproti mému tarifu (Kč)"));
        QStringList dearFirst = cheapFirst;
        std::reverse(dearFirst.begin(), dearFirst.end());
        QCOMPARE(ShownTariffs().mid(19), dearFirst);
        QCOMPARE(ShownTariffs().front(), QStringLiteral("Business 600"));
        QCOMPARE(Column(QStringLiteral("Pořadí")).front(), QStringLiteral("30"));
        ClickHeader(QStringLiteral("Pořadí"));
        QCOMPARE(ShownTariffs().mid(0, 11), cheapFirst);

        // A second month without use costs the monthly fees: the cards none (in the window's
        // order), Odepiš 10,5, Twist Extra 59, Na jistotu 100, the 20 Starts 157,5; the dearest
        // Business 600 3 144,75, Business 300 2 199,75, Business 200 1 779,75, 400 and 400 HIT
        // 1 680.
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("c.csv"),
                                WorkedMonth + "únor;0;0;0;0;0;0;0;0;0;0;0;0;0;0\n"));
        ClickHeader(QStringLiteral("únor"));
        QCOMPARE(ShownTariffs().mid(0, 11),
                 (QStringList{"Go Original", "Go Quatro", "Go Fun", "Oskarta", "Twist Standart",
                              "Twist SMS", "Odepiš", "Twist Extra", "Na jistotu", "20 Start",
                              "20 Start HIT"}));
        QCOMPARE(Column(QStringLiteral("únor")).mid(6, 3), (QStringList{"10,5", "59", "100"}));
        ClickHeader(QStringLiteral("únor"));
        QCOMPARE(ShownTariffs().mid(0, 5),
                 (QStringList{"Business 600", "Business 300", "Business 200", "400", "400 HIT"}));
        // The arrow stands on the bill's header alone.
        QCOMPARE(Bills()->BillsView()->horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(Bills()->Table()->horizontalHeader()->sortIndicatorSection(), -1);
    }

    // A file with a fault: the reader's message with its place, and no window.
    void aBadFileIsRefusedWithTheReadersMessage()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        const QString path =
            WriteFile(folder, QStringLiteral("spatne.csv"), "leden;1;1;1;1x;1;1;1;1;1;1;1;1;1;1\n");
        const auto boxes = CollectMessageBoxes([&] { OpenWithCtrlO(path); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].text,
                 QStringLiteral("spatne.csv:1: sloupec 5 (Oskar, špička): „1x“ není číslo."));
        QVERIFY(!Bills() || !Bills()->isVisible());
        // A file that is not there.
        const auto missing = CollectMessageBoxes(
            [&] { OpenWithCtrlO(folder.filePath(QStringLiteral("chybi.csv"))); });
        QCOMPARE(missing.size(), 1);
        QVERIFY2(missing[0].text.startsWith(QStringLiteral("Soubor s vyúčtováním „%1“ nelze číst: ")
                                                .arg(folder.filePath(QStringLiteral("chybi.csv")))),
                 qPrintable(missing[0].text));
    }

    // The rows the reader skipped stay in view under the table.
    void skippedRowsAreNoted()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(
            WriteFile(folder, QStringLiteral("b.csv"), WorkedMonth + ";;\n" + WorkedMonth));
        auto *notes = Find<QLabel>(Bills(), "BillsNotes");
        QVERIFY(notes->isVisible());
        QCOMPARE(notes->text(), QStringLiteral("b.csv:2: prázdný řádek přeskočen"));
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("c.csv"), WorkedMonth));
        QVERIFY(!notes->isVisible());
    }

    // The cheapest, each operator's cheapest and my tariff, in the table's looks and words.
    void marksAsTheResultsWindow()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        // Go Quatro is the cheapest, Na jistotu Oskar's, Twist SMS T-Mobile's.
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("b.csv"), WorkedMonth));
        const QStringList tariffs = ShownTariffs();
        const QStringList described =
            Column(QStringLiteral("Tarif"), Qt::AccessibleDescriptionRole);
        const auto of = [&](const char *name) { return described[tariffs.indexOf(name)]; };
        QCOMPARE(of("Go Quatro"), QStringLiteral("Nejlevnější tarif\nPředplacená karta"));
        QCOMPARE(of("Na jistotu"), QStringLiteral("Nejlevnější u Oskaru\nPaušál"));
        QCOMPARE(of("Twist SMS"), QStringLiteral("Nejlevnější u T-Mobilu\nPředplacená karta"));
        QCOMPARE(of("Relax"), QStringLiteral("Paušál"));
        const QAbstractItemModel *model = Bills()->Table()->model();
        QVERIFY(model->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
        // Each operator's cheapest: its total in bold, nothing else, no band.
        const int najistotu = int(tariffs.indexOf("Na jistotu"));
        const auto bold = [&](int column) {
            return model->index(najistotu, column).data(Qt::FontRole).value<QFont>().bold();
        };
        QVERIFY(bold(BillsTable::TotalColumn()) && !bold(1) && !bold(2));
        QVERIFY(!model->index(najistotu, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY(model->index(0, 2).data(Qt::BackgroundRole).isValid());
        // Without my tariff the sentence names none.
        QCOMPARE(SummaryText(), QStringLiteral("Nejlevnější za 1 vyúčtování je „Go Quatro“: "
                                               "409,30\u00A0Kč."));
    }

    void myTariffHasAColumnAndAMark()
    {
        const MyTariffScope relax("Er");
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("b.csv"), WorkedMonth));
        // Relax 635,93; Go Quatro 409,3 is 226,63 cheaper.
        const QStringList tariffs = ShownTariffs();
        const QStringList mine = Column(QStringLiteral("Oproti mému tarifu (Kč)"));
        QCOMPARE(mine.size(), TariffCount);
        QCOMPARE(mine[tariffs.indexOf("Go Quatro")], QStringLiteral("\u2212226,63"));
        QCOMPARE(mine[tariffs.indexOf("Relax")], QStringLiteral("0,00"));
        const QAbstractItemModel *model = Bills()->Table()->model();
        const QModelIndex relaxName = model->index(int(tariffs.indexOf("Relax")), 2);
        QCOMPARE(relaxName.data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Můj tarif\nPaušál"));
        // Not by colour alone: the font says it too.
        const QFont font = relaxName.data(Qt::FontRole).value<QFont>();
        QVERIFY(font.italic() && font.underline());
        QCOMPARE(SummaryText(),
                 QStringLiteral("Nejlevnější za 1 vyúčtování je „Go Quatro“: 409,30\u00A0Kč, "
                                "o 226,63\u00A0Kč méně než váš tarif „Relax“."));
        // Mine the cheapest.
        ChooseMyTariff("Go Quatro");
        QCOMPARE(SummaryText(), QStringLiteral("Nejlevnější za 1 vyúčtování je váš tarif "
                                               "„Go Quatro“: 409,30\u00A0Kč."));
        QCOMPARE(Column(QStringLiteral("Oproti mému tarifu (Kč)"))[1], QStringLiteral("29,85"));
    }

    // The table's menu, as the results window's: over a row (by the mouse in either part, or
    // from the keyboard on the current row) it starts with "Toto je můj tarif" for that row.
    void aRowsMenuMakesItsTariffMine()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("b.csv"), WorkedMonth));
        const QStringList tariffs = ShownTariffs();
        // Opens the menu and takes its first entry; the entries as shown.
        const auto firstEntry = [](QWidget *target, QContextMenuEvent::Reason reason, QPoint at) {
            QStringList entries;
            QTimer::singleShot(0, [&] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                for (const QAction *action : menu->actions())
                    if (!action->isSeparator())
                        entries << action->text();
                menu->actions().front()->trigger();
                menu->close();
            });
            QContextMenuEvent open(reason, at, target->mapToGlobal(at));
            QApplication::sendEvent(target, &open);
            return entries;
        };
        QTableView *const leading = Bills()->Table();
        const int row = int(tariffs.indexOf(QStringLiteral("Relax")));
        const QPoint relax = leading->visualRect(leading->model()->index(row, 2)).center();
        QStringList entries = firstEntry(leading->viewport(), QContextMenuEvent::Mouse, relax);
        QCOMPARE(entries.value(0), QStringLiteral("Toto je můj tarif"));
        QVERIFY(entries.contains(QStringLiteral("Kopírovat")));
        QVERIFY(SummaryText().endsWith(QStringLiteral("méně než váš tarif „Relax“.")));

        // From the keyboard on the bills' current row: Na jistotu, the second.
        QTableView *const bills = Bills()->BillsView();
        bills->setFocus();
        bills->setCurrentIndex(bills->model()->index(1, 0));
        entries = firstEntry(bills, QContextMenuEvent::Keyboard, QPoint(1, 1));
        QCOMPARE(entries.value(0), QStringLiteral("Toto je můj tarif"));
        QVERIFY(SummaryText().endsWith(QStringLiteral("méně než váš tarif „Na jistotu“.")));
    }

    // One kind alone: its tariffs ranked among themselves, its cheapest marked, the sentence and
    // the chart of that kind.
    void showsOneKindAlone()
    {
        const MyTariffScope relax("Er");
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("b.csv"), WorkedMonth));
        Click(Find<QPushButton>(Bills(), "ChartButton"));
        auto *chart = Bills()->findChild<ChartWindow *>();
        QVERIFY(chart && chart->isVisible());
        QCOMPARE(int(chart->Bars().size()), TariffCount);

        ChooseKind(QStringLiteral("Předplacené karty"));
        const QStringList cards{"Go Quatro",      "Oskarta",     "Twist SMS",  "Go Fun",
                                "Twist Standart", "Twist Extra", "Go Original"};
        QCOMPARE(ShownTariffs(), cards);
        QCOMPARE(Column(QStringLiteral("Pořadí")),
                 (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
        // Oskarta 504,54 − 409,3 = 95,24.
        QCOMPARE(Column(QStringLiteral("Rozdíl (Kč)"))[1], QStringLiteral("95,24"));
        QCOMPARE(SummaryText(),
                 QStringLiteral("Nejlevnější předplacená karta za 1 vyúčtování je „Go Quatro“: "
                                "409,30\u00A0Kč, o 226,63\u00A0Kč méně než váš tarif „Relax“."));
        QCOMPARE(int(chart->Bars().size()), 7);
        QCOMPARE(chart->Bars().front().tariff, QStringLiteral("Go Quatro"));
        QVERIFY(chart->Bars().front().cheapest);
        QCOMPARE(chart->Title().last(), QStringLiteral("Předplacené karty"));

        ChooseKind(QStringLiteral("Paušály"));
        QCOMPARE(ShownTariffs().size(), 23);
        QCOMPARE(ShownTariffs().mid(0, 4),
                 (QStringList{"Na jistotu", "Na zisk", "20 Start HIT", "Relax"}));
        QCOMPARE(Column(QStringLiteral("Tarif"), Qt::AccessibleDescriptionRole).front(),
                 QStringLiteral("Nejlevnější tarif\nPaušál"));
        // Relax 635,93 − Na jistotu 439,15 = 196,78.
        QCOMPARE(SummaryText(),
                 QStringLiteral("Nejlevnější paušál za 1 vyúčtování je „Na jistotu“: "
                                "439,15\u00A0Kč, o 196,78\u00A0Kč méně než váš tarif „Relax“."));
        QCOMPARE(int(chart->Bars().size()), 23);
        QCOMPARE(chart->Bars().front().tariff, QStringLiteral("Na jistotu"));
        QVERIFY(chart->Bars().front().cheapest);

        ChooseKind(QStringLiteral("Všechny tarify"));
        QCOMPARE(ShownTariffs().size(), TariffCount);
        QCOMPARE(int(chart->Bars().size()), TariffCount);
    }

    void opensFromTheButtonAndByADrop()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        const QString first = WriteFile(folder, QStringLiteral("prvni.csv"), ThreeMonths);
        Form1->SetOpenDialog(
            [&](QWidget *, const QString &, const QString &, const QString &) { return first; });
        Click(Find<QPushButton>(Form1, "BillsButton"));
        QVERIFY(Bills() && Bills()->isVisible());
        QVERIFY(Find<QLabel>(Bills(), "BillsAbout")->text().startsWith("prvni.csv: 3 vyúčtování"));

        const QString second = WriteFile(folder, QStringLiteral("druhy.csv"), WorkedMonth);
        const auto drop = [](const QList<QUrl> &urls) {
            QMimeData data;
            data.setUrls(urls);
            QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(Form1, &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(Form1, &dropped);
            return true;
        };
        QVERIFY(drop({QUrl::fromLocalFile(second)}));
        QVERIFY(Find<QLabel>(Bills(), "BillsAbout")->text().startsWith("druhy.csv: 1 vyúčtování"));
        QCOMPARE(ShownTariffs().front(), QStringLiteral("Go Quatro"));

        // Two files at once: neither opens, and the user is told why.
        const auto boxes = CollectMessageBoxes([&] {
            QVERIFY(drop({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second)}));
        });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        QCOMPARE(boxes[0].text, QStringLiteral("Najednou lze otevřít jen jeden soubor s "
                                               "vyúčtováním, přetaženo jich bylo 2."));
        QVERIFY(Find<QLabel>(Bills(), "BillsAbout")->text().startsWith("druhy.csv: 1 vyúčtování"));
        // What is no local file is not taken at all.
        QVERIFY(!drop({QUrl(QStringLiteral("https://example.invalid/a.csv"))}));
    }

    // The calculation's rates: saved rates in force price the bills as they price the window.
    void usesTheRatesInForce()
    {
        Windows windows("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n");
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("b.csv"), WorkedMonth));
        // Relax at 1,5 a minute in its own network's peak: 635,93 − 10 × (10,4 − 1,5) = 546,93.
        const QStringList tariffs = ShownTariffs();
        QCOMPARE(Column(QStringLiteral("Celkem (Kč)"))[tariffs.indexOf("Relax")],
                 QStringLiteral("546,93"));
    }

    void copiesAndSavesTheTableAsShown()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("rok.csv"), ThreeMonths));
        Bills()->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Bills()));
        QTest::keyClick(Bills(), Qt::Key_C, Qt::ControlModifier);
        const QStringList copied =
            QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), TariffCount + 1);
        QCOMPARE(copied[0], QStringLiteral("Operátor\tTarif\tleden\túnor\tbřezen\tCelkem "
                                           "(Kč)\tRozdíl (Kč)\tPořadí"));
        QCOMPARE(copied[1].split('\t')[1], ShownTariffs()[0]);
        // Exact numbers, as the window shows them to the haléř.
        QVERIFY(std::abs(Number(copied[1].split('\t')[5]) -
                         Number(Column(QStringLiteral("Celkem (Kč)"))[0])) <= 0.005);

        const QString saved = folder.filePath(QStringLiteral("export"));
        Bills()->SetSaveDialog([&](QWidget *, const QString &, const QString &suggested,
                                   const QString &) {
            return QFileInfo(suggested).fileName().startsWith("sazbomer-vyuctovani-") ? saved
                                                                                      : QString();
        });
        QTest::keyClick(Bills(), Qt::Key_S, Qt::ControlModifier);
        QFile file(saved + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines =
            QString::fromUtf8(file.readAll().mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0], QString(copied[0]).replace('\t', ';'));
        QCOMPARE(lines[1], QString(copied[1]).replace('\t', ';'));
        QVERIFY(lines.contains(QStringLiteral("Soubor s vyúčtováním;rok.csv")));
        QVERIFY(lines.contains(QStringLiteral("Počet vyúčtování;3")));
    }

    void chartsTheTotalsOfTheFileOpenNow()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("rok.csv"), ThreeMonths));
        Click(Find<QPushButton>(Bills(), "ChartButton"));
        auto *chart = Bills()->findChild<ChartWindow *>();
        QVERIFY(chart && chart->isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(int(chart->Bars().size()), TariffCount);
        QCOMPARE(chart->Bars().front().tariff, ShownTariffs().front());
        QCOMPARE(chart->Bars().front().priceText, Column(QStringLiteral("Celkem (Kč)")).front());
        QVERIFY(chart->Title().join(' ').contains(QStringLiteral("za 3 vyúčtování")));
        // Another file: the open chart shows its bars, not the old ones.
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("druhy.csv"), WorkedMonth + WorkedMonth));
        QCOMPARE(chart->Bars().front().tariff, QStringLiteral("Go Quatro"));
        QCOMPARE(chart->Bars().front().priceText, QStringLiteral("818,60"));
        QCOMPARE(chart->Bars()[1].priceText, QStringLiteral("878,30"));
        QCOMPARE(chart->Title().front(), QStringLiteral("Ceny tarifů v Kč za 2 vyúčtování"));
        QCOMPARE(chart->Title()[1], QStringLiteral("Soubor: druhy.csv"));
    }
};

SAZBOMER_UI_TEST_MAIN(BillsWindowTest)
#include "BillsWindowTest.moc"
