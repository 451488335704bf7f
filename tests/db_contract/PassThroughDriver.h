#pragma once
// Test-only driver: hands statements straight to SQLite, only turning named parameters into
// positional ones. Lets the contract be checked where a behaviour needs a driver that can be
// watched (how many rows were fetched) or before the embedded driver is available.

#include "db/Driver.h"

namespace testing_db {

struct FetchCounter {
    int rows = 0;
};

// Registers the driver under the given name; every row fetched through it is counted in counter.
void installPassThroughDriver(const QString& name, FetchCounter* counter = nullptr);

} // namespace testing_db
