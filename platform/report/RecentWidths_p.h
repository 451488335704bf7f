#pragma once
// The widths of the texts one font measured lately. A report repeats its texts a great deal
// (product names, dates, captions on every page), and shaping a text is the dearest step of laying
// a page out. Two generations keep the memory bounded whatever the report's length, while a text
// still in use is carried over when the older generation is dropped.

#include <QHash>
#include <QString>

#include <optional>

namespace report {

class RecentWidths {
public:
    static constexpr int generationSize = 8192;

    std::optional<double> find(const QString& text) {
        if (const auto found = current_.constFind(text); found != current_.constEnd())
            return *found;
        const auto older = previous_.constFind(text);
        if (older == previous_.constEnd())
            return std::nullopt;
        const double width = *older;
        insert(text, width);
        return width;
    }

    void insert(const QString& text, double width) {
        if (current_.size() >= generationSize) {
            previous_ = std::move(current_);
            current_ = {};
        }
        current_.insert(text, width);
    }

private:
    QHash<QString, double> current_;
    QHash<QString, double> previous_;
};

} // namespace report
