#pragma once
// Checks that an action fails with exactly the message the user would read.

#include "db/DatabaseError.h"

#include <QString>

#include <functional>

#include <gtest/gtest.h>

namespace testing_db {

inline void expectError(const std::function<void()>& action, const QString& message) {
    try {
        action();
        ADD_FAILURE() << "no error, expected: " << message.toStdString();
    } catch (const db::DatabaseError& error) {
        EXPECT_EQ(error.message().toStdString(), message.toStdString());
    }
}

} // namespace testing_db
