// The bills window asks what a file's columns hold where the reader cannot place them: the
// chooser over the file's first rows, filled in with the reader's best reading, corrected by the
// user, remembered for the header and applied to the next file of that header alone; the same
// view from "Jak je soubor přečten…"; every control reached by the keyboard and named for a
// screen reader.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "ui/BillsWindow.h"
#include "ui/ColumnChooser.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace UiTest;

namespace
{

// Abbreviated captions, T-Mobile before Oskar: read by position, Oskar and T-Mobile would swap.
const QByteArray AbbreviatedHeader = "Měsíc;ET šp.;ET mimo;ET noc;TM šp.;TM mimo;TM noc;OS šp.;"
                                     "OS mimo;OS noc;Pevná šp.;Pevná mimo;Pevná noc;WAP;SMS\n";
// The same months with the documented captions in the main window's order.
const QByteArray PlainHeader = "měsíc;EuS;EuM;EuN;OsS;OsM;OsN;TmS;TmM;TmN;TeS;TeM;TeN;WAP;SMS\n";
// Oskar's peak 30 and 40 minutes, T-Mobile's 100 and 120: in the abbreviated order.
const QByteArray TMobileFirstMonths = "leden;10;0;0;100;0;0;30;0;0;0;0;0;0;5\n"
                                      "únor;20;0;0;120;0;0;40;0;0;0;0;0;0;7\n";
const QByteArray FieldOrderMonths = "leden;10;0;0;30;0;0;100;0;0;0;0;0;0;5\n"
                                    "únor;20;0;0;40;0;0;120;0;0;0;0;0;0;7\n";

BillsWindow *Bills()
{
    return Form1->findChild<BillsWindow *>(QStringLiteral("BillsWindow"));
}

// The leading table as shown: each row's texts joined.
QStringList ShownTable()
{
    QStringList rows;
    const QAbstractItemModel *model = Bills()->Table()->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QString AccessibleName(QWidget *widget)
{
    QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// What a screen reader says a control is: the name of the label that labels it, else its own.
QString LabelOf(QWidget *widget)
{
    QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible)
        return {};
    for (const auto &[other, relation] : accessible->relations(QAccessible::Label))
        return other->text(QAccessible::Name);
    return accessible->text(QAccessible::Name);
}

// Chooses a role in a column's choice with the keyboard: focus, then Down until it shows.
void ChooseByKeyboard(QComboBox *combo, const QString &role)
{
    combo->setFocus();
    for (int i = 0; i < combo->count() && combo->currentText() != role; ++i)
        QTest::keyClick(combo,
                        combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Home);
    QCOMPARE(combo->currentText(), role);
}

} // namespace

class ColumnChooserTest : public QObject
{
    Q_OBJECT
private slots:
    void unplacedColumnsAreAskedForAndRemembered()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        const QString abbreviated = WriteFile(folder, QStringLiteral("zkratky.csv"),
                                              AbbreviatedHeader + TMobileFirstMonths);
        int asked = RunWithModals(
            [&] { OpenWithCtrlO(abbreviated); },
            [&](QWidget *modal) {
                auto *chooser = qobject_cast<ColumnChooser *>(modal);
                QVERIFY(chooser);
                // The reader's best reading: the documented order where no caption told.
                QCOMPARE(chooser->RoleChoice(0)->currentText(), QStringLiteral("Popisek"));
                QCOMPARE(chooser->RoleChoice(4)->currentText(), QStringLiteral("Oskar – špička"));
                QCOMPARE(chooser->RoleChoice(13)->currentText(), QStringLiteral("WAP"));
                QCOMPARE(chooser->RoleChoice(14)->currentText(), QStringLiteral("SMS"));
                // The first rows under their choices.
                auto *rows = Find<QTableWidget>(chooser, "ColumnChooserRows");
                QCOMPARE(rows->rowCount(), 2);
                QCOMPARE(rows->item(0, 4)->text(), QStringLiteral("100"));
                // Every control named for a screen reader.
                QCOMPARE(LabelOf(chooser->RoleChoice(4)), QStringLiteral("Sloupec 5: TM šp."));
                for (QWidget *control : chooser->findChildren<QWidget *>()) {
                    if (!control->objectName().startsWith(QStringLiteral("Column")))
                        continue;
                    if (qobject_cast<QAbstractButton *>(control) ||
                        qobject_cast<QTableWidget *>(control))
                        QVERIFY2(!AccessibleName(control).isEmpty(),
                                 qPrintable(control->objectName()));
                    if (qobject_cast<QComboBox *>(control))
                        QVERIFY2(LabelOf(control).startsWith(QStringLiteral("Sloupec ")),
                                 qPrintable(control->objectName()));
                }
                // One column chosen twice: "Použít" says what is missing and stays.
                ChooseByKeyboard(chooser->RoleChoice(4), QStringLiteral("T-Mobile – špička"));
                Click(Find<QPushButton>(chooser, "ColumnChooserUse"));
                QVERIFY(chooser->isVisible());
                auto *fault = Find<QLabel>(chooser, "ColumnChooserFault");
                QVERIFY2(fault->text().startsWith(QStringLiteral("Chybí: Oskar – špička.")),
                         qPrintable(fault->text()));
                for (const auto &[column, role] :
                     std::initializer_list<std::pair<int, const char *>>{
                         {5, "T-Mobile – mimo špičku"},
                         {6, "T-Mobile – noční hodiny"},
                         {7, "Oskar – špička"},
                         {8, "Oskar – mimo špičku"},
                         {9, "Oskar – noční hodiny"}})
                    ChooseByKeyboard(chooser->RoleChoice(column), QString::fromUtf8(role));
                QVERIFY(fault->isHidden());
                Click(Find<QPushButton>(chooser, "ColumnChooserUse"));
            });
        QCOMPARE(asked, 1);
        QVERIFY(Bills() && Bills()->isVisible());
        const QStringList chosen = ShownTable();
        QVERIFY2(Find<QLabel>(Bills(), "BillsReading")
                     ->text()
                     .contains(QStringLiteral("sloupce podle volby, 2 vyúčtování leden–únor")),
                 qPrintable(Find<QLabel>(Bills(), "BillsReading")->text()));

        // Priced as the same months in the documented layout.
        OpenWithCtrlO(
            WriteFile(folder, QStringLiteral("poradi.csv"), PlainHeader + FieldOrderMonths));
        QCOMPARE(ShownTable(), chosen);

        // Remembered: the next file of that header opens without a question.
        const QString nextYear =
            WriteFile(folder, QStringLiteral("pristi.csv"), AbbreviatedHeader + TMobileFirstMonths);
        asked = RunWithModals([&] { OpenWithCtrlO(nextYear); },
                              [](QWidget *modal) {
                                  QFAIL("asked again");
                                  modal->close();
                              });
        QCOMPARE(asked, 0);
        QCOMPARE(ShownTable(), chosen);
        QFile settings(SettingsFilePath());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains(
            "mesic,EuS,EuM,EuN,TmS,TmM,TmN,OsS,OsM,OsN,TeS,TeM,TeN,WAP,SMS"));

        // Not applied to another header: asked again; cancelled, the file is refused.
        QByteArray otherHeader = AbbreviatedHeader;
        otherHeader.replace("OS noc", "OS noční");
        const QString other =
            WriteFile(folder, QStringLiteral("jina.csv"), otherHeader + TMobileFirstMonths);
        QList<SeenBox> boxes;
        asked = RunWithModals(
            [&] { OpenWithCtrlO(other); },
            [&](QWidget *modal) {
                if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    boxes << Describe(*box);
                    box->accept();
                    return;
                }
                QVERIFY(qobject_cast<ColumnChooser *>(modal));
                QCOMPARE(qobject_cast<ColumnChooser *>(modal)->RoleChoice(4)->currentText(),
                         QStringLiteral("Oskar – špička"));
                Click(Find<QPushButton>(modal, "ColumnChooserCancel"));
            });
        QCOMPARE(asked, 2);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].text.startsWith(
                     QStringLiteral("jina.csv:1: sloupce nejde podle záhlaví určit")),
                 qPrintable(boxes[0].text));
        QCOMPARE(ShownTable(), chosen);
    }

    // Any file's reading can be looked at, and corrected.
    void theReadingOfAnyFileCanBeCheckedAndCorrected()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(
            WriteFile(folder, QStringLiteral("poradi.csv"), PlainHeader + FieldOrderMonths));
        const QStringList asRead = ShownTable();
        auto *reading = Find<QLabel>(Bills(), "BillsReading");
        QCOMPARE(reading->text(), QStringLiteral("Jak je soubor přečten: záhlaví na řádku 1, "
                                                 "sloupce podle pořadí, 2 vyúčtování leden–únor"));
        auto *button = Find<QPushButton>(Bills(), "BillsHowReadButton");
        QCOMPARE(button->text(), QStringLiteral("&Jak je soubor přečten…"));
        // Looked at and cancelled: nothing changes.
        RunWithModals(
            [&] { Click(button); },
            [&](QWidget *modal) {
                auto *chooser = qobject_cast<ColumnChooser *>(modal);
                QVERIFY(chooser);
                QCOMPARE(chooser->RoleChoice(4)->currentText(), QStringLiteral("Oskar – špička"));
                QCOMPARE(Find<QLabel>(chooser, "ColumnChooserReading")->text(),
                         QStringLiteral("záhlaví na řádku 1, sloupce podle pořadí, 2 vyúčtování "
                                        "leden–únor"));
                Click(Find<QPushButton>(chooser, "ColumnChooserCancel"));
            });
        QCOMPARE(ShownTable(), asRead);
        // Oskar's and T-Mobile's peaks swapped: the file is read again so.
        RunWithModals(
            [&] { Click(button); },
            [&](QWidget *modal) {
                auto *chooser = qobject_cast<ColumnChooser *>(modal);
                QVERIFY(chooser);
                ChooseByKeyboard(chooser->RoleChoice(4), QStringLiteral("T-Mobile – špička"));
                ChooseByKeyboard(chooser->RoleChoice(7), QStringLiteral("Oskar – špička"));
                Click(Find<QPushButton>(chooser, "ColumnChooserUse"));
            });
        QVERIFY(ShownTable() != asRead);
        QVERIFY2(reading->text().contains(QStringLiteral("sloupce podle volby")),
                 qPrintable(reading->text()));
    }

    // A file without a header is corrected for itself alone: nothing to know it by again.
    void aFileWithoutAHeaderIsCorrectedOnce()
    {
        Windows windows;
        windows.ShowMain();
        QTemporaryDir folder;
        OpenWithCtrlO(WriteFile(folder, QStringLiteral("bez.csv"), FieldOrderMonths));
        const QStringList asRead = ShownTable();
        const auto settings = [] {
            QFile file(SettingsFilePath());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray settingsBefore = settings();
        RunWithModals(
            [&] { Click(Find<QPushButton>(Bills(), "BillsHowReadButton")); },
            [&](QWidget *modal) {
                auto *chooser = qobject_cast<ColumnChooser *>(modal);
                QVERIFY(chooser);
                QCOMPARE(LabelOf(chooser->RoleChoice(4)), QStringLiteral("Sloupec 5"));
                ChooseByKeyboard(chooser->RoleChoice(4), QStringLiteral("T-Mobile – špička"));
                ChooseByKeyboard(chooser->RoleChoice(7), QStringLiteral("Oskar – špička"));
                Click(Find<QPushButton>(chooser, "ColumnChooserUse"));
            });
        QVERIFY(ShownTable() != asRead);
        QVERIFY(Find<QLabel>(Bills(), "BillsReading")->text().contains("sloupce podle volby"));
        QCOMPARE(settings(), settingsBefore);
        // Opened again, it is read as it stands.
        OpenWithCtrlO(folder.filePath(QStringLiteral("bez.csv")));
        QCOMPARE(ShownTable(), asRead);
    }
};

SAZBOMER_UI_TEST_MAIN(ColumnChooserTest)
#include "ColumnChooserTest.moc"
