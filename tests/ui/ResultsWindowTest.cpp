// The results window: its rows as the catalogue gives them, closing, and where it opens.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/TariffLabels.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace UiTest;

namespace
{

// Presses "Spočítat" in the main window and hands the results window to `whileShown`, which
// must close it. Returns how many modal windows came up.
int CalculateAndThen(const std::function<void()> &whileShown)
{
    return RunWithModals([] { Click(Find<QPushButton>(Form1, "Button1")); },
                         [&](QWidget *modal) {
                             QCOMPARE(modal, static_cast<QWidget *>(Form2));
                             whileShown();
                         });
}

void Back()
{
    Click(Find<QPushButton>(Form2, "Button1"));
}

const char *GroupOf(Operator op)
{
    switch (op) {
    case Operator::Eurotel:
        return "GroupBox1";
    case Operator::Oskar:
        return "GroupBox2";
    case Operator::TMobile:
        return "GroupBox3";
    }
    return "";
}

} // namespace

class ResultsWindowTest : public QObject
{
    Q_OBJECT
private slots:
    void rowsFollowTheCatalogue();
    void separatorLinesStandAboveTheirRows();
    void onlyTheButtonsAndPricesTakeFocus();
    void closeBoxActsLikeBack();
};

void ResultsWindowTest::rowsFollowTheCatalogue()
{
    Windows windows;
    QCOMPARE(Find<QGroupBox>(Form2, "GroupBox1")->title(), QStringLiteral("Eurotel"));
    QCOMPARE(Find<QGroupBox>(Form2, "GroupBox2")->title(), QStringLiteral("Oskar"));
    QCOMPARE(Find<QGroupBox>(Form2, "GroupBox3")->title(), QStringLiteral("T-Mobile"));
    QCOMPARE(Find<QPushButton>(Form2, "Button1")->text(), QStringLiteral("Zpět"));

    QMap<Operator, int> lastTop;
    for (const Tariff *tariff : TariffsInDisplayOrder()) {
        auto *group = Find<QGroupBox>(Form2, QString::fromLatin1(GroupOf(tariff->op)));
        auto *name = Find<QLabel>(group, Utf8(LabelNamesOf(*tariff).name));
        auto *result = Find<QLabel>(group, Utf8(LabelNamesOf(*tariff).price));
        QCOMPARE(name->text(), Utf8(tariff->name));
        QVERIFY(name->font().bold());
        QVERIFY(!result->font().bold());
        QCOMPARE(result->text(), QStringLiteral("Kč"));
        QCOMPARE(result->y(), name->y());
        QVERIFY(result->x() >= name->geometry().right());
        QVERIFY(name->y() > lastTop.value(tariff->op, -1)); // top to bottom in screen order
        lastTop[tariff->op] = name->y();
        // Every row lies inside its group and the name is not cut.
        QVERIFY(group->rect().contains(name->geometry()));
        QVERIFY(name->width() >= name->sizeHint().width());
    }
    QCOMPARE(Find<QLabel>(Form2, "Label13")->text(), QStringLiteral("Řekni mi"));
    QCOMPARE(Utf8(LabelNamesOf(*TariffsInDisplayOrder()[11]).price), QStringLiteral("LRekniMi"));
    QCOMPARE(Find<QLabel>(Form2, "Label58")->text(), QStringLiteral("Twist Standart"));
}

void ResultsWindowTest::separatorLinesStandAboveTheirRows()
{
    Windows windows;
    const std::tuple<const char *, const char *, const char *> lines[] = {
        {"Bevel1", "Label38", "Label39"}, // SMS/Data | Go Original
        {"Bevel2", "Label46", "Label48"}, // Na zisk | Oskarta
        {"Bevel3", "Label51", "Label58"}, // 400 HIT | Twist Standart
    };
    for (const auto &[line, above, below] : lines) {
        auto *bevel = Find<QFrame>(Form2, line);
        QCOMPARE(bevel->frameShape(), QFrame::HLine);
        QVERIFY(bevel->y() >= Find<QLabel>(Form2, above)->geometry().bottom());
        QVERIFY(bevel->geometry().bottom() <= Find<QLabel>(Form2, below)->y());
    }
}

// "Zpět", "Graf" and the 30 prices take the focus from the keyboard; nothing else does.
void ResultsWindowTest::onlyTheButtonsAndPricesTakeFocus()
{
    Windows windows;
    QStringList focusable;
    for (QWidget *child : Form2->findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            focusable << child->objectName();
    QStringList expected{QStringLiteral("Button1"), QStringLiteral("ChartButton")};
    for (const Tariff &tariff : Tariffs())
        expected << Utf8(LabelNamesOf(tariff).price);
    focusable.sort();
    expected.sort();
    QCOMPARE(focusable, expected);
}

void ResultsWindowTest::closeBoxActsLikeBack()
{
    Windows windows;
    windows.ShowMain();
    QCOMPARE(CalculateAndThen([] { Form2->close(); }), 1);
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Find<QLabel>(Form2, "LRelax")->text(), QStringLiteral("204,75"));
    // The window is hidden, not gone: it opens again for the next run.
    QCOMPARE(CalculateAndThen(Back), 1);
}

SAZBOMER_UI_TEST_MAIN(ResultsWindowTest)
#include "ResultsWindowTest.moc"
