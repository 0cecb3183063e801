#pragma once
// A program path of a test's choosing, for the program-path seam.
#include "platform/program_path.h"

class FixedProgramPath : public ProgramPath {
public:
    explicit FixedProgramPath(QString file) : file_(std::move(file)) {}
    QString ProgramFile() const override { return file_; }

private:
    QString file_;
};
