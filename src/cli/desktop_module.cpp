#include "cli/desktop_module.h"

#include "platform/native_path.h"
#include "platform/program_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

// Found from the program's own absolute path, never relative to wherever the program
// was started: a system install's in lib/quorl/ beside its games/ folder; a folder
// install's beside the program (a build or a portable folder), else there too.
QString DesktopModulePath()
{
    const QString folder = ApplicationFolder();
    if (!folder.startsWith(u'/'))
        return QString();
    const QString name = QStringLiteral("quorl_desktop.so");
    const QString installed = QDir::cleanPath(folder + QStringLiteral("../lib/quorl/") + name);
    if (ProgramPath::Instance().SystemInstall())
        return installed;
    const QString beside = folder + name;
    if (PathExists(beside))
        return beside;
    return PathExists(installed) ? installed : beside;
}

void* DesktopModuleSymbol(const char* symbol, QString* why)
{
    static void* module = nullptr;
    const QString path = DesktopModulePath();
    if (!module && !path.startsWith(u'/')) {
        if (why)
            *why = QStringLiteral("the desktop part of Quorl cannot be loaded: the program's own folder cannot be found");
        return nullptr;
    }
    if (!module) {
        // Its own copy of the core: the module keeps the symbols it links to itself.
        // Bound lazily, as the libraries of a program that links them are: binding all of
        // them now cost the start 2.4 M instructions for functions most runs never call.
        // A toolkit older than the module's still fails here, by its symbol versions.
        module = dlopen(NativePath(path).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            if (why)
                *why = QStringLiteral("the desktop part of Quorl cannot be loaded: %1")
                           .arg(QString::fromLocal8Bit(dlerror()));
            return nullptr;
        }
    }
    void* found = dlsym(module, symbol);
    if (!found && why)
        *why = QStringLiteral("%1 holds no %2").arg(path, QString::fromLatin1(symbol));
    return found;
}

namespace {
bool wroteSheets = false;
} // namespace

void FinishSheetJobs()
{
    if (!wroteSheets)
        return;
    if (auto finish = reinterpret_cast<TQuorlFinishSheetJobs>(DesktopModuleSymbol(kFinishSheetJobsSymbol, nullptr)))
        finish();
}

QString WriteSheetsThroughModule(const TSheetJob& job)
{
    wroteSheets = true;
    QString why;
    auto write = reinterpret_cast<TQuorlWriteSheets>(DesktopModuleSymbol(kWriteSheetsSymbol, &why));
    if (!write)
        return why;
    if (write(&job, &why) != 0 && why.isEmpty())
        why = QStringLiteral("the sheets could not be made");
    return why;
}

int RefuseWithoutDisplay(const char* program)
{
    std::fprintf(stderr,
                 "Quorl is a desktop program and needs a display, but none was found.\n"
                 "Start it from a desktop session, or without one under a virtual X server:\n"
                 "    xvfb-run -a %s\n"
                 "Its commands need no display: %s --help lists them.\n",
                 program, program);
    return 1;
}
