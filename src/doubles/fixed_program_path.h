#pragma once
// A program path of a test's choosing, for the program-path seam.
#include "platform/program_path.h"

class FixedProgramPath : public ProgramPath {
public:
    // Without `systemSettings`, there is no administrator's file to find: the machine's
    // own /etc stays out of the tests.
    explicit FixedProgramPath(QString file, QString systemSettings = {})
        : file_(std::move(file)), system_(std::move(systemSettings))
    {
    }
    QString ProgramFile() const override { return file_; }
    QString SystemSettingsFile() const override { return system_; }
    bool SystemInstall() const override { return systemInstall_; }
    // As the system install's program (QUORL_SYSTEM_INSTALL) is.
    void SetSystemInstall(bool system) { systemInstall_ = system; }

private:
    QString file_;
    QString system_;
    bool systemInstall_ = false;
};
