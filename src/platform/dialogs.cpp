/*
 * Keeps the current Dialogs pointer, which starts at the console fallback and is never null, since
 * SetInstance turns nullptr into that fallback; installed objects stay the caller's to keep alive.
 */
#include "platform/dialogs.h"

#include <cstdio>

namespace {
ConsoleDialogs consoleDialogs;
Dialogs* current = &consoleDialogs;
} // namespace

Dialogs& Dialogs::Instance() { return *current; }

void Dialogs::SetInstance(Dialogs* dialogs) { current = dialogs ? dialogs : &consoleDialogs; }

void ConsoleDialogs::ShowMessage(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

void ConsoleDialogs::ShowError(const QString& text)
{
    std::fprintf(stderr, "Error: %s\n", qPrintable(text));
}

QString ConsoleDialogs::InputBox(const QString&, const QString&, const QString& text) { return text; }
