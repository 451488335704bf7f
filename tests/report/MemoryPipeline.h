#pragma once
// Rows held in memory behind the report's pipeline interface.

#include "report/DataPipeline.h"

#include <QStringList>
#include <QVariant>

#include <vector>

class MemoryPipeline : public report::DataPipeline {
public:
    MemoryPipeline(const QStringList& columns, std::vector<std::vector<QVariant>> rows)
        : columns_(columns), rows_(std::move(rows))
    {
        for (QString& column : columns_)
            column = column.toUpper();
    }

    void first() override { row_ = 0; ++firstCalls; }
    void next() override { ++row_; }
    bool eof() const override { return row_ >= rows_.size(); }
    QVariant value(const QString& field) const override
    {
        const int column = int(columns_.indexOf(field.toUpper()));
        return column < 0 || eof() ? QVariant() : rows_[row_][std::size_t(column)];
    }
    QString displayText(const QString& field) const override { return value(field).toString(); }
    void moveToEnd() { row_ = rows_.size(); }
    // How far the reader has come: the index of the row it is on.
    std::size_t position() const { return row_; }

    int firstCalls = 0;

private:
    QStringList columns_;
    std::vector<std::vector<QVariant>> rows_;
    std::size_t row_ = 0;
};
