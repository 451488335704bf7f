/*
 * Keeps a combo box and a query's cursor in step. Each opening of the source refills the box and
 * stores every row's key and bookmark under its item's index. A change of index then sends the
 * query to that bookmark, or to its first row when nothing is chosen.
 */
#include "reports/r207/DBLookupComboBox.h"

#include "db/DataSource.h"

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    // Any change of the choice, by the user or by code, moves the query along.
    connect(this, &QComboBox::currentIndexChanged, this, &DBLookupComboBox::moveQueryTo);
}

void DBLookupComboBox::setListSource(db::DataSource* source) {
    if (source_)
        disconnect(source_, nullptr, this, nullptr);
    source_ = source;
    if (source_)
        connect(source_, &db::DataSource::opened, this, &DBLookupComboBox::readList);
    readList();
}

void DBLookupComboBox::readList() {
    clear();
    keys_.clear();
    rows_.clear();
    db::Query* query = source_ ? source_->query() : nullptr;
    if (!query || !query->active())
        return;
    // Qt selects the first item added to an empty box; with signals on, that would move the cursor
    // in the middle of this loop.
    const QSignalBlocker quiet(this);
    const db::Field key = query->fieldByName(keyField_);
    const db::Field text = query->fieldByName(listField_);
    for (query->first(); !query->eof(); query->next()) {
        keys_.push_back(key.value());
        rows_.push_back(query->getBookmark());
        addItem(text.asString());
    }
    query->first();
    setCurrentIndex(-1);
}

void DBLookupComboBox::setKeyValue(const QVariant& value) {
    int found = -1;
    // Keys compare as numbers and the first match wins. Nulls are excluded because they would
    // convert to 0 and match a key of 0.
    for (int i = 0; i < int(keys_.size()) && found < 0; ++i)
        if (!keys_[std::size_t(i)].isNull() && !value.isNull() && keys_[std::size_t(i)].toDouble() == value.toDouble())
            found = i;
    setCurrentIndex(found);
    // An unchanged index emits no signal, so the query is moved here explicitly.
    moveQueryTo(found);
}

QVariant DBLookupComboBox::keyValue() const {
    const int index = currentIndex();
    return index < 0 ? QVariant() : keys_[std::size_t(index)];
}

void DBLookupComboBox::moveQueryTo(int index) {
    db::Query* query = source_ ? source_->query() : nullptr;
    if (!query || !query->active())
        return;
    if (index < 0)
        query->first();
    else
        query->gotoBookmark(rows_[std::size_t(index)]);
}
