#pragma once
// The NPC window as the printing tests open it: at the clock they read, and in a process
// whose first question to the print service is the test's own (Qt's CUPS client keeps the
// first server it found; see support/cups_server.h), else the test is skipped.
#include "support/cups_server.h"
#include "support/ui/npc_window.h"

class PrintWindowTest : public NpcWindowTest {
protected:
    PrintWindowTest() : NpcWindowTest(21, 7, 45, 13) {}
    void SetUp() override
    {
        NpcWindowTest::SetUp();
        if (PrintSupportLoaded())
            GTEST_SKIP() << kPrintSupportAlreadyLoaded;
    }
};
