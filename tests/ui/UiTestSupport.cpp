/*
 * Helpers for the widget tests that keep a test from hanging on a modal window and let it read the
 * contents. RunWithModals polls QApplication::activeModalWidget() every 10 ms while an action runs
 * its nested event loops, and hands each new modal widget to a callback. A stack of running
 * helpers lets only the innermost take widgets, and a shared claimed list keeps outer helpers and
 * the Watchdog off a widget that is being handled. The Watchdog, installed by PrepareApplication,
 * closes an unclaimed modal after about 3 seconds and fails the test. PrepareEnvironment must run
 * before the QApplication exists and PrepareApplication after it.
 */
#include "UiTestSupport.h"

#include "app/Forms.h"
#include "app/Startup.h"
#include "platform/Conversions.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

namespace UiTest
{

namespace
{

// Modal widgets some helper is dealing with right now; the watchdog leaves them alone.
QList<QPointer<QWidget>> &Claimed()
{
    // Function-local static, so the list exists at first use. Its QPointer entries turn null when
    // their widget is deleted.
    static QList<QPointer<QWidget>> claimed;
    return claimed;
}

// The helpers running now, innermost last; only the innermost one takes new modal widgets.
QList<const void *> &ActiveHelpers()
{
    // Holds the addresses of each running helper's QTimer, used only as identities; the last entry
    // is the innermost helper.
    static QList<const void *> helpers;
    return helpers;
}

bool IsClaimed(const QWidget *widget)
{
    // A deleted widget's entry is null, so it never matches a live widget.
    for (const auto &claimed : Claimed())
        if (claimed == widget)
            return true;
    return false;
}

QString DescribeWidget(const QWidget *widget)
{
    QString description = QString::fromLatin1(widget->metaObject()->className()) +
                          QStringLiteral(" \"") + widget->windowTitle() + QLatin1Char('"');
    if (const auto *box = qobject_cast<const QMessageBox *>(widget))
        description += QStringLiteral(" text \"") + box->text() + QLatin1Char('"');
    return description;
}

// Inside a running test function, records a failure; outside one, for example when the watchdog
// fires between tests, it only warns. Neither branch leaves the caller, so callers return or clean
// up themselves.
void Fail(const QString &message)
{
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(message));
}

// reject() ends a dialog's exec() loop; a message box is a QDialog and takes this path, and other
// widgets are simply closed.
void CloseModal(QWidget *widget)
{
    if (auto *dialog = qobject_cast<QDialog *>(widget))
        dialog->reject();
    else
        widget->close();
}

// Closes a modal widget that no helper has taken within a few seconds, and fails the test.
class Watchdog : public QObject
{
public:
    // The timer is a child of the watchdog, so it lives exactly as long as the watchdog; it checks
    // every 100 ms.
    explicit Watchdog(QObject *parent) : QObject(parent)
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Check(); });
        timer->start(100);
    }

private:
    // Counts timer ticks while the same unclaimed modal stays active. A different modal restarts
    // the count, and no modal or a claimed one forgets the watched widget.
    void Check()
    {
        QWidget *const modal = QApplication::activeModalWidget();
        if (!modal || IsClaimed(modal)) {
            watched_ = nullptr;
            return;
        }
        if (modal != watched_) {
            watched_ = modal;
            ticks_ = 0;
            return;
        }
        // The first sighting only records the widget; 30 further ticks of 100 ms each mean the
        // modal is failed and closed about 3 seconds later.
        if (++ticks_ < 30)
            return;
        Fail(QStringLiteral("Unexpected modal window closed by the watchdog: ") +
             DescribeWidget(modal));
        // The watched widget is cleared before closing, so a modal that appears next starts its
        // own count.
        watched_ = nullptr;
        CloseModal(modal);
    }

    // A QPointer turns null when the widget is deleted, so a new widget at the same address is not
    // taken for the old one.
    QPointer<QWidget> watched_;
    int ticks_ = 0;
};

// Prefers the OK button, then the escape button, then the default button; the result can be null
// when the box has none of them.
QAbstractButton *OkButton(QMessageBox &box)
{
    if (QAbstractButton *ok = box.button(QMessageBox::Ok))
        return ok;
    if (QAbstractButton *escape = box.escapeButton())
        return escape;
    return box.defaultButton();
}

// Collects every descendant with the name whose class inherits the type, so that duplicates can be
// detected.
void FindNamed(const QObject *parent, const QString &name, const QMetaObject &type,
               QList<QObject *> &found)
{
    for (QObject *child : parent->children()) {
        if (child->objectName() == name && child->metaObject()->inherits(&type))
            found.append(child);
        // Another window (the dialogs are children of the main window) is not part of this one.
        const auto *widget = qobject_cast<const QWidget *>(child);
        // The name is checked before this test, so a child window can itself be found, but its
        // contents are not searched.
        if (!widget || !widget->isWindow())
            FindNamed(child, name, type, found);
    }
}

} // namespace

// An existing QT_QPA_PLATFORM setting is kept. The static QTemporaryDir lives until the program
// ends, so HOME stays valid for the whole run; if it cannot be created, HOME is left unchanged.
void PrepareEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A home of the test's own: the test mode's configuration folder lies in it
    // (~/.qttest/config), so test programs running side by side never see each other's
    // settings, such as the user's own tariff.
    static const QTemporaryDir home;
    if (home.isValid())
        qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
}

void PrepareApplication()
{
    ::PrepareApplication();
    // Set after the program's own preparation so that the comma overrides whatever that
    // preparation chose.
    SetDecimalSeparator(QLatin1Char(','));
    new Watchdog(qApp);
}

// The tariff file is written before CreateForms so the forms read it when they are created; empty
// contents write no file. Fail does not stop construction.
Windows::Windows(const QByteArray &tariffFileContents)
{
    if (Form1)
        Fail(QStringLiteral("The windows exist already: one Windows object at a time"));
    if (!dir_.isValid())
        Fail(QStringLiteral("No temporary directory: ") + dir_.errorString());
    if (!tariffFileContents.isEmpty()) {
        QFile file(TariffFilePath());
        if (!file.open(QIODevice::WriteOnly) || file.write(tariffFileContents) < 0)
            Fail(QStringLiteral("Cannot write ") + TariffFilePath());
    }
    CreateForms(TariffFilePath());
}

Windows::~Windows()
{
    DestroyForms();
}

QString Windows::TariffFilePath() const
{
    return dir_.filePath(QString::fromLatin1(TariffFileName));
}

QByteArray Windows::TariffFileContents() const
{
    QFile file(TariffFilePath());
    // Returns empty both for a missing file and for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TForm1 &Windows::Main() const
{
    return *Form1;
}

void Windows::ShowMain() const
{
    Form1->show();
    // qWaitForWindowExposed waits up to its default timeout for the window to be exposed.
    if (!QTest::qWaitForWindowExposed(Form1))
        Fail(QStringLiteral("The main window was not shown"));
}

QString SettingsFilePath()
{
    // In test mode, GenericConfigLocation lies inside the temporary home set by
    // PrepareEnvironment.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Rodaro/Sazbomer.conf");
}

void WriteMyTariffSetting(const QString &code)
{
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    // Removing the key, rather than writing an empty value, leaves no tariff code at all for the
    // next windows to read.
    if (code.isEmpty())
        settings.remove(QStringLiteral("Vysledky/MujTarif"));
    else
        settings.setValue(QStringLiteral("Vysledky/MujTarif"), code);
}

// Exactly one match is required; none or several fail the test and return null. For example, two
// buttons named "OK" under one window give "Expected one QPushButton named "OK", found 2".
QObject *FindObject(const QObject *parent, const QString &name, const QMetaObject &type)
{
    QList<QObject *> found;
    if (parent)
        FindNamed(parent, name, type, found);
    if (found.size() != 1) {
        Fail(QStringLiteral("Expected one %1 named \"%2\", found %3")
                 .arg(QString::fromLatin1(type.className()), name)
                 .arg(found.size()));
        return nullptr;
    }
    return found.front();
}

SeenBox Describe(const QMessageBox &box)
{
    return {box.icon(), box.windowTitle(), box.text(), box.parentWidget()};
}

int RunWithModals(const std::function<void()> &action,
                  const std::function<void(QWidget *)> &onModal)
{
    int handed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *const modal = QApplication::activeModalWidget();
        // A tick does nothing unless this helper is the innermost one and the active modal is
        // visible and not yet claimed.
        if (ActiveHelpers().back() != &poll || !modal || !modal->isVisible() || IsClaimed(modal))
            return;
        // The widget is claimed for as long as onModal runs, because onModal may itself run nested
        // event loops in which this timer, outer helpers and the watchdog fire again.
        const QPointer<QWidget> guard(modal);
        Claimed().append(guard);
        ++handed;
        onModal(modal);
        // The guard turns null if onModal deleted the widget. One still visible afterwards is
        // failed and closed so that the action's exec() returns.
        if (guard && guard->isVisible()) {
            Fail(QStringLiteral("A modal window was left open: ") + DescribeWidget(guard));
            CloseModal(guard);
        }
        Claimed().removeAll(guard);
    });
    // The helper is pushed before the timer starts and popped after the action returns. The timer
    // fires inside the modal's nested event loops while action() is blocked.
    ActiveHelpers().append(&poll);
    poll.start(10);
    action();
    poll.stop();
    ActiveHelpers().removeOne(&poll);
    return handed;
}

QList<SeenBox> CollectMessageBoxes(const std::function<void()> &action)
{
    QList<SeenBox> seen;
    // A modal that is not a message box is failed and closed, so the action can still return.
    RunWithModals(action, [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            Fail(QStringLiteral("Expected a message box, got ") + DescribeWidget(modal));
            CloseModal(modal);
            return;
        }
        seen.append(Describe(*box));
        // Clicking the chosen button ends the box; a box with no such button is rejected instead.
        if (QAbstractButton *ok = OkButton(*box))
            ok->click();
        else
            box->reject();
    });
    return seen;
}

void Click(QWidget *button)
{
    if (!button) {
        Fail(QStringLiteral("No button to click"));
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

QString WriteFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // qFatal ends the whole test program, since no test can go on without its input file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void OpenWithCtrlO(const QString &path)
{
    // The open dialog is replaced by a function that returns the path at once, so Ctrl+O shows no
    // file dialog.
    Form1->SetOpenDialog(
        [path](QWidget *, const QString &, const QString &, const QString &) { return path; });
    // Keys go to the active window; the offscreen platform may leave another one active.
    Form1->activateWindow();
    // QTRY_COMPARE retries up to its default timeout; if the window never becomes active, the test
    // fails and this function returns before the key is sent.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form1));
    QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier);
}

} // namespace UiTest
