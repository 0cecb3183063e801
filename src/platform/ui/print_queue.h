#pragma once
// What the system's print service (CUPS) says about a printer queue. Qt's printing
// reports neither a queue that refuses jobs nor one that is gone, and it drops the
// service's answer to a job; these ask the service itself, afresh each time.
#include <QString>

namespace PrintQueue {

// Why the queue `printer` cannot take a job now (gone, refusing jobs, the print
// service not reachable), or an empty text when it can.
QString Problem(const QString& printer);

// Called once the job has been handed to the print service on this thread: why the
// service did not accept it, or an empty text when it did.
QString JobProblem(const QString& printer);

} // namespace PrintQueue
