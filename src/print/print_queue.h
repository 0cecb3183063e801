#pragma once
// What the system's print service (CUPS) says, asked on a connection of the program's
// own with bounded waits: Qt's printing waits a minute for a server that does not answer,
// reports neither a queue that refuses jobs nor one that is gone, and drops the service's
// answer to a job. Every function may run on any thread (print_service.h runs them off
// the window thread); each asks afresh.
#include <QList>
#include <QPageSize>
#include <QString>
#include <atomic>
#include <optional>

namespace PrintService {
struct Question;
}

namespace PrintQueue {

// The server this thread's CUPS client talks to, as the user would name it.
QString ServerName();

// Why the queue `printer` cannot take a job now (gone, refusing jobs, the print
// service not reachable), or an empty text when it can.
QString Problem(const QString& printer);

// `why` a job failed, or, where the queue as it is now tells more, that.
QString Explained(const QString& printer, const QString& why);

// The texts for a server that did not answer in time.
QString NotAnswering(const QString& printer);
QString NotAnsweringWithoutPrinter();

// A queue as the set-up dialog offers it.
struct Queue {
    QString name;
    bool isDefault = false;
    QString description, location;
    QString state;           // idle, printing, stopped, not accepting jobs, with the server's message
    QPageSize paper;         // the queue's own default, invalid when it names none
    QList<QPageSize> papers; // what it takes; empty when it does not say
};

struct Queues {
    QList<Queue> queues;
    QString problem; // why the server could not be asked; empty when it answered
};

// The server's queues, its default marked.
Queues List();

// The server's default queue; `problem` says why there is none (empty text: the server
// answered and has no queue).
std::optional<Queue> DefaultQueue(QString* problem);

// How far a job got, for the words of the side that stopped waiting for it.
enum JobStep { kAsking, kCreating, kSending, kReleasing, kReleased };
struct JobProgress {
    std::atomic<int> step{kAsking};
    std::atomic<int> job{0}; // the server's number for it, once it has one
};

// Prints the PDF document `pdf` on `printer` as one job named `title`, on `paper`. A
// paused or stopped queue is told, and given no job. The job is held until its document
// is in, and cancelled when the waiting side gave up (`question.abandoned`), also when
// the server's answer comes after that; once released it is left to print. Why it
// failed, or empty.
QString Submit(const QString& printer, const QByteArray& pdf, const QString& title, const QPageSize& paper, int copies,
               PrintService::Question& question, JobProgress& progress);

// How long a job waits for the server's answer to Create-Job (two minutes), unless a test
// set another; 0 restores it. Given up on, the job the server may make of the request
// after all is looked for and cancelled.
void SetCreateJobAnswerMsForTests(int ms);

// Watches a released job for a few seconds: why it did not print (the server gave it up,
// it was cancelled, the queue stopped under it), or empty while it goes on or is done.
QString Watch(const QString& printer, int job, PrintService::Question& question);

// What to say when the wait for a job ran out at `step`: nothing was printed before the
// sheet was handed over; after that it may still print.
QString GaveUp(const QString& printer, int step);

// Submit and Watch, each asked with the window's wait (print_service.h): why the sheet
// did not print, or may not have, in the user's words; empty when it was handed over.
QString Print(const QString& printer, const QByteArray& pdf, const QString& title, const QPageSize& paper, int copies);

} // namespace PrintQueue
