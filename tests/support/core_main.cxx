#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/no_printers.h"
#include "platform/utf8_locale.h"

int main(int argc, char** argv)
{
    UseUtf8Characters();
    // No test reaches the machine's own printers, whatever the machine has.
    CutOffFromSystemPrinters();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
