// One session of the program end to end: start-up with a saved tariff file, one calculation and
// one save through the settings window, then the orderly end. Part of the suite, and the run
// that scripts/valgrind watches under memcheck.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/SettingsWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace UiTest;

class StartCalculateSaveTest : public QObject
{
    Q_OBJECT

private slots:
    void startCalculateSave()
    {
        // Er__Vs=1,5 is read with the comma as the decimal separator, giving 1.5 at RateIndex(0,
        // Vs).
        Windows windows("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n");
        windows.ShowMain();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QCOMPARE(Form1->Model().Rates()[RateIndex(0, Vs)], 1.5);

        QTest::keyClicks(Find<QLineEdit>(Form1, QStringLiteral("Edit1")), QStringLiteral("100"));
        QString relax;
        // Button1 opens Form2 modally; its LRelax text is kept before Button1 closes it.
        const int calculations =
            RunWithModals([] { Click(Find<QPushButton>(Form1, QStringLiteral("Button1"))); },
                          [&](QWidget *modal) {
                              QCOMPARE(modal, static_cast<QWidget *>(Form2));
                              relax = Find<QLabel>(Form2, QStringLiteral("LRelax"))->text();
                              Click(Find<QPushButton>(Form2, QStringLiteral("Button1")));
                          });
        QCOMPARE(calculations, 1);
        QCOMPARE(relax, QStringLiteral("354,75")); // 204,75 + 100 × 1,5

        // Button5 opens Form4; the first field is replaced with "2,25" and Button2 saves with no
        // message shown.
        const int saves = RunWithModals(
            [] { Click(Find<QPushButton>(Form1, QStringLiteral("Button5"))); },
            [&](QWidget *modal) {
                QCOMPARE(modal, static_cast<QWidget *>(Form4));
                auto *field = Find<QLineEdit>(Form4, QStringLiteral("Edit1"));
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("2,25"));
                QVERIFY(CollectMessageBoxes([] {
                            Click(Find<QPushButton>(Form4, QStringLiteral("Button2")));
                        }).isEmpty());
            });
        QCOMPARE(saves, 1);
        // The model takes the new rate, and the file holds it written with the comma.
        QCOMPARE(Form1->Model().Rates()[RateIndex(0, Vs)], 2.25);
        QVERIFY(windows.TariffFileContents().contains("Er__Vs=2,25\n"));
    }
};

SAZBOMER_UI_TEST_MAIN(StartCalculateSaveTest)
#include "StartCalculateSaveTest.moc"
