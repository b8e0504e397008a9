// Start-up and shutdown: the order the windows are made and destroyed in, what the program
// reports when start-up fails, its exit code, and the tariff file at start.

#include "UiTestSupport.h"

#include "app/Forms.h"
#include "app/Startup.h"
#include "model/Catalogue.h"
#include "model/TariffModel.h"
#include "platform/Conversions.h"
#include "platform/Exception.h"
#include "tests/common/FileSizeLimit.h"
#include "ui/AboutWindow.h"
#include "ui/MainWindow.h"
#include "ui/ResultsWindow.h"
#include "ui/SettingsWindow.h"

#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>

using namespace UiTest;

namespace
{

std::array<const void *, 4> References()
{
    return {Form1, Form2, Form3, Form4};
}

// Notes which window each event during start-up went to, and which references were set then.
class CreationWatcher : public QObject
{
public:
    struct Seen {
        int form;                       // 1..4
        std::array<bool, 4> referenced; // Form1..Form4 non-null at that moment
    };
    QList<Seen> seen;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        const auto references = References();
        // A later window joining the main window as its child says nothing about the order.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished ||
            event->type() == QEvent::ChildRemoved) {
            const void *child = static_cast<QChildEvent *>(event)->child();
            if (std::find(references.begin(), references.end(), child) != references.end())
                return false;
        }
        for (int i = 0; i < 4; ++i)
            if (references[std::size_t(i)] == static_cast<const void *>(receiver))
                seen.append(
                    Seen{i + 1,
                         {Form1 != nullptr, Form2 != nullptr, Form3 != nullptr, Form4 != nullptr}});
        return false;
    }
};

const QByteArray FaultyTariffFile = "[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=12,5\nEr__Vm=abc\n";

// Closes the main window with "Konec" once the event loop runs.
void PressQuitSoon()
{
    QTimer::singleShot(0, [] { Click(Find<QPushButton>(Form1, "Button3")); });
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT
private slots:
    void windowsAreCreatedInOrderEachReferenceSetBeforeItsConstructor();
    void windowsAreDestroyedInReverseOrder();
    void failingConstructorLeavesTheReferenceNull();
    void programRunsUntilTheMainWindowClosesAndReturnsZero();
    void startupFailureIsReported_data();
    void startupFailureIsReported();
    void applicationIdentity();
    void decimalSeparatorComesFromTheSystemLocale();
    void savedRatesAreLoadedAtStart();
    void faultyTariffFileFallsBackToDefaultsSilently();
    void tariffFileProblemIsToldOnceAndTheProgramGoesOn_data();
    void tariffFileProblemIsToldOnceAndTheProgramGoesOn();
    void aWritePastAFileSizeLimitIsNoSignal();
};

void StartupTest::windowsAreCreatedInOrderEachReferenceSetBeforeItsConstructor()
{
    QTemporaryDir dir;
    QFile file(dir.filePath("RODARO.INI"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(FaultyTariffFile); // its recovery runs while the main window is being made
    file.close();

    CreationWatcher watcher;
    qApp->installEventFilter(&watcher);
    const auto boxes = CollectMessageBoxes([&] { CreateForms(file.fileName()); });
    qApp->removeEventFilter(&watcher);
    QVERIFY(boxes.isEmpty());

    QList<int> order;
    for (const auto &seen : watcher.seen) {
        if (order.isEmpty() || order.back() != seen.form)
            order.append(seen.form);
        // While a window is built its own reference is set and the later ones are still null.
        for (int form = 1; form <= 4; ++form)
            QCOMPARE(seen.referenced[std::size_t(form - 1)], form <= seen.form);
    }
    QCOMPARE(order, (QList<int>{1, 2, 3, 4}));
    QVERIFY(Form1 && Form2 && Form3 && Form4);
    DestroyForms();
}

void StartupTest::windowsAreDestroyedInReverseOrder()
{
    QList<int> destroyed;
    {
        Windows windows;
        const auto references = References();
        for (int i = 0; i < 4; ++i)
            connect(static_cast<QObject *>(const_cast<void *>(references[std::size_t(i)])),
                    &QObject::destroyed, [&destroyed, i] { destroyed.append(i + 1); });
    }
    QCOMPARE(destroyed, (QList<int>{4, 3, 2, 1}));
    QCOMPARE(References(), (std::array<const void *, 4>{}));
}

void StartupTest::failingConstructorLeavesTheReferenceNull()
{
    struct Failing : QWidget {
        Failing(Failing *const &reference, bool &wasSet)
        {
            wasSet = reference == this;
            throw Exception(QStringLiteral("Nelze"));
        }
    };
    Failing *reference = nullptr;
    bool wasSet = false;
    QVERIFY_THROWS_EXCEPTION(Exception, CreateForm(reference, reference, wasSet));
    QVERIFY(wasSet);
    QCOMPARE(reference, nullptr);
}

void StartupTest::programRunsUntilTheMainWindowClosesAndReturnsZero()
{
    QTemporaryDir dir;
    bool shown = false;
    bool goesOnAfterResults = false;
    int exitCode = -1;
    const auto boxes = CollectMessageBoxes([&] {
        exitCode = RunApplication([&] {
            CreateForms(dir.filePath("RODARO.INI"));
            QTimer::singleShot(0, [&] {
                shown = Form1->isVisible();
                // Closing the results window leaves the program running.
                RunWithModals([] { Click(Find<QPushButton>(Form1, "Button1")); },
                              [](QWidget *modal) { static_cast<QDialog *>(modal)->close(); });
                QTimer::singleShot(0, [&] {
                    goesOnAfterResults = true;
                    PressQuitSoon();
                });
            });
        });
    });
    QVERIFY(boxes.isEmpty());
    QVERIFY(shown);
    QVERIFY(goesOnAfterResults);
    QCOMPARE(exitCode, 0);
    QCOMPARE(References(), (std::array<const void *, 4>{}));
}

void StartupTest::startupFailureIsReported_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("Exception") << 0 << "Soubor nelze otevřít.";
    QTest::newRow("message ending below the full stop") << 1 << "Chyba!";
    QTest::newRow("empty message") << 2 << "";
    QTest::newRow("no Exception") << 3 << "";
}

void StartupTest::startupFailureIsReported()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QTemporaryDir dir;
    int exitCode = -1;
    const auto boxes = CollectMessageBoxes([&] {
        exitCode = RunApplication([&] {
            CreateForms(dir.filePath("RODARO.INI"));
            switch (kind) {
            case 0:
                throw Exception(QStringLiteral("Soubor nelze otevřít"));
            case 1:
                throw Exception(QStringLiteral("Chyba!"));
            case 2:
                throw Exception(QString());
            default:
                throw std::runtime_error("not an Exception");
            }
        });
    });
    QCOMPARE(exitCode, 0);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Rodaro"));
    QCOMPARE(boxes[0].text, text);
    QCOMPARE(References(), (std::array<const void *, 4>{})); // no window remains
}

void StartupTest::applicationIdentity()
{
    Windows windows;
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Rodaro"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("cz.rodaro_soft.Rodaro"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Sazbomer"));
    QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(Form1->windowIcon().availableSizes().contains(QSize(32, 32)));
}

void StartupTest::decimalSeparatorComesFromTheSystemLocale()
{
    const UiTest::DecimalSeparator restore(QLatin1Char('#'));
    ::PrepareApplication();
    QCOMPARE(::DecimalSeparator(), QLocale::system().decimalPoint().front());
    UiTest::PrepareApplication(); // back to the tests' own settings
}

void StartupTest::savedRatesAreLoadedAtStart()
{
    Windows windows("[ZKOUSKA]\nZkouska=1\n[EUROTEL]\nEr__Vs=12,5\n");
    QCOMPARE(Form1->Model().Rates()[RateIndex(0, Vs)], 12.5);
    QCOMPARE(Form1->Model().Rates()[RateIndex(0, Vm)], Tariffs()[0].defaults[Vm]);
}

void StartupTest::faultyTariffFileFallsBackToDefaultsSilently()
{
    std::unique_ptr<Windows> windows;
    const auto boxes =
        CollectMessageBoxes([&] { windows = std::make_unique<Windows>(FaultyTariffFile); });
    QVERIFY(boxes.isEmpty());
    QCOMPARE(Form1->Model().Rates()[RateIndex(0, Vs)], Tariffs()[0].defaults[Vs]);
    QVERIFY(windows->TariffFileContents().contains("Zkouska=0"));
}

void StartupTest::tariffFileProblemIsToldOnceAndTheProgramGoesOn_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("text");
    QTest::newRow("a folder in the file's place")
        << "folder"
        << QStringLiteral("Soubor s tarify „%1“ nelze přečíst: %2. Počítá se s výchozími sazbami.")
               .arg(QStringLiteral("%1"), QString::fromLocal8Bit(std::strerror(EISDIR)));
    QTest::newRow("a restore that cannot be written")
        << "restore"
        << QStringLiteral("Soubor s tarify obsahuje sazbu, která není číslo, proto se počítá s "
                          "výchozími sazbami. Soubor s tarify „%1“ nelze uložit: %2.")
               .arg(QStringLiteral("%1"), QString::fromLocal8Bit(std::strerror(EFBIG)));
}

// A tariff file that cannot be read, or whose restore after a rate that is no number cannot be
// written: one message at the start, then the main window with the built-in rates, and a
// calculation says nothing more (and, the limit gone, writes the restore). (The first was silent;
// the second ended the program.)
void StartupTest::tariffFileProblemIsToldOnceAndTheProgramGoesOn()
{
    QFETCH(QString, setup);
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString path = dir.filePath("RODARO.INI");
    if (setup == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FaultyTariffFile);
    }
    bool shown = false;
    bool calculated = false;
    RateTable rates{};
    QByteArray fileAtStart;
    const auto boxes = CollectMessageBoxes([&] {
        RunApplication([&] {
            {
                std::optional<FileSizeLimit> limit;
                if (setup == QLatin1String("restore"))
                    limit.emplace(16); // the restore's write fails
                CreateForms(path);
            }
            QTimer::singleShot(0, [&] {
                shown = Form1->isVisible();
                rates = Form1->Model().Rates();
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    fileAtStart = file.readAll();
                RunWithModals([] { Click(Find<QPushButton>(Form1, "Button1")); },
                              [&](QWidget *modal) {
                                  calculated = true;
                                  static_cast<QDialog *>(modal)->close();
                              });
                PressQuitSoon();
            });
        });
    });
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Rodaro"));
    QCOMPARE(boxes[0].text, text.arg(path));
    QVERIFY(shown);
    QVERIFY(calculated);
    QCOMPARE(rates, DefaultRateTable());
    if (setup == QLatin1String("restore")) // a calculation tries the restore again
        QCOMPARE(fileAtStart, FaultyTariffFile);
}

// The windows' start-up ignores SIGXFSZ: past a file size limit (ulimit -f) a save or an export
// fails with a message instead of the signal ending the program.
void StartupTest::aWritePastAFileSizeLimitIsNoSignal()
{
    std::signal(SIGXFSZ, SIG_DFL);
    ::PrepareApplication();
    QVERIFY(std::signal(SIGXFSZ, SIG_DFL) == SIG_IGN);
    UiTest::PrepareApplication(); // back to the tests' own settings
}

SAZBOMER_UI_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
