// The floor of a command: a QtCore program that makes its application object and
// prints one line, as the plainest Qt command-line tool does.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(QStringLiteral("Quorl 1.2")));
    return 0;
}
