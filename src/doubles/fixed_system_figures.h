/*
 * Answers queries for system figures from plain public fields. Each override returns the present
 * value of its field, so a test assigns a field and the next call through SystemFigures sees it;
 * nothing is computed or read from the machine.
 */
#pragma once
#include "platform/system_figures.h"

#include <QString>
#include <cstdint>

// Figures that only change when a test changes them.
class FixedSystemFigures : public SystemFigures {
public:
    uint16_t lockKeys = 0;
    FreeResources resources{100, 100, 100};
    VersionNumber osVersion{3, 10};
    VersionNumber libraryVersion{6, 22};
    // Flags are joined bit by bit, so a test can drop the coprocessor and keep the processor.
    uint32_t processorFlags = ProcessorFlag::Cpu486 | ProcessorFlag::Coprocessor;
    int64_t freeMemory = 0;
    int64_t freeDiskSpace = -1;
    QString userName;
    QString companyName;

    uint16_t LockKeys() const override { return lockKeys; }
    FreeResources Resources() const override { return resources; }
    VersionNumber OsVersion() const override { return osVersion; }
    VersionNumber LibraryVersion() const override { return libraryVersion; }
    uint32_t ProcessorFlags() const override { return processorFlags; }
    int64_t FreeMemory() const override { return freeMemory; }
    int64_t FreeDiskSpace() const override { return freeDiskSpace; }
    QString UserName() const override { return userName; }
    QString CompanyName() const override { return companyName; }
};
