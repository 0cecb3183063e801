#include "cli/desktop_module.h"

#include "platform/program_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>

// Beside the program (a build or a portable folder), else where a system install puts a
// game's private libraries: lib/quorl/ beside games/.
QString DesktopModulePath()
{
    const QString name = QStringLiteral("quorl_desktop.so");
    const QString beside = ApplicationFolder() + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(ApplicationFolder() + QStringLiteral("../lib/quorl/") + name);
    return QFileInfo::exists(installed) ? installed : beside;
}

void* DesktopModuleSymbol(const char* symbol, QString* why)
{
    static void* module = nullptr;
    const QString path = DesktopModulePath();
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
