#pragma once
// The test command's throwaway print scheduler (scripts/cups-scheduler.sh), named by R207_TEST_CUPS:
// its queues ("Recusa" refuses jobs; each suite adds one of its own, since the test command runs
// suites side by side), the jobs they received and each job's document as the program sent it.

#include <QString>

#include <vector>

namespace printing {

struct SpooledJob {
    int id = 0;
    QString queue;
    QString name;
    int state = 0; // IPP job state: 7 cancelled, 8 aborted, 9 completed
    int copies = 1;
    QString pageRanges; // as "1-1,3-3"; empty when the spooler prints every page
};

class PrintScheduler {
public:
    // Empty when the test command started no scheduler: tests that print then skip.
    static QString socket();

    // The highest job number of the queue so far (0 before any job).
    int lastJobId(const QString& queue) const;
    // The queue's jobs after the given number, oldest first, each once the spooler is done with it.
    std::vector<SpooledJob> jobsAfter(const QString& queue, int jobId) const;
    // The document of a job as the spooler received it.
    QString documentPath(int jobId) const;

    // A queue accepting jobs, printing on nothing; kept until removeQueue.
    void addQueue(const QString& name) const;
    void removeQueue(const QString& name) const;
};

} // namespace printing
