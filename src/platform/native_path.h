#pragma once
// File names are bytes on this system, and need not be UTF-8 (a folder named in Latin-1,
// HOME or an XDG variable holding such a byte). Qt decodes every name as UTF-8 and
// turns a byte that is no UTF-8 into U+FFFD, which names another file. The program
// keeps such a byte in its strings as the lone surrogate U+DC80..U+DCFF (which no UTF-8
// name decodes to) and gives it back as the same byte, so a name survives the trip
// through a QString unchanged.
#include <QByteArray>
#include <QString>
#include <QStringList>

// The name as the program holds it: UTF-8 decoded, every other byte kept as above.
QString PathFromNative(const QByteArray& name);

// The bytes of a name held so: exactly those PathFromNative() was given.
QByteArray NativePath(const QString& path);

// An environment variable's bytes as a name (empty when unset).
QString PathFromEnvironment(const char* variable);

// Looks at what a name stands for without Qt's decoding in between.
bool PathExists(const QString& path);
bool IsFolderPath(const QString& path);
bool IsFilePath(const QString& path);

// The real path (symbolic links followed, "." and ".." gone) of an existing name; empty
// when it does not exist.
QString RealPath(const QString& path);

// The names of the regular files (also through a symbolic link) in a folder, as the
// program holds names; empty when it cannot be read.
QStringList FilesInFolder(const QString& folder);
