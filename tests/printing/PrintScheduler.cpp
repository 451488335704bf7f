/*
 * Reads back what a CUPS scheduler did with print jobs, and adds or removes its queues. Jobs are
 * read through the CUPS client library, which talks to the process's default server, while queues
 * are changed by running lpadmin against the socket named in the environment, so both must lead to
 * the same scheduler. Waiting for a job means listing the queue's ids, then asking for each newer
 * job's attributes again and again until its state is final. Document files are found from the
 * socket's own directory.
 */
#include "printing/PrintScheduler.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace printing {

namespace {

// The lowest of the final IPP states: cancelled is 7, aborted 8 and completed 9, so one >= test
// covers all three.
constexpr int finishedState = IPP_JSTATE_CANCELED;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

SpooledJob jobAttributes(int jobId) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request itself, so only the response needs an owner here.
    const Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    SpooledJob job;
    job.id = jobId;
    // Without an answer the state stays 0, which is below finishedState, so a caller that polls
    // simply asks again.
    if (!response)
        return job;
    if (ipp_attribute_t* state = ippFindAttribute(response.get(), "job-state", IPP_TAG_ENUM))
        job.state = ippGetInteger(state, 0);
    if (ipp_attribute_t* name = ippFindAttribute(response.get(), "job-name", IPP_TAG_NAME))
        job.name = QString::fromUtf8(ippGetString(name, 0, nullptr));
    if (ipp_attribute_t* copies = ippFindAttribute(response.get(), "copies", IPP_TAG_INTEGER))
        job.copies = ippGetInteger(copies, 0);
    if (ipp_attribute_t* printer = ippFindAttribute(response.get(), "job-printer-uri", IPP_TAG_URI))
        job.queue = QString::fromUtf8(ippGetString(printer, 0, nullptr)).section(QLatin1Char('/'), -1);
    // The attribute can hold several ranges: 1 to 1 and 3 to 3 become "1-1,3-3". When it is
    // absent, pageRanges stays empty.
    if (ipp_attribute_t* ranges = ippFindAttribute(response.get(), "page-ranges", IPP_TAG_RANGE)) {
        QStringList parts;
        for (int i = 0; i < ippGetCount(ranges); ++i) {
            int upper = 0;
            const int lower = ippGetRange(ranges, i, &upper);
            parts << QStringLiteral("%1-%2").arg(lower).arg(upper);
        }
        job.pageRanges = parts.join(QLatin1Char(','));
    }
    return job;
}

void lpadmin(const QStringList& arguments) {
    QProcess process;
    // The -h option must come before the option that names the operation, so it is put ahead of
    // the caller's arguments.
    process.start(QStringLiteral("lpadmin"), QStringList{QStringLiteral("-h"), PrintScheduler::socket()} + arguments);
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

} // namespace

QString PrintScheduler::socket() {
    return qEnvironmentVariable("R207_TEST_CUPS");
}

namespace {

std::vector<int> jobIds(const QString& queue) {
    cups_job_t* jobs = nullptr;
    // 0 asks for the jobs of every user, and CUPS_WHICHJOBS_ALL includes the finished ones. On
    // failure the count is negative, the loop is skipped and the list comes back empty.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(jobs[i].id);
    cupsFreeJobs(count, jobs);
    // lastJobId takes the last element as the highest, and jobsAfter promises oldest first; both
    // rest on this sort.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

int PrintScheduler::lastJobId(const QString& queue) const {
    const std::vector<int> ids = jobIds(queue);
    return ids.empty() ? 0 : ids.back();
}

std::vector<SpooledJob> PrintScheduler::jobsAfter(const QString& queue, int jobId) const {
    std::vector<SpooledJob> found;
    for (int id : jobIds(queue)) {
        if (id <= jobId)
            continue;
        // The wait below assigns it at each poll, so after a timeout it still holds the attributes
        // read last, for the message and the result.
        SpooledJob job;
        // A job handed over goes through the spooler in a moment; one never finished is cancelled.
        const bool done = QTest::qWaitFor([&] { return (job = jobAttributes(id)).state >= finishedState; }, 10000);
        EXPECT_TRUE(done) << "job " << id << " still in state " << job.state;
        found.push_back(job);
    }
    return found;
}

QString PrintScheduler::documentPath(int jobId) const {
    // The number is padded to five digits: job 42 is "spool/d00042-001", the first document of
    // that job.
    return QFileInfo(socket()).dir().filePath(QStringLiteral("spool/d%1-001").arg(jobId, 5, 10, QLatin1Char('0')));
}

void PrintScheduler::addQueue(const QString& name) const {
    // Coming after -p, -E enables the queue and makes it accept jobs.
    lpadmin(
        {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null")});
}

void PrintScheduler::removeQueue(const QString& name) const {
    lpadmin({QStringLiteral("-x"), name});
}

} // namespace printing
