#include "platform/program_path.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
class RealProgramPath : public ProgramPath {
public:
    QString ProgramFile() const override
    {
        if (QCoreApplication::instance())
            return QCoreApplication::applicationFilePath();
        // Without an application object (a bare tool), /proc still knows.
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    }
};

RealProgramPath realPath;
ProgramPath* current = &realPath;
} // namespace

ProgramPath& ProgramPath::Instance() { return *current; }

void ProgramPath::SetInstance(ProgramPath* path) { current = path ? path : &realPath; }

QString FolderOfPath(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == u'/' || c == u'\\' || c == u':')
            return path.left(i + 1);
    }
    return QString();
}

QString ApplicationFolder() { return FolderOfPath(ProgramPath::Instance().ProgramFile()); }
