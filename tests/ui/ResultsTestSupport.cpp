/*
 * Drives the main window (Form1) and the results window (Form2) for the results tests: it fills
 * the input fields from the worked example, presses the calculate button and runs a callback while
 * Form2 is the one modal window, finds tariff labels by the names that LabelNamesOf gives, and
 * reads a label's tooltip by sending it a hover event. Press goes to whichever widget has focus,
 * so callers activate the results window first.
 */
#include "ResultsTestSupport.h"

#include "UiTestSupport.h"
#include "app/Forms.h"
#include "tests/common/WorkedExample.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/TariffLabels.h"

#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

namespace UiTest
{

void TypeWorkedExample()
{
    // Text i goes into field Edit(i+1), because the fields are numbered from 1.
    for (std::size_t i = 0; i < WorkedExample::Texts.size(); ++i)
        Find<QLineEdit>(Form1, QStringLiteral("Edit%1").arg(i + 1))
            ->setText(WorkedExample::Texts[i]);
}

void ActivateResults()
{
    Form2->activateWindow();
    // QTRY_COMPARE keeps retrying until activation settles instead of failing on the first look.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form2));
}

void WithResults(const std::function<void()> &whileShown)
{
    const int shown = RunWithModals([] { Click(Find<QPushButton>(Form1, "Button1")); },
                                    [&](QWidget *modal) {
                                        QCOMPARE(modal, static_cast<QWidget *>(Form2));
                                        ActivateResults();
                                        whileShown();
                                        Click(Find<QPushButton>(Form2, "Button1"));
                                    });
    // Fails when the results window never came up or when a second modal window appeared.
    QCOMPARE(shown, 1);
}

const Tariff &ByCode(std::string_view code)
{
    for (const Tariff &tariff : Tariffs())
        if (tariff.code == code)
            return tariff;
    // qFatal stops the run on an unknown code, so no caller gets an invalid reference.
    qFatal("no tariff %s", code.data());
}

QLabel *NameLabel(const Tariff &tariff)
{
    return Find<QLabel>(Form2, Utf8(LabelNamesOf(tariff).name));
}

QLabel *PriceLabel(const Tariff &tariff)
{
    return Find<QLabel>(Form2, Utf8(LabelNamesOf(tariff).price));
}

QString ToolTipOver(QWidget *label)
{
    const QPoint at = label->rect().center();
    // Gives both the local centre and its global point, as a mouse resting there would.
    QHelpEvent hover(QEvent::ToolTip, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &hover);
    const QString text = QToolTip::text();
    // Hides the tip so it does not carry over into the next read or screenshot.
    QToolTip::hideText();
    return text;
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace UiTest
