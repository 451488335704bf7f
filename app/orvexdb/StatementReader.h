#pragma once
// Cuts console input into statements. A line holding only "/" ends any statement or PL/SQL block;
// a plain statement also ends at a ";" that closes its last line (outside quotes and comments).
// Blocks (BEGIN, DECLARE, CREATE PROCEDURE/FUNCTION/PACKAGE/TRIGGER/TYPE) hold semicolons of their
// own, so only "/" ends them.

#include <QString>

#include <optional>

namespace orvexdb {

class StatementReader {
public:
    // The statement this line completes, if it completes one.
    std::optional<QString> addLine(const QString& line);
    // What is left at the end of the input without a terminator; empty when nothing is.
    QString remainder() const;

private:
    bool isBlock() const;
    std::optional<QString> take(QString statement);

    QString buffer_;
};

} // namespace orvexdb
