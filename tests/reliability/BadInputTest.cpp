// Bad input through the real windows: texts that are no number (or barely are) typed or pasted
// into the 14 inputs of the main window and into a sample of the 330 rate fields, and tariff
// files that other editors or damage leave behind. Each ends as the program's rules say (the
// error report, the input warning, the refused save or the silent fallback to the defaults at
// load), never in a crash.
// Start-up with each file is timed and printed (no timed assertion).

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/SettingsWindow.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <optional>

using namespace UiTest;

namespace
{

enum class Entry { Typed, Pasted };

// The texts of the checklist; the 5-character non-number is pasted (into the main window with
// Ctrl+V, into the settings window with the context menu's paste, since Ctrl+V is a letter key
// there).
struct BadText {
    const char *name;
    QString text;
    Entry entry;
};
const std::array<BadText, 9> BadTexts = {{
    {"space", QStringLiteral(" "), Entry::Typed},
    {"letter", QStringLiteral("a"), Entry::Typed},
    {"wrong separator", QStringLiteral("1.5"), Entry::Typed},
    {"two separators", QStringLiteral("1,2,3"), Entry::Typed},
    {"sign alone", QStringLiteral("-"), Entry::Typed},
    {"exponent without digits", QStringLiteral("1e"), Entry::Typed},
    {"beyond a double", QStringLiteral("9e999"), Entry::Typed},
    {"negative zero", QStringLiteral("-0"), Entry::Typed},
    {"pasted non-number", QStringLiteral("12a45"), Entry::Pasted},
}};

std::optional<double> NumberOf(const QString &text)
{
    try {
        return StrToFloat(text);
    } catch (const EConvertError &) {
        return std::nullopt;
    }
}

QString NotANumberReport(const QString &text)
{
    return QStringLiteral("'%1' is not a valid floating point value.").arg(text);
}

void Enter(QLineEdit *field, const BadText &bad)
{
    field->setFocus();
    field->selectAll();
    if (bad.entry == Entry::Pasted) {
        QGuiApplication::clipboard()->setText(bad.text);
        if (field->window() == Form4)
            field->paste(); // what the context menu's "Paste" does
        else
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return;
    }
    for (const QChar c : bad.text)
        QTest::keyClick(field, c.toLatin1());
}

// The texts the field passes through while `bad` is entered.
QStringList States(const BadText &bad)
{
    if (bad.entry == Entry::Pasted)
        return {bad.text};
    QStringList states;
    for (qsizetype n = 1; n <= bad.text.size(); ++n)
        states << bad.text.left(n);
    return states;
}

// "Spočítat": the boxes shown instead of the results, and whether the results window opened.
struct RunOutcome {
    bool resultsShown = false;
    QList<SeenBox> boxes;
};
RunOutcome Calculate()
{
    RunOutcome outcome;
    RunWithModals([] { Click(Find<QPushButton>(Form1, QStringLiteral("Button1"))); },
                  [&](QWidget *modal) {
                      if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                          outcome.boxes.append(Describe(*box));
                          box->button(QMessageBox::Ok)->click();
                          return;
                      }
                      outcome.resultsShown = modal == static_cast<QWidget *>(Form2);
                      Click(Find<QPushButton>(Form2, QStringLiteral("Button1")));
                  });
    return outcome;
}

void VerifyInputWarning(const QList<SeenBox> &boxes, const QWidget *owner)
{
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].title, QStringLiteral("Upozornění"));
    QCOMPARE(boxes[0].text, QStringLiteral("Zadávejte pouze čísla"));
    QCOMPARE(boxes[0].owner, owner);
}

QLineEdit *RateField(int number)
{
    return Find<QLineEdit>(Form4, QStringLiteral("Edit%1").arg(number));
}

QString DefaultText(int number)
{
    const FieldRate field = RateOfField(number);
    return FloatToStr(field.tariff->defaults[field.column]);
}

void ShowPageOf(QWidget *field)
{
    auto *tab = Find<QTabWidget>(Form4, QStringLiteral("Tab"));
    for (QWidget *w = field; w; w = w->parentWidget())
        if (const int index = tab->indexOf(w); index >= 0)
            tab->setCurrentIndex(index);
}

bool RatesAreDefaults()
{
    for (const Tariff &t : Tariffs())
        for (int c = 0; c < RateColumnCount; ++c)
            if (Form1->Model().Rates()[RateIndex(t.index, RateColumn(c))] != t.defaults[c])
                return false;
    return true;
}

// Tariff files. Rates that load show as "Relax" peak own network 1,5.
QByteArray Flagged(const QByteArray &rest)
{
    return "[ZKOUSKA]\nZkouska=1\n" + rest;
}

QByteArray TenMegabytesOfOtherKeys()
{
    QByteArray bytes = "[Poznamky]\n";
    const QByteArray value(110, 'x');
    for (int n = 0; bytes.size() < 10 * 1024 * 1024; ++n)
        bytes += "Klic" + QByteArray::number(n) + '=' + value + '\n';
    return bytes;
}

const QByteArray OneMegabyte(1024 * 1024, '7');

} // namespace

class BadInputTest : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowInputs_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("bad");
        for (int field = 1; field <= InputFieldCount; ++field)
            for (std::size_t bad = 0; bad < BadTexts.size(); ++bad)
                QTest::addRow("Edit%d %s", field, BadTexts[bad].name) << field << int(bad);
    }

    // Edit1..Edit12 feed the running total: every state that is no number brings the error
    // report and leaves the total as it was. "Spočítat" then warns once, or shows the results.
    void mainWindowInputs()
    {
        QFETCH(int, field);
        QFETCH(int, bad);
        const BadText &input = BadTexts[static_cast<std::size_t>(bad)];
        Windows windows;
        auto *edit = Find<QLineEdit>(Form1, QStringLiteral("Edit%1").arg(field));
        const QList<SeenBox> reports = CollectMessageBoxes([&] { Enter(edit, input); });
        QCOMPARE(edit->text(), input.text);

        QStringList expectedReports;
        QString expectedTotal = QStringLiteral("0");
        for (const QString &state : States(input)) {
            if (field > MinuteFieldCount)
                continue;
            if (const std::optional<double> value = NumberOf(state))
                expectedTotal = FloatToStr(*value);
            else
                expectedReports << NotANumberReport(state);
        }
        QStringList reportTexts;
        for (const SeenBox &box : reports) {
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.title, QStringLiteral("Rodaro"));
            reportTexts << box.text;
        }
        QCOMPARE(reportTexts, expectedReports);
        QCOMPARE(Find<QLabel>(Form1, QStringLiteral("Label12"))->text(), expectedTotal);

        const RunOutcome run = Calculate();
        if (NumberOf(input.text)) {
            QVERIFY(run.resultsShown);
            QVERIFY(run.boxes.isEmpty());
        } else {
            QVERIFY(!run.resultsShown);
            VerifyInputWarning(run.boxes, Form1);
        }
    }

    void settingsFields_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("bad");
        for (const int field : {1, 10, 11, 121, 122, 200, 242, 243, 330})
            for (std::size_t bad = 0; bad < BadTexts.size(); ++bad)
                QTest::addRow("Edit%d %s", field, BadTexts[bad].name) << field << int(bad);
        // Letters pasted with the context menu pass the key check; "Uložit" then refuses them.
        QTest::addRow("Edit1 pasted letter") << 1 << -1;
    }

    // A letter key brings the input warning and never enters the field; anything else stays as
    // entered. "Uložit" then saves a number silently and closes; a text that is no number is not
    // saved at all: the input warning, the window stays open with that field's text selected,
    // and the file and the rates stay as they were.
    void settingsFields()
    {
        QFETCH(int, field);
        QFETCH(int, bad);
        const BadText input = bad >= 0 ? BadTexts[static_cast<std::size_t>(bad)]
                                       : BadText{"", QStringLiteral("1e"), Entry::Pasted};
        const qsizetype letterKeys = input.entry == Entry::Typed
                                         ? std::count_if(input.text.begin(), input.text.end(),
                                                         [](QChar c) { return c.isLetter(); })
                                         : 0;
        const std::optional<double> value = NumberOf(input.text);
        Windows windows;
        const int modals = RunWithModals(
            [] { Click(Find<QPushButton>(Form1, QStringLiteral("Button5"))); },
            [&](QWidget *modal) {
                QCOMPARE(modal, static_cast<QWidget *>(Form4));
                QLineEdit *const edit = RateField(field);
                ShowPageOf(edit);
                const QList<SeenBox> warnings = CollectMessageBoxes([&] { Enter(edit, input); });
                QCOMPARE(warnings.size(), letterKeys);
                for (const SeenBox &warning : warnings)
                    VerifyInputWarning({warning}, Form4);
                const auto storno = [] {
                    QVERIFY(CollectMessageBoxes([] {
                                Click(Find<QPushButton>(Form4, QStringLiteral("Button1")));
                            }).isEmpty());
                };
                if (letterKeys > 0) {
                    // The letters stay out; the rest of what was typed stays in. Letters alone
                    // leave the field's text as it was.
                    QString kept = input.text;
                    kept.removeIf([](QChar c) { return c.isLetter(); });
                    QCOMPARE(edit->text(), kept.isEmpty() ? DefaultText(field) : kept);
                    storno();
                    return;
                }
                QCOMPARE(edit->text(), input.text);
                const QList<SeenBox> boxes = CollectMessageBoxes(
                    [] { Click(Find<QPushButton>(Form4, QStringLiteral("Button2"))); });
                if (value) {
                    QVERIFY(boxes.isEmpty());
                    QVERIFY(!Form4->isVisible());
                    return;
                }
                VerifyInputWarning(boxes, Form4);
                QVERIFY(Form4->isVisible());
                QCOMPARE(edit->text(), input.text);
                QCOMPARE(edit->selectedText(), input.text);
                storno();
            });
        QCOMPARE(modals, 1);
        const QByteArray file = windows.TariffFileContents();
        if (!value || letterKeys > 0) {
            QVERIFY2(file.isEmpty(), "nothing is written");
            QVERIFY(RatesAreDefaults());
            QCOMPARE(Form1->Model().RatesSaved(), 0);
            return;
        }
        const FieldRate rate = RateOfField(field);
        const QByteArray line = QByteArray::fromStdString(RateKey(*rate.tariff, rate.column)) +
                                '=' + input.text.toUtf8() + '\n';
        QVERIFY2(file.contains(line), "the text is saved as entered");
        QVERIFY(file.contains("Zkouska=1\n"));
        QCOMPARE(Form1->Model().Rates()[rate.rateIndex()], *value);
        QCOMPARE(RateField(field)->text(), input.text);
    }

    void tariffFiles_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("loads"); // else: silent fallback to the defaults
        const QByteArray rate = "[EUROTEL]\nEr__Vs=1,5\n";
        // The large files in one row: the time a start-up takes with them is measured from
        // outside by scripts/reliability-startup (also the worst file, which falls back).
        QTest::newRow("10 MB of other keys, 1 MB comment, 1 MB line without =, 1 MB last line")
            << Flagged("; " + OneMegabyte + '\n' + OneMegabyte + '\n' + rate +
                       TenMegabytesOfOtherKeys() + "; " + OneMegabyte)
            << true;
        QTest::newRow("NUL bytes in a rate")
            << Flagged(QByteArray("[EUROTEL]\nEr__Vs=1\0,5\n", 22)) << false;
        QTest::newRow("NUL bytes in a comment")
            << Flagged(QByteArray("; \0\0\0\n", 6) + rate) << true;
        QTest::newRow("rate beyond a double")
            << Flagged("[EUROTEL]\nEr__Vs=1" + QByteArray(400, '0') + '\n') << false;
        QTest::newRow("duplicate sections and keys")
            << QByteArray("[ZKOUSKA]\nZkouska=0\n[EUROTEL]\nEr__Vs=9\n[ZKOUSKA]\nZkouska=1\n"
                          "[EUROTEL]\nEr__Vs=2\nEr__Vs=1,5\n[eurotel]\ner__vm=2,84\n")
            << true;
        QTest::newRow("BOM and CRLF")
            << QByteArray("\xEF\xBB\xBF" + Flagged(rate)).replace("\n", "\r\n") << true;
    }

    // The program starts with such a file, shows its main window and calculates; the file's
    // rates are in force, or the defaults after the silent fallback, which clears the flag.
    void tariffFiles()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, loads);
        QElapsedTimer clock;
        clock.start();
        Windows windows(contents);
        windows.ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        const qint64 startMs = clock.elapsed();
        QCOMPARE(Form1->Model().Rates()[RateIndex(0, Vs)], loads ? 1.5 : 10.4);
        if (!loads) {
            QVERIFY(RatesAreDefaults());
            QVERIFY(windows.TariffFileContents().contains("Zkouska=0"));
        }
        clock.restart();
        const RunOutcome run = Calculate();
        const qint64 calculationMs = clock.elapsed();
        QVERIFY(run.resultsShown);
        QVERIFY(run.boxes.isEmpty());
        qInfo("%s: %.1f MB file, main window shown after %lld ms, calculation %lld ms",
              QTest::currentDataTag(), double(contents.size()) / (1024 * 1024), startMs,
              calculationMs);
    }
};

SAZBOMER_UI_TEST_MAIN(BadInputTest)
#include "BadInputTest.moc"
