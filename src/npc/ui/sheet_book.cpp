#include "npc/ui/sheet_book.h"

#include "npc/ui/character_sheet.h"
#include "platform/errors.h"
#include "platform/ui/page_canvas.h"
#include "platform/ui/print_queue.h"
#include "platform/ui/report_printer.h"

#include <QPageLayout>
#include <QPrinter>

namespace {

// The pages of one job: each print job of the component is one more page of it.
class TBookCanvas : public TPainterCanvas {
public:
    explicit TBookCanvas(QPrinter& printer) : printer_(printer) {}

    void BeginJob(const QString&) override
    {
        if (!started_) {
            if (!BeginPainting(&printer_))
                throw QuorlError(printer_.outputFormat() == QPrinter::PdfFormat
                                     ? QStringLiteral("the file cannot be written")
                                     : QStringLiteral("the print job could not be started on \"%1\"")
                                           .arg(printer_.printerName()));
            started_ = true;
        } else if (!printer_.newPage()) {
            throw QuorlError(QStringLiteral("a new page could not be started"));
        }
    }
    void EndJob() override {}
    void AbortJob() override
    {
        if (Painting())
            printer_.abort();
        EndPainting();
    }
    QSizeF PaperSize() const override { return printer_.pageLayout().fullRect(QPageLayout::Inch).size(); }

    // Ends the document; false when the device could not finish it.
    bool Finish() { return EndPainting(); }

protected:
    QPaintDevice* MeasuringDevice() const override { return &printer_; }

private:
    QPrinter& printer_;
    bool started_ = false;
};

} // namespace

void WriteSheets(const TSheetJob& job)
{
    QPrinter printer(QPrinter::HighResolution);
    if (job.ToPrinter) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        if (!job.PrinterName.isEmpty()) {
            printer.setPrinterName(job.PrinterName);
            // Qt keeps the printer it had for a name it does not know: that is not the one asked for.
            if (printer.printerName() != job.PrinterName)
                throw QuorlError(QStringLiteral("The printer \"%1\" is not available.").arg(job.PrinterName));
        }
        if (const QString why = TPrinterCanvas::Unavailable(printer); !why.isEmpty())
            throw QuorlError(why);
    } else {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(job.PdfFile);
    }
    TReportPrinter component;
    printer.setDocName(component.Title);
    printer.setFullPage(true); // positions are measured from the paper's corner
    printer.setPageOrientation(QPageLayout::Portrait);

    TBookCanvas book(printer);
    TReportPrinter sheet(&book);
    for (const TNpcRecord& character : job.Characters) {
        sheet.OnPrint = [&](TReportPrinter& p) { DrawCharacterSheet(p, character, job.TitleFace); };
        try {
            sheet.Execute();
        } catch (...) {
            book.AbortJob();
            throw;
        }
    }
    const bool finished = book.Finish();
    if (job.ToPrinter) {
        if (const QString why = PrintQueue::JobProblem(printer.printerName()); !why.isEmpty())
            throw QuorlError(why);
    }
    if (!finished)
        throw QuorlError(QStringLiteral("the document could not be finished"));
}
