#pragma once
// What a report reads its records from: a cursor over rows that the caller has already opened.
// The engine walks it from the first row and never opens or closes it.

#include <QString>
#include <QVariant>

namespace report {

class DataPipeline {
public:
    virtual ~DataPipeline() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    virtual QVariant value(const QString& field) const = 0;
    // The field's text as the data layer shows it (its own display format, if any).
    virtual QString displayText(const QString& field) const = 0;
};

} // namespace report
