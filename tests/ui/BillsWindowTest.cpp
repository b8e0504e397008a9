// The bills window: a year of bills opened from the main window (Ctrl+O, the button, a drop),
// priced as single calculations are, marked as the results window marks, copied and saved;
// a bad file refused with the reader's message.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "ui/BillsTableModel.h"
#include "ui/BillsWindow.h"
#include "ui/ChartWindow.h"
#include "ui/MainWindow.h"
#include "ui/MyTariff.h"
#include "ui/ResultsWindow.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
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
    return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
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
                          prices.push_back(
                              Number(Find<QLabel>(Form2, Utf8(tariff->resultLabel))->text()));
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

// A column of the window's table as shown, top to bottom, by its header text.
QStringList Column(const QString &header)
{
    const QAbstractItemModel *model = Bills()->Table()->model();
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString() == header)
            column = c;
    QStringList texts;
    for (int row = 0; column >= 0 && row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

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
        const QStringList tariffs = Column(QStringLiteral("Tarif"));
        const QStringList totals = Column(QStringLiteral("Celkem (Kč)"));
        QCOMPARE(tariffs.size(), TariffCount);
        QCOMPARE(Column(QStringLiteral("leden")).size(), TariffCount);
        QCOMPARE(Column(QStringLiteral("březen")).size(), TariffCount);
        for (std::size_t i = 0; i < TariffCount; ++i) {
            const auto row = tariffs.indexOf(Utf8(TariffsInDisplayOrder()[i]->name));
            QVERIFY(row >= 0);
            QCOMPARE(Number(totals[row]), double(sums[i]));
        }
        // Sorted by the total from the cheapest.
        for (qsizetype row = 1; row < totals.size(); ++row)
            QVERIFY(Number(totals[row - 1]) <= Number(totals[row]));
        // Ranks and differences as the results window would give them.
        QCOMPARE(Column(QStringLiteral("Pořadí")).front(), QStringLiteral("1"));
        QCOMPARE(Column(QStringLiteral("Rozdíl (Kč)")).front(), QStringLiteral("0"));
    }

    void sortsByAnyColumn()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("b.csv"), ThreeMonths));
        QTableView *table = Bills()->Table();
        const QAbstractItemModel *model = table->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            table->sortByColumn(column, Qt::DescendingOrder);
            for (int row = 1; row < model->rowCount(); ++row) {
                const QVariant above =
                    model->index(row - 1, column).data(BillsTableModel::SortRole);
                const QVariant below = model->index(row, column).data(BillsTableModel::SortRole);
                QVERIFY2(QVariant::compare(above, below) != QPartialOrdering::Less,
                         qPrintable(model->headerData(column, Qt::Horizontal).toString()));
            }
        }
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

    // The cheapest, each operator's cheapest and my tariff, in the table's looks and words.
    void marksAsTheResultsWindow()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        // One month of the worked example: Go Quatro is the cheapest, Na jistotu Oskar's,
        // Twist SMS T-Mobile's.
        OpenWithCtrlO(
            WriteFile(folder, QStringLiteral("b.csv"), "leden;10;20;30;5;0;0;0;0;7;1;0;0;3;25\n"));
        const QAbstractItemModel *model = Bills()->Table()->model();
        QMap<QString, QString> described;
        for (int row = 0; row < model->rowCount(); ++row)
            described[model->index(row, 1).data().toString()] =
                model->index(row, 1).data(Qt::AccessibleDescriptionRole).toString();
        QCOMPARE(described["Go Quatro"], QStringLiteral("Nejlevnější tarif"));
        QCOMPARE(described["Na jistotu"], QStringLiteral("Nejlevnější u Oskaru"));
        QCOMPARE(described["Twist SMS"], QStringLiteral("Nejlevnější u T-Mobilu"));
        QCOMPARE(described["Relax"], QString());
        QVERIFY(model->index(0, 2).data(Qt::FontRole).value<QFont>().bold());
        // Each operator's cheapest: its total in bold, nothing else, no band.
        const int najistotu = int(Column(QStringLiteral("Tarif")).indexOf("Na jistotu"));
        const auto bold = [&](int column) {
            return model->index(najistotu, column).data(Qt::FontRole).value<QFont>().bold();
        };
        QVERIFY(bold(Bills()->Model().TotalColumn()) && !bold(1) && !bold(2));
        QVERIFY(!model->index(najistotu, 1).data(Qt::BackgroundRole).isValid());
        QVERIFY(model->index(0, 2).data(Qt::BackgroundRole).isValid());
    }

    void myTariffHasAColumnAndAMark()
    {
        const MyTariffScope relax("Er");
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(
            WriteFile(folder, QStringLiteral("b.csv"), "leden;10;20;30;5;0;0;0;0;7;1;0;0;3;25\n"));
        // Relax 635,93; Go Quatro 409,3 is 226,63 cheaper, Business 600 3 616,65 dearer.
        const QStringList tariffs = Column(QStringLiteral("Tarif"));
        const QStringList mine = Column(QStringLiteral("Oproti mému tarifu (Kč)"));
        QCOMPARE(mine.size(), TariffCount);
        QCOMPARE(mine[tariffs.indexOf("Go Quatro")], QStringLiteral("-226,63"));
        QCOMPARE(mine[tariffs.indexOf("Relax")], QStringLiteral("0"));
        const QAbstractItemModel *model = Bills()->Table()->model();
        const QModelIndex relaxName = model->index(int(tariffs.indexOf("Relax")), 1);
        QCOMPARE(relaxName.data(Qt::AccessibleDescriptionRole).toString(),
                 QStringLiteral("Můj tarif"));
        // Not by colour alone: the font says it too.
        const QFont font = relaxName.data(Qt::FontRole).value<QFont>();
        QVERIFY(font.italic() && font.underline());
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

        const QString second = WriteFile(folder, QStringLiteral("druhy.csv"),
                                         "leden;10;20;30;5;0;0;0;0;7;1;0;0;3;25\n");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(second)});
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(Form1, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form1, &drop);
        QVERIFY(Find<QLabel>(Bills(), "BillsAbout")->text().startsWith("druhy.csv: 1 vyúčtování"));
        QCOMPARE(Column(QStringLiteral("Tarif")).front(), QStringLiteral("Go Quatro"));
    }

    // The calculation's rates: saved rates in force price the bills as they price the window.
    void usesTheRatesInForce()
    {
        Windows windows("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n");
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(
            WriteFile(folder, QStringLiteral("b.csv"), "leden;10;20;30;5;0;0;0;0;7;1;0;0;3;25\n"));
        // Relax at 1,5 a minute in its own network's peak: 635,93 − 10 × (10,4 − 1,5) = 546,93.
        const QStringList tariffs = Column(QStringLiteral("Tarif"));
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
        QCOMPARE(copied[1].split('\t')[1], Column(QStringLiteral("Tarif"))[0]);
        QCOMPARE(copied[1].split('\t')[5], Column(QStringLiteral("Celkem (Kč)"))[0]);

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

    void chartsTheTotals()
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
        QCOMPARE(chart->Bars().front().tariff, Column(QStringLiteral("Tarif")).front());
        QCOMPARE(chart->Bars().front().priceText, Column(QStringLiteral("Celkem (Kč)")).front());
        QVERIFY(chart->Title().join(' ').contains(QStringLiteral("za 3 vyúčtování")));
    }
};

SAZBOMER_UI_TEST_MAIN(BillsWindowTest)
#include "BillsWindowTest.moc"
