// The peers of the start-up benchmark: the least a Qt Widgets program does to show a window
// (peer_window), and the same window showing one label (peer_label_window). Text costs Qt its
// font loading, which an empty window defers to its exit, so a program that shows text is
// measured fairly only against a peer that shows text too. Linked with the first-paint probe,
// each quits at its first paint.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName(QStringLiteral("PeerWindow"));
    window.setWindowTitle(QStringLiteral("Peer"));
    window.resize(410, 370); // the main window's size
#ifdef PEER_WITH_LABEL
    QLabel label(QStringLiteral("Počet provolaných minut:"), &window);
    label.move(12, 12);
#endif
    window.show();
    return QApplication::exec();
}
