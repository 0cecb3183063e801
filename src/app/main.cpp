#include "app/dm_form.h"
#include "app/quorl_art.h"
#include "platform/dialogs.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_dialogs.h"

#include <QStyleFactory>
#include <cstdio>

int main(int argc, char** argv)
{
    const bool haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (!haveDisplay) {
        std::fprintf(stderr,
                     "Quorl is a desktop program and needs a display, but none was found.\n"
                     "Start it from a desktop session, or without one under a virtual X server:\n"
                     "    xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    TApplication app(argc, argv);
    SetApplicationTitle(QStringLiteral("Quorl 1.2 for Windows"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setWindowIcon(QuorlArt::QuorlIcon());
    QtDialogs dialogs;
    Dialogs::SetInstance(&dialogs);

    auto* mainForm = new TDM_FORM();
    mainForm->show();
    const int result = app.exec();
    mainForm->Destroy();
    Dialogs::SetInstance(nullptr);
    return result;
}
