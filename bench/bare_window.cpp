// The toolkit's floor for the whole-program figures: a Qt Widgets program that shows
// one empty window the size of the main window and waits, as the program does. With
// --tick it also runs a 200 ms timer that does nothing: the floor of the clock panel's
// tick, which wakes the program five times a second.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorl bare window"));
    window.resize(640, 457);
    QTimer tick;
    if (argc > 1 && std::strcmp(argv[1], "--tick") == 0) {
        tick.setInterval(200);
        QObject::connect(&tick, &QTimer::timeout, &window, [] {});
        tick.start();
    }
    window.show();
    return app.exec();
}
