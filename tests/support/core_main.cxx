#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/no_printers.h"

int main(int argc, char** argv)
{
    // No test reaches the machine's own printers, whatever the machine has.
    CutOffFromSystemPrinters();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
