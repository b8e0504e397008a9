// The results window beyond the prices: the cheapest marked, the tooltips, the context menu,
// copying, the CSV export with its failures, and the chart.

#include "ResultsTestSupport.h"
#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "tests/common/FileSizeLimit.h"
#include "ui/ChartWindow.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolTip>

using namespace UiTest;

namespace
{

bool IsMarked(const Tariff &tariff)
{
    // A tariff counts as marked only when the visual marking (bold price, HighlightedText on both
    // labels) and the first line of the price label's accessible description agree. A mismatch
    // logs which half is missing and returns false.
    const QLabel *name = NameLabel(tariff);
    const QLabel *price = PriceLabel(tariff);
    const bool marked = price->font().bold() &&
                        price->foregroundRole() == QPalette::HighlightedText &&
                        name->foregroundRole() == QPalette::HighlightedText;
    // The marking is told in words as well as by colour, on the price label, which stands for
    // the row (other marks may follow).
    const bool described =
        price->accessibleDescription().section('\n', 0, 0) == QStringLiteral("Nejlevnější tarif");
    if (marked != described)
        qWarning("%s: marked %d, described %d", tariff.code.data(), marked, described);
    return marked && described;
}

QStringList MarkedTariffs()
{
    // Names are collected in display order, so comparisons also check the order of the tied
    // tariffs.
    QStringList marked;
    for (const Tariff *tariff : TariffsInDisplayOrder())
        if (IsMarked(*tariff))
            marked << Utf8(tariff->name);
    return marked;
}

// A number as the program writes it (decimal comma), read back exactly enough to sum.
double Number(const QString &text)
{
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        qWarning("not a number: %s", qPrintable(text));
    return value;
}

// The first `count` lines of an exported table, split at `separator` (no field of the table
// holds it).
QList<QStringList> Rows(const QString &text, QChar separator, int count = TariffCount + 1)
{
    QList<QStringList> rows;
    // Splitting on an optional \r handles both the CRLF of the CSV and plain line breaks. Only the
    // header plus one line per tariff is kept, so the usage section that follows is ignored.
    for (const QString &line :
         text.split(QRegularExpression(QStringLiteral("\r?\n"))).mid(0, count))
        rows << line.split(separator);
    return rows;
}

// The table must be the one the labels show, row by row in the window's order, with each
// tariff's rank and difference to the cheapest as its tooltip tells them.
void CompareWithLabels(const QList<QStringList> &rows)
{
    QCOMPARE(rows.size(), TariffCount + 1);
    QCOMPARE(rows[0], (QStringList{"Operátor", "Tarif", "Cena (Kč)", "Rozdíl (Kč)", "Pořadí"}));
    for (int i = 0; i < TariffCount; ++i) {
        const Tariff &tariff = *TariffsInDisplayOrder()[static_cast<std::size_t>(i)];
        const QStringList &row = rows[i + 1];
        QCOMPARE(row.size(), 5);
        QCOMPARE(row[0], Utf8(InfoOf(tariff.op).name));
        QCOMPARE(row[1], NameLabel(tariff)->text());
        QCOMPARE(row[2], PriceLabel(tariff)->text());
        const QStringList tip = ToolTipOver(PriceLabel(tariff)).split(QLatin1Char('\n'));
        // The rank column plus the fixed suffix must equal the tooltip's first line; for example
        // "11" gives "11. nejlevnější z 30".
        QCOMPARE(row[4] + QStringLiteral(". nejlevnější z 30"), tip[0]);
        const QString difference = tip[1].startsWith(QStringLiteral("o "))
                                       ? tip[1].section(QChar(0xA0), 0, 0).mid(2)
                                       : QStringLiteral("0");
        QCOMPARE(row[3], difference);
    }
}

// A stand-in for the file dialog: answers with `answer` and remembers what it was offered.
struct DialogStub {
    // An empty answer is the cancelled dialog. The returned lambda captures this, so the stub must
    // outlive every save that uses the installed dialog.
    explicit DialogStub(QString answerGiven = {}) : answer(std::move(answerGiven)) {}
    QString answer;
    QString offered;
    int calls = 0;
    SaveDialog Dialog()
    {
        // The parent and the two other strings are ignored; only the suggested path is recorded,
        // and each call is counted.
        return [this](QWidget *, const QString &, const QString &suggested, const QString &) {
            ++calls;
            offered = suggested;
            return answer;
        };
    }
};

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, so a missing file never equals existing
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Entries(const QString &folder)
{
    // Hidden entries are listed too, so a leftover hidden temporary file would show up when
    // listings are compared; "." and ".." are excluded.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Runs `action`, which opens the chart beside the results window without blocking it, and hands
// the chart to `whileOpen`; returns how many charts were open.
int RunWithChart(const std::function<void()> &action,
                 const std::function<void(QWidget *)> &whileOpen)
{
    action();
    // The chart is looked up as a ChartWindow child of Form2. None, or a hidden one, counts as no
    // chart opened.
    auto *chart = Form2->findChild<ChartWindow *>();
    if (!chart || !chart->isVisible())
        return 0;
    // A modal chart would block the results window, so it is recorded as a failure instead of
    // being handed on.
    if (QApplication::activeModalWidget() == chart) {
        QTest::qFail("The chart is modal", __FILE__, __LINE__);
        return 0;
    }
    whileOpen(chart);
    return 1;
}

} // namespace

class ResultsActionsTest : public QObject
{
    Q_OBJECT
private slots:
    void cheapestIsMarkedAndZpetKeepsTheFocus();
    void tiedCheapestAreAllMarkedAndShareTheRank();
    void nothingIsMarkedWhenAllPricesAreEqual();
    void toolTipOfTheWorkedExample();
    void contextMenuFromTheKeyboard();
    void nothingToCopyOrSaveBeforeACalculation();
    void copiedTableIsWhatTheLabelsShow();
    void savedCsvIsWhatTheLabelsShow();
    void failedSaveLeavesNothingBehind_data();
    void failedSaveLeavesNothingBehind();
    void chartRanksFromTheCheapestAndSavesAPicture();
    void exportsAskBeforeReplacingTheNameWithItsSuffix_data();
    void exportsAskBeforeReplacingTheNameWithItsSuffix();
    void exportsStartInTheDocumentsFolderElseHome();
};

void ResultsActionsTest::cheapestIsMarkedAndZpetKeepsTheFocus()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        // With the worked example, only "Go Quatro" is marked, at 409,3, and focus stays on
        // Button1.
        QCOMPARE(MarkedTariffs(), QStringList{"Go Quatro"});
        QCOMPARE(PriceLabel(ByCode("Egq"))->text(), QStringLiteral("409,3"));
        QCOMPARE(Form2->focusWidget(), Find<QWidget>(Form2, "Button1"));
        // The new button sits in the free area: inside the window, over no other control.
        auto *chart = Find<QPushButton>(Form2, "ChartButton");
        QCOMPARE(chart->text(), QStringLiteral("Graf"));
        // The chart button must lie inside the window and overlap none of the four listed
        // controls.
        QVERIFY(Form2->rect().contains(chart->geometry()));
        for (const char *other : {"GroupBox1", "GroupBox2", "GroupBox3", "Button1"})
            QVERIFY(!Find<QWidget>(Form2, other)->geometry().intersects(chart->geometry()));
    });
    // A later calculation moves the marking.
    Find<QLineEdit>(Form1, "Edit14")->setText(QStringLiteral("2500"));
    WithResults([] { QCOMPARE(MarkedTariffs(), QStringList{"Odepiš"}); });
}

void ResultsActionsTest::tiedCheapestAreAllMarkedAndShareTheRank()
{
    Windows windows;
    windows.ShowMain();
    // No usage: the six tariffs without a fee cost 0, the cheapest with a fee is "Odepiš"
    // (10,5).
    WithResults([] {
        QCOMPARE(MarkedTariffs(), (QStringList{"Go Original", "Go Quatro", "Go Fun", "Oskarta",
                                               "Twist Standart", "Twist SMS"}));
        QCOMPARE(ToolTipOver(NameLabel(ByCode("Ooo"))).section('\n', 0, 0),
                 QStringLiteral("1. nejlevnější z 30"));
        // "Odepiš" ranks 7th because the six tied tariffs share rank 1. The tooltip compares it
        // with "Go Original", the first of the six in display order.
        const QStringList odepis = ToolTipOver(PriceLabel(ByCode("Oo"))).split('\n');
        QCOMPARE(odepis[0], QStringLiteral("7. nejlevnější z 30"));
        QCOMPARE(odepis[1], QStringLiteral("o 10,5\u00A0Kč dražší než „Go Original“"));
    });
}

void ResultsActionsTest::nothingIsMarkedWhenAllPricesAreEqual()
{
    // A hand-edited file: every SMS rate takes back the tariff's fee, so one SMS costs 0 under
    // all 30 tariffs.
    QByteArray file = "[ZKOUSKA]\nZkouska=1\n";
    for (const OperatorInfo &op : Operators()) {
        file += "[" + QByteArray(op.section.data(), qsizetype(op.section.size())) + "]\n";
        for (const Tariff &tariff : Tariffs())
            if (tariff.op == op.op)
                file += QByteArray(tariff.code.data(), qsizetype(tariff.code.size())) + "__S=" +
                        QByteArray::number(-tariff.baseFee.value_or(0), 'g', 17).replace('.', ',') +
                        "\n";
    }
    Windows windows(file);
    windows.ShowMain();
    Find<QLineEdit>(Form1, "Edit14")->setText(QStringLiteral("1"));
    WithResults([] {
        // Every price is 0, so nothing is marked, yet each tariff is still ranked 1st. With no
        // difference line, the second tooltip line is the fee line.
        QCOMPARE(PriceLabel(ByCode("Eop"))->text(), QStringLiteral("0"));
        QCOMPARE(MarkedTariffs(), QStringList());
        const QStringList tip = ToolTipOver(PriceLabel(ByCode("Eop"))).split('\n');
        QCOMPARE(tip[0], QStringLiteral("1. nejlevnější z 30"));
        QCOMPARE(tip[1], QStringLiteral("Měsíční paušál: 1002,72\u00A0Kč"));
    });
}

void ResultsActionsTest::toolTipOfTheWorkedExample()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        const Tariff &relax = ByCode("Er");
        const QString tip = ToolTipOver(PriceLabel(relax));
        QCOMPARE(ToolTipOver(NameLabel(relax)), tip);
        const QStringList lines = tip.split('\n');
        // Ten tariffs are cheaper than "Relax" (635,93): Go Quatro 409,3, Na jistotu 439,15,
        // Oskarta 504,54, Na zisk 512,5, Twist SMS 532,7, Go Fun 534,9, Twist Standart 549,9,
        // Twist Extra 569,7, Go Original 572,4, 20 Start HIT 573,93. 635,93 − 409,3 = 226,63.
        QCOMPARE(lines[0], QStringLiteral("11. nejlevnější z 30"));
        QCOMPARE(lines[1], QStringLiteral("o 226,63\u00A0Kč dražší než „Go Quatro“"));
        QCOMPARE(lines.mid(2), (QStringList{
                                   "Měsíční paušál: 204,75\u00A0Kč",
                                   "Vlastní síť, špička: 10 × 10,4\u00A0Kč = 104\u00A0Kč",
                                   "Vlastní síť, mimo špičku: 20 × 2,84\u00A0Kč = 56,8\u00A0Kč",
                                   "Vlastní síť, noc: 30 × 2,84\u00A0Kč = 85,2\u00A0Kč",
                                   "Jiná síť, špička: 5 × 10,4\u00A0Kč = 52\u00A0Kč",
                                   "Jiná síť, noc: 7 × 6,93\u00A0Kč = 48,51\u00A0Kč",
                                   "Pevná síť, špička: 1 × 10,4\u00A0Kč = 10,4\u00A0Kč",
                                   "WAP: 3 × 2,84\u00A0Kč = 8,52\u00A0Kč",
                                   "SMS: 25 × 2,63\u00A0Kč = 65,75\u00A0Kč",
                                   "Celkem: 635,93\u00A0Kč",
                                   "Druh tarifu: paušál",
                               }));
        // Every tariff's breakdown adds up to the price its label shows.
        for (const Tariff *tariff : TariffsInDisplayOrder()) {
            double sum = 0;
            for (const QString &line : ToolTipOver(PriceLabel(*tariff)).split('\n')) {
                const QString amount = line.section(QChar(0xA0), -2, -2).section(' ', -1);
                if (line.startsWith(QStringLiteral("Měsíční paušál: ")) ||
                    line.contains(QStringLiteral(" = ")))
                    sum += Number(amount);
            }
            const double shown = Number(PriceLabel(*tariff)->text());
            // The tolerance is relative, 1e-9 times the price but at least 1e-9, and the tariff
            // code names the failing row.
            QVERIFY2(std::abs(sum - shown) <= 1e-9 * std::max(1.0, std::abs(shown)),
                     tariff->code.data());
        }
        // The cheapest has no difference line.
        QCOMPARE(ToolTipOver(PriceLabel(ByCode("Egq"))).split('\n')[1],
                 QStringLiteral("Vlastní síť, špička: 10 × 6,9\u00A0Kč = 69\u00A0Kč"));
    });
}

void ResultsActionsTest::contextMenuFromTheKeyboard()
{
    Windows windows;
    windows.ShowMain();
    WithResults([] {
        // The menu key (which the window system turns into a context menu request) and
        // Shift+F10.
        const std::function<void()> ways[] = {
            [] { Press(Qt::Key_F10, Qt::ShiftModifier); },
            [] {
                // This builds the keyboard context-menu request at the centre of the focused
                // widget, in both local and global coordinates.
                QWidget *focus = QApplication::focusWidget();
                QContextMenuEvent request(QContextMenuEvent::Keyboard, focus->rect().center(),
                                          focus->mapToGlobal(focus->rect().center()));
                QApplication::sendEvent(focus, &request);
            },
        };
        // The menu is made at its first opening.
        QVERIFY(!Form2->findChild<QMenu *>());
        // The first Shift+F10 creates the menu named "ResultsMenu". It is hidden, and the results
        // window is activated again before the checks.
        Press(Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = Find<QMenu>(Form2, "ResultsMenu");
        QVERIFY(menu);
        menu->hide();
        ActivateResults();
        QVERIFY(!menu->accessibleName().isEmpty());
        QStringList texts;
        // Hidden actions are skipped and every visible one must be enabled. Each entry is text and
        // shortcut joined by "|", so a separator reads "|".
        for (const QAction *action : menu->actions()) {
            if (!action->isVisible())
                continue;
            QVERIFY(action->isEnabled());
            texts << action->text() + QLatin1Char('|') + action->shortcut().toString();
        }
        // Opened from the keyboard, over no row: no "Toto je můj tarif".
        QCOMPARE(texts, (QStringList{"Kopírovat|Ctrl+C", "Uložit jako CSV…|Ctrl+S", "Graf|Ctrl+G",
                                     "|", "Můj tarif|"}));
        // The offscreen platform closes a popup at once (it cannot grab the keyboard), so the
        // opening is seen by the menu's signal.
        QSignalSpy opened(menu, &QMenu::aboutToShow);
        for (const auto &openMenu : ways) {
            // Each way of opening must raise exactly one aboutToShow; the menu is then hidden and
            // focus returned to the results window.
            const auto before = opened.count();
            openMenu();
            QCOMPARE(opened.count(), before + 1);
            menu->hide();
            ActivateResults();
        }
        // After all openings, focus is back on Button1.
        QCOMPARE(Form2->focusWidget(), Find<QWidget>(Form2, "Button1"));
    });
}

void ResultsActionsTest::nothingToCopyOrSaveBeforeACalculation()
{
    Windows windows;
    DialogStub stub;
    // The stub stands in for the dialog, so an unexpected save attempt cannot block the test.
    Form2->SetSaveDialog(stub.Dialog());
    for (const char *name : {"CopyAction", "SaveCsvAction", "ChartAction"})
        QVERIFY(!Find<QAction>(Form2, name)->isEnabled());
    QVERIFY(!Find<QPushButton>(Form2, "ChartButton")->isEnabled());
    // A run that ends in the input warning shows no results.
    windows.ShowMain();
    auto *field = Find<QLineEdit>(Form1, "Edit1");
    // Typing "x" brings one warning. Button1 on Form1 then repeats the warning and shows no
    // results, and clearing the field brings no box.
    QCOMPARE(CollectMessageBoxes([&] { QTest::keyClicks(field, "x"); }).size(), 1);
    const auto boxes = CollectMessageBoxes([] { Click(Find<QPushButton>(Form1, "Button1")); });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Zadávejte pouze čísla"));
    QCOMPARE(CollectMessageBoxes([&] { field->clear(); }).size(), 0);
    QVERIFY(!Find<QAction>(Form2, "SaveCsvAction")->isEnabled());
    QCOMPARE(MarkedTariffs(), QStringList());
}

void ResultsActionsTest::copiedTableIsWhatTheLabelsShow()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    // The clipboard is preset to "before", so leftover content from earlier cannot pass as the
    // copied table.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    WithResults([] {
        Press(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        CompareWithLabels(Rows(copied, QLatin1Char('\t')));
        // Tab-separated rows that match the labels, and no '#' anywhere in the copy.
        QVERIFY(!copied.contains(QLatin1Char('#')));
    });
}

void ResultsActionsTest::savedCsvIsWhatTheLabelsShow()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    QTemporaryDir folder;
    // The answer has no suffix, so the test can check that ".csv" is added.
    DialogStub stub{QDir(folder.path()).filePath(QStringLiteral("ceny"))};
    Form2->SetSaveDialog(stub.Dialog());
    WithResults([&] {
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(stub.calls, 1);
        // The suggested name is "sazbomer-" plus today's ISO date plus ".csv".
        QCOMPARE(QFileInfo(stub.offered).fileName(),
                 QStringLiteral("sazbomer-%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
        // No suffix given: the file gets ".csv".
        const QByteArray bytes = FileBytes(stub.answer + QStringLiteral(".csv"));
        // The file starts with the UTF-8 byte order mark, which mid(3) strips before parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        CompareWithLabels(Rows(text, QLatin1Char(';')));
        // Rows end in CRLF; a blank line separates the price table from the usage section, whose
        // rows include the worked example's 20 off-peak minutes.
        QVERIFY(text.contains(QStringLiteral("\r\n\r\nVyužití;Množství\r\n")));
        QVERIFY(text.contains(QStringLiteral("\r\nEurotel, mimo špičku;20\r\n")));
        QCOMPARE(Entries(folder.path()), QStringList{"ceny.csv"});

        // Cancelling the dialog writes nothing.
        stub.answer.clear();
        Press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(stub.calls, 2);
        QCOMPARE(Entries(folder.path()), QStringList{"ceny.csv"});
    });
}

void ResultsActionsTest::failedSaveLeavesNothingBehind_data()
{
    // Each row names how the save is made to fail and the reason text the error message must
    // contain.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only folder") << "folder"
                                      << "do složky nelze zapisovat";
    QTest::newRow("read-only file") << "file"
                                    << "soubor je jen pro čtení";
    // Past a file size limit: said so, not taken for a full disk.
    QTest::newRow("file size limit") << "write"
                                     << "limit velikosti souborů";
}

void ResultsActionsTest::failedSaveLeavesNothingBehind()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    Windows windows;
    windows.ShowMain();
    QTemporaryDir temporary;
    // A subfolder is used so its permissions can be changed without touching the temporary root.
    const QString folder = QDir(temporary.path()).filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("ceny.csv"));
    const QByteArray old = "someone else's file\n";
    // Except in the read-only-folder case, the target already exists with foreign content, which
    // must survive the failure.
    if (failure != QStringLiteral("folder")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    if (failure == QStringLiteral("file"))
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
    if (failure == QStringLiteral("folder"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // The listing before the save; afterwards it must be identical, so no partial or temporary
    // file may remain.
    const QStringList before = Entries(folder);

    DialogStub stub{path};
    Form2->SetSaveDialog(stub.Dialog());
    WithResults([&] {
        // The size limit is in force only for the save and is lifted before the checks.
        std::optional<FileSizeLimit> limit;
        if (failure == QStringLiteral("write"))
            limit.emplace(100); // the CSV is longer: its writing fails with EFBIG
        const auto boxes = CollectMessageBoxes([] { Press(Qt::Key_S, Qt::ControlModifier); });
        limit.reset();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].icon, QMessageBox::Critical);
        // Failure means one critical box whose text names the path and contains the row's reason,
        // with the results window still open.
        QVERIFY2(boxes[0].text.startsWith(QStringLiteral("Soubor „%1“ nelze uložit: ").arg(path)),
                 qPrintable(boxes[0].text));
        QVERIFY2(boxes[0].text.contains(reason), qPrintable(boxes[0].text));
        QVERIFY(Form2->isVisible());
    });
    // Write permission is restored so that the temporary directory can be removed afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(Entries(folder), before);
    if (failure != QStringLiteral("folder"))
        QCOMPARE(FileBytes(path), old);
}

void ResultsActionsTest::chartRanksFromTheCheapestAndSavesAPicture()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    QTemporaryDir folder;
    // This answer already has its suffix.
    DialogStub stub{QDir(folder.path()).filePath(QStringLiteral("graf.png"))};
    Form2->SetSaveDialog(stub.Dialog());
    WithResults([&] {
        const int opened = RunWithChart(
            [] { Press(Qt::Key_G, Qt::ControlModifier); },
            [&](QWidget *window) {
                auto *chart = qobject_cast<ChartWindow *>(window);
                QVERIFY(chart);
                // The chart is a child of the results window, not a separate top-level window.
                QCOMPARE(chart->parentWidget(), static_cast<QWidget *>(Form2));
                QVERIFY(!chart->accessibleName().isEmpty());
                QVERIFY(!Find<QWidget>(chart, "ChartView")->accessibleName().isEmpty());

                // Bars run from cheapest to dearest; only the first carries the cheapest flag.
                const std::vector<ChartBar> &bars = chart->Bars();
                QCOMPARE(int(bars.size()), TariffCount);
                QCOMPARE(bars.front().tariff, QStringLiteral("Go Quatro"));
                QVERIFY(bars.front().cheapest);
                QStringList shown;
                for (std::size_t i = 0; i < bars.size(); ++i) {
                    if (i > 0) {
                        QVERIFY(Number(bars[i - 1].priceText) <= Number(bars[i].priceText));
                        QVERIFY(!bars[i].cheapest);
                    }
                    shown << bars[i].tariff;
                }
                // Every tariff once, with the price its label shows.
                for (const Tariff *tariff : TariffsInDisplayOrder()) {
                    // Every tariff appears among the bars, with its label's price text and its
                    // operator.
                    const auto at = shown.indexOf(Utf8(tariff->name));
                    QVERIFY(at >= 0);
                    QCOMPARE(bars[std::size_t(at)].priceText, PriceLabel(*tariff)->text());
                    QCOMPARE(bars[std::size_t(at)].op, tariff->op);
                }
                QCOMPARE(shown.mid(0, 4),
                         (QStringList{"Go Quatro", "Na jistotu", "Oskarta", "Na zisk"}));
                QCOMPARE(shown.back(), QStringLiteral("Business 600"));

                // The picture says what it shows: the prices in Kč, the date, the usage.
                const QStringList title = chart->Title();
                QCOMPARE(title.size(), 2);
                QVERIFY2(title[0].contains(QStringLiteral("v Kč")), qPrintable(title[0]));
                // The date appears in Czech form "d. M. yyyy" in the first title line.
                QVERIFY2(title[0].contains(
                             QLocale(QLocale::Czech)
                                 .toString(QDate::currentDate(), QStringLiteral("d. M. yyyy"))),
                         qPrintable(title[0]));
                QCOMPARE(title[1],
                         QStringLiteral("Využití: Eurotel, špička: 10; Eurotel, mimo špičku: 20; "
                                        "Eurotel, noční hodiny: 30; Oskar, špička: 5; T-Mobile, "
                                        "noční hodiny: 7; Telecom, špička: 1; WAP: 3; Počet "
                                        "odeslaných SMS: 25"));
                Click(Find<QPushButton>(chart, "SaveImageButton"));
                // The saved PNG must load and be at least as wide as the picture drawn at scale 1.
                const QImage picture(stub.answer);
                QVERIFY(!picture.isNull());
                QVERIFY(picture.width() >= chart->Picture(1).width());
                // Drawn for the device's pixels, and from the palette.
                QCOMPARE(chart->Picture(2).size(), chart->Picture(1).size() * 2);
                QPalette dark = chart->palette();
                dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
                dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
                chart->setPalette(dark);
                // The corner pixel follows the palette's Base colour, so the background is drawn
                // from the palette.
                QCOMPARE(chart->Picture(1).pixelColor(2, 2), QColor(0x20, 0x20, 0x20));
                Click(Find<QPushButton>(chart, "CloseButton"));
            });
        QCOMPARE(opened, 1);
        QVERIFY(Form2->isVisible());
    });
}

// Saves through the results window ("csv") or the chart ("png"), the dialog answering `answer`;
// `onQuestion` handles each message box the save brings.
void SaveThrough(const QString &kind, const QString &answer,
                 const std::function<void(QMessageBox *)> &onQuestion, DialogStub &stub)
{
    // The answer is set and the dialog installed again before each save, and the results window is
    // activated so the shortcuts reach it.
    stub.answer = answer;
    Form2->SetSaveDialog(stub.Dialog());
    ActivateResults();
    // Every modal the save brings must be a QMessageBox and is passed to onQuestion.
    const auto handleBoxes = [&](const std::function<void()> &save) {
        RunWithModals(save, [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            QVERIFY(box);
            onQuestion(box);
        });
    };
    if (kind == QStringLiteral("csv")) {
        handleBoxes([] { Press(Qt::Key_S, Qt::ControlModifier); });
        return;
    }
    // For PNG the chart is opened, saved from, and then closed with reject, so the next call
    // starts without it.
    RunWithChart([] { Press(Qt::Key_G, Qt::ControlModifier); },
                 [&](QWidget *window) {
                     auto *chart = qobject_cast<ChartWindow *>(window);
                     QVERIFY(chart);
                     handleBoxes([&] { Click(Find<QPushButton>(chart, "SaveImageButton")); });
                     chart->reject();
                 });
}

void ResultsActionsTest::exportsAskBeforeReplacingTheNameWithItsSuffix_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("CSV") << "csv";
    QTest::newRow("PNG") << "png";
}

// The user types "vysledky": the dialog checked that name, but "vysledky.<suffix>" is what
// would be written, so that is what the question is about.
void ResultsActionsTest::exportsAskBeforeReplacingTheNameWithItsSuffix()
{
    QFETCH(QString, kind);
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    QTemporaryDir folder;
    const QString typed = QDir(folder.path()).filePath(QStringLiteral("vysledky"));
    // The user types a name without suffix, but the file that would be written is the suffixed
    // one, and it is created beforehand with foreign content.
    const QString written = typed + QLatin1Char('.') + kind;
    const QByteArray old = "someone else's file\n";
    {
        QFile file(written);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    }
    DialogStub stub;
    WithResults([&] {
        QStringList questions;
        SaveThrough(
            kind, typed,
            [&](QMessageBox *box) {
                questions << box->text();
                // Answering No leaves exactly one question, naming the suffixed path; the old
                // bytes are kept and no other file appears.
                box->button(QMessageBox::No)->click();
            },
            stub);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions[0].contains(QStringLiteral("„%1“").arg(written)),
                 qPrintable(questions[0]));
        QCOMPARE(FileBytes(written), old);
        QCOMPARE(Entries(folder.path()), QStringList{QFileInfo(written).fileName()});

        SaveThrough(
            kind, typed, [&](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); }, stub);
        QVERIFY(FileBytes(written) != old);
        QCOMPARE(Entries(folder.path()), QStringList{QFileInfo(written).fileName()});

        // A new name brings no question, and gets its suffix.
        int boxes = 0;
        SaveThrough(
            kind, QDir(folder.path()).filePath(QStringLiteral("nove")),
            [&](QMessageBox *box) { ++boxes, box->reject(); }, stub);
        QCOMPARE(boxes, 0);
        QVERIFY(QFileInfo::exists(QDir(folder.path()).filePath("nove." + kind)));
    });
}

// The dialogs suggest the documents folder, or the home folder when there is none, never the
// working directory.
void ResultsActionsTest::exportsStartInTheDocumentsFolderElseHome()
{
    Windows windows;
    windows.ShowMain();
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points to an empty temporary folder, so the standard locations resolve inside it; the
    // old value is restored at the end.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    DialogStub stub;
    WithResults([&] {
        // The first pass has no Documents folder and expects the home folder; the second creates
        // one and expects it.
        for (const bool documents : {false, true}) {
            if (documents)
                QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
            const QString folder =
                documents ? QDir(home.path()).filePath(QStringLiteral("Documents")) : home.path();
            // The empty answer cancels the dialog, so only the suggested path is checked.
            SaveThrough(
                QStringLiteral("csv"), QString(), [](QMessageBox *) {}, stub);
            QCOMPARE(stub.offered, QDir(folder).filePath("sazbomer-" + date + ".csv"));
            SaveThrough(
                QStringLiteral("png"), QString(), [](QMessageBox *) {}, stub);
            // The chart's suggestion is "sazbomer-graf-" plus the date plus ".png".
            QCOMPARE(stub.offered, QDir(folder).filePath("sazbomer-graf-" + date + ".png"));
        }
    });
    qputenv("HOME", oldHome);
}

SAZBOMER_UI_TEST_MAIN(ResultsActionsTest)
#include "ResultsActionsTest.moc"
