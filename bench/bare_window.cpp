// The toolkit's floor for the whole-program figures: a Qt Widgets program that shows
// one empty window the size of the main window and waits, as the program does.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Quorl bare window"));
    window.resize(640, 457);
    window.show();
    return app.exec();
}
