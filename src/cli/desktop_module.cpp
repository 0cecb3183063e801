#include "cli/desktop_module.h"

#include "platform/program_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

// A system install's module is where its build put it. A folder install's lies beside
// the program (a build or a portable folder), else in lib/quorl/ beside its folder.
// Only ever an absolute path: a relative one would be looked for from wherever the
// program was started.
QString DesktopModulePath()
{
#ifdef QUORL_MODULE_FILE
    return QStringLiteral(QUORL_MODULE_FILE);
#else
    const QString name = QStringLiteral("quorl_desktop.so");
    if (!ApplicationFolder().startsWith(u'/'))
        return QString();
    const QString beside = ApplicationFolder() + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(ApplicationFolder() + QStringLiteral("../lib/quorl/") + name);
    return QFileInfo::exists(installed) ? installed : beside;
#endif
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
        module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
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

QString WriteSheetsThroughModule(const TSheetJob& job)
{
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
