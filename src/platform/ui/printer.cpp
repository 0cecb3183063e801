#include "platform/ui/printer.h"

#include "platform/dialogs.h"
#include "platform/errors.h"

#include <QPrinter>

namespace {

std::unique_ptr<QPrinter> NewPrinter()
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setFullPage(true); // the sheet measures from the paper's corner
    return p;
}

std::unique_ptr<QPrinter>& Current()
{
    // Created on first use, so a run that never prints never asks CUPS for anything.
    static std::unique_ptr<QPrinter> printer;
    if (!printer)
        printer = NewPrinter();
    return printer;
}

} // namespace

QPrinter& CurrentPrinter() { return *Current(); }

std::unique_ptr<QPrinter> CopyOfPrinter(const QPrinter& from)
{
    auto to = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (from.outputFormat() == QPrinter::PdfFormat) {
        // A file name sets the format too; the format last keeps a PDF printer without a
        // file (Qt's stand-in when no printer is installed) as it was.
        to->setOutputFileName(from.outputFileName());
        to->setOutputFormat(QPrinter::PdfFormat);
    } else {
        to->setOutputFormat(QPrinter::NativeFormat);
        to->setPrinterName(from.printerName());
    }
    to->setFullPage(from.fullPage());
    if (!to->setPageLayout(from.pageLayout())) {
        to->setPageSize(from.pageLayout().pageSize());
        to->setPageOrientation(from.pageLayout().orientation());
    }
    to->setCopyCount(from.copyCount());
    to->setCollateCopies(from.collateCopies());
    to->setDuplex(from.duplex());
    to->setColorMode(from.colorMode());
    to->setPageOrder(from.pageOrder());
    to->setDocName(from.docName());
    to->setCreator(from.creator());
    to->setFontEmbeddingEnabled(from.fontEmbeddingEnabled());
    return to;
}

void SetCurrentPrinter(std::unique_ptr<QPrinter> printer)
{
    if (!printer)
        return;
    // Never under a page being drawn: the job keeps the printer it began on.
    if (Current()->paintingActive())
        throw QuorlError("Invalid method call.  ReportPrinter already printing.");
    Current() = std::move(printer);
}

void RunPrinterSetup(QWidget* parent)
{
    std::unique_ptr<QPrinter> copy = CopyOfPrinter(CurrentPrinter());
    if (Dialogs::Instance().PrinterSetup(*copy, parent))
        SetCurrentPrinter(std::move(copy));
}
