#include "print/ui/printer.h"

#include "platform/dialogs.h"
#include "platform/errors.h"
#include "print/print_queue.h"
#include "print/print_service.h"

#include <QPrinter>
#include <algorithm>
#include <dlfcn.h>
#include <vector>

namespace {

std::unique_ptr<QPrinter> NewPrinter()
{
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    p->setFullPage(true); // the sheet measures from the paper's corner
    return p;
}

std::unique_ptr<QPrinter>& Current()
{
    // Made on first use, so a run that never prints never asks CUPS for anything.
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

// Points this thread's CUPS client at no server, so that Qt makes a printer without
// asking anyone (it becomes a PDF printer) when the server is known not to answer.
void AskNoServerOnThisThread()
{
    using SetServer = void (*)(const char*);
    static const auto set = reinterpret_cast<SetServer>(dlsym(dlopen("libcups.so.2", RTLD_NOW), "cupsSetServer"));
    if (set)
        set("/dev/null/no-print-server");
}

struct Made {
    std::unique_ptr<QPrinter> printer;
    QString problem;
};

// Off the window thread: the server answers first on a bounded connection of our own;
// only then does Qt ask it, unbounded, for the printer.
Made MakeDefault()
{
    Made m;
    QString problem;
    const std::optional<PrintQueue::Queue> queue = PrintQueue::DefaultQueue(&problem);
    if (!problem.isEmpty()) {
        m.problem = problem;
        if (problem.contains(QStringLiteral("cannot be reached")))
            m.problem += QStringLiteral(" Choose printing to a PDF file with SETUP.");
        return m;
    }
    m.printer = NewPrinter();
    // Qt takes A4 or Letter by the locale where a queue has no description of its own.
    if (queue && queue->paper.isValid() && m.printer->outputFormat() == QPrinter::NativeFormat)
        m.printer->setPageSize(queue->paper);
    return m;
}

// While SETUP waits for the print server before its dialog opens.
int setupAsking = 0;
class SetupAsking {
public:
    SetupAsking() { ++setupAsking; }
    ~SetupAsking() { Done(); }
    void Done() const
    {
        if (!done_) {
            done_ = true;
            --setupAsking;
        }
    }

private:
    mutable bool done_ = false;
};

std::vector<std::unique_ptr<QPrinter>>& Abandoned()
{
    static std::vector<std::unique_ptr<QPrinter>> kept;
    return kept;
}

// The set-up's copy that stands in for the current printer's queue, and that queue.
const QPrinter* standIn = nullptr;
QString standInQueue;

std::vector<const QPrinter*>& LeftInUse()
{
    static std::vector<const QPrinter*> printers;
    return printers;
}

} // namespace

QPrinter& CurrentPrinter()
{
    if (!Current())
        Current() = NewPrinter();
    return *Current();
}

QPrinter* CurrentPrinterIfMade() { return Current().get(); }

QString MakeCurrentPrinter()
{
    if (Current())
        return QString();
    auto made = PrintService::Ask([](PrintService::Question&) { return MakeDefault(); });
    if (!made)
        return PrintQueue::NotAnsweringWithoutPrinter();
    if (!made->printer)
        return made->problem;
    Current() = std::move(made->printer);
    return QString();
}

void AbandonPrinter(std::unique_ptr<QPrinter> printer)
{
    if (printer)
        Abandoned().push_back(std::move(printer));
}

void PrinterLeftInUse(const QPrinter* printer) { LeftInUse().push_back(printer); }

bool PrinterInUse(const QPrinter* printer)
{
    return std::find(LeftInUse().begin(), LeftInUse().end(), printer) != LeftInUse().end();
}

QString QueueStoodInFor(const QPrinter& copy) { return &copy == standIn ? standInQueue : QString(); }

PrinterChoices ChoicesOf(const QPrinter& from)
{
    PrinterChoices c;
    c.pdf = from.outputFormat() == QPrinter::PdfFormat;
    c.file = from.outputFileName();
    c.printer = from.printerName();
    c.fullPage = from.fullPage();
    c.layout = from.pageLayout();
    c.copies = from.copyCount();
    c.collate = from.collateCopies();
    c.duplex = from.duplex();
    c.colorMode = from.colorMode();
    c.pageOrder = from.pageOrder();
    c.docName = from.docName();
    c.creator = from.creator();
    c.embedFonts = from.fontEmbeddingEnabled();
    return c;
}

std::unique_ptr<QPrinter> PrinterFrom(const PrinterChoices& c)
{
    auto to = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (c.pdf) {
        // A file name sets the format too; the format last keeps a PDF printer without a
        // file (Qt's stand-in when no printer is installed) as it was.
        to->setOutputFileName(c.file);
        to->setOutputFormat(QPrinter::PdfFormat);
    } else {
        to->setOutputFormat(QPrinter::NativeFormat);
        to->setPrinterName(c.printer);
    }
    to->setFullPage(c.fullPage);
    if (!to->setPageLayout(c.layout)) {
        to->setPageSize(c.layout.pageSize());
        to->setPageOrientation(c.layout.orientation());
    }
    to->setCopyCount(c.copies);
    to->setCollateCopies(c.collate);
    to->setDuplex(c.duplex);
    to->setColorMode(c.colorMode);
    to->setPageOrder(c.pageOrder);
    to->setDocName(c.docName);
    to->setCreator(c.creator);
    to->setFontEmbeddingEnabled(c.embedFonts);
    return to;
}

std::unique_ptr<QPrinter> CopyOfPrinter(const QPrinter& from) { return PrinterFrom(ChoicesOf(from)); }

void SetCurrentPrinter(std::unique_ptr<QPrinter> printer)
{
    if (!printer)
        return;
    // Never under a page being drawn, nor under a job waiting for its answer: the job
    // keeps the printer it began on.
    if ((Current() && Current()->paintingActive()) || PrintService::Busy())
        throw QuorlError(kAlreadyPrinting);
    Current() = std::move(printer);
}

QString SetupWaitingText()
{
    if (!setupAsking)
        return QString();
    return QStringLiteral("The printer set-up is asking the print server (%1) about the printer; nothing is being "
                          "printed. Print again once the set-up has opened and closed.")
        .arg(PrintQueue::ServerName());
}

void RunPrinterSetup(QWidget* parent)
{
    if (PrintService::Busy())
        throw QuorlError(kAlreadyPrinting);
    // The copy is made off the window thread, and asks no print server: Qt would ask the
    // server for a queue's printer before the dialog could open, however long it takes.
    // A queue is stood in for by a copy without one, which the dialog shows as the
    // queue while it asks the server, and sets to the queue when confirmed. No printer
    // made yet: the dialog picks the server's default queue when the server names it.
    const SetupAsking asking;
    const std::optional<PrinterChoices> choices = Current() ? std::optional(ChoicesOf(*Current())) : std::nullopt;
    std::optional<PrinterChoices> copied = choices;
    if (copied && !copied->pdf) {
        copied->pdf = true;
        copied->file.clear();
    }
    auto made = PrintService::Ask([copied](PrintService::Question&) {
        AskNoServerOnThisThread();
        return Made{copied ? PrinterFrom(*copied) : NewPrinter(), {}};
    });
    if (!made)
        throw QuorlError(PrintQueue::NotAnsweringWithoutPrinter());
    std::unique_ptr<QPrinter> copy = std::move(made->printer);
    asking.Done();
    struct StandIn {
        StandIn(const QPrinter* copy, const QString& queue)
        {
            standIn = copy;
            standInQueue = queue;
        }
        ~StandIn()
        {
            standIn = nullptr;
            standInQueue.clear();
        }
    } stoodIn(copy.get(), choices && !choices->pdf ? choices->printer : QString());
    const bool confirmed = Dialogs::Instance().PrinterSetup(*copy, parent);
    if (PrinterInUse(copy.get()))
        AbandonPrinter(std::move(copy));
    else if (confirmed)
        SetCurrentPrinter(std::move(copy));
}
