#include <QApplication>
#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/utf8_locale.h"
#include "settings/ui/settings_file_forms.h"
#include "support/no_printers.h"

int main(int argc, char** argv)
{
    UseUtf8Characters();
    // No test reaches the machine's own printers, whatever the machine has.
    CutOffFromSystemPrinters();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    UseSettingsFileForWindows();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
