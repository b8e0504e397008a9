// The main window as the user meets it: the input grid, the running total, clearing, the
// calculation run and its input warning, the typed-length limit.

#include "UiTestSupport.h"
#include "tests/common/WorkedExample.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/TariffLabels.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

using namespace UiTest;

namespace
{

// Looks up the line edit named Edit<number> on the main window. The tests use numbers 1 to 14: the
// twelve minute fields first, then 13 for WAP and 14 for SMS.
QLineEdit *Field(int number)
{
    return Find<QLineEdit>(Form1, QStringLiteral("Edit%1").arg(number));
}

// Reads the running total as the label shows it, with a decimal comma (for example "13,5"), and
// "0" when nothing counts.
QString Total()
{
    return Find<QLabel>(Form1, QStringLiteral("Label12"))->text();
}

QPushButton *Button(const char *name)
{
    return Find<QPushButton>(Form1, QString::fromLatin1(name));
}

// Reads a results-window label by its object name, given as UTF-8. The tests read these labels
// after "Zpět" has closed the window, and they still hold the values.
QString Result(std::string_view resultLabel)
{
    return Find<QLabel>(Form2, Utf8(resultLabel))->text();
}

// Sets a field as the program does and returns the error reports that brought.
QList<SeenBox> SetField(int number, const QString &text)
{
    // setText puts the whole text in with one change, so the typed-length limit does not cut it
    // and the running total never sees partial text such as a lone "-".
    return CollectMessageBoxes([&] { Field(number)->setText(text); });
}

// Presses "Spočítat"; when the results window opens, `onResults` reads it, then "Zpět" closes
// it. Returns the message boxes shown instead and whether the results window was shown.
struct RunOutcome {
    // Stays false when the press brought only message boxes.
    bool resultsShown = false;
    QList<SeenBox> boxes;
};
RunOutcome Calculate(const std::function<void()> &onResults = [] {})
{
    RunOutcome outcome;
    // The first callable presses "Spočítat". The second is given each modal widget that opens
    // while it runs.
    RunWithModals([] { Click(Button("Button1")); },
                  [&](QWidget *modal) {
                      // A message box is recorded and answered with OK, so the run goes on to its
                      // end.
                      if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                          outcome.boxes.append(Describe(*box));
                          box->button(QMessageBox::Ok)->click();
                          return;
                      }
                      // Any other modal must be the results window itself.
                      QCOMPARE(modal, static_cast<QWidget *>(Form2));
                      outcome.resultsShown = true;
                      onResults();
                      // Its own Button1 closes it, so Form2 is hidden again when Calculate
                      // returns, as calculationWithEmptyFields checks.
                      Click(Find<QPushButton>(Form2, QStringLiteral("Button1")));
                  });
    return outcome;
}

// The warning a calculation shows when a field holds text that is no number. Its owner is compared
// apart from CompareBox.
const SeenBox InputWarning{QMessageBox::Warning, QStringLiteral("Upozornění"),
                           QStringLiteral("Zadávejte pouze čísla"), nullptr};

// Compares icon, title and text only, so an expected box may leave its owner null.
void CompareBox(const SeenBox &seen, const SeenBox &expected)
{
    QCOMPARE(seen.icon, expected.icon);
    QCOMPARE(seen.title, expected.title);
    QCOMPARE(seen.text, expected.text);
}

// The critical report that the running total raises for text that is no number. Its text quotes
// the field's text, for example "'1a' is not a valid floating point value.".
SeenBox ErrorReport(const QString &text)
{
    return {QMessageBox::Critical, QStringLiteral("Rodaro"), text, nullptr};
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void startState();
    void runningTotal_data();
    void runningTotal();
    void runningTotalReportsTextThatIsNoNumber();
    void clearing();
    void clearingReportsEachChangeBeforeTheOffendingField();
    void clearingEmptyFieldsChangesNothing();
    void calculationWithEmptyFields();
    void calculationWorkedExample();
    void calculationWithTextThatIsNoNumber_data();
    void calculationWithTextThatIsNoNumber();
    void typedLengthLimit();
    void pasteDropAndInputMethodAreLimited();
    void programSetTextIsNotCut();
    void settingTheSameTextRaisesNoChange();
};

void MainWindowTest::startState()
{
    Windows windows;
    for (int number = 1; number <= 14; ++number)
        QVERIFY(Field(number)->text().isEmpty());
    QCOMPARE(Total(), QStringLiteral("0"));
    QCOMPARE(Find<QLabel>(Form1, "Label1")->text(), QStringLiteral("Počet provolaných minut:"));
    QCOMPARE(Field(1)->accessibleName(), QStringLiteral("Eurotel, špička"));
    QCOMPARE(Field(12)->accessibleName(), QStringLiteral("Telecom, noční hodiny"));
    QCOMPARE(Field(14)->accessibleName(), QStringLiteral("Počet odeslaných SMS"));
    // The captions as shown, each with its letter for Alt underlined.
    const struct {
        const char *name;
        const char *caption;
        Qt::Key mnemonic;
    } buttons[] = {{"Button1", "Spočítat", Qt::Key_S},
                   {"Button4", "Vynulovat", Qt::Key_V},
                   {"Button5", "Nastavení", Qt::Key_N},
                   {"Button2", "O programu", Qt::Key_O},
                   {"Button3", "Konec", Qt::Key_K}};
    // Each button must sit lower than the one before, so the list order gives the order on screen:
    // Button1, Button4, Button5, Button2, Button3.
    int previousTop = -1;
    for (const auto &[name, caption, mnemonic] : buttons) {
        QPushButton *const button = Button(name);
        // The ampersand marks the Alt letter, so it is removed before the caption is compared.
        QCOMPARE(QString(button->text()).remove(QLatin1Char('&')), QString::fromUtf8(caption));
        QCOMPARE(QKeySequence::mnemonic(button->text()), QKeySequence(Qt::ALT | mnemonic));
        // When no accessible name is set, the name reported by the accessibility interface must
        // still equal the caption.
        QCOMPARE(button->accessibleName().isEmpty()
                     ? QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name)
                     : button->accessibleName(),
                 QString::fromUtf8(caption));
        QVERIFY(!button->isDefault() && !button->autoDefault());
        QVERIFY(button->y() > previousTop);
        previousTop = button->y();
    }
    QVERIFY(!Find<QCheckBox>(Form1, "CheckBox1")->isChecked());
    QVERIFY(!Form1->windowIcon().isNull());
}

void MainWindowTest::runningTotal_data()
{
    QTest::addColumn<QStringList>("typed"); // texts typed into Edit1, Edit2, ... in turn
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("setByProgram"); // "-" or "1e" alone would be reported while typing
    QTest::newRow("one field") << QStringList{"12"} << "12" << false;
    // 12 + 1,5 gives 13,5. The comma is the decimal separator in both the input and the total.
    QTest::newRow("decimal comma") << QStringList{"12", "1,5"} << "13,5" << false;
    // 1 + 2 + ... + 12 = 78.
    QTest::newRow("all twelve minute fields")
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"} << "78"
        << false;
    // Only Edit1 counts here: the 3 in Edit13 and the 50 in Edit14 leave the total at 12.
    QTest::newRow("WAP and SMS never count")
        << QStringList{"12", "", "", "", "", "", "", "", "", "", "", "", "3", "50"} << "12"
        << false;
    // -3 + 2 + 1000 + 1 + 0,25 = 1000,25. Spaces around a number are accepted.
    QTest::newRow("sign, exponent, spaces")
        << QStringList{"-3", "+2", "1e3", " 1 ", "0,25"} << "1000,25" << true;
}

void MainWindowTest::runningTotal()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, total);
    QFETCH(bool, setByProgram);
    Windows windows;
    const auto boxes = CollectMessageBoxes([&] {
        for (int i = 0; i < typed.size(); ++i) {
            // setText hands each text over whole, so only the final texts are checked, not what
            // typing would pass through.
            if (setByProgram)
                Field(i + 1)->setText(typed[i]);
            else
                QTest::keyClicks(Field(i + 1), typed[i]);
        }
    });
    // Any report raised while the fields fill fails the row.
    QVERIFY(boxes.isEmpty());
    QCOMPARE(Total(), total);
}

void MainWindowTest::runningTotalReportsTextThatIsNoNumber()
{
    {
        Windows windows;
        QTest::keyClicks(Field(1), "4");
        // The "1" brings the total to 4 + 1 = 5. The "a" then makes "1a", which is reported once.
        auto boxes = CollectMessageBoxes([] { QTest::keyClicks(Field(5), "1a"); });
        QCOMPARE(boxes.size(), 1);
        CompareBox(boxes[0], ErrorReport("'1a' is not a valid floating point value."));
        QCOMPARE(Field(5)->text(), QStringLiteral("1a"));
        QCOMPARE(Total(), QStringLiteral("5")); // kept from before the letter

        // Every further change repeats the report, in WAP and SMS too.
        boxes = CollectMessageBoxes([] { QTest::keyClicks(Field(14), "7"); });
        // The report names Edit5's text, not the SMS field's: a change in any field brings Edit5's
        // "1a" up again.
        QCOMPARE(boxes.size(), 1);
        CompareBox(boxes[0], ErrorReport("'1a' is not a valid floating point value."));
    }
    // A letter in the SMS field brings no report while typing.
    Windows windows;
    // A fresh set of windows, since the earlier one ended with its block. A letter alone in Edit14
    // brings no report.
    QVERIFY(CollectMessageBoxes([] { QTest::keyClicks(Field(14), "x"); }).isEmpty());
}

void MainWindowTest::clearing()
{
    Windows windows;
    // Each field gets its own number. Only Edit1 to Edit12 count, so the total is 1 + ... + 12 =
    // 78.
    for (int number = 1; number <= 14; ++number)
        QTest::keyClicks(Field(number), QString::number(number));
    QCOMPARE(Total(), QStringLiteral("78"));
    // Button4 is "Vynulovat". It empties all fourteen fields without any report.
    const auto boxes = CollectMessageBoxes([] { Click(Button("Button4")); });
    QVERIFY(boxes.isEmpty());
    for (int number = 1; number <= 14; ++number)
        QVERIFY(Field(number)->text().isEmpty());
    QCOMPARE(Total(), QStringLiteral("0"));

    // Alt with the underlined letter presses it from any field.
    windows.ShowMain();
    // Alt shortcuts only reach an active window, so the test waits until the main window is
    // active.
    Form1->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form1));
    QTest::keyClicks(Field(3), "5");
    // V is the underlined letter of "Vynulovat".
    QTest::keyClick(Field(3), Qt::Key_V, Qt::AltModifier);
    QTRY_VERIFY(Field(3)->text().isEmpty()); // the button shows itself pressed first
}

void MainWindowTest::clearingReportsEachChangeBeforeTheOffendingField()
{
    Windows windows;
    for (int number = 1; number <= 14; ++number)
        if (number != 5)
            QTest::keyClicks(Field(number), "1");
    // One report, as the "x" arrives in a single change.
    QCOMPARE(SetField(5, "x").size(), 1);
    const auto boxes = CollectMessageBoxes([] { Click(Button("Button4")); });
    QCOMPARE(boxes.size(), 4); // Edit1..Edit4 emptied while Edit5 still held "x"
    for (const SeenBox &box : boxes)
        CompareBox(box, ErrorReport("'x' is not a valid floating point value."));
    for (int number = 1; number <= 14; ++number)
        QVERIFY(Field(number)->text().isEmpty());
    QCOMPARE(Total(), QStringLiteral("0"));
}

void MainWindowTest::clearingEmptyFieldsChangesNothing()
{
    Windows windows;
    // Only Edit1 is watched. Clearing a field that is already empty must not emit textChanged.
    QSignalSpy changes(Field(1), &QLineEdit::textChanged);
    const auto boxes = CollectMessageBoxes([] { Click(Button("Button4")); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(Total(), QStringLiteral("0"));
}

void MainWindowTest::calculationWithEmptyFields()
{
    Windows windows;
    // With no input, each tariff's price is its base fee written with a decimal comma, or "0" for
    // a tariff without one.
    const RunOutcome outcome = Calculate([] {
        for (const Tariff &tariff : Tariffs())
            QCOMPARE(Result(LabelNamesOf(tariff).price),
                     tariff.baseFee ? QString::number(*tariff.baseFee).replace('.', ',')
                                    : QStringLiteral("0"));
    });
    QVERIFY(outcome.resultsShown);
    QVERIFY(outcome.boxes.isEmpty());
    // Hidden again, yet the labels keep the computed values read below.
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Result("LRelax"), QStringLiteral("204,75"));
    QCOMPARE(Result("LOptimumPlus"), QStringLiteral("1002,72"));
    QCOMPARE(Result("LGoOriginal"), QStringLiteral("0"));
}

void MainWindowTest::calculationWorkedExample()
{
    Windows windows;
    // The worked example's texts go into Edit1 onward, typed key by key.
    for (std::size_t i = 0; i < WorkedExample::Texts.size(); ++i)
        QTest::keyClicks(Field(static_cast<int>(i) + 1), WorkedExample::Texts[i]);
    QVERIFY(Calculate().resultsShown);
    QCOMPARE(Result("LRelax"), QStringLiteral("635,93"));
}

void MainWindowTest::calculationWithTextThatIsNoNumber_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    // A lone space is no number, though spaces around digits are accepted.
    QTest::newRow("a space") << 1 << " ";
    QTest::newRow("a letter in SMS") << 14 << "a";
    QTest::newRow("a letter in WAP") << 13 << "x";
    // "1.5" is refused because the decimal separator is a comma.
    QTest::newRow("the point under a decimal comma") << 2 << "1.5";
    // 9e999 exceeds the largest double, about 1.8e308.
    QTest::newRow("beyond the range of a double") << 3 << "9e999";
    // 1e308 itself fits in a double, so this text parses. What leaves the range is the amount
    // computed from it.
    QTest::newRow("a price beyond the range of a double") << 13 << "1e308";
}

void MainWindowTest::calculationWithTextThatIsNoNumber()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    Windows windows;
    // A first run with Edit6 = 2 fills the results window, so the test can show that the failed
    // run below leaves it as it was.
    QTest::keyClicks(Field(6), "2");
    QVERIFY(Calculate().resultsShown);
    const QString relaxBefore = Result("LRelax");
    // The first run must have written a value, not the bare "Kč".
    QVERIFY(relaxBefore != QStringLiteral("Kč"));
    QTest::keyClicks(Field(7), "3");
    (void)SetField(field, text); // the running total may report it already

    const RunOutcome outcome = Calculate();
    QVERIFY(!outcome.resultsShown);
    // Exactly one box, the input warning. The bad text stays in its field.
    QCOMPARE(outcome.boxes.size(), 1);
    CompareBox(outcome.boxes[0], InputWarning);
    QCOMPARE(outcome.boxes[0].owner, static_cast<const QWidget *>(Form1));
    QCOMPARE(Result("LRelax"), relaxBefore);
    QCOMPARE(Field(field)->text(), text);
}

void MainWindowTest::typedLengthLimit()
{
    Windows windows;
    // Typing stops at five characters: the "6" is dropped.
    QTest::keyClicks(Field(1), "123456");
    QCOMPARE(Field(1)->text(), QStringLiteral("12345"));
    QCOMPARE(Total(), QStringLiteral("12345"));
    // Once shortened, the field takes characters again, up to five.
    QTest::keyClick(Field(1), Qt::Key_Backspace);
    // Backspace leaves "1234". The "6" fills the fifth place and the "7" is dropped, giving
    // "12346".
    QTest::keyClicks(Field(1), "67");
    QCOMPARE(Field(1)->text(), QStringLiteral("12346"));
    // Typing over a selection replaces it within the limit.
    Field(1)->selectAll();
    QTest::keyClicks(Field(1), "9");
    // The selected "12346" is replaced by "9", since the result stays within five characters.
    QCOMPARE(Field(1)->text(), QStringLiteral("9"));
}

void MainWindowTest::pasteDropAndInputMethodAreLimited()
{
    Windows windows;
    QLineEdit *const field = Field(13);
    // A paste longer than five characters is refused whole, not cut, so the empty field stays
    // empty.
    QGuiApplication::clipboard()->setText(QStringLiteral("123456"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("1234"));
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), QStringLiteral("1234"));

    // Sends a drag enter and then a drop near the right edge, so the text lands after what the
    // field already holds.
    auto drop = [field](const QString &text) {
        QMimeData data;
        data.setText(text);
        const QPoint end(field->width() - 2, field->height() / 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
    };
    // "1234" plus "56" would make six characters, so this drop is refused. A single "5" makes
    // exactly five.
    drop(QStringLiteral("56"));
    QCOMPARE(field->text(), QStringLiteral("1234"));
    drop(QStringLiteral("5"));
    QCOMPARE(field->text(), QStringLiteral("12345"));

    field->clear();
    auto compose = [field](const QString &text) {
        // A commit with no preedit text. It follows the same all-or-nothing rule as paste and
        // drop.
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
    };
    compose(QStringLiteral("123456"));
    QCOMPARE(field->text(), QString());
    compose(QStringLiteral("12"));
    QCOMPARE(field->text(), QStringLiteral("12"));
}

void MainWindowTest::programSetTextIsNotCut()
{
    Windows windows;
    QLineEdit *const field = Field(13);
    // setText is not held to the limit: all seven characters stay.
    field->setText(QStringLiteral("1234567"));
    QCOMPARE(field->text(), QStringLiteral("1234567"));
    field->setFocus();
    field->end(false);
    // At seven characters, typing adds nothing.
    QTest::keyClicks(field, "8");
    QCOMPARE(field->text(), QStringLiteral("1234567"));
    // Shortening is allowed, but no character comes in before the text is below the limit.
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("123456"));
    QTest::keyClicks(field, "9");
    QCOMPARE(field->text(), QStringLiteral("123456"));
    // Replacing one character keeps the length at six, so it is refused too.
    field->setSelection(0, 1);
    QTest::keyClicks(field, "9"); // replacing a character does not shorten
    QCOMPARE(field->text(), QStringLiteral("123456"));
    field->end(false);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Backspace);
    QCOMPARE(field->text(), QStringLiteral("1234"));
    // After two backspaces, "1234" takes the "9" to reach five characters, and the "8" is dropped.
    QTest::keyClicks(field, "98");
    QCOMPARE(field->text(), QStringLiteral("12349"));
}

void MainWindowTest::settingTheSameTextRaisesNoChange()
{
    Windows windows;
    QLineEdit *const field = Field(2);
    QSignalSpy changes(field, &QLineEdit::textChanged);
    field->setText(QStringLiteral("7"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(Total(), QStringLiteral("7")); // updated before setText returned
    // Setting the same text again emits no textChanged.
    field->setText(QStringLiteral("7"));
    QCOMPARE(changes.count(), 1);
}

SAZBOMER_UI_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
