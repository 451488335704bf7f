/*
 * Wraps connections of the "ORACLE" driver so that a single statement, the question for the
 * server's time, is answered from the local clock plus an offset. A connection opened through the
 * registered driver holds the real one and hands it any other statement unchanged. The offset is
 * one variable for the whole process, read when the statement executes, so changing it also
 * affects connections that are already open.
 */
#include "ClockShiftDriver.h"

#include "db/Driver.h"

#include <QDateTime>

namespace moduletest {

namespace {

qint64 offsetSeconds = 0;

class ServerClockStatement : public db::DriverStatement {
public:
    QStringList parameterNames() const override { return {}; }
    void bind(int, const QVariant&) override {}
    void execute() override
    {
        // Building the time from hour, minute and second drops the milliseconds: 12:00:00.400
        // becomes 12:00:00 before the offset is added.
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        value_ = now.addSecs(offsetSeconds);
        pending_ = true;
    }
    bool returnsRows() const override { return true; }
    int columnCount() const override { return 1; }
    db::DriverColumn column(int) const override { return {QStringLiteral("Data"), db::FieldType::DateTime}; }
    // Gives one row per execute(): the first call returns true and clears the flag, the next
    // returns false.
    bool next() override { return std::exchange(pending_, false); }
    QVariant value(int) const override { return value_; }
    qint64 rowsAffected() const override { return 0; }

private:
    QDateTime value_;
    bool pending_ = false;
};

class ClockShiftConnection : public db::DriverConnection {
public:
    explicit ClockShiftConnection(std::unique_ptr<db::DriverConnection> inner) : inner_(std::move(inner)) {}
    std::unique_ptr<db::DriverStatement> prepare(const QString& sql) override
    {
        // Spacing and letter case may differ, but the words, the quoted alias and their order must
        // match, or the statement goes to the real connection.
        if (sql.simplified().compare(QLatin1String("SELECT SYSDATE \"Data\" FROM DUAL"), Qt::CaseInsensitive) == 0)
            return std::make_unique<ServerClockStatement>();
        return inner_->prepare(sql);
    }

private:
    std::unique_ptr<db::DriverConnection> inner_;
};

class ClockShiftDriver : public db::Driver {
public:
    std::unique_ptr<db::DriverConnection> connect(const QMap<QString, QString>& params) override
    {
        return std::make_unique<ClockShiftConnection>(db::createDriver(QStringLiteral("ORACLE"))->connect(params));
    }
};

} // namespace

void installClockShiftDriver()
{
    db::registerDriver(QStringLiteral("CLOCKSHIFT"), [] { return std::make_unique<ClockShiftDriver>(); });
}

void setServerClockOffset(qint64 seconds)
{
    offsetSeconds = seconds;
}

} // namespace moduletest
