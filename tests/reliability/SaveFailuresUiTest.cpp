// Save failures as the user meets them: "Uložit" or "Obnovit" in the settings window when the
// tariff file cannot be written brings the general error report with the file and the system's
// reason; the window stays open with the user's texts, the old file stays byte for byte, the
// rates stay as they were and RatesSaved as the save or restore left it before its write.

#include "UiTestSupport.h"
#include "tests/common/TariffModelTestAccess.h"

#include "app/Forms.h"
#include "app/Startup.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "tests/common/FileSizeLimit.h"
#include "ui/MainWindow.h"
#include "ui/SettingsWindow.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <csignal>
#include <optional>
#include <sys/resource.h>

using namespace UiTest;

namespace
{

// The windows on a tariff file at `path`, destroyed as the program ends.
class WindowsAt
{
public:
    // Held in a std::optional by failedWrite, so the forms are built inside CollectMessageBoxes,
    // which then sees any message the start-up shows, and are destroyed as each row ends.
    explicit WindowsAt(const QString &path) { CreateForms(path); }
    ~WindowsAt() { DestroyForms(); }
    WindowsAt(const WindowsAt &) = delete;
    WindowsAt &operator=(const WindowsAt &) = delete;
};

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// A saved file of 41 bytes with the flag 1: larger than the 16-byte size limit of the "too large"
// row, so that row's new copy cannot be written in full.
const QByteArray Saved = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=1,5\n";

} // namespace

class SaveFailuresUiTest : public QObject
{
    Q_OBJECT

private slots:
    // Each of the four setups runs once for "Uložit" (Button2) and once for "Obnovit" (Button3),
    // eight rows in all; the row name carries the button's caption, the column its object name.
    void failedWrite_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("reason");
        for (const char *button : {"Button2", "Button3"}) {
            const QString name = QLatin1String(button) == QLatin1String("Button2")
                                     ? QStringLiteral("Uložit")
                                     : QStringLiteral("Obnovit");
            QTest::addRow("folder's place is a file, %s", qPrintable(name))
                << "blocked folder" << button << "Not a directory";
            QTest::addRow("file is a folder, %s", qPrintable(name))
                << "folder" << button << "Is a directory";
            QTest::addRow("no room for the new copy, %s", qPrintable(name))
                << "too large" << button << "File too large";
            QTest::addRow("file replaced by a folder while open, %s", qPrintable(name))
                << "replaced" << button << "Is a directory";
        }
    }

    void failedWrite()
    {
        QFETCH(QString, setup);
        QFETCH(QString, button);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString path = dir.filePath(QStringLiteral("RODARO.INI"));
        // The blocker is a file named "Rodaro" holding "x", standing where the tariff file's
        // folder belongs.
        if (setup == QLatin1String("blocked folder")) {
            QFile blocker(dir.filePath(QStringLiteral("Rodaro")));
            QVERIFY(blocker.open(QIODevice::WriteOnly) && blocker.write("x") == 1);
            path = dir.filePath(QStringLiteral("Rodaro/RODARO.INI"));
        } else if (setup == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(Saved) == Saved.size());
        }
        const QByteArray before = Contents(path);

        // A folder in the file's place is told once at the start, the built-in rates in force.
        std::optional<WindowsAt> windows;
        // Only the "folder" row is told at the start; a missing folder reads as no error.
        const QList<SeenBox> startBoxes = CollectMessageBoxes([&] { windows.emplace(path); });
        QCOMPARE(startBoxes.size(), setup == QLatin1String("folder") ? 1 : 0);
        if (setup == QLatin1String("folder"))
            QCOMPARE(startBoxes[0].text,
                     QStringLiteral("Soubor s tarify „%1“ nelze přečíst: %2. Počítá se s výchozími "
                                    "sazbami.")
                         .arg(path, reason));
        // The start has already read the file; only now is it swapped for an empty folder, so the
        // failure meets the write and not the load.
        if (setup == QLatin1String("replaced"))
            QVERIFY(QFile::remove(path) && QDir().mkdir(path));
        const RateTable rates = Form1->Model().Rates();
        // A save leaves RatesSaved at 1 and a restore at 0, both before the write; setting the
        // opposite first proves the button set it, e.g. Button3 starts from 1 and must end at 0.
        const int ratesSavedAfter = button == QLatin1String("Button2") ? 1 : 0;
        TariffModelTestAccess::SetRatesSaved(Form1->Model(), 1 - ratesSavedAfter);

        // Button5 opens Form4 modally; the second lambda runs while it is shown, and RunWithModals
        // counts the modals met.
        const int modals = RunWithModals(
            [] { Click(Find<QPushButton>(Form1, QStringLiteral("Button5"))); },
            [&](QWidget *modal) {
                QCOMPARE(modal, static_cast<QWidget *>(Form4));
                auto *field = Find<QLineEdit>(Form4, QStringLiteral("Edit1"));
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("7"));
                QList<SeenBox> boxes;
                {
                    // The limit lasts only for the click: 16 bytes for "too large", none
                    // otherwise, so the checks after it read and write without limit.
                    const FileSizeLimit limit(setup == QLatin1String("too large") ? 16
                                                                                  : RLIM_INFINITY);
                    boxes = CollectMessageBoxes([&] { Click(Find<QPushButton>(Form4, button)); });
                }
                QCOMPARE(boxes.size(), 1);
                QCOMPARE(boxes[0].icon, QMessageBox::Critical);
                QCOMPARE(boxes[0].title, QStringLiteral("Rodaro"));
                QCOMPARE(
                    boxes[0].text,
                    QStringLiteral("Soubor s tarify „%1“ nelze uložit: %2.").arg(path, reason));
                // The window stays open with the user's text after the error, so nothing typed is
                // lost.
                QVERIFY(Form4->isVisible());
                QCOMPARE(field->text(), QStringLiteral("7"));
                // Button1 closes Form4 with no further message, which ends the single modal
                // counted below.
                QVERIFY(CollectMessageBoxes([] {
                            Click(Find<QPushButton>(Form4, QStringLiteral("Button1")));
                        }).isEmpty());
            });
        QCOMPARE(modals, 1);
        QCOMPARE(Form1->Model().Rates(), rates);
        QCOMPARE(Form1->Model().RatesSaved(), ratesSavedAfter);
        if (setup == QLatin1String("replaced")) {
            QVERIFY(QDir(path).isEmpty());
        } else {
            // For "blocked folder" the blocker must still hold its "x"; the other rows compare the
            // tariff file with its bytes from before the start.
            QCOMPARE(Contents(setup == QLatin1String("blocked folder")
                                  ? dir.filePath(QStringLiteral("Rodaro"))
                                  : path),
                     setup == QLatin1String("blocked folder") ? QByteArray("x") : before);
        }
        QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // Exactly one entry in the temporary folder: the file, the folder or the blocker; a copy
        // left by the failed write would make two.
        QCOMPARE(entries.size(), 1); // the file (or what stands in its place), no copy left
    }
};

SAZBOMER_UI_TEST_MAIN(SaveFailuresUiTest)
#include "SaveFailuresUiTest.moc"
