// Linked into the benchmark builds of a program (never into the program users run): at the
// first paint of a window it reports the window painted and the top-level windows that exist
// on the descriptor that the start-up runner names in SAZBOMER_BENCH_REPORT_FD, then quits the
// application.

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace
{

class FirstPaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            qApp->removeEventFilter(this);
            painted_ = watched->objectName();
            // The window's children are painted and the picture reaches the screen in the same
            // pass; the report waits until that pass has ended.
            QMetaObject::invokeMethod(this, &FirstPaintProbe::ReportAndQuit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void ReportAndQuit()
    {
        QStringList windows;
        for (const QWidget *window : QApplication::topLevelWidgets())
            windows << window->objectName();
        windows.sort();
        const QByteArray line = QStringLiteral("painted %1 windows %2\n")
                                    .arg(painted_, windows.join(QLatin1Char(',')))
                                    .toUtf8();
        bool named = false;
        const int descriptor = qEnvironmentVariableIntValue("SAZBOMER_BENCH_REPORT_FD", &named);
        if (named && fcntl(descriptor, F_GETFD) != -1)
            (void)!write(descriptor, line.constData(), static_cast<size_t>(line.size()));
        QCoreApplication::quit();
    }

    QString painted_;
};

void InstallFirstPaintProbe()
{
    qApp->installEventFilter(new FirstPaintProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaintProbe)
