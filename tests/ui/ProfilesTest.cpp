// The usage profiles at the foot of the main window.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Profiles.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

using namespace UiTest;

namespace
{

// Looks up the line edit named "Edit<number>" on Form1; the tests number the fields from 1 to
// InputFieldCount.
QLineEdit *Field(int number)
{
    return Find<QLineEdit>(Form1, QStringLiteral("Edit%1").arg(number));
}

// Collects the texts in the order Edit1, Edit2 and onwards, so a comparison with ProfileTexts
// checks each field against the profile value at the same position.
QStringList FieldTexts()
{
    QStringList texts;
    for (int number = 1; number <= InputFieldCount; ++number)
        texts.append(Field(number)->text());
    return texts;
}

// Takes a zero-based profile index, while the buttons are numbered from 1, so button n is compared
// with ProfileTexts(n - 1). Each value goes through QString::number, so a 0 in the profile is
// expected to appear as "0" in its field.
QStringList ProfileTexts(int index)
{
    QStringList texts;
    for (const int value : UsageProfiles[std::size_t(index)].fieldValues)
        texts.append(QString::number(value));
    return texts;
}

QString Total()
{
    return Find<QLabel>(Form1, "Label12")->text();
}

QCheckBox *Switch()
{
    return Find<QCheckBox>(Form1, "CheckBox1");
}

QRadioButton *Profile(int number)
{
    return Find<QRadioButton>(Form1, QStringLiteral("RadioButton%1").arg(number));
}

// Counts every field change during `action`.
int ChangesDuring(const std::function<void()> &action)
{
    // The spies must exist before the action runs, or changes made during it would not be counted.
    // QLineEdit::textChanged also fires on programmatic setText, so profile writes are counted
    // too. Each spy is deleted once it has been read.
    QList<QSignalSpy *> spies;
    for (int number = 1; number <= InputFieldCount; ++number)
        spies.append(new QSignalSpy(Field(number), &QLineEdit::textChanged));
    action();
    int changes = 0;
    for (QSignalSpy *spy : spies) {
        changes += int(spy->count());
        delete spy;
    }
    return changes;
}

} // namespace

class ProfilesTest : public QObject
{
    Q_OBJECT
private slots:
    void startState();
    void tickingAppliesLittle();
    void eachButtonAppliesItsProfile_data();
    void eachButtonAppliesItsProfile();
    void untickingDisablesAndKeepsTheFields();
    void tickingAgainWritesLittleWhileTheSelectionStays();
    void clickOnTheSelectedButtonWritesNothing();
    void arrowKeysSelectAndApply();
    void clearingDoesNotTouchTheGroup();
    void profileOverTextThatIsNoNumberReportsEachChangeBeforeIt();
};

// The start state: the switch is unticked and two-state, all six buttons are disabled, only the
// first is checked, and every field is empty.
void ProfilesTest::startState()
{
    Windows windows;
    QCOMPARE(Switch()->text(), QStringLiteral("Použít předdefinované tarify"));
    QVERIFY(!Switch()->isChecked());
    QVERIFY(!Switch()->isTristate());
    const char *captions[] = {"Málo", "Středně", "Hodně", "Student", "Rodina", "Zaměstnání"};
    for (int number = 1; number <= ProfileCount; ++number) {
        QCOMPARE(Profile(number)->text(), QString::fromUtf8(captions[number - 1]));
        QVERIFY(!Profile(number)->isEnabled());
        QCOMPARE(Profile(number)->isChecked(), number == 1);
    }
    // Two columns of three.
    QCOMPARE(Profile(1)->x(), Profile(3)->x());
    QCOMPARE(Profile(4)->x(), Profile(6)->x());
    // The second column starts to the right of the first column's right edge, and its top button
    // shares a row with button 1.
    QVERIFY(Profile(4)->x() > Profile(1)->geometry().right());
    QCOMPARE(Profile(4)->y(), Profile(1)->y());
    QVERIFY(Profile(2)->y() > Profile(1)->y() && Profile(3)->y() > Profile(2)->y());
    QCOMPARE(FieldTexts(), QStringList(InputFieldCount, QString()));
}

void ProfilesTest::tickingAppliesLittle()
{
    Windows windows;
    // Something is typed into Edit14 first, so the test can show that ticking overwrites it with
    // the profile's "10".
    QTest::keyClicks(Field(14), "999"); // a profile replaces what the user typed, SMS too
    // Ticking both enables the buttons and writes the first profile, "Málo", even though no button
    // was clicked.
    Click(Switch());
    QVERIFY(Switch()->isChecked());
    for (int number = 1; number <= ProfileCount; ++number)
        QVERIFY(Profile(number)->isEnabled());
    QCOMPARE(FieldTexts(),
             (QStringList{"0", "2", "0", "0", "2", "0", "0", "2", "0", "0", "4", "0", "0", "10"}));
    QCOMPARE(Total(), QStringLiteral("10"));
    QVERIFY(Profile(1)->isChecked());
}

void ProfilesTest::eachButtonAppliesItsProfile_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("total");
    // Button 1 is covered by tickingAppliesLittle, so the rows start at button 2. The total is the
    // text Label12 is expected to show for that profile.
    QTest::newRow("Středně") << 2 << "48";
    QTest::newRow("Hodně") << 3 << "204";
    QTest::newRow("Student") << 4 << "24";
    QTest::newRow("Rodina") << 5 << "84";
    QTest::newRow("Zaměstnání") << 6 << "408";
}

void ProfilesTest::eachButtonAppliesItsProfile()
{
    QFETCH(int, number);
    QFETCH(QString, total);
    Windows windows;
    // The switch is ticked first because the buttons stay disabled until then, as startState
    // checks.
    Click(Switch());
    Click(Profile(number));
    QVERIFY(Profile(number)->isChecked());
    QCOMPARE(FieldTexts(), ProfileTexts(number - 1));
    QCOMPARE(Total(), total);
}

void ProfilesTest::untickingDisablesAndKeepsTheFields()
{
    Windows windows;
    Click(Switch());
    Click(Profile(6));
    // Unticking writes no field at all: zero textChanged signals across every field.
    QCOMPARE(ChangesDuring([] { Click(Switch()); }), 0);
    QVERIFY(!Switch()->isChecked());
    for (int number = 1; number <= ProfileCount; ++number)
        QVERIFY(!Profile(number)->isEnabled());
    // Index 5 is button 6, "Zaměstnání"; its total 408 matches the data table.
    QCOMPARE(FieldTexts(), ProfileTexts(5));
    QCOMPARE(Total(), QStringLiteral("408"));
}

void ProfilesTest::tickingAgainWritesLittleWhileTheSelectionStays()
{
    Windows windows;
    // Sequence: choose "Hodně", untick, tick again. Re-ticking writes "Málo" (index 0) while
    // button 3 stays checked.
    Click(Switch());
    Click(Profile(3));
    Click(Switch());
    Click(Switch());
    QCOMPARE(FieldTexts(), ProfileTexts(0));
    QCOMPARE(Total(), QStringLiteral("10"));
    QVERIFY(Profile(3)->isChecked());
    QVERIFY(!Profile(1)->isChecked());
    // A click on the selected "Hodně" writes nothing; another button and back again does.
    QCOMPARE(ChangesDuring([] { Click(Profile(3)); }), 0);
    QCOMPARE(FieldTexts(), ProfileTexts(0));
    Click(Profile(4));
    Click(Profile(3));
    // Going via button 4 and back to 3 writes "Hodně" (index 2), with the total 204 from the data
    // table.
    QCOMPARE(FieldTexts(), ProfileTexts(2));
    QCOMPARE(Total(), QStringLiteral("204"));
}

void ProfilesTest::clickOnTheSelectedButtonWritesNothing()
{
    Windows windows;
    Click(Switch());
    // After ticking, Edit1 holds "0" from "Málo", so typing "5" gives "05". Clicking the already
    // checked button 1 must leave it that way.
    QTest::keyClicks(Field(1), "5");
    QCOMPARE(ChangesDuring([] { Click(Profile(1)); }), 0);
    QCOMPARE(Field(1)->text(), QStringLiteral("05"));
}

void ProfilesTest::arrowKeysSelectAndApply()
{
    Windows windows;
    // The window is shown here so that setFocus and the key press reach the radio button.
    windows.ShowMain();
    Click(Switch());
    Profile(1)->setFocus();
    // In the group the Down arrow moves the check from button 1 to button 2, and that selection
    // writes profile index 1.
    QTest::keyClick(Profile(1), Qt::Key_Down);
    QVERIFY(Profile(2)->isChecked());
    QCOMPARE(FieldTexts(), ProfileTexts(1));
}

void ProfilesTest::clearingDoesNotTouchTheGroup()
{
    Windows windows;
    Click(Switch());
    Click(Profile(5));
    // Button4 empties every field but leaves the switch ticked and button 5 checked.
    Click(Find<QPushButton>(Form1, "Button4"));
    QCOMPARE(FieldTexts(), QStringList(InputFieldCount, QString()));
    QVERIFY(Switch()->isChecked());
    QVERIFY(Profile(5)->isChecked());
    // The selected profile does not fill the cleared fields again.
    QCOMPARE(ChangesDuring([] { Click(Profile(5)); }), 0);
    QCOMPARE(Total(), QStringLiteral("0"));
}

void ProfilesTest::profileOverTextThatIsNoNumberReportsEachChangeBeforeIt()
{
    Windows windows;
    Field(14)->setText(QStringLiteral("y")); // no number in SMS does not disturb the total
    (void)CollectMessageBoxes([] { Field(3)->setText(QStringLiteral("x")); });
    const auto boxes = CollectMessageBoxes([] { Click(Switch()); });
    // Edit1 and Edit2 change while Edit3 still holds "x"; from then on the total is computed.
    QCOMPARE(boxes.size(), 2);
    for (const SeenBox &box : boxes)
        QCOMPARE(box.text, QStringLiteral("'x' is not a valid floating point value."));
    // Once all changes are done, every field holds "Málo", Edit14's "y" included, and the total is
    // computed again.
    QCOMPARE(FieldTexts(), ProfileTexts(0));
    QCOMPARE(Total(), QStringLiteral("10"));
}

SAZBOMER_UI_TEST_MAIN(ProfilesTest)
#include "ProfilesTest.moc"
