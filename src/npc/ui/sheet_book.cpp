#include "npc/ui/sheet_book.h"

#include "npc/ui/character_sheet.h"
#include "npc/ui/roster_book.h"
#include "platform/errors.h"
#include "print/print_queue.h"
#include "print/print_service.h"
#include "print/ui/page_canvas.h"
#include "print/ui/report_printer.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>
#include <optional>
#include <utility>

namespace {

// The pages of one job: each print job of the component is one more page of it.
class TBookCanvas : public TPainterCanvas {
public:
    TBookCanvas(QPagedPaintDevice& device, QString notStarted) : device_(device), notStarted_(std::move(notStarted)) {}

    void BeginJob(const QString&) override
    {
        // With three characters the first call begins painting and the next two turn the page, so
        // no blank page comes before the first sheet or after the last.
        if (!started_) {
            if (!BeginPainting(&device_))
                throw QuorlError(notStarted_);
            started_ = true;
        } else if (!device_.newPage()) {
            throw QuorlError(QStringLiteral("a new page could not be started"));
        }
    }
    // Painting stays open here: ending it would close the document after its first sheet.
    void EndJob() override {}
    void AbortJob() override { EndPainting(); }
    QSizeF PaperSize() const override { return device_.pageLayout().fullRect(QPageLayout::Inch).size(); }

    // Ends the document; false when the device could not finish it.
    bool Finish() { return EndPainting(); }

protected:
    QPaintDevice* MeasuringDevice() const override { return &device_; }

private:
    QPagedPaintDevice& device_;
    QString notStarted_;
    bool started_ = false;
};

void DrawBook(TBookCanvas& book, const TSheetJob& job)
{
    TReportPrinter sheet(&book);
    for (const TNpcRecord& character : job.Characters) {
        sheet.OnPrint = [&](TReportPrinter& p) { DrawCharacterSheet(p, character, job.TitleFace); };
        try {
            sheet.Execute();
        } catch (...) {
            // Painting must end while the device still exists; the caller destroys the device as
            // the exception passes.
            book.AbortJob();
            throw;
        }
    }
    if (!book.Finish())
        throw QuorlError(QStringLiteral("the document could not be finished"));
}

// The command line's own words for what the window says with its buttons.
QString InCommandWords(QString text)
{
    text.replace(QStringLiteral("Choose a printer with SETUP."), QStringLiteral("Name another printer with --print."));
    text.replace(QStringLiteral("Choose printing to a PDF file with SETUP."),
                 QStringLiteral("Write the sheets to a PDF file with --pdf."));
    return text;
}

// The queue a batch goes to, asked of the print service with the waits PRINT has.
PrintQueue::Queue QueueFor(const QString& wanted)
{
    const auto answer = PrintService::Ask([wanted](PrintService::Question&) {
        std::pair<std::optional<PrintQueue::Queue>, QString> found;
        if (wanted.isEmpty()) {
            found.first = PrintQueue::DefaultQueue(&found.second);
            if (!found.first && found.second.isEmpty())
                found.second = QStringLiteral("No printer is installed. Write the sheets to a PDF file with --pdf.");
            else if (found.second.contains(QStringLiteral("cannot be reached")))
                found.second += QStringLiteral(" Write the sheets to a PDF file with --pdf.");
            return found;
        }
        const PrintQueue::Queues all = PrintQueue::List();
        found.second = all.problem;
        for (const PrintQueue::Queue& q : all.queues)
            if (q.name == wanted)
                found.first = q;
        if (!found.first && found.second.isEmpty())
            found.second = QStringLiteral("The printer \"%1\" is not available.").arg(wanted);
        if (found.first)
            found.second = PrintQueue::Problem(wanted);
        return found;
    });
    if (!answer)
        throw QuorlError(wanted.isEmpty() ? PrintQueue::NotAnsweringWithoutPrinter() : PrintQueue::NotAnswering(wanted));
    if (!answer->second.isEmpty() || !answer->first)
        throw QuorlError(InCommandWords(answer->second));
    if (wanted.isEmpty()) {
        const QString name = answer->first->name;
        const auto problem = PrintService::Ask([name](PrintService::Question&) { return PrintQueue::Problem(name); });
        if (!problem)
            throw QuorlError(PrintQueue::NotAnswering(name));
        if (!problem->isEmpty())
            throw QuorlError(InCommandWords(*problem));
    }
    return *answer->first;
}

} // namespace

QPageSize SheetFilePaper() { return DefaultRosterPaper(); }

void WriteSheets(const TSheetJob& job)
{
    const QString title = TReportPrinter().Title;
    if (job.Roster) {
        // A file of its own paper: writing it asks no print server anything.
        QPdfWriter writer(job.PdfFile);
        writer.setResolution(1200);
        writer.setTitle(title);
        DrawRoster(writer, DefaultRosterPaper(), job.Characters, job.TitleFace);
        return;
    }
    if (!job.ToPrinter) {
        // A file: QPdfWriter, not a PDF QPrinter, which looks up the print server's default
        // queue when it is made and waits a minute for a server that does not answer.
        QPdfWriter writer(job.PdfFile);
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setPageLayout(QPageLayout(SheetFilePaper(), QPageLayout::Portrait, QMarginsF()));
        TBookCanvas book(writer, QStringLiteral("the file cannot be written"));
        DrawBook(book, job);
        return;
    }
    // A queue: the pages become one PDF document in memory, handed to the print service
    // as one job, as PRINT hands over its page.
    const PrintQueue::Queue queue = QueueFor(job.PrinterName);
    const QPageSize paper = queue.paper.isValid() ? queue.paper : QPageSize(QPageSize::A4);
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&document);
        writer.setResolution(1200);
        writer.setTitle(title);
        writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, QMarginsF()));
        TBookCanvas book(writer, QStringLiteral("the print job could not be started on \"%1\"").arg(queue.name));
        DrawBook(book, job);
    }
    const QByteArray pdf = document.data();
    const QString name = queue.name;
    if (const QString why = PrintQueue::Print(name, pdf, title, paper, 1); !why.isEmpty())
        throw QuorlError(InCommandWords(why));
}
