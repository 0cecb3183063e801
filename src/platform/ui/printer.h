#pragma once
// The program's current printer: one application-wide object, the system's default
// printer until a set-up dialog confirms another. Every print job uses it.
#include <memory>

class QPrinter;
class QWidget;

QPrinter& CurrentPrinter();

// A new printer with the choices of `printer`: its printer or PDF file, paper,
// orientation and the like.
std::unique_ptr<QPrinter> CopyOfPrinter(const QPrinter& printer);

// Makes `printer` the printer of every later job.
void SetCurrentPrinter(std::unique_ptr<QPrinter> printer);

// The printer set-up: the dialog works on a copy of the current printer, which
// becomes the current printer when the user confirms; cancelled, nothing changes,
// whatever was picked in the dialog before.
void RunPrinterSetup(QWidget* parent);
