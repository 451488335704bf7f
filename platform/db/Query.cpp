/*
 * Runs a statement for its rows or its effect and moves a cursor over the rows it fetches into a
 * store. open() resolves the database, binds the parameters, executes and fetches the first row;
 * next() walks rows already kept and calls fetchNext() only at their end. Private holds the state
 * shared by all this: row and record must change together, through standOn(), after rows and
 * firstKept are right. An edit works on a copy of the current row, which post() writes back and
 * close() drops. A change of the SQL text closes the query, except while nextPart is choosing the
 * next part.
 */
#include "db/Query.h"

#include "RowStore_p.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/RowWriter.h"
#include "db/SqlTokenizer.h"

#include <QHash>
#include <QScopeGuard>

#include <vector>

namespace db {

namespace {
// Every opening gets its own number, so a bookmark cannot lead into rows of a later opening.
quint64 nextCursorSerial() {
    // One counter serves every query, so a bookmark of another query is refused too. The first
    // number given is 1, which leaves the 0 of a default Bookmark unused.
    static quint64 serial = 0;
    return ++serial;
}

void refuseWhileOpen(bool active) {
    if (active)
        fail(QStringLiteral("Cannot perform this operation on an open dataset"));
}

[[noreturn]] void failGoingBack() { fail(QStringLiteral("Cannot go back in a forward-only dataset")); }
} // namespace

struct Query::Private {
    // Runs sqlChanged() when the text is edited, which closes the query and rebuilds params.
    explicit Private(Query* query) : sql([query] { query->sqlChanged(); }) {}

    QString databaseName;
    SqlLines sql;
    Params params;
    bool cachedUpdates = false;
    bool forwardOnly = false;
    std::function<void(Query&)> afterOpen;
    std::function<bool(Query&)> nextPart;
    bool choosingPart = false; // nextPart runs: a new text is the next part's, not a new query
    qint64 rowsAffected = 0;
    bool setsUpSession = false;

    // While open. The connection is kept by the query too, and declared first so that the
    // statement, which needs it, goes first.
    bool active = false;
    Database* database = nullptr;
    std::shared_ptr<DriverConnection> connection;
    std::unique_ptr<DriverStatement> statement;
    quint64 cursor = 0;
    std::vector<DriverColumn> columns;
    std::vector<QString> captions;
    QHash<QString, int> indexByName;
    // Moving the cursor only changes row: values are read from the store when a field asks.
    // Rows are numbered from the first of the opening; the store begins at firstKept, which only
    // a forward-only query moves on. Such a query fetches into spare, so that the row it stands
    // on stays readable when no next row comes, and then swaps the two.
    detail::RowStore stores[2];
    detail::RowStore* rows = &stores[0];
    detail::RowStore* spare = &stores[1];
    int firstKept = 0;
    // -1 while there is no current row: when closed, or when the opening brought no rows.
    int row = -1;
    // A raw pointer into rows. Whatever swaps the stores or replaces the current record has to
    // call standOn() again, or fields would read the old memory.
    const char* record = nullptr; // of row, for the fields, which read it on every row
    bool eof = true;
    // While editing, fields read the edited values, kept as one row of their own.
    bool editing = false;
    std::vector<QVariant> editValues;
    detail::RowStore editRow;

    // A later part's statement may know a column's type that the opening could not tell (an
    // expression whose first part returned no row to show it), and the rows it brings have it.
    void learnColumnTypes(const DriverStatement& part) {
        // A type the opening did know is left alone, so a column does not change type halfway
        // through the rows.
        for (int index = 0; index < int(columns.size()); ++index)
            if (columns[size_t(index)].type == FieldType::Other)
                columns[size_t(index)].type = part.column(index).type;
    }

    Database& resolveDatabase() const {
        if (databaseName.trimmed().isEmpty())
            fail(QStringLiteral("Database name missing"));
        Database* found = Database::find(databaseName);
        if (!found)
            fail(QStringLiteral("Unknown database: %1").arg(databaseName));
        return *found;
    }

    // bound, when given, receives the values in bind() positions.
    std::unique_ptr<DriverStatement> prepareBound(DriverConnection& on, QVector<QVariant>* bound = nullptr) const {
        // Binding follows the statement's own list of names, position by position, and looks each
        // value up by name; the order inside params does not matter. A parameter bound to null
        // passes, an unset one stops here before anything is executed.
        std::unique_ptr<DriverStatement> prepared = on.prepare(sql.text());
        const QStringList names = prepared->parameterNames();
        for (int position = 0; position < names.size(); ++position) {
            const Param* param = params.find(names.at(position));
            if (!param || !param->isBound())
                fail(QStringLiteral("No value for parameter '%1'").arg(names.at(position)));
            prepared->bind(position, param->value());
            if (bound)
                bound->append(param->value());
        }
        return prepared;
    }

    std::unique_ptr<DriverStatement> executeBound(DriverConnection& on) const {
        std::unique_ptr<DriverStatement> statement = prepareBound(on);
        if (!statement->returnsRows())
            fail(QStringLiteral("The statement returns no rows; run it with ExecSQL"));
        // The statement is told before it executes, so that it can take this into account when it
        // runs.
        if (forwardOnly)
            statement->readsEveryRow();
        statement->execute();
        return statement;
    }

    // Counts rows left behind as well as kept ones. A forward-only query on its fifth row has
    // firstKept 4 and one kept row, which gives 5.
    int fetchedCount() const { return firstKept + rows->rowCount(); }

    // Takes a row number counted from the opening and turns it into a place in the store: with
    // firstKept 4, row 4 is record 0. So firstKept and rows must be up to date before the call.
    void standOn(int at) {
        row = at;
        record = at < 0 ? nullptr : rows->record(at - firstKept);
    }
};

Query::Query(QObject* owner) : QObject(owner), d(std::make_unique<Private>(this)) {}

Query::~Query() { close(); }

QString Query::databaseName() const { return d->databaseName; }

void Query::setDatabaseName(const QString& alias) {
    close();
    d->databaseName = alias;
}

SqlLines& Query::sql() { return d->sql; }
const SqlLines& Query::sql() const { return d->sql; }

const Params& Query::params() const { return d->params; }
Param& Query::paramByName(const QString& name) { return d->params.byName(name); }
Param* Query::findParam(const QString& name) { return d->params.find(name); }
void Query::setParams(const Params& values) { d->params.assignValues(values); }

void Query::sqlChanged() {
    // A text set by nextPart must not close the query, since its rows are to follow in the same
    // opening. The parameters are derived again in both cases.
    if (!d->choosingPart)
        close();
    // When parameterNames() throws, rebuild() is not reached and the previous parameters stay with
    // their values.
    try {
        d->params.rebuild(parameterNames(d->sql.text()));
    } catch (const DatabaseError&) {
        // A text being built line by line may hold an unfinished literal for a moment; the
        // parameters follow once it is complete, and open() reports the error if it never is.
    }
}

void Query::open() {
    if (d->active)
        return;
    Database& database = d->resolveDatabase();
    std::shared_ptr<DriverConnection> connection = database.connection();
    // The connection and statement are held in locals until execution has succeeded. A failure up
    // to here leaves the query closed and its members as they were.
    std::unique_ptr<DriverStatement> statement = d->executeBound(*connection);

    const int columnCount = statement->columnCount();
    d->columns.clear();
    d->captions.clear();
    d->indexByName.clear();
    for (int index = 0; index < columnCount; ++index) {
        d->columns.push_back(statement->column(index));
        d->captions.push_back(d->columns.back().name);
        // A name used by two columns finds the first, as the server's own lookups do.
        const QString key = d->columns.back().name.toUpper();
        if (!d->indexByName.contains(key))
            d->indexByName.insert(key, index);
    }
    // Both stores get the new column count, because fetchNext() may fill either of them.
    d->rows->reset(columnCount);
    d->spare->reset(columnCount);
    d->firstKept = 0;
    d->connection = std::move(connection);
    d->statement = std::move(statement);
    d->database = &database;
    d->cursor = nextCursorSerial();
    d->standOn(-1);
    // Set before the first fetch: close() does nothing on an inactive query, so the cleanup below
    // and the matching queryClosed() depend on it.
    d->active = true;
    database.queryOpened(this);
    try {
        // Moves from row -1 to row 0 if there is a row. When the first part is empty, nextPart can
        // already be called from here.
        fetchNext();
    } catch (...) {
        close();
        throw;
    }
    d->eof = d->row < 0;
    emit opened();
    if (d->afterOpen)
        d->afterOpen(*this);
}

// Adds one row and stands on it, or leaves the cursor where it was when no rows remain; next()
// recognises the end by the unchanged row. A released statement means that everything has been
// read.
void Query::fetchNext() {
    if (!d->statement)
        return;
    detail::RowStore& into = d->forwardOnly ? *d->spare : *d->rows;
    if (d->forwardOnly)
        into.clear();
    RowWriter writer(into);
    // The row has to be begun before fetch(), which writes the values into it. It counts only once
    // finishRow() is called, so returning from the loop leaves no half row behind.
    into.beginRow();
    while (!d->statement->fetch(writer)) {
        // Every row of this run has been read now; let the server release the cursor.
        d->statement.reset();
        // Without a further part the current row is untouched, also when forward-only, as only
        // spare was cleared.
        if (!d->nextPart || !choosePart())
            return;
        // The loop goes round again for the new run, so parts without rows are passed over one
        // after another. The row is begun anew for each run.
        d->statement = d->executeBound(*d->connection);
        d->learnColumnTypes(*d->statement);
        into.beginRow();
    }
    into.finishRow();
    if (d->forwardOnly) {
        // Must come before the swap, while rows is still the old store. From the fifth row, 4 + 1
        // makes firstKept 5; after the swap the count is 5 + 1 = 6 and the cursor stands on row 5.
        // On the first fetch rows is empty, so firstKept stays 0.
        d->firstKept = d->fetchedCount();
        std::swap(d->rows, d->spare);
    }
    d->standOn(d->fetchedCount() - 1);
}

void Query::close() {
    if (!d->active)
        return;
    // Edits not yet posted are discarded, not written.
    leaveEditMode();
    d->statement.reset();
    d->connection.reset();
    d->rows->reset(0);
    d->spare->reset(0);
    d->firstKept = 0;
    d->columns.clear();
    d->captions.clear();
    d->indexByName.clear();
    d->standOn(-1);
    d->eof = true;
    d->active = false;
    // The pointer is taken aside and every member reset first, so that code called by
    // queryClosed() or the signal finds a query that is already closed and may open it again.
    Database* database = d->database;
    d->database = nullptr;
    database->queryClosed(this);
    emit closed();
}

void Query::execSQL() {
    refuseWhileOpen(d->active);
    Database& database = d->resolveDatabase();
    std::shared_ptr<DriverConnection> connection = database.connection();
    QVector<QVariant> bound;
    // The values are collected only when the connection is to keep them.
    std::unique_ptr<DriverStatement> statement = d->prepareBound(*connection, d->setsUpSession ? &bound : nullptr);
    statement->execute();
    d->rowsAffected = statement->rowsAffected();
    // Reached only after a successful execution; a statement that threw is not kept for the
    // session.
    if (d->setsUpSession)
        connection->keepForSession(d->sql.text(), bound);
}

void Query::setSetsUpSession(bool on) {
    d->setsUpSession = on;
}

qint64 Query::rowsAffected() const { return d->rowsAffected; }

bool Query::active() const { return d->active; }
bool Query::isEmpty() const { return !d->active || d->fetchedCount() == 0; }
bool Query::eof() const { return d->eof; }

void Query::first() {
    if (!d->active)
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Posting comes before the checks below, so the edit is saved even if going back then fails.
    if (d->editing)
        post();
    if (d->fetchedCount() == 0) {
        d->eof = true;
        return;
    }
    // Above 0 means that row 0 has been dropped. While a forward-only query is still on its first
    // row, firstKept is 0 and the call succeeds.
    if (d->firstKept > 0)
        failGoingBack();
    d->standOn(0);
    d->eof = false;
    emit moved();
}

void Query::next() {
    if (!d->active)
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (d->editing)
        post();
    if (d->eof)
        return;
    const int before = d->row;
    // After first() or a bookmark the following rows are already in the store and need no fetch. A
    // forward-only query stands on its newest row, so it goes to fetchNext() each time.
    if (d->row + 1 < d->fetchedCount())
        d->standOn(d->row + 1);
    else
        fetchNext();
    // With three rows, a call on row 2 fetches nothing and the row stays 2: eof is set, the fields
    // keep the last row and moved() is not emitted.
    if (d->row == before)
        d->eof = true;
    else
        emit moved();
}

Bookmark Query::getBookmark() const {
    if (!d->active || d->row < 0)
        return {};
    return Bookmark{d->row, d->cursor};
}

void Query::gotoBookmark(const Bookmark& bookmark) {
    if (bookmark.isNull())
        return;
    // The closed state is tested first because cursor keeps its number after close().
    if (!d->active || bookmark.cursor != d->cursor || bookmark.row >= d->fetchedCount())
        fail(QStringLiteral("Invalid bookmark"));
    if (bookmark.row < d->firstKept)
        failGoingBack();
    // Only after the checks: a refused bookmark leaves the edit in progress, unlike first().
    if (d->editing)
        post();
    d->standOn(bookmark.row);
    // Cleared even for the last row; the end is found again by the next call of next().
    d->eof = false;
    emit moved();
}

void Query::freeBookmark(Bookmark& bookmark) { bookmark = Bookmark{}; }

int Query::fieldCount() const { return int(d->columns.size()); }

void Query::checkField(int index) const {
    if (!d->active)
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (index < 0 || size_t(index) >= d->columns.size())
        fail(QStringLiteral("Field index out of range (%1)").arg(index));
}

Field Query::field(int index) const {
    checkField(index);
    return Field(const_cast<Query*>(this), index);
}

// Names are trimmed and upper-cased to match the keys open() stored. The table is empty while
// closed, so every name then gives -1.
int Query::fieldIndex(const QString& name) const { return d->indexByName.value(name.trimmed().toUpper(), -1); }

Field Query::fieldByName(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0)
        fail(QStringLiteral("Field '%1' not found").arg(name));
    return field(index);
}

// Fields come through here for each value, so the range is tested inline and checkField() is
// called only to raise the fitting error. The result can point into the store and does not own its
// text.
detail::StoredValue Query::currentValue(int index) const {
    if (!d->active || index < 0 || size_t(index) >= d->columns.size())
        checkField(index);
    if (d->editing)
        return d->editRow.value(0, index);
    if (!d->record)
        return {};
    return d->rows->valueAt(d->record, index);
}

FieldType Query::columnType(int index) const {
    checkField(index);
    return d->columns[size_t(index)].type;
}

QString Query::columnName(int index) const {
    checkField(index);
    return d->columns[size_t(index)].name;
}

QString Query::columnCaption(int index) const {
    checkField(index);
    return d->captions[size_t(index)];
}

void Query::setColumnCaption(int index, const QString& caption) {
    checkField(index);
    d->captions[size_t(index)] = caption;
}

bool Query::cachedUpdates() const { return d->cachedUpdates; }

void Query::setCachedUpdates(bool enabled) {
    refuseWhileOpen(d->active);
    d->cachedUpdates = enabled;
}

bool Query::forwardOnly() const { return d->forwardOnly; }

void Query::setForwardOnly(bool enabled) {
    refuseWhileOpen(d->active);
    d->forwardOnly = enabled;
}

int Query::keptRowCount() const { return d->rows->rowCount(); }

int Query::fetchedRowCount() const { return d->fetchedCount(); }

bool Query::editing() const { return d->editing; }

void Query::edit() {
    if (!d->active)
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (!d->cachedUpdates)
        fail(QStringLiteral("Cannot modify a read-only dataset"));
    if (d->row < 0)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // A second edit() keeps the values changed so far instead of reading the row again.
    if (d->editing)
        return;
    // The store counts from firstKept, hence the subtraction; post() does the same.
    d->editValues = d->rows->read(d->row - d->firstKept);
    d->editRow.reset(fieldCount());
    d->editRow.append(d->editValues);
    d->editing = true;
}

void Query::checkEditing() const {
    if (!d->editing)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
}

// The whole one-row store is written again for each change, as it is from this store that fields
// read while editing. A StoredValue taken earlier from the edited row is no longer valid.
void Query::setEditValue(int index, const QVariant& value) {
    checkField(index);
    checkEditing();
    d->editValues[size_t(index)] = value;
    d->editRow.reset(fieldCount());
    d->editRow.append(d->editValues);
}

void Query::post() {
    if (!d->editing)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    d->rows->replace(d->row - d->firstKept, d->editValues);
    // replace() puts the row into a new record, so record has to be fetched again although the row
    // number is the same.
    d->standOn(d->row);
    leaveEditMode();
    emit dataChanged();
}

void Query::leaveEditMode() {
    d->editing = false;
    d->editValues.clear();
    d->editRow.reset(0);
}

bool Query::choosePart() {
    d->choosingPart = true;
    // The flag is cleared even when nextPart throws; left set, later edits of the text would no
    // longer close the query.
    const auto chosen = qScopeGuard([this] { d->choosingPart = false; });
    return d->nextPart(*this);
}

void Query::setNextPart(std::function<bool(Query&)> nextPart) {
    refuseWhileOpen(d->active);
    d->nextPart = std::move(nextPart);
}

// Allowed while open, but then first runs at the next opening.
void Query::setAfterOpen(std::function<void(Query&)> callback) { d->afterOpen = std::move(callback); }

} // namespace db
