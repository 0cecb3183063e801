#pragma once
// How long the program waits for the print service, for the life of a test. A private
// print server on a loaded machine can take longer than the program's few seconds to
// answer; a test that needs a job printed gives it longer, so that its verdict is the
// program's, not the machine's. Tests of the limit itself keep the program's.
#include "print/print_service.h"

class ScopedPrintAnswerLimit {
public:
    static constexpr int kPatientMs = 30000;
    explicit ScopedPrintAnswerLimit(int ms = kPatientMs) { PrintService::SetAnswerMsForTests(ms); }
    ~ScopedPrintAnswerLimit() { PrintService::SetAnswerMsForTests(0); }
    ScopedPrintAnswerLimit(const ScopedPrintAnswerLimit&) = delete;
    ScopedPrintAnswerLimit& operator=(const ScopedPrintAnswerLimit&) = delete;
};
