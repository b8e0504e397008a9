// Every text the user reads, checked for the typographic rules of tests/common/Typography.h:
// the windows with everything a calculation, my tariff, the chart and a year of bills put in
// them (labels, buttons, tooltips, menus, accessible names, table cells, the chart's painted
// words), the message boxes, the command line's help, output and errors, and every Czech text
// written in the program's sources, so that a message nobody triggers here is read as well.

#include "CliRunner.h"
#include "ResultsTestSupport.h"
#include "UiTestSupport.h"
#include "tests/common/WorkedExample.h"

#include "app/Forms.h"
#include "tests/common/Typography.h"
#include "ui/BillsWindow.h"
#include "ui/ChartWindow.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/SettingsWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTextStream>
#include <map>

using namespace UiTest;

namespace
{

// Where each text was seen, for the failure message.
class Texts
{
public:
    // Records a text with the place it was seen; texts that are empty or only whitespace are
    // dropped. A text already recorded keeps its first place, because std::map::emplace never
    // replaces an existing key, so each distinct text is checked and reported once however many
    // widgets show it.
    void Add(const QString &text, const QString &where)
    {
        if (!text.trimmed().isEmpty())
            seen_.emplace(text, where);
    }

    // "where: text — fault" for every text that breaks a rule.
    [[nodiscard]] QStringList Faults() const
    {
        // Each recorded text goes through Typography::Faults, and every fault it returns becomes
        // one line. The map iterates in key order, so the report is sorted by text, not by place.
        QStringList faults;
        for (const auto &[text, where] : seen_)
            for (const QString &fault : Typography::Faults(text))
                faults << QStringLiteral("%1: %2 — %3").arg(where, text, fault);
        return faults;
    }
    // Counts distinct texts, not places; the tests use it as a floor to prove that enough was
    // actually read.
    [[nodiscard]] std::size_t Size() const { return seen_.size(); }
    [[nodiscard]] bool Contains(const QString &text) const { return seen_.contains(text); }

private:
    // Keyed by the text itself, which is what collapses duplicates; the value is the first place
    // only.
    std::map<QString, QString> seen_;
};

// Joins the object names of the object and its named ancestors with slashes, outermost first;
// unnamed ancestors are skipped. For example, a widget "Label12" inside an unnamed container
// inside "Form1" gives "Form1/Label12". An unnamed object with a named parent gives a path ending
// in a slash.
QString NameOf(const QObject *object)
{
    QString path = object->objectName();
    for (const QObject *parent = object->parent(); parent; parent = parent->parent())
        if (!parent->objectName().isEmpty())
            path = parent->objectName() + QLatin1Char('/') + path;
    return path;
}

// Recurses into each action's menu, so nested submenus are read to any depth, with " submenu"
// added to the place once per level.
void AddActions(Texts &texts, const QList<QAction *> &actions, const QString &where)
{
    for (const QAction *action : actions) {
        texts.Add(action->text(), where + QStringLiteral(" action"));
        texts.Add(action->toolTip(), where + QStringLiteral(" action tooltip"));
        texts.Add(action->statusTip(), where + QStringLiteral(" action status tip"));
        if (action->menu())
            AddActions(texts, action->menu()->actions(), where + QStringLiteral(" submenu"));
    }
}

// Reads the horizontal header and every cell in each of the four roles below; a null model adds
// nothing. Only top-level rows are visited, because index(r, c) is taken without a parent, so
// child rows of a tree model are not read.
void AddModel(Texts &texts, const QAbstractItemModel *model, const QString &where)
{
    if (!model)
        return;
    const int roles[] = {Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleTextRole,
                         Qt::AccessibleDescriptionRole};
    for (const int role : roles) {
        for (int c = 0; c < model->columnCount(); ++c)
            texts.Add(model->headerData(c, Qt::Horizontal, role).toString(), where + " header");
        for (int r = 0; r < model->rowCount(); ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                texts.Add(model->index(r, c).data(role).toString(), where + " cell");
    }
}

// Walks the accessibility tree below a widget's interface and reads each node's name and
// description. A null or invalid interface ends that branch, and the depth limit stops the walk
// after nine levels (depth 0 to 8), so a deep tree cannot recurse without end.
void AddAccessible(Texts &texts, QAccessibleInterface *node, const QString &where, int depth = 0)
{
    if (!node || !node->isValid() || depth > 8)
        return;
    texts.Add(node->text(QAccessible::Name), where + QStringLiteral(" accessible name"));
    texts.Add(node->text(QAccessible::Description),
              where + QStringLiteral(" accessible description"));
    for (int i = 0; i < node->childCount(); ++i)
        AddAccessible(texts, node->child(i), where, depth + 1);
}

// Everything every widget of the program says, shown or not.
void AddWidgets(Texts &texts)
{
    // allWidgets() also returns hidden widgets and windows that were never shown, which is why
    // texts are read that no screen displayed. A text can be reached both directly and through
    // accessibility children; Texts keeps it once.
    for (QWidget *widget : QApplication::allWidgets()) {
        const QString where = NameOf(widget);
        texts.Add(widget->windowTitle(), where + QStringLiteral(" title"));
        texts.Add(widget->toolTip(), where + QStringLiteral(" tooltip"));
        texts.Add(widget->statusTip(), where + QStringLiteral(" status tip"));
        texts.Add(widget->whatsThis(), where + QStringLiteral(" what's this"));
        texts.Add(widget->accessibleName(), where + QStringLiteral(" accessible name"));
        texts.Add(widget->accessibleDescription(),
                  where + QStringLiteral(" accessible description"));
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts.Add(label->text(), where);
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts.Add(button->text(), where);
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            texts.Add(edit->placeholderText(), where + QStringLiteral(" placeholder"));
        if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts.Add(group->title(), where);
        if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i) {
                texts.Add(tabs->tabText(i), where + QStringLiteral(" tab"));
                texts.Add(tabs->tabToolTip(i), where + QStringLiteral(" tab tooltip"));
            }
        // Table and list cells live in the model rather than in widgets, so they are read from it.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            AddModel(texts, view->model(), where);
        AddActions(texts, widget->actions(), where);
        // queryAccessibleInterface can return null for a widget without an interface;
        // AddAccessible then returns at once.
        AddAccessible(texts, QAccessible::queryAccessibleInterface(widget), where);
    }
}

// The words the chart paints rather than shows in widgets.
void AddChart(Texts &texts, const ChartWindow &chart)
{
    // The title is a list of lines, each checked on its own; legend entries and each bar's price
    // text come from the chart's layout, not from any widget.
    for (const QString &line : chart.Title())
        texts.Add(line, QStringLiteral("chart title"));
    for (const ChartLegendEntry &entry : chart.Places().legend)
        texts.Add(entry.text, QStringLiteral("chart legend"));
    for (const ChartBar &bar : chart.Bars())
        texts.Add(bar.priceText, QStringLiteral("chart price"));
}

// A string literal of C++ source with its escapes resolved; the sources are UTF-8.
QString Unescape(const QByteArray &body)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != '\\' || i + 1 == body.size()) {
            bytes += body[i];
            continue;
        }
        const char kind = body[++i];
        if (kind == 'n' || kind == 't') {
            bytes += kind == 'n' ? '\n' : '\t';
        } else if (kind == 'u' && i + 4 < body.size()) {
            bytes += QString(QChar(body.mid(i + 1, 4).toUShort(nullptr, 16))).toUtf8();
            i += 4;
        } else if (kind == 'x' && i + 2 < body.size()) {
            // Bytes are gathered first and decoded as UTF-8 only at the end, so several \x escapes
            // that together form one UTF-8 character come out as that character.
            bytes += char(body.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else {
            bytes += kind; // \" \\ \'
        }
    }
    return QString::fromUtf8(bytes);
}

// The string literals of a source file that hold more than ASCII: the program's Czech texts.
void AddCzechLiterals(Texts &texts, const QString &path, const QString &where)
{
    // Lines are read one by one, so a literal is matched only within one line. A file that cannot
    // be opened fails the test and ends this function through QVERIFY2.
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    // Matches a double quote not preceded by a word character or an apostrophe. This skips the '"'
    // character literal and prefixed literals such as u8"…". The body is any run of characters
    // other than a quote, backslash or newline, or a backslash with the character after it, so
    // escaped quotes stay inside the body.
    static const QRegularExpression literal(
        QStringLiteral("(?<![\\w'])\"((?:[^\"\\\\\n]|\\\\.)*)\""));
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        ++lineNumber;
        // Only lines that begin with // are skipped. A literal followed by a trailing comment on
        // the same line is still read.
        if (line.trimmed().startsWith("//"))
            continue;
        auto matches = literal.globalMatch(QString::fromUtf8(line));
        while (matches.hasNext()) {
            const QString body = matches.next().captured(1);
            const QString text = Unescape(body.toUtf8());
            // Any character above 127 counts. Literals made only of ASCII, such as keys,
            // identifiers and formats, are left out, as is a Czech word written without
            // diacritics.
            const bool czech =
                std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 127; });
            if (czech)
                texts.Add(text, QStringLiteral("%1:%2").arg(where).arg(lineNumber));
        }
    }
}

// A year's bills as a Czech spreadsheet writes them.
const QByteArray TwoMonths = "měsíc;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n" +
                             WorkedExample::BillLine("leden") +
                             "únor;4;4;4;4;4;4;4;4;4;4;4;4;0;50\n";

// Puts every fault into one failure message, one per line, so a single run shows them all.
void CheckNoFaults(const Texts &texts)
{
    const QStringList faults = texts.Faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

} // namespace

// Each slot gathers one group of user-visible texts into a Texts and fails with the full list of
// rule breaks.
class TypographyTest : public QObject
{
    Q_OBJECT
private slots:
    // The rules themselves: each fault is found, the right forms pass.
    void rules_data()
    {
        // Each row gives a text and the number of faults expected for it. Only the count is
        // compared, not which rule fired.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("faults");
        QTest::newRow("Czech quotes") << QStringLiteral("Váš tarif „Relax“ je nejlevnější.") << 0;
        QTest::newRow("ASCII double quotes")
            << QStringLiteral("Tarif \"Relax\" je nejlevnější.") << 1;
        QTest::newRow("ASCII single quotes") << QStringLiteral("'1a' není číslo") << 1;
        QTest::newRow("quoted placeholder") << QStringLiteral("soubor \"%1\" nelze číst") << 1;
        QTest::newRow("apostrophe in a word") << QStringLiteral("rock'n'roll") << 0;
        QTest::newRow("amount, non-breaking space") << QStringLiteral("409,3\u00a0Kč") << 0;
        QTest::newRow("amount, ordinary space") << QStringLiteral("409,3 Kč") << 1;
        QTest::newRow("amount joined") << QStringLiteral("409,3Kč") << 1;
        QTest::newRow("placeholder amount") << QStringLiteral("o %1 Kč levnější") << 1;
        QTest::newRow("currency in words") << QStringLiteral("Ceny tarifů v Kč, leden") << 0;
        QTest::newRow("column header") << QStringLiteral("Celkem (Kč)") << 0;
        QTest::newRow("space before colon") << QStringLiteral("Chyba : soubor") << 1;
        QTest::newRow("space before comma") << QStringLiteral("Eurotel , špička") << 1;
        QTest::newRow("non-breaking space before comma") << QStringLiteral("409\u00a0, 5") << 1;
        QTest::newRow("file and line") << QStringLiteral("spatne.csv:1: sloupec 5") << 0;
    }
    void rules()
    {
        QFETCH(QString, text);
        QFETCH(int, faults);
        QCOMPARE(Typography::Faults(text).size(), qsizetype(faults));
    }

    void windows()
    {
        WriteMyTariffSetting(QStringLiteral("Er")); // my tariff adds its own marks and words
        Texts texts;
        {
            // Everything is read while the windows live. The block ends the Windows object and the
            // temporary folder before the setting is cleared.
            Windows windows;
            windows.ShowMain();
            TypeWorkedExample();
            WithResults([&] {
                ActivateResults();
                // Shift+F10 opens the results' context menu so that its actions exist when
                // AddWidgets reads them. The popup is then closed so it does not stay the active
                // popup during the rest of the test.
                Press(Qt::Key_F10, Qt::ShiftModifier); // the context menu, made at first use
                if (QWidget *menu = QApplication::activePopupWidget())
                    menu->close();
                // The results window is activated again because closing the popup may leave
                // another window active, and Ctrl+G must reach Form2.
                ActivateResults();
                QTest::keyClick(Form2, Qt::Key_G, Qt::ControlModifier);
                // The chart window is looked for as a child of Form2 after Ctrl+G; the test stops
                // here if there is none.
                auto *chart = Form2->findChild<ChartWindow *>();
                QVERIFY(chart);
                AddChart(texts, *chart);
                AddWidgets(texts);
            });
            QTemporaryDir folder;
            OpenWithCtrlO(WriteFile(folder, QStringLiteral("vyuctovani.csv"), TwoMonths));
            auto *bills = Form1->findChild<BillsWindow *>(QStringLiteral("BillsWindow"));
            QVERIFY(bills && bills->isVisible());
            // The settings window is never shown here, so its fields are built explicitly before
            // they are read.
            Form4->BuildGrids(); // the settings window's 330 fields, made at its first showing
            // A second pass after the bills are open. Texts read in the first pass collapse with
            // those read again.
            AddWidgets(texts);
        }
        // Clears the tariff setting so later tests start with no tariff of the user's own.
        WriteMyTariffSetting({});
        // What was read: the windows' fixed words, a calculation's and the bills' texts.
        for (const char *expected :
             {"Spočítat", "Můj tarif", "Nejlevnější", "leden", "Relax, vlastní síť, špička"})
            QVERIFY2(texts.Contains(QString::fromUtf8(expected)), expected);
        CheckNoFaults(texts);
    }

    // The report of a text that is no number keeps the wording the program has always had
    // ("'1a' is not a valid floating point value."), so it is not among these.
    void messageBoxes()
    {
        // Three broken inputs are opened with Ctrl+O: a row with a field that is no number, a file
        // that does not exist, and an empty file.
        Texts texts;
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        QList<SeenBox> boxes;
        boxes += CollectMessageBoxes([&] {
            OpenWithCtrlO(WriteFile(folder, QStringLiteral("spatne.csv"),
                                    "leden;1;1;1;1x;1;1;1;1;1;1;1;1;1;1\n"));
        });
        boxes += CollectMessageBoxes(
            [&] { OpenWithCtrlO(folder.filePath(QStringLiteral("chybi.csv"))); });
        boxes += CollectMessageBoxes(
            [&] { OpenWithCtrlO(WriteFile(folder, QStringLiteral("prazdny.csv"), QByteArray())); });
        // Three boxes in all are expected, so an input that shows no box, or a second box, fails
        // before any text is checked.
        QCOMPARE(boxes.size(), 3);
        for (const SeenBox &box : boxes) {
            texts.Add(box.title, QStringLiteral("message box title"));
            texts.Add(box.text, QStringLiteral("message box"));
        }
        CheckNoFaults(texts);
    }

    // Help, output and errors. CSV and JSON are formats for programs, with their own quoting.
    void commandLine()
    {
        CliRunner cli;
        // A Czech locale makes the command line print its Czech texts rather than any other
        // language.
        cli.SetLanguage(QStringLiteral("cs_CZ.UTF-8"));
        const QString bills = cli.WriteFile(QStringLiteral("vyuctovani.csv"), TwoMonths);
        const QString bad = cli.WriteFile(QStringLiteral("spatne.csv"), "leden;1;2\n");
        const QString badRates = cli.WriteFile(QStringLiteral("sazby.ini"), "[Relax]\nVs=x\n");
        // Valid calls are mixed with bad options, values, files and rates so that both normal
        // output and error messages are produced.
        const QList<QStringList> runs = {
            {QStringLiteral("--help")},
            {QStringLiteral("--version")},
            {},
            {QStringLiteral("--nic")},
            {QStringLiteral("--format")},
            {QStringLiteral("--format"), QStringLiteral("xml"), QStringLiteral("1")},
            {QStringLiteral("--profile"), QStringLiteral("nikdo")},
            {QStringLiteral("1a")},
            {QStringLiteral("1"), QStringLiteral("2")},
            {QStringLiteral("--profile"), QStringLiteral("Hodně")},
            {QStringLiteral("--bills"), bills},
            {QStringLiteral("--bills"), bad},
            {QStringLiteral("--bills"), QStringLiteral("chybi.csv")},
            {QStringLiteral("--rates"), badRates, QStringLiteral("--profile"),
             QStringLiteral("Málo")},
            {QStringLiteral("--rates"), QStringLiteral("chybi.ini"), QStringLiteral("1")},
        };
        Texts texts;
        for (const QStringList &arguments : runs) {
            const CliRunner::Result result = cli.Run(arguments);
            const QString where =
                QStringLiteral("sazbomer-cli ") + arguments.join(QLatin1Char(' '));
            // Both standard output and standard error are split into lines; the empty lines the
            // split yields are dropped by Texts::Add. The place is the command line that printed
            // the text.
            for (const QByteArray &stream : {result.out, result.err})
                for (const QString &line : QString::fromUtf8(stream).split(QLatin1Char('\n')))
                    texts.Add(line, where);
        }
        // A floor of more than 40 distinct lines makes the test fail rather than pass with nothing
        // to check, for example when the program printed nothing.
        QVERIFY2(texts.Size() > 40, qPrintable(QString::number(texts.Size())));
        CheckNoFaults(texts);
    }

    // Texts that only an unusual failure shows (a full disk, a locked file, a broken bills
    // file of another kind) are read where they are written.
    void sources()
    {
        Texts texts;
        // SAZBOMER_SOURCE_DIR is a macro that holds the source tree's root path as a string
        // literal.
        const QDir root(QStringLiteral(SAZBOMER_SOURCE_DIR));
        for (const char *folder : {"app", "cli", "model", "platform", "report", "bills", "ui"}) {
            // Without QDirIterator::Subdirectories, only files directly in each folder are read,
            // not those in subfolders.
            QDirIterator files(root.filePath(QString::fromLatin1(folder)),
                               {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files);
            while (files.hasNext()) {
                const QString path = files.next();
                AddCzechLiterals(texts, path, root.relativeFilePath(path));
            }
        }
        // More than 150 distinct literals are expected, so a wrong root or an empty folder list
        // fails here rather than passing with nothing read.
        QVERIFY2(texts.Size() > 150, qPrintable(QString::number(texts.Size())));
        CheckNoFaults(texts);
    }
};

// Expands to main(): the environment first, then the QApplication, then PrepareApplication and the
// test run.
SAZBOMER_UI_TEST_MAIN(TypographyTest)
#include "TypographyTest.moc"
