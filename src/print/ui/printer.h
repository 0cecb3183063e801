#pragma once
// The program's current printer: one application-wide object, the system's default
// printer until a set-up dialog confirms another. Every print job uses it.
//
// Making a printer asks the print service (Qt looks up the default queue), so the window
// side makes it with MakeCurrentPrinter, off the window thread and bounded in time.
#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <memory>

class QWidget;

// What starting a job, or changing the printer, raises while a job is open.
inline constexpr const char* kAlreadyPrinting = "Invalid method call.  ReportPrinter already printing.";

// The current printer, made on the spot when it has not been made yet.
QPrinter& CurrentPrinter();

// The current printer when it has been made, else nullptr.
QPrinter* CurrentPrinterIfMade();

// Makes the current printer if it has not been made, without holding the window thread:
// an empty text when it is there, else why not (the print server not answering or not
// reachable, named).
QString MakeCurrentPrinter();

// What a printer has been set to, as plain values that any thread may read.
struct PrinterChoices {
    bool pdf = false;
    QString file, printer;
    bool fullPage = true;
    QPageLayout layout;
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QPrinter::ColorMode colorMode = QPrinter::Color;
    QPrinter::PageOrder pageOrder = QPrinter::FirstPageFirst;
    QString docName, creator;
    bool embedFonts = true;
};
PrinterChoices ChoicesOf(const QPrinter& printer);
// A new printer set to `choices` (Qt asks the print service for a queue's printer).
std::unique_ptr<QPrinter> PrinterFrom(const PrinterChoices& choices);

// A new printer with the choices of `printer`: its printer or PDF file, paper,
// orientation and the like.
std::unique_ptr<QPrinter> CopyOfPrinter(const QPrinter& printer);

// Makes `printer` the printer of every later job.
void SetCurrentPrinter(std::unique_ptr<QPrinter> printer);

// A printer that a question the program stopped waiting for may still use: it is never
// destroyed (a few hundred bytes, once per server that stopped answering).
void AbandonPrinter(std::unique_ptr<QPrinter> printer);
// Marks a printer that a question left running may still change; RunPrinterSetup keeps
// such a copy alive and does not make it current.
void PrinterLeftInUse(const QPrinter* printer);
bool PrinterInUse(const QPrinter* printer);

// The queue that the set-up's `copy` of the current printer stands for: the copy was made
// without asking the print server and has no queue yet; the dialog shows this one as the
// printer's and sets the copy to it when confirmed. Empty for any other printer.
QString QueueStoodInFor(const QPrinter& copy);

// While the printer set-up waits for the print server before its dialog opens: what a
// print job started then is told; empty at any other time.
QString SetupWaitingText();

// The printer set-up: the dialog works on a copy of the current printer, which
// becomes the current printer when the user confirms; cancelled, nothing changes,
// whatever was picked in the dialog before.
void RunPrinterSetup(QWidget* parent);
