#pragma once
// A drop-down list over the rows of a data source's query: it shows one column (the list field)
// and stands for the value of another (the key field). Picking an entry moves the query to that
// row, so whoever reads the query's current row reads the choice. The list is read again each
// time the query opens.

#include "db/DataSource.h"
#include "db/Query.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

#include <vector>

class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);

    void setListSource(db::DataSource* source);
    void setKeyField(const QString& field) { keyField_ = field; }
    void setListField(const QString& field) { listField_ = field; }

    // Chooses the row whose key equals the value and moves the query there. A value that no row
    // holds leaves the box empty and the query on its first row.
    void setKeyValue(const QVariant& value);
    // The chosen row's key; null when nothing is chosen.
    QVariant keyValue() const;

private:
    void readList();
    void moveQueryTo(int index);

    QPointer<db::DataSource> source_;
    QString keyField_;
    QString listField_;
    std::vector<QVariant> keys_;
    std::vector<db::Bookmark> rows_;
};
