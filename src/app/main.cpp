#include "platform/ui/application.h"

int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("Quorl 1.2 for Windows"));
    return 0;
}
