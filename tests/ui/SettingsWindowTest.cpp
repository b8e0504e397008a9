// The settings window: the 330 rate fields and their numbering, the letter-key check, and the
// three buttons with the tariff file behind them.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "ui/MainWindow.h"
#include "ui/SettingsWindow.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <deque>

using namespace UiTest;

namespace
{

const QString SettingsButton = QStringLiteral("Button5"); // "Nastavení" in the main window
const QString WarningText = QStringLiteral("Zadávejte pouze čísla");
const QString WarningTitle = QStringLiteral("Upozornění");

// A tariff file with saved rates: "Relax" peak own network 99, "Oskarta" SMS 0,5.
const QByteArray SavedRatesFile = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=99\n"
                                  "[OSKAR]\nOoo__S=0,5\n";

// The grids are built at the first showing; a test that looks at them before asks for them.
QLineEdit *Field(int number)
{
    Form4->BuildGrids();
    return Find<QLineEdit>(Form4, QStringLiteral("Edit%1").arg(number));
}

QPushButton *Button(const char *name)
{
    return Find<QPushButton>(Form4, QLatin1String(name));
}

QTabWidget *Tab()
{
    return Find<QTabWidget>(Form4, QStringLiteral("Tab"));
}

double Rate(int tariffIndex, RateColumn column)
{
    return Form1->Model().Rates()[RateIndex(tariffIndex, column)];
}

double DefaultRate(int tariffIndex, RateColumn column)
{
    return Tariffs()[tariffIndex].defaults[column];
}

// Replaces a field's text the way a user does: select everything, type over it. Characters
// beyond ASCII come from keys outside A-Z, as a national keyboard layout sends them.
void TypeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Delete);
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// Opens the settings window with the main window's "Nastavení" and runs `whileOpen` while it is
// shown; `whileOpen` must close it. Fails when another modal window shows up first.
void WithSettingsOpen(const std::function<void()> &whileOpen)
{
    const int modals = RunWithModals([] { Click(Find<QPushButton>(Form1, SettingsButton)); },
                                     [&](QWidget *modal) {
                                         QCOMPARE(modal, static_cast<QWidget *>(Form4));
                                         whileOpen();
                                     });
    QCOMPARE(modals, 1);
}

void CloseWithStorno()
{
    const auto boxes = CollectMessageBoxes([] { Click(Button("Button1")); });
    QVERIFY(boxes.isEmpty());
    QVERIFY(!Form4->isVisible());
}

void VerifyWarning(const QList<SeenBox> &boxes)
{
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, WarningText);
    QCOMPARE(boxes[0].title, WarningTitle);
    QCOMPARE(boxes[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes[0].owner, static_cast<const QWidget *>(Form4));
}

// The grid as a user sees it: per page, in screen order, the operator shown; per screen column
// the field's left edge and the rate column it stands under.
constexpr std::array<int, RateColumnCount> FieldLefts = {90,  140, 190, 250, 300, 350,
                                                         410, 460, 510, 570, 612};
constexpr std::array<RateColumn, RateColumnCount> ColumnUnderCaption = {Vs, Vm, Vn, Js, Jm, Jn,
                                                                        Ts, Tm, Tn, W,  S};
const std::array<std::pair<const char *, Operator>, 3> Pages = {{
    {"TabSheet1", Operator::Eurotel},
    {"TabSheet2", Operator::Oskar},
    {"TabSheet3", Operator::TMobile},
}};

// The default rate that field `number` shows, found from the grid's captions.
QString DefaultText(int number)
{
    const Tariff &tariff = Tariffs()[(number - 1) / RateColumnCount];
    return FloatToStr(tariff.defaults[ColumnUnderCaption[(number - 1) % RateColumnCount]]);
}

} // namespace

class SettingsWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void windowAndPages()
    {
        Windows windows;
        QCOMPARE(Tab()->geometry(), QRect(0, 0, 657, 249));
        QCOMPARE(Tab()->count(), 3);
        for (int p = 0; p < 3; ++p) {
            QCOMPARE(Tab()->widget(p)->objectName(), QLatin1String(Pages[p].first));
            QCOMPARE(Tab()->tabText(p), Utf8(InfoOf(Pages[p].second).name));
        }
        QCOMPARE(Tab()->currentIndex(), 0);

        const std::array<std::tuple<const char *, const char *, int>, 3> buttons = {
            {{"Button1", "Storno", 136}, {"Button3", "Obnovit", 176}, {"Button2", "Uložit", 216}}};
        for (const auto &[name, text, top] : buttons) {
            QPushButton *button = Button(name);
            QCOMPARE(button->text(), QString::fromUtf8(text));
            QCOMPARE(button->geometry(), QRect(664, top, 81, 25));
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
        }

        QCOMPARE(Form4->findChildren<QLineEdit *>().size(), 0); // built at the first showing
        Form4->BuildGrids();
        QCOMPARE(Form4->findChildren<QLabel *>().size(), 72);
        QCOMPARE(Form4->findChildren<QLineEdit *>().size(), 330);
        const std::array<std::tuple<const char *, const char *, const char *, QPoint, bool>, 8>
            labels = {{
                {"Label1", "TabSheet1", "Relax", {8, 40}, true},
                {"Label48", "TabSheet2", "Oskarta", {8, 152}, true},
                {"Label13", "TabSheet2", "Řekni mi", {8, 40}, true},
                {"Label55", "TabSheet3", "Twist SMS", {8, 200}, true},
                {"Label22", "TabSheet1", "Vlastní síť", {144, 8}, false},
                {"Label72", "TabSheet2", "Pevná síť", {448, 8}, false},
                {"Label31", "TabSheet2", "Mimo špičku", {129, 24}, false},
                {"Label61", "TabSheet3", "WAP", {570, 24}, false},
            }};
        for (const auto &[name, page, text, place, bold] : labels) {
            auto *label = Find<QLabel>(Form4, QLatin1String(name));
            QCOMPARE(label->parentWidget()->objectName(), QLatin1String(page));
            QCOMPARE(label->text(), QString::fromUtf8(text));
            QCOMPARE(label->pos(), place);
            QCOMPARE(label->font().bold(), bold);
        }

        const std::array<std::tuple<const char *, const char *, int, int>, 8> bevels = {{
            {"Bevel1", "TabSheet1", 232, 177},
            {"Bevel2", "TabSheet1", 392, 177},
            {"Bevel7", "TabSheet2", 232, 137},
            {"Bevel8", "TabSheet2", 392, 137},
            {"Bevel9", "TabSheet2", 552, 137},
            {"Bevel4", "TabSheet3", 232, 177},
            {"Bevel5", "TabSheet3", 392, 177},
            {"Bevel6", "TabSheet3", 552, 177},
        }};
        for (const auto &[name, page, left, height] : bevels) {
            auto *bevel = Find<QFrame>(Form4, QLatin1String(name));
            QCOMPARE(bevel->parentWidget()->objectName(), QLatin1String(page));
            QCOMPARE(bevel->geometry(), QRect(left, 32, 9, height));
        }
        QCOMPARE(Form4->findChildren<QFrame *>(QStringLiteral("Bevel3")).size(), 0);
    }

    // The button-style tabs leave the whole grid visible on every page.
    void gridFitsOnEveryPage()
    {
        Windows windows;
        WithSettingsOpen([] {
            for (int p = 0; p < 3; ++p) {
                Tab()->setCurrentIndex(p);
                QWidget *page = Tab()->currentWidget();
                QVERIFY(page->isVisible());
                QVERIFY2(page->rect().contains(page->childrenRect()), Pages[p].first);
                const QRect inWindow(page->mapTo(Form4, QPoint()), page->size());
                QVERIFY(QRect(0, 0, 657, 249).contains(inWindow));
            }
            CloseWithStorno();
        });
    }

    // Every field, found by where it stands, carries the number of the rate under its captions
    // and shows that rate.
    void everyFieldShowsTheRateUnderItsCaptions()
    {
        Windows windows;
        Form4->BuildGrids();
        QSet<QString> seen;
        for (const auto &[pageName, op] : Pages) {
            auto *page = Find<QWidget>(Form4, QLatin1String(pageName));
            int row = 0;
            for (const Tariff &tariff : Tariffs()) {
                if (tariff.op != op)
                    continue;
                const int top = 40 + 16 * row++;
                for (int s = 0; s < RateColumnCount; ++s) {
                    auto *field =
                        qobject_cast<QLineEdit *>(page->childAt(FieldLefts[s] + 16, top + 6));
                    QVERIFY2(field, qPrintable(Utf8(tariff.name)));
                    QCOMPARE(field->geometry(), QRect(FieldLefts[s], top, 33, 13));
                    const RateColumn column = ColumnUnderCaption[s];
                    QCOMPARE(field->objectName(),
                             QStringLiteral("Edit%1").arg(tariff.index * 11 + s + 1));
                    QCOMPARE(field->text(), FloatToStr(tariff.defaults[column]));
                    QVERIFY(field->hasFrame() == false);
                    seen.insert(field->objectName());
                }
            }
        }
        QCOMPARE(seen.size(), 330);
    }

    void fieldNumbering_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("Edit1: Relax, own peak") << 1 << "TabSheet1"
                                                << "10,4"
                                                << "Relax, vlastní síť, špička";
        QTest::newRow("Edit10: Relax, WAP") << 10 << "TabSheet1"
                                            << "2,84"
                                            << "Relax, WAP";
        QTest::newRow("Edit11: Relax, SMS") << 11 << "TabSheet1"
                                            << "2,63"
                                            << "Relax, SMS";
        QTest::newRow("Edit84: SMS/Data, fixed peak") << 84 << "TabSheet1"
                                                      << "15,75"
                                                      << "SMS/Data, pevná síť, špička";
        QTest::newRow("Edit122: 20 Start on the third page") << 122 << "TabSheet3"
                                                             << "4,2"
                                                             << "20 Start, vlastní síť, špička";
        QTest::newRow("Edit243: Řekni mi on the second page") << 243 << "TabSheet2"
                                                              << "4,2"
                                                              << "Řekni mi, vlastní síť, špička";
        QTest::newRow("Edit286: Odepiš, SMS") << 286 << "TabSheet2"
                                              << "0,37"
                                              << "Odepiš, SMS";
        QTest::newRow("Edit329: Oskarta, WAP") << 329 << "TabSheet2"
                                               << "2,63"
                                               << "Oskarta, WAP";
        QTest::newRow("Edit330: Oskarta, SMS") << 330 << "TabSheet2"
                                               << "2,1"
                                               << "Oskarta, SMS";
    }

    void fieldNumbering()
    {
        QFETCH(int, number);
        QFETCH(QString, page);
        QFETCH(QString, text);
        QFETCH(QString, accessibleName);
        Windows windows;
        QLineEdit *field = Field(number);
        QCOMPARE(field->parentWidget()->objectName(), page);
        QCOMPARE(field->text(), text);
        QCOMPARE(field->accessibleName(), accessibleName);
    }

    // The grids wait for the first showing, yet the fields show the rates of the moment the
    // window was created, not those of a later reload.
    void firstOpeningShowsTheRatesOfStartUp()
    {
        Windows windows("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=99\n");
        QFile file(windows.TariffFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=77\n");
        file.close();
        Form1->Model().LoadRates();
        QCOMPARE(Rate(0, Vs), 77.0);
        WithSettingsOpen([] {
            QCOMPARE(Find<QLineEdit>(Form4, QStringLiteral("Edit1"))->text(), QStringLiteral("99"));
            CloseWithStorno();
        });
    }

    void decimalPointLocaleShowsPoints()
    {
        const UiTest::DecimalSeparator point(QLatin1Char('.'));
        Windows windows;
        QCOMPARE(Field(84)->text(), QStringLiteral("15.75"));
        QCOMPARE(Field(1)->text(), QStringLiteral("10.4"));
        QCOMPARE(Field(286)->text(), QStringLiteral("0.37"));
    }

    // Opened right after start-up, the window shows the rates read from the file while it was
    // created, a text longer than five characters in full.
    void showsTheSavedRatesAndLongTextsInFull()
    {
        Windows windows("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=99\nEr__W=1,2345\n");
        WithSettingsOpen([] {
            QCOMPARE(Field(1)->text(), QStringLiteral("99"));
            QCOMPARE(Field(10)->text(), QStringLiteral("1,2345"));
            // Such a field takes no typed character until it is shorter than five.
            Field(10)->setFocus();
            Field(10)->end(false);
            QTest::keyClick(Field(10), Qt::Key_7);
            QCOMPARE(Field(10)->text(), QStringLiteral("1,2345"));
            QTest::keyClick(Field(10), Qt::Key_Backspace);
            QTest::keyClick(Field(10), Qt::Key_Backspace);
            QTest::keyClick(Field(10), Qt::Key_7);
            QCOMPARE(Field(10)->text(), QStringLiteral("1,237"));
            CloseWithStorno();
        });
    }

    void letterKeysWarnAndKeepEveryEdit_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("modifiers");
        QTest::addColumn<QStringList>("texts");
        const auto row = [](const char *name, int number, Qt::Key key,
                            Qt::KeyboardModifiers modifiers, const QString &text) {
            QTest::newRow(name) << number << QList<int>{int(key)} << QList<int>{int(modifiers)}
                                << QStringList{text};
        };
        row("a on Eurotel", 1, Qt::Key_A, Qt::NoModifier, "a");
        row("Shift+A on Oskar", 250, Qt::Key_A, Qt::ShiftModifier, "A");
        row("Ctrl+V on T-Mobile", 130, Qt::Key_V, Qt::ControlModifier, "\x16");
        row("Ctrl+A on T-Mobile", 242, Qt::Key_A, Qt::ControlModifier, "\x01");
        row("Alt+Z on Oskar", 330, Qt::Key_Z, Qt::AltModifier, "z");
        row("Ctrl+X on Eurotel", 11, Qt::Key_X, Qt::ControlModifier, "\x18");
        QTest::newRow("a, Ctrl+V, Alt+Z in a row on Oskar")
            << 300 << QList<int>{Qt::Key_A, Qt::Key_V, Qt::Key_Z}
            << QList<int>{Qt::NoModifier, Qt::ControlModifier, Qt::AltModifier}
            << QStringList{"a", "\x16", "z"};
    }

    // Each letter key brings the warning and nothing else: the letter stays out, no shortcut
    // acts, and every unsaved edit on every page, the focus and the cursor stay as they were.
    void letterKeysWarnAndKeepEveryEdit()
    {
        QFETCH(int, number);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, modifiers);
        QFETCH(QStringList, texts);
        Windows windows;
        QGuiApplication::clipboard()->setText(QStringLiteral("77"));
        // A shortcut on the same key must not fire either.
        std::deque<QAction> shortcuts;
        std::deque<QSignalSpy> triggered;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QAction &shortcut = shortcuts.emplace_back();
            shortcut.setShortcut(QKeySequence(keys[i] | modifiers[i]));
            Form4->addAction(&shortcut);
            triggered.emplace_back(&shortcut, &QAction::triggered);
        }
        // Unsaved edits on all three pages, and one in the field itself.
        const QList<int> edited = {5, 300, 200, number};
        WithSettingsOpen([&] {
            for (const int k : edited)
                TypeInto(Field(k), QStringLiteral("8,8"));
            QLineEdit *field = Field(number);
            Tab()->setCurrentWidget(field->parentWidget());
            field->setFocus();
            field->setCursorPosition(1);
            for (qsizetype i = 0; i < keys.size(); ++i) {
                const auto boxes = CollectMessageBoxes([&] {
                    QTest::sendKeyEvent(QTest::Click, field, Qt::Key(keys[i]), texts[i],
                                        Qt::KeyboardModifiers(modifiers[i]));
                });
                VerifyWarning(boxes);
                QVERIFY(Form4->isVisible());
                QCOMPARE(Form4->focusWidget(), static_cast<QWidget *>(field));
                QCOMPARE(field->cursorPosition(), 1);
                QCOMPARE(Tab()->currentWidget(), field->parentWidget());
            }
            for (int k = 1; k <= 330; ++k)
                QCOMPARE(Field(k)->text(),
                         edited.contains(k) ? QStringLiteral("8,8") : DefaultText(k));
            CloseWithStorno();
        });
        for (const QSignalSpy &spy : triggered)
            QCOMPARE(spy.size(), 0);
        for (QAction &shortcut : shortcuts)
            Form4->removeAction(&shortcut);
        QVERIFY2(windows.TariffFileContents().isEmpty(), "nothing is written");
    }

    void otherKeysPass_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::newRow("digit") << int(Qt::Key_7) << int(Qt::NoModifier) << "7";
        QTest::newRow("keypad digit") << int(Qt::Key_3) << int(Qt::KeypadModifier) << "3";
        QTest::newRow("comma") << int(Qt::Key_Comma) << int(Qt::NoModifier) << ",";
        QTest::newRow("point") << int(Qt::Key_Period) << int(Qt::NoModifier) << ".";
        QTest::newRow("minus") << int(Qt::Key_Minus) << int(Qt::NoModifier) << "-";
        QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << " ";
        // A national layout's accented letters come with their own key codes, outside A-Z
        // (Qt's code of a letter beyond Latin-1 is its capital's Unicode value).
        QTest::newRow("e with caron") << 0x011A << int(Qt::NoModifier) << "ě";
        QTest::newRow("e with acute") << int(Qt::Key_Eacute) << int(Qt::NoModifier) << "é";
        QTest::newRow("S with caron, shifted") << 0x0160 << int(Qt::ShiftModifier) << "Š";
    }

    void otherKeysPass()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        Windows windows;
        WithSettingsOpen([&] {
            QLineEdit *field = Field(250);
            Tab()->setCurrentWidget(field->parentWidget());
            TypeInto(field, QStringLiteral("1"));
            const auto boxes = CollectMessageBoxes([&] {
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key(key), text,
                                    Qt::KeyboardModifiers(modifiers));
            });
            QVERIFY(boxes.isEmpty());
            QCOMPARE(field->text(), QStringLiteral("1") + text);
            QCOMPARE(Field(1)->text(), QStringLiteral("10,4"));
            CloseWithStorno();
        });
    }

    // Enter belongs to no button: the window stays open and nothing is saved. Esc closes it as
    // "Storno" does: nothing saved, the typed text there at the next opening.
    void enterPressesNoButtonEscapeCloses()
    {
        Windows windows;
        WithSettingsOpen([&] {
            TypeInto(Field(1), QStringLiteral("5"));
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
                QTest::keyClick(Field(1), key);
            QVERIFY(Form4->isVisible());
            QTest::keyClick(Field(1), Qt::Key_Escape);
            QVERIFY(!Form4->isVisible());
        });
        QCOMPARE(windows.TariffFileContents(), QByteArray());
        WithSettingsOpen([&] {
            QCOMPARE(Field(1)->text(), QStringLiteral("5"));
            CloseWithStorno();
        });
    }

    // "Storno" and the close box: nothing saved, the typed texts come back at the next opening,
    // while the calculation still works with the old rates.
    void cancelKeepsUnsavedTexts()
    {
        Windows windows(SavedRatesFile);
        WithSettingsOpen([] {
            TypeInto(Field(1), QStringLiteral("7,5"));
            TypeInto(Field(330), QStringLiteral("1"));
            CloseWithStorno();
        });
        const QByteArray file = windows.TariffFileContents();
        QCOMPARE(file, SavedRatesFile);
        Form1->Model().LoadRates(); // what the calculation does first
        QCOMPARE(Rate(0, Vs), 99.0);
        QCOMPARE(Rate(29, S), 0.5);

        WithSettingsOpen([] {
            QCOMPARE(Field(1)->text(), QStringLiteral("7,5"));
            QCOMPARE(Field(330)->text(), QStringLiteral("1"));
            TypeInto(Field(2), QStringLiteral("4"));
            Form4->close(); // the close box
            QVERIFY(!Form4->isVisible());
        });
        WithSettingsOpen([] {
            QCOMPARE(Field(2)->text(), QStringLiteral("4"));
            CloseWithStorno();
        });
        QCOMPARE(windows.TariffFileContents(), SavedRatesFile);
    }

    // "Obnovit" writes the flag at once: "Storno" afterwards does not bring the saved rates
    // back, in this run nor after a restart.
    void restoreThenCancelKeepsTheDefaults()
    {
        QByteArray fileAfterwards;
        {
            Windows windows(SavedRatesFile);
            WithSettingsOpen([] {
                QCOMPARE(Field(1)->text(), QStringLiteral("99"));
                TypeInto(Field(250), QStringLiteral("3"));
                const auto boxes = CollectMessageBoxes([] { Click(Button("Button3")); });
                QVERIFY(boxes.isEmpty());
                QVERIFY(Form4->isVisible());
                QCOMPARE(Field(1)->text(), QStringLiteral("10,4"));
                QCOMPARE(Field(330)->text(), QStringLiteral("2,1"));
                QCOMPARE(Field(250)->text(), FloatToStr(DefaultRate(22, Tn)));
                CloseWithStorno();
            });
            QCOMPARE(Form1->Model().RatesSaved(), 0);
            QCOMPARE(Rate(0, Vs), DefaultRate(0, Vs));
            Form1->Model().LoadRates();
            QCOMPARE(Rate(29, S), DefaultRate(29, S));
            fileAfterwards = windows.TariffFileContents();
            QVERIFY(fileAfterwards.contains("Zkouska=0"));
            QVERIFY(fileAfterwards.contains("Er__Vs=99")); // left in the file, ignored
        }
        Windows restarted(fileAfterwards);
        QCOMPARE(Rate(0, Vs), DefaultRate(0, Vs));
        QCOMPARE(Field(1)->text(), QStringLiteral("10,4"));
    }

    // "Uložit" writes the texts as typed, the main window reads them back, the window closes;
    // the fields keep what was typed, and a restart brings the same rates.
    void saveRoundTrips()
    {
        QByteArray file;
        {
            Windows windows;
            WithSettingsOpen([] {
                TypeInto(Field(1), QStringLiteral("1,50"));
                TypeInto(Field(330), QStringLiteral("-2"));
                TypeInto(Field(131), QStringLiteral("0,0"));
                const auto boxes = CollectMessageBoxes([] { Click(Button("Button2")); });
                QVERIFY(boxes.isEmpty());
                QVERIFY(!Form4->isVisible());
            });
            QCOMPARE(Form1->Model().RatesSaved(), 1);
            QCOMPARE(Rate(0, Vs), 1.5);
            QCOMPARE(Rate(29, S), -2.0);
            QCOMPARE(Rate(11, W), 0.0);
            file = windows.TariffFileContents();
            QVERIFY(file.startsWith("[ZKOUSKA]\nZkouska=1\n"));
            QVERIFY(file.contains("Er__Vs=1,50\n"));
            QVERIFY(file.contains("Ooo__S=-2\n"));
            QVERIFY(file.contains("P2__W=0,0\n"));
            QVERIFY(file.contains("Ego__Tn=6,6\n"));
            WithSettingsOpen([] {
                QCOMPARE(Field(1)->text(), QStringLiteral("1,50"));
                CloseWithStorno();
            });
        }
        Windows restarted(file);
        QCOMPARE(Rate(0, Vs), 1.5);
        QCOMPARE(Rate(29, S), -2.0);
        QCOMPARE(Field(1)->text(), QStringLiteral("1,5"));
        QCOMPARE(Field(330)->text(), QStringLiteral("-2"));
    }

    // A text that is no number is refused before anything is written: the warning shows, the
    // field's page comes up with the field focused and its text selected, all texts stay.
    void saveRefusesATextThatIsNoNumber_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("page");
        QTest::newRow("empty field on Eurotel") << 50 << ""
                                                << "TabSheet1";
        QTest::newRow("point under a comma on Oskar") << 300 << "1.5"
                                                      << "TabSheet2";
        QTest::newRow("minus alone on T-Mobile") << 200 << "-"
                                                 << "TabSheet3";
        QTest::newRow("accented letter, last field") << 330 << "2ě"
                                                     << "TabSheet2";
    }

    void saveRefusesATextThatIsNoNumber()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QString, page);
        Windows windows(SavedRatesFile);
        const RateTable ratesBefore = Form1->Model().Rates();
        WithSettingsOpen([&] {
            TypeInto(Field(2), QStringLiteral("3,3"));
            TypeInto(Field(number), text);
            TypeInto(Field(number + (number == 330 ? -1 : 1)), QStringLiteral("4"));
            QCOMPARE(Field(number)->text(), text);
            Tab()->setCurrentIndex(page == QLatin1String("TabSheet1") ? 2 : 0);
            Button("Button3")->setFocus();

            const auto boxes = CollectMessageBoxes([] { Click(Button("Button2")); });
            VerifyWarning(boxes);
            QVERIFY(Form4->isVisible());
            QCOMPARE(Tab()->currentWidget()->objectName(), page);
            QCOMPARE(Form4->focusWidget(), static_cast<QWidget *>(Field(number)));
            QCOMPARE(Field(number)->selectedText(), text);
            QCOMPARE(Field(number)->text(), text);
            QCOMPARE(Field(2)->text(), QStringLiteral("3,3"));
            QCOMPARE(windows.TariffFileContents(), SavedRatesFile);
            QCOMPARE(Form1->Model().Rates(), ratesBefore);
            QCOMPARE(Form1->Model().RatesSaved(), 0);
            CloseWithStorno();
        });
        QCOMPARE(windows.TariffFileContents(), SavedRatesFile);
    }

    // Of several faulty fields, the first in field order is shown.
    void saveShowsTheFirstFaultyField()
    {
        Windows windows;
        WithSettingsOpen([&] {
            Field(300)->setText(QStringLiteral("1.2")); // Oskar page, number 300
            Field(150)->setText(QString());             // T-Mobile page, number 150
            const auto boxes = CollectMessageBoxes([] { Click(Button("Button2")); });
            VerifyWarning(boxes);
            QCOMPARE(Tab()->currentWidget()->objectName(), QStringLiteral("TabSheet3"));
            QCOMPARE(Form4->focusWidget(), static_cast<QWidget *>(Field(150)));
            QCOMPARE(windows.TariffFileContents(), QByteArray());
            CloseWithStorno();
        });
        QVERIFY(!QFile::exists(windows.TariffFilePath()));
    }

    // A tariff file that cannot be written: the general error report, the window stays open,
    // nothing is reloaded or refilled.
    void failedWriteIsReportedAndTheWindowStaysOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Uložit") << "Button2";
        QTest::newRow("Obnovit") << "Button3";
    }

    void failedWriteIsReportedAndTheWindowStaysOpen()
    {
        QFETCH(QString, button);
        Windows windows;
        // A directory where the file should be: no user, root included, can write it.
        QVERIFY(QDir().mkpath(windows.TariffFilePath()));
        WithSettingsOpen([&] {
            TypeInto(Field(1), QStringLiteral("5"));
            const auto boxes = CollectMessageBoxes([&] { Click(Button(qPrintable(button))); });
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes[0].title, QStringLiteral("Rodaro"));
            QCOMPARE(boxes[0].icon, QMessageBox::Critical);
            QVERIFY(!boxes[0].text.isEmpty());
            QVERIFY(Form4->isVisible());
            QCOMPARE(Field(1)->text(), QStringLiteral("5"));
            QCOMPARE(Rate(0, Vs), DefaultRate(0, Vs));
            CloseWithStorno();
        });
    }

    // The first opening centres the window over the main window and shows "Eurotel"; later
    // openings come back where the window was, on the page last shown.
    // The page last looked at is the one shown at the next opening.
    void pageSurvivesClosing()
    {
        Windows windows;
        windows.ShowMain();
        WithSettingsOpen([&] {
            QCOMPARE(Tab()->currentIndex(), 0);
            QTabBar *tabs = Tab()->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
            QCOMPARE(Tab()->currentWidget()->objectName(), QStringLiteral("TabSheet3"));
            CloseWithStorno();
        });
        WithSettingsOpen([&] {
            QCOMPARE(Tab()->currentWidget()->objectName(), QStringLiteral("TabSheet3"));
            CloseWithStorno();
        });
    }
};

SAZBOMER_UI_TEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
