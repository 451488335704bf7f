#pragma once
// What a report reads its records from: a cursor over rows that the caller has already opened.
// The engine walks it from the first row and never opens or closes it.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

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

    // The current record's fields in the order of names, each with its text; values and texts hold
    // one place per name. A pipeline that can find its fields once per walk does better than this.
    virtual void read(const QStringList& names, std::vector<QVariant>& values, std::vector<QString>& texts) const {
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = value(names[qsizetype(i)]);
            texts[i] = displayText(names[qsizetype(i)]);
        }
    }
};

} // namespace report
