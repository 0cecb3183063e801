// The toolkit's floor for the whole-program figures: a Qt Widgets program that shows
// one empty window the size of the main window and waits, as the program does. With
// --tick it also runs a 200 ms timer that does nothing: the floor of the clock panel's
// tick, which wakes the program five times a second. With --text the window shows one
// line of text, so that it loads the font database and a font as the program must: the
// floor of the start cost (start_cost.sh).
#include <QApplication>
#include <QLabel>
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
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tick") == 0) {
            tick.setInterval(200);
            QObject::connect(&tick, &QTimer::timeout, &window, [] {});
            tick.start();
        } else if (std::strcmp(argv[i], "--text") == 0) {
            auto* line = new QLabel(QStringLiteral("Quorl for Windows 1.2"), &window);
            line->move(8, 8);
        }
    }
    window.show();
    return app.exec();
}
