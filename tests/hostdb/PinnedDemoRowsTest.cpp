#include "DemoTableDigest.h"

#include "hostdb/HostRoutines.h"

#include "db/embedded/EmbeddedDriver.h"

#include <QTemporaryDir>

using namespace hostdb;
using namespace hostdb::test;

// Scripts, benchmarks and the tests of other layers count on a scale and seed giving the same plant
// whatever the writer does to load it faster.
TEST(PinnedDemoRows, FileHoldsTheRowsFixedOptionsHaveAlwaysGiven) {
    db::embedded::installDriver();
    registerHostRoutines();
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pinned.orvexdb"));
    const QString password = makePassword();
    createHostDatabase({path, password, makePassword(), pinnedDemoOptions()});

    Session owner(path, kOwner, password);
    const std::vector<TableDigest> expected = pinnedDemoDigests();
    ASSERT_EQ(expected.size(), demoTableKeys().size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const DemoTableKey& table = demoTableKeys()[i];
        EXPECT_EQ(digestRows(embeddedRows(owner, table)), expected[i]) << table.table.toStdString();
    }
}
