/*
 * Wraps the embedded driver in three layers, driver, connection and statement, each passing its
 * calls to an inner object and handing the same counter down to what it creates. Rows are counted
 * at the bottom, in the statement's fetch(). The counter is held by reference throughout, so it
 * has to outlive the objects made here.
 */
#include "FetchCountingDriver.h"

#include "db/Driver.h"
#include "db/embedded/EmbeddedDriver.h"

namespace testing_db {

namespace {

class Statement : public db::DriverStatement {
public:
    Statement(std::unique_ptr<db::DriverStatement> inner, FetchCounter& counter)
        : inner_(std::move(inner)), counter_(counter) {}

    QStringList parameterNames() const override { return inner_->parameterNames(); }
    void bind(int position, const QVariant& value) override { inner_->bind(position, value); }
    void execute() override { inner_->execute(); }
    bool returnsRows() const override { return inner_->returnsRows(); }
    int columnCount() const override { return inner_->columnCount(); }
    db::DriverColumn column(int index) const override { return inner_->column(index); }
    bool next() override { return inner_->next(); }
    QVariant value(int index) const override { return inner_->value(index); }
    qint64 rowsAffected() const override { return inner_->rowsAffected(); }
    // A row is counted only when the inner statement delivered one, so the call that finds the end
    // adds nothing. Rows read through next() are passed on uncounted.
    bool fetch(db::RowWriter& row) override {
        const bool fetched = inner_->fetch(row);
        counter_.rows += fetched ? 1 : 0;
        return fetched;
    }

private:
    std::unique_ptr<db::DriverStatement> inner_;
    FetchCounter& counter_;
};

class Connection : public db::DriverConnection {
public:
    Connection(std::unique_ptr<db::DriverConnection> inner, FetchCounter& counter)
        : inner_(std::move(inner)), counter_(counter) {}
    std::unique_ptr<db::DriverStatement> prepare(const QString& sql) override {
        return std::make_unique<Statement>(inner_->prepare(sql), counter_);
    }

private:
    std::unique_ptr<db::DriverConnection> inner_;
    FetchCounter& counter_;
};

class Driver : public db::Driver {
public:
    // The inner driver is looked up by name at construction, so that name must be registered by
    // then.
    explicit Driver(FetchCounter& counter) : inner_(db::createDriver(QStringLiteral("ORACLE"))), counter_(counter) {}
    std::unique_ptr<db::DriverConnection> connect(const QMap<QString, QString>& params) override {
        return std::make_unique<Connection>(inner_->connect(params), counter_);
    }

private:
    std::unique_ptr<db::Driver> inner_;
    FetchCounter& counter_;
};

} // namespace

void installFetchCountingDriver(const QString& name, FetchCounter& counter) {
    // This comes first because the wrapper's constructor asks for the embedded driver. The factory
    // below captures the counter by reference, so drivers made under this name all add to one
    // total.
    db::embedded::installDriver();
    db::registerDriver(name, [&counter] { return std::make_unique<Driver>(counter); });
}

} // namespace testing_db
