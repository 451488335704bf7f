#pragma once
// The named parameters of a query. A name is found without regard to case and is one value however
// often the statement uses it. The set is a plain value: copy it out, assign it back.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace db {

class Param {
public:
    explicit Param(const QString& name = {}) : name_(name) {}

    const QString& name() const { return name_; }
    // False until a value (null included) is set; opening a query with an unset parameter fails.
    bool isBound() const { return bound_; }
    bool isNull() const { return value_.isNull(); }
    const QVariant& value() const { return value_; }

    void setAsString(const QString& value) { set(QVariant(value)); }
    void setAsInteger(qint64 value) { set(QVariant(qlonglong(value))); }
    void setAsFloat(double value) { set(QVariant(value)); }
    // A date carries no time of day: it is sent as midnight.
    void setAsDate(const QDate& value);
    void setAsDateTime(const QDateTime& value);
    // Null for a null QVariant; other values as they are.
    void setValue(const QVariant& value) { set(value); }
    // Back to the state of a parameter nobody set.
    void unbind();

private:
    void set(const QVariant& value);

    QString name_;
    QVariant value_;
    bool bound_ = false;
};

class Params {
public:
    int count() const { return int(items_.size()); }
    Param& at(int index);
    const Param& at(int index) const;
    // Null when no parameter has that name.
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // Fails with "Parameter 'NAME' not found".
    Param& byName(const QString& name);
    QStringList names() const;

    // Takes the names of a new statement text, in order; a name that was already there keeps its value.
    void rebuild(const QStringList& names);
    // Takes, for every parameter of this set, the value the other set holds under that name; a
    // name the other set lacks leaves its parameter unset. The names stay those of the statement.
    void assignValues(const Params& other);

private:
    std::vector<Param> items_;
};

} // namespace db
