#include "platform/ui/printer.h"

#include <QPrinter>
#include <memory>

QPrinter& CurrentPrinter()
{
    // Created on first use, so a run that never prints never asks CUPS for anything.
    static std::unique_ptr<QPrinter> printer = [] {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setFullPage(true); // the sheet measures from the paper's corner
        return p;
    }();
    return *printer;
}
