#pragma once
// The desktop part of the program: the windows and the printing, in a module beside the
// executable ("quorl_desktop.so"). The executable links only QtCore, so a command
// starts without loading the widget, painting or print libraries; the module is loaded
// when the windows are wanted or a command prints.
#include "cli/sheet_job.h"

#include <QString>

// Entry points the module exports: the desktop program's main, and the sheet writer
// (0 when done; else 2, with `why` set).
using TQuorlDesktopMain = int (*)(int* argc, char** argv);
using TQuorlWriteSheets = int (*)(const TSheetJob* job, QString* why);
inline constexpr const char* kDesktopMainSymbol = "QuorlDesktopMain";
inline constexpr const char* kWriteSheetsSymbol = "QuorlWriteSheets";
// Waits, at most the print service's answer limit, for print jobs given up on to be
// cleaned up (a late answer's job cancelled); 0 when none is left.
using TQuorlFinishSheetJobs = int (*)();
inline constexpr const char* kFinishSheetJobsSymbol = "QuorlFinishSheetJobs";

// The module's file, always an absolute path: in lib/quorl/ beside the program's folder
// for a system install, else beside the program's own file (or there); empty when the
// program's folder is not known.
QString DesktopModulePath();

// Looks up `symbol` in the module, loading it on first use; nullptr with `why` set when
// the module or the symbol is missing.
void* DesktopModuleSymbol(const char* symbol, QString* why);

// The sheet writer of the module; it reports a missing module as its failure.
QString WriteSheetsThroughModule(const TSheetJob& job);
// After a command's last word: where the sheet writer ran, lets it clean up what a print
// server answered too late (bounded); nothing where it did not run.
void FinishSheetJobs();

// Says on standard error that the windows need a display and how to get one, and gives
// the exit status for it (1): for a start without a display, and for one whose display
// cannot be opened.
int RefuseWithoutDisplay(const char* program);
