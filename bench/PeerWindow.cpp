// The peer of the start-up benchmark: the least a Qt Widgets program does to show a window.
// Linked with the first-paint probe, it quits at its first paint.

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("PeerWindow"));
    window.setWindowTitle(QStringLiteral("Peer"));
    window.resize(410, 370); // the main window's size
    window.show();
    return QApplication::exec();
}
