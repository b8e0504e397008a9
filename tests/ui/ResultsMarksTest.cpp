// The results window's marks and the user's own tariff: the cheapest, each operator's cheapest
// and my tariff as a user sees them on light and dark palettes, my tariff chosen through the
// context menu by keyboard and mouse and remembered, the saving summary, and what a screen reader
// hears of every row.

#include "ResultsTestSupport.h"
#include "UiTestSupport.h"

#include "app/Forms.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QToolTip>
#include <map>
#include <optional>

using namespace UiTest;

namespace
{

// The worked example's rows the tests speak of. Its prices from the cheapest: Go Quatro 409,3,
// Na jistotu 439,15, …, Twist SMS 532,7 (5th), …, Relax 635,93 (11th). With 2 500 SMS instead of
// 25: Odepiš 1687,3, Mezi námi 2278,15, SMS/Data 2712,3, Na jistotu 3037,9, …, 20 Start HIT
// 3172,68 (6th), …, Relax 7145,18 (21st), …, Go Quatro 8576,8 (26th).
const QString GoQuatro = QStringLiteral("Go Quatro");
const QString NaJistotu = QStringLiteral("Na jistotu");
const QString Relax = QStringLiteral("Relax");

void ManySms()
{
    Find<QLineEdit>(Form1, "Edit14")->setText(QStringLiteral("2500"));
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const Tariff &Named(const QString &name)
{
    for (const Tariff &tariff : Tariffs())
        if (Utf8(tariff.name) == name)
            return tariff;
    qFatal("no tariff %s", qPrintable(name));
}

QLabel *Saving()
{
    return Find<QLabel>(Form2, "SavingLabel");
}

// How the rows look: read from the pixels (the band behind a row, the frame around it) and the
// fonts, each list in the window's order.
struct Looks {
    QStringList band;
    QStringList highlightedText; // the labels drawn in the highlight's text colour
    QStringList boldPrice;
    QStringList framed;
    QStringList italicName;
};

Looks RowLooks()
{
    Looks looks;
    const QPalette palette = Form2->palette();
    std::map<const QWidget *, QImage> pictures;
    for (const Tariff *tariff : TariffsInDisplayOrder()) {
        const QString name = Utf8(tariff->name);
        const QLabel *const nameLabel = NameLabel(*tariff);
        QWidget *const group = nameLabel->parentWidget();
        QImage &picture = pictures[group];
        if (picture.isNull())
            picture = group->grab().toImage();
        const int y = nameLabel->geometry().center().y();
        // Past the end of the price, inside the group's frame.
        if (picture.pixelColor(group->width() - 12, y) == palette.color(QPalette::Highlight))
            looks.band << name;
        // A line in the text's colour left of the name, clear of the group's own frame.
        bool framed = false;
        for (int x = 3; x < nameLabel->x(); ++x)
            framed |= picture.pixelColor(x, y) == palette.color(QPalette::WindowText);
        if (framed)
            looks.framed << name;
        for (const QLabel *label : {nameLabel, static_cast<const QLabel *>(PriceLabel(*tariff))}) {
            if (label->foregroundRole() == QPalette::HighlightedText)
                looks.highlightedText << label->objectName();
        }
        if (PriceLabel(*tariff)->font().bold())
            looks.boldPrice << name;
        if (nameLabel->font().italic())
            looks.italicName << name;
    }
    return looks;
}

// The rows' looks on the light palette and on a dark one.
void CompareLooks(const QStringList &band, const QStringList &boldPrice, const QStringList &mine)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd0));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    QStringList onBand;
    for (const QString &name : band)
        onBand << NameLabel(Named(name))->objectName() << PriceLabel(Named(name))->objectName();
    const QPalette light = Form2->palette();
    for (const QPalette &palette : {light, dark}) {
        Form2->setPalette(palette);
        const Looks looks = RowLooks();
        QCOMPARE(looks.band, band);
        QCOMPARE(looks.highlightedText, onBand);
        QCOMPARE(looks.boldPrice, boldPrice);
        QCOMPARE(looks.framed, mine);
        QCOMPARE(looks.italicName, mine);
    }
    Form2->setPalette(light);
}

// The keyboard's way through the open menus: each key goes to the innermost open menu.
QString InMenu(Qt::Key key)
{
    QWidget *const popup = QApplication::activePopupWidget();
    if (!popup) {
        QTest::qFail("no menu is open", __FILE__, __LINE__);
        return {};
    }
    QTest::keyClick(popup, key);
    const auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return menu && menu->activeAction() ? menu->activeAction()->text() : QString();
}

// The context menu as the right mouse button opens it over `widget` (at its centre unless
// told).
QMenu *RightClick(QWidget *widget, std::optional<QPoint> point = std::nullopt)
{
    const QPoint at = point.value_or(widget->rect().center());
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &click);
    return Find<QMenu>(Form2, "ResultsMenu");
}

// An entry of the menu as the user sees it (a hidden one is none).
QAction *ActionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->isVisible() && action->text() == text)
            return action;
    return nullptr;
}

// The menu's entries as shown, top to bottom.
QStringList Entries(const QMenu *menu)
{
    QStringList entries;
    for (const QAction *action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            entries << action->text();
    return entries;
}

// A click on an entry of an open menu; a submenu opens a moment later.
void ClickItem(QMenu *menu, QAction *action)
{
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    if (action->menu())
        QTRY_VERIFY(action->menu()->isVisible());
}

// My tariff chosen with the mouse: "Můj tarif", the operator, the tariff.
void ChooseMyTariff(const QString &operatorName, const QString &name)
{
    QMenu *const menu = RightClick(Find<QWidget>(Form2, "Button1"));
    QAction *const mine = ActionNamed(menu, QStringLiteral("Můj tarif"));
    ClickItem(menu, mine);
    QAction *const group = ActionNamed(mine->menu(), operatorName);
    ClickItem(mine->menu(), group);
    ClickItem(group->menu(), ActionNamed(group->menu(), name));
    QVERIFY(!menu->isVisible());
    ActivateResults();
}

QAccessibleInterface *Accessible(QWidget *widget)
{
    QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible)
        QTest::qFail("no accessible interface", __FILE__, __LINE__);
    return accessible;
}

// The first lines of the description a screen reader hears of a row's price label, which
// stands for the row.
QStringList Heard(const QString &tariff, qsizetype lines)
{
    const QString description =
        Accessible(PriceLabel(Named(tariff)))->text(QAccessible::Description);
    return description.split(QLatin1Char('\n')).mid(0, lines);
}

} // namespace

class ResultsMarksTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { WriteMyTariffSetting({}); }
    void cleanup() { WriteMyTariffSetting({}); }

    void marksFollowEachCalculationAndMyTariff();
    void savingSummaryAndToolTips_data();
    void savingSummaryAndToolTips();
    void chosenByKeyboardAndRemembered();
    void thisIsMyTariffOverARow();
    void screenReaderHearsWhatTheToolTipsShow();
    void aRowsMenuAndBreakdownFromTheKeyboard();
    void theSentenceFitsWithSixTied();
};

// Every mark moves with each calculation and with my tariff: none stays on a row it left.
void ResultsMarksTest::marksFollowEachCalculationAndMyTariff()
{
    WriteMyTariffSetting(QStringLiteral("Er"));
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        CompareLooks({GoQuatro}, {GoQuatro, NaJistotu, "Twist SMS"}, {Relax});
        ChooseMyTariff(QStringLiteral("Oskar"), NaJistotu);
        CompareLooks({GoQuatro}, {GoQuatro, NaJistotu, "Twist SMS"}, {NaJistotu});
        // 439,15 − 409,3 = 29,85 a month, 358,20 a year.
        QCOMPARE(Saving()->text(),
                 QStringLiteral("Nejlevnější je „Go Quatro“ (Eurotel): 409,30\u00A0Kč měsíčně, o "
                                "29,85\u00A0Kč měsíčně (358,20\u00A0Kč ročně) méně než váš tarif "
                                "„Na jistotu“."));
    });
    ManySms();
    WithResults([] {
        CompareLooks({"Odepiš"}, {"SMS/Data", "Odepiš", "20 Start HIT"}, {NaJistotu});
        // 3037,9 − 1687,3 = 1350,6 a month, 16 207,2 a year.
        QCOMPARE(Saving()->text(),
                 QStringLiteral("Nejlevnější je „Odepiš“ (Oskar): 1\u00A0687,30\u00A0Kč měsíčně, o "
                                "1\u00A0350,60\u00A0Kč měsíčně (16\u00A0207,20\u00A0Kč ročně) "
                                "méně než váš tarif „Na jistotu“."));
        ChooseMyTariff(QStringLiteral("Eurotel"), GoQuatro);
        CompareLooks({"Odepiš"}, {"SMS/Data", "Odepiš", "20 Start HIT"}, {GoQuatro});
    });
}

void ResultsMarksTest::savingSummaryAndToolTips_data()
{
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("toolTipLine"); // the third line of Na jistotu's tooltip
    // Na jistotu (439,15) is 196,78 cheaper than Relax (635,93) and 29,85 dearer than Go Quatro.
    QTest::newRow("Relax") << "Er"
                           << "Nejlevnější je „Go Quatro“ (Eurotel): 409,30\u00A0Kč měsíčně, o "
                              "226,63\u00A0Kč měsíčně (2\u00A0719,56\u00A0Kč ročně) méně než "
                              "váš tarif „Relax“."
                           << "o 196,78\u00A0Kč levnější než můj tarif";
    QTest::newRow("the cheapest")
        << "Egq"
        << "Nejlevnější je váš tarif „Go Quatro“ (Eurotel): 409,30\u00A0Kč měsíčně."
        << "o 29,85\u00A0Kč dražší než můj tarif";
    QTest::newRow("none") << ""
                          << "Nejlevnější je „Go Quatro“ (Eurotel): 409,30\u00A0Kč měsíčně."
                          << "Měsíční paušál: 100\u00A0Kč";
}

// The summary stands in the free area under "T-Mobile", whole, over no other control, and is
// read by screen readers; the window keeps its size and "Zpět" its focus.
void ResultsMarksTest::savingSummaryAndToolTips()
{
    QFETCH(QString, mine);
    QFETCH(QString, summary);
    QFETCH(QString, toolTipLine);
    WriteMyTariffSetting(mine);
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([&] {
        QCOMPARE(Form2->size(), QSize(358, 366));
        QCOMPARE(Form2->focusWidget(), Find<QWidget>(Form2, "Button1"));
        QCOMPARE(ToolTipOver(PriceLabel(Named(NaJistotu))).split('\n').value(2), toolTipLine);
        QLabel *const saving = Saving();
        QVERIFY(saving->isVisible());
        QCOMPARE(saving->text(), summary);
        QCOMPARE(Accessible(saving)->text(QAccessible::Name), summary);
        QVERIFY(QRect(189, 209, 162, 122).contains(saving->geometry()));
        QVERIFY(saving->heightForWidth(saving->width()) <= saving->height());
        for (QWidget *other : Form2->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other != saving && !other->isWindow())
                QVERIFY2(!other->geometry().intersects(saving->geometry()),
                         qPrintable(other->objectName()));
        }
    });
}

// Through the menu by keyboard alone; the choice outlives the windows, in the program's own
// settings file, and leaves the tariff file alone.
void ResultsMarksTest::chosenByKeyboardAndRemembered()
{
    QByteArray tariffFile;
    {
        Windows windows("[ZKOUSKA]\nZkouska=1\n");
        tariffFile = windows.TariffFileContents();
        windows.ShowMain();
        TypeWorkedExample();
        WithResults([] {
            Press(Qt::Key_F10, Qt::ShiftModifier);
            QCOMPARE(InMenu(Qt::Key_Up), QStringLiteral("Můj tarif"));
            QCOMPARE(InMenu(Qt::Key_Right), QStringLiteral("Eurotel"));
            QCOMPARE(InMenu(Qt::Key_Down), QStringLiteral("Oskar"));
            QCOMPARE(InMenu(Qt::Key_Up), QStringLiteral("Eurotel"));
            QCOMPARE(InMenu(Qt::Key_Right), Relax);
            InMenu(Qt::Key_Return);
            QVERIFY(!QApplication::activePopupWidget());
            QVERIFY(Saving()->text().endsWith(QStringLiteral("méně než váš tarif „Relax“.")));
        });
        QCOMPARE(windows.TariffFileContents(), tariffFile);
    }
    QVERIFY2(FileBytes(SettingsFilePath()).contains("[Vysledky]\nMujTarif=Er\n"),
             FileBytes(SettingsFilePath()).constData());

    Windows windows("[ZKOUSKA]\nZkouska=1\n");
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        CompareLooks({GoQuatro}, {GoQuatro, NaJistotu, "Twist SMS"}, {Relax});
        Press(Qt::Key_F10, Qt::ShiftModifier);
        InMenu(Qt::Key_Up);
        InMenu(Qt::Key_Right);
        InMenu(Qt::Key_Right);
        const auto *eurotel = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(eurotel->activeAction()->isChecked());
        QCOMPARE(eurotel->actions().size(), 11);
        InMenu(Qt::Key_Left);
        // "Žádný" is the last entry: up from the first.
        QCOMPARE(InMenu(Qt::Key_Up), QStringLiteral("Žádný"));
        InMenu(Qt::Key_Return);
        QVERIFY(!Saving()->text().contains(QStringLiteral("váš tarif")));
        CompareLooks({GoQuatro}, {GoQuatro, NaJistotu, "Twist SMS"}, {});
    });
    QVERIFY(!FileBytes(SettingsFilePath()).contains("MujTarif"));
}

// The row under the mouse: "Toto je můj tarif" there, checked once it is mine; nowhere else.
void ResultsMarksTest::thisIsMyTariffOverARow()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        const QString thisIsMine = QStringLiteral("Toto je můj tarif");
        const Tariff &najistotu = Named(NaJistotu);
        QMenu *menu = RightClick(PriceLabel(najistotu));
        QAction *action = ActionNamed(menu, thisIsMine);
        QVERIFY(action && !action->isChecked());
        ClickItem(menu, action);
        QVERIFY(Saving()->text().endsWith(QStringLiteral("méně než váš tarif „Na jistotu“.")));
        QCOMPARE(RowLooks().framed, QStringList{NaJistotu});

        menu = RightClick(NameLabel(najistotu));
        QVERIFY(ActionNamed(menu, thisIsMine)->isChecked());
        menu->hide();
        menu = RightClick(PriceLabel(Named(Relax)));
        QVERIFY(!ActionNamed(menu, thisIsMine)->isChecked());
        menu->hide();
        menu = RightClick(NameLabel(najistotu));
        ClickItem(menu, ActionNamed(menu, thisIsMine)); // unchecked: no tariff of mine
        QVERIFY(!Saving()->text().contains(QStringLiteral("váš tarif")));
        QCOMPARE(RowLooks().framed, QStringList());

        // Elsewhere: on the buttons, beside the title of a group.
        const std::pair<const char *, std::optional<QPoint>> elsewhere[] = {
            {"Button1", {}}, {"ChartButton", {}}, {"GroupBox3", QPoint(150, 6)}};
        for (const auto &[widget, point] : elsewhere) {
            menu = RightClick(Find<QWidget>(Form2, widget), point);
            QVERIFY2(!ActionNamed(menu, thisIsMine), widget);
            menu->hide();
        }
    });
}

// Nothing typed: six prepaid cards tie at 0, and the sentence names them all, whole, in its
// place; with my tariff too.
void ResultsMarksTest::theSentenceFitsWithSixTied()
{
    const QString tied = QStringLiteral("Nejlevnější jsou „Go Original“, „Go Quatro“, „Go Fun“ "
                                        "(Eurotel), „Oskarta“ (Oskar), „Twist Standart“ a „Twist "
                                        "SMS“ (T-Mobile): 0,00\u00A0Kč měsíčně");
    for (const QString &mine : {QString(), QStringLiteral("Er")}) {
        WriteMyTariffSetting(mine);
        Windows windows;
        windows.ShowMain();
        WithResults([&] {
            QLabel *const sentence = Saving();
            const QString saving =
                QStringLiteral(", o 204,75\u00A0Kč měsíčně (2\u00A0457,00\u00A0Kč "
                               "ročně) méně než váš tarif „Relax“.");
            const QString whole = tied + (mine.isEmpty() ? QStringLiteral(".") : saving);
            QCOMPARE(sentence->text(), whole);
            QCOMPARE(Form2->accessibleDescription(), whole);
            QVERIFY2(sentence->heightForWidth(sentence->width()) <= sentence->height(),
                     qPrintable(mine));
        });
    }
}

// On a focused price, Shift+F1 shows the row's breakdown, and the menu opened from the keyboard
// starts with the row's own entries: "Toto je můj tarif", then "Rozpis ceny". Over a row by the
// mouse the same; elsewhere neither.
void ResultsMarksTest::aRowsMenuAndBreakdownFromTheKeyboard()
{
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        QLabel *const price = PriceLabel(Named(NaJistotu));
        price->setFocus(Qt::OtherFocusReason); // no tooltip yet
        QToolTip::hideText();
        Press(Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY2(QToolTip::text().contains(QStringLiteral("Celkem: 439,15\u00A0Kč")),
                 qPrintable(QToolTip::text()));
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("2. nejlevnější z 30")));
        QToolTip::hideText();

        Press(Qt::Key_F10, Qt::ShiftModifier);
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(Entries(menu).mid(0, 2),
                 (QStringList{"Toto je můj tarif", "Rozpis ceny\tShift+F1"}));
        QCOMPARE(InMenu(Qt::Key_Down), QStringLiteral("Toto je můj tarif"));
        InMenu(Qt::Key_Return);
        QVERIFY(Saving()->text().endsWith(QStringLiteral("méně než váš tarif „Na jistotu“.")));

        menu = RightClick(PriceLabel(Named(Relax)));
        QCOMPARE(Entries(menu).mid(0, 2),
                 (QStringList{"Toto je můj tarif", "Rozpis ceny\tShift+F1"}));
        ClickItem(menu, ActionNamed(menu, QStringLiteral("Rozpis ceny\tShift+F1")));
        QVERIFY(QToolTip::text().contains(QStringLiteral("Celkem: 635,93\u00A0Kč")));
        QToolTip::hideText();
        menu = RightClick(Find<QWidget>(Form2, "Button1"));
        QVERIFY(!ActionNamed(menu, QStringLiteral("Rozpis ceny\tShift+F1")));
        menu->hide();
        // The shortcut still works after a menu without the entry.
        PriceLabel(Named(Relax))->setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(QToolTip::text().contains(QStringLiteral("Celkem: 635,93\u00A0Kč")));
        QToolTip::hideText();
    });
}

// A row's price label says its tariff and price, and describes the marks, the rank, the
// differences and the breakdown: everything the row's tooltip shows. The texts follow each
// calculation and my tariff.
void ResultsMarksTest::screenReaderHearsWhatTheToolTipsShow()
{
    WriteMyTariffSetting(QStringLiteral("Er"));
    Windows windows;
    windows.ShowMain();
    TypeWorkedExample();
    WithResults([] {
        for (const Tariff *tariff : TariffsInDisplayOrder()) {
            QAccessibleInterface *const accessible = Accessible(PriceLabel(*tariff));
            QCOMPARE(accessible->role(), QAccessible::StaticText);
            QCOMPARE(accessible->text(QAccessible::Name),
                     Utf8(tariff->name) + QStringLiteral(": ") + PriceLabel(*tariff)->text() +
                         QStringLiteral("\u00A0Kč"));
            const QString description = accessible->text(QAccessible::Description);
            for (QLabel *label : {NameLabel(*tariff), PriceLabel(*tariff)})
                QVERIFY2(description.endsWith(ToolTipOver(label)), qPrintable(description));
        }
        QCOMPARE(Accessible(PriceLabel(Named(Relax)))->text(QAccessible::Name),
                 QStringLiteral("Relax: 635,93\u00A0Kč"));
        QCOMPARE(Heard(Relax, 3), (QStringList{"Můj tarif", "11. nejlevnější z 30",
                                               "o 226,63\u00A0Kč dražší než „Go Quatro“"}));
        QCOMPARE(Heard(GoQuatro, 3), (QStringList{"Nejlevnější tarif", "1. nejlevnější z 30",
                                                  "o 226,63\u00A0Kč levnější než můj tarif"}));
        QCOMPARE(Heard(NaJistotu, 4), (QStringList{"Nejlevnější u Oskaru", "2. nejlevnější z 30",
                                                   "o 29,85\u00A0Kč dražší než „Go Quatro“",
                                                   "o 196,78\u00A0Kč levnější než můj tarif"}));
        QCOMPARE(Heard(QStringLiteral("Twist SMS"), 2),
                 (QStringList{"Nejlevnější u T-Mobilu", "5. nejlevnější z 30"}));
    });
    ManySms();
    WithResults([] {
        QCOMPARE(Accessible(PriceLabel(Named(Relax)))->text(QAccessible::Name),
                 QStringLiteral("Relax: 7145,18\u00A0Kč"));
        QCOMPARE(Heard(Relax, 3), (QStringList{"Můj tarif", "21. nejlevnější z 30",
                                               "o 5457,88\u00A0Kč dražší než „Odepiš“"}));
        QCOMPARE(Heard(GoQuatro, 1), QStringList{"26. nejlevnější z 30"});
        QCOMPARE(Heard(NaJistotu, 1), QStringList{"4. nejlevnější z 30"});
        QCOMPARE(Heard(QStringLiteral("Odepiš"), 1), QStringList{"Nejlevnější tarif"});
        QCOMPARE(Heard(QStringLiteral("20 Start HIT"), 1), QStringList{"Nejlevnější u T-Mobilu"});

        ChooseMyTariff(QStringLiteral("Oskar"), NaJistotu);
        QCOMPARE(Heard(Relax, 3),
                 (QStringList{"21. nejlevnější z 30", "o 5457,88\u00A0Kč dražší než „Odepiš“",
                              "o 4107,28\u00A0Kč dražší než můj tarif"}));
        QCOMPARE(Heard(NaJistotu, 2), (QStringList{"Můj tarif", "4. nejlevnější z 30"}));
    });
}

SAZBOMER_UI_TEST_MAIN(ResultsMarksTest)
#include "ResultsMarksTest.moc"
