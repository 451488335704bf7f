#pragma once
// A driver that hands everything to the embedded driver and counts the rows the query layer
// fetches through it, so that a test can see when rows are asked for.

#include <QString>

namespace testing_db {

struct FetchCounter {
    int rows = 0;
};

// Registers the wrapper under name; counter must outlive every connection opened through it.
void installFetchCountingDriver(const QString& name, FetchCounter& counter);

} // namespace testing_db
