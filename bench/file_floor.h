#pragma once
// The floor for the settings figures: the file access the settings store cannot avoid,
// done directly. A read is QFile::readAll of the file; a write that changes the file is
// that read plus QSaveFile writing the same bytes and committing them (the same atomic
// replace, with its flush to disk, that the store does).
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstdlib>

inline QByteArray ReadFloor(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    return f.readAll();
}

inline void WriteFloor(const QString& path)
{
    const QByteArray bytes = ReadFloor(path);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        std::abort();
}
