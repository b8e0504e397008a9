// The about window: its texts, the picture band painted from the program's bitmap, and its
// showing and closing.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "ui/AboutWindow.h"
#include "ui/MainWindow.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

using namespace UiTest;

namespace
{

const QString AboutButton = QStringLiteral("Button2"); // "O programu" in the main window

QPushButton *OkButton()
{
    return Find<QPushButton>(Form3, QStringLiteral("Button1"));
}

// Opens the about window with the main window's button and runs `whileOpen` while it is shown;
// `whileOpen` must close it.
void WithAboutOpen(const std::function<void()> &whileOpen)
{
    const int modals = RunWithModals([] { Click(Find<QPushButton>(Form1, AboutButton)); },
                                     [&](QWidget *modal) {
                                         QCOMPARE(modal, static_cast<QWidget *>(Form3));
                                         whileOpen();
                                     });
    QCOMPARE(modals, 1);
}

void CloseWithOk()
{
    Click(OkButton());
    QVERIFY(!Form3->isVisible());
}

// What the window's surface holds now, as the screen would show it, without painting it again.
QImage Painted(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

} // namespace

class AboutWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void windowAndTexts()
    {
        Windows windows;

        const std::array<std::tuple<const char *, QPoint, int, int>, 6> lines = {{
            {"Label1", {79, 73}, 18, 16},
            {"Label2", {96, 96}, 14, 11},
            {"Label3", {40, 120}, 14, 11},
            {"Label4", {80, 152}, 14, 11},
            {"Label5", {72, 168}, 14, 11},
            {"Label6", {32, 181}, 14, 11},
        }};
        for (const auto &[name, place, height, pixelSize] : lines) {
            auto *label = Find<QLabel>(Form3, QLatin1String(name));
            QCOMPARE(label->pos(), place);
            QCOMPARE(label->height(), height);
            QVERIFY2(!label->text().isEmpty(), name);
            // Fully inside the window, below the band.
            QVERIFY2(Form3->rect().contains(label->geometry()), name);
            const QFontInfo font(label->font());
            QVERIFY(font.bold());
            QVERIFY(font.fixedPitch());
            QCOMPARE(font.pixelSize(), pixelSize);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
            QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
        }
        QCOMPARE(Find<QLabel>(Form3, QStringLiteral("Label1"))->text(), QStringLiteral("Sazbomer"));
        QCOMPARE(Find<QLabel>(Form3, QStringLiteral("Label2"))->text(),
                 QStringLiteral("Verze 1.0"));

        QCOMPARE(OkButton()->text(), QStringLiteral("OK"));
        QCOMPARE(OkButton()->geometry(), QRect(160, 208, 65, 25));
        QVERIFY(!OkButton()->isDefault());
        QVERIFY(!OkButton()->autoDefault());
    }

    // The band is the bitmap, unscaled, at the top left corner: its last three columns fall
    // beyond the window's right edge, and below its 63 rows the window's face shows.
    void bandIsThePictureCutAtTheRightEdge()
    {
        Windows windows;
        const QImage bitmap(QStringLiteral(":/BITMAP.bmp"));
        QCOMPARE(bitmap.size(), QSize(256, 63));
        QCOMPARE(bitmap.format(), QImage::Format_Indexed8);
        WithAboutOpen([&] {
            const QImage shown = Form3->grab().toImage();
            QCOMPARE(shown.size(), QSize(253, 238));
            const QColor face = Form3->palette().color(QPalette::Window);
            for (const QPoint p : {QPoint(0, 0), QPoint(40, 30), QPoint(128, 20), QPoint(200, 45),
                                   QPoint(252, 0), QPoint(252, 62), QPoint(0, 62), QPoint(100, 62)})
                QCOMPARE(shown.pixelColor(p), bitmap.pixelColor(p));
            // Had the picture been scaled to the window's width, these would differ.
            for (int y = 0; y < 63; ++y)
                QCOMPARE(shown.pixelColor(252, y), bitmap.pixelColor(252, y));
            for (const int x : {0, 100, 252}) {
                QVERIFY(bitmap.pixelColor(x, 62) != face);
                QCOMPARE(shown.pixelColor(x, 63), face);
            }
            CloseWithOk();
        });
    }

    // Each showing paints the band afresh, also after the window was covered. The test reads
    // what the window's surface holds; grab() would paint the window anew and hide a band that
    // was never painted.
    void repaintsTheBand()
    {
        Windows windows;
        const QImage bitmap(QStringLiteral(":/BITMAP.bmp"));
        for (int showing = 0; showing < 2; ++showing) {
            WithAboutOpen([&] {
                QVERIFY(QTest::qWaitForWindowExposed(Form3));
                QTRY_COMPARE(Painted(Form3).pixelColor(128, 20), bitmap.pixelColor(128, 20));
                QCOMPARE(Painted(Form3).pixelColor(40, 30), bitmap.pixelColor(40, 30));
                CloseWithOk();
            });
        }
    }

    // "OK" and the close box end the showing; Esc and Enter do nothing.
    void okClosesEscapeDoesNot()
    {
        Windows windows;
        int result = -1;
        RunWithModals([&] { result = Form3->ShowModal(); },
                      [](QWidget *) {
                          QCOMPARE(Form3->focusWidget(), static_cast<QWidget *>(OkButton()));
                          QTest::keyClick(Form3, Qt::Key_Escape);
                          QTest::keyClick(Form3, Qt::Key_Return);
                          QVERIFY(Form3->isVisible());
                          CloseWithOk();
                      });
        QCOMPARE(result, int(QDialog::Rejected));
        WithAboutOpen([] {
            Form3->close();
            QVERIFY(!Form3->isVisible());
        });
        QVERIFY(Form1 != nullptr);
    }
};

SAZBOMER_UI_TEST_MAIN(AboutWindowTest)
#include "AboutWindowTest.moc"
