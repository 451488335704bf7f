// A generation handed out page by page: each page comes out once laid out, before the rows of the
// pages after it are read; a generation dropped half-way leaves the report as good as new; the
// page store gives back exactly the pages it was given, keeping in memory only a few of them.

#include "ReportFixture.h"
#include "support/SamePage.h"

#include "report/PageStore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// 49 detail lines fit a page (see ReportFixture.h).
constexpr int linesPerPage = 49;

Rows lines(int count) {
    return codeRows(numbered("L", count));
}

// With a page header picture and check box, and a note printed as a memo: a note taller than a page
// finishes several pages from one row.
struct RichReport : SimpleReport {
    explicit RichReport(Rows rows) : SimpleReport(std::move(rows)) {
        QImage logo(40, 10, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        report.pageHeader().add<report::Image>(QRectF(120, 0, 40, 10))->setPicture(logo);
        report.pageHeader().add<report::TmyCheckBox>(QRectF(170, 1, 3.4, 4))->setChecked(true);
        report.detail().add<report::DBMemo>(QRectF(40, 0, 60, detailHeight), "NOTE");
        bold = report.summary().add<report::Label>(QRectF(0, 0, 40, 6), "TOTAL");
        bold->font().bold = true;
        report.summary().setHeight(6);
    }
    report::Label* bold = nullptr;
};

Rows withTallNote(int count, int noteAt) {
    Rows rows = lines(count);
    QStringList note;
    for (int i = 1; i <= 150; ++i)
        note << QString("note %1").arg(i);
    rows[std::size_t(noteAt)][2] = note.join('\n');
    return rows;
}

TEST(Streaming, EachPageComesOutBeforeTheRowsOfTheNextPageAreRead) {
    SimpleReport r(lines(10 * linesPerPage + 3));
    const auto stream = r.report.startGeneration();
    EXPECT_TRUE(r.report.isGenerating());
    for (int pageNo = 1; pageNo <= 11; ++pageNo) {
        const std::optional<report::Page> page = stream->next();
        ASSERT_TRUE(page) << pageNo;
        EXPECT_EQ(page->number(), pageNo);
        // The page's own rows and the one that no longer fitted on it: nothing further.
        EXPECT_LE(r.pipeline.position(), std::size_t(pageNo * linesPerPage + 1)) << pageNo;
        // Counts are the finished generation's; none is announced half-way.
        EXPECT_EQ(r.report.pageCount(), 0);
    }
    EXPECT_FALSE(stream->next());
    EXPECT_FALSE(stream->next());
    EXPECT_TRUE(stream->atEnd());
    EXPECT_FALSE(r.report.isGenerating());
    EXPECT_EQ(r.report.pageCount(), 11);
    EXPECT_EQ(r.report.detailLineCount(), 10 * linesPerPage + 3);
}

TEST(Streaming, PagesOfOneTallRowComeOneAtATimeAndInOrder) {
    RichReport streamed(withTallNote(60, 10));
    RichReport whole(withTallNote(60, 10));
    whole.report.generate();
    ASSERT_GE(whole.report.pageCount(), 4);

    const auto stream = streamed.report.startGeneration();
    std::size_t index = 0;
    while (const std::optional<report::Page> page = stream->next()) {
        ASSERT_LT(index, whole.report.pages().size());
        EXPECT_TRUE(support::samePage(*page, whole.report.pages()[index]));
        ++index;
    }
    EXPECT_EQ(index, whole.report.pages().size());
}

TEST(Streaming, ADroppedGenerationLeavesTheReportReadyForTheNext) {
    RichReport r(withTallNote(300, 100));
    r.report.generate();
    const std::vector<report::Page> before = r.report.pages();

    {
        const auto stream = r.report.startGeneration();
        ASSERT_TRUE(stream->next());
        ASSERT_TRUE(stream->next());
        // One generation at a time: they would share the pipeline.
        EXPECT_THROW(r.report.startGeneration(), std::logic_error);
    }
    EXPECT_FALSE(r.report.isGenerating());

    // Running sums, group state and page numbers start afresh: the same pages as before.
    r.report.generate();
    ASSERT_EQ(r.report.pages().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(support::samePage(r.report.pages()[i], before[i]));
    EXPECT_EQ(r.pipeline.firstCalls, 3);
}

TEST(Streaming, AStreamOutlivingItsReportEndsQuietly) {
    auto r = std::make_unique<SimpleReport>(lines(200));
    const auto stream = r->report.startGeneration();
    ASSERT_TRUE(stream->next());
    r.reset();
    EXPECT_FALSE(stream->next());
    EXPECT_TRUE(stream->atEnd());
}

TEST(PageStore, GivesBackEveryPageAsItWasWithMemoryThatDoesNotGrowWithThePages) {
    RichReport r(withTallNote(40 * linesPerPage, 7));
    r.report.generate();
    const std::vector<report::Page>& pages = r.report.pages();
    report::PageStore store;
    const std::size_t half = pages.size() / 2;
    std::size_t halfStoreBytes = 0;
    std::size_t largestPageBytes = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        store.append(pages[i]);
        (void)store.at(int(i)); // the newest page is kept whole, as when it is shown
        if (i + 1 == half)
            halfStoreBytes = store.memoryBytes();
        largestPageBytes = std::max(largestPageBytes, pages[i].memoryBytes());
    }
    ASSERT_EQ(store.count(), int(pages.size()));
    // The pages kept whole do not grow in number, and each page more costs a few bytes for its place,
    // not a share of its contents (a compressed page is hundreds of bytes).
    EXPECT_LE(store.memoryBytes(), report::PageStore::wholePagesKept * largestPageBytes + pages.size() * 32);
    EXPECT_LE(store.memoryBytes(), halfStoreBytes + (pages.size() - half) * 32);

    // Back and forth, as a reader pages: pages kept whole and pages read back alike.
    const int order[] = {0, 1, 0, store.count() - 1, 5, 6, 5, 2, 3, 4, 0, 7, 8, 9};
    for (int index : order)
        EXPECT_TRUE(support::samePage(store.at(index), pages[std::size_t(index)])) << index;
    for (int index = store.count() - 1; index >= 0; --index)
        ASSERT_TRUE(support::samePage(store.at(index), pages[std::size_t(index)])) << index;
    // The picture on every page is the report's one picture, not a copy per page.
    const report::Page& last = store.at(store.count() - 1);
    for (const report::DrawCommand& command : last.commands()) {
        if (command.kind == report::CommandKind::Image) {
            EXPECT_EQ(last.image(command).cacheKey(), pages.front().image(command).cacheKey());
        }
    }
}

// The pages' file is private to the store and goes with it, also where the system cannot keep an
// unnamed file: with the pages dropped for a new generation, and with the store.
TEST(PageStore, LeavesNoFileBehind) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    struct TempDirFor {
        explicit TempDirFor(const QString& path)
            : previous(qgetenv("TMPDIR")), wasSet(qEnvironmentVariableIsSet("TMPDIR")) {
            qputenv("TMPDIR", path.toLocal8Bit());
        }
        ~TempDirFor() { wasSet ? qputenv("TMPDIR", previous) : qunsetenv("TMPDIR"); }
        QByteArray previous;
        bool wasSet;
    } tempDirFor(temp.path());
    const auto filesLeft = [&temp] { return QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).size(); };

    SimpleReport r(lines(3 * linesPerPage));
    r.report.generate();
    {
        report::PageStore store;
        for (const report::Page& page : r.report.pages())
            store.append(page);
        store.clear();
        EXPECT_EQ(filesLeft(), 0);
        EXPECT_EQ(store.count(), 0);

        // Filled again after a clear, it starts from an empty file: the new pages, not the old ones.
        store.append(r.report.pages().back());
        EXPECT_EQ(store.count(), 1);
        EXPECT_TRUE(support::samePage(store.at(0), r.report.pages().back()));
    }
    EXPECT_EQ(filesLeft(), 0);
}

} // namespace
