#pragma once
// The SQL text of a query as a list of lines. Every edit tells the owning query, which closes
// itself and derives its parameters again; callers therefore edit the lines, never a copy.

#include <QStringList>

#include <functional>

namespace db {

class SqlLines {
public:
    explicit SqlLines(std::function<void()> onChange = {});

    int count() const { return lines_.size(); }
    const QString& at(int index) const;
    const QStringList& strings() const { return lines_; }
    // Lines joined by line breaks.
    QString text() const;

    void add(const QString& line);
    void insert(int index, const QString& line);
    void removeAt(int index);
    void replace(int index, const QString& line);
    void clear();
    // Splits at CR LF, LF or CR; a final line break does not add an empty line.
    void setText(const QString& text);
    void setStrings(const QStringList& lines);

private:
    void checkIndex(int index, int limit) const;
    void changed();

    QStringList lines_;
    std::function<void()> onChange_;
};

} // namespace db
