#pragma once
// A statement with named parameters on a database found by its alias. Rows come from the server
// as the cursor moves; the rows already seen are kept so that First and bookmarks return to them,
// unless the query is forward-only: then it keeps only the row it stands on, so that a reader
// that walks the rows once (a printed report, an export) costs the same memory for any number of
// rows.
//
// SQL text: sql() is a list of lines; any edit closes the query and derives the parameters again
// from the text, keeping the values of the names that remain. A parameter is a colon and a name
// outside quoted text and comments (":1" is a name too; "::" is a literal colon); names match
// without regard to case and a name used twice is one value.
//
// Cursor: open() runs the statement and stands on the first row; next() moves on and sets eof()
// once it has moved past the last row, leaving the fields on that last row.

#include "db/Field.h"
#include "db/Params.h"
#include "db/SqlLines.h"

#include <QObject>

#include <functional>
#include <memory>

namespace db {

namespace detail {
struct StoredValue;
}

// A position in an open query. Null when taken from a closed or empty query.
struct Bookmark {
    int row = -1;
    quint64 cursor = 0;
    bool isNull() const { return row < 0; }
};

class Query : public QObject {
    Q_OBJECT

public:
    explicit Query(QObject* owner = nullptr);
    ~Query() override;

    // The alias of the database (see Database::databaseName). Changing it closes the query.
    QString databaseName() const;
    void setDatabaseName(const QString& alias);

    SqlLines& sql();
    const SqlLines& sql() const;

    const Params& params() const;
    // Fails with "Parameter 'NAME' not found".
    Param& paramByName(const QString& name);
    // Null when the text has no parameter of that name.
    Param* findParam(const QString& name);
    // Takes the values of a set copied out earlier (see Params::assignValues).
    void setParams(const Params& values);

    // Runs a statement that returns rows. Does nothing when already open. Fails for a statement
    // that returns none (run those with execSQL) and for a parameter that was never set.
    void open();
    void close();
    // Runs any other statement or a PL/SQL block; the query must be closed.
    void execSQL();
    // The statement sets the session up (its role, national settings, package state such as the
    // current company): after each execSQL it is kept with its values by a connection that may have
    // to log in again after losing its server, so that the new session is set up the same way.
    void setSetsUpSession(bool on);
    // Rows changed by the last execSQL.
    qint64 rowsAffected() const;

    bool active() const;
    bool isEmpty() const;
    bool eof() const;
    void first();
    void next();

    Bookmark getBookmark() const;
    // A null bookmark does nothing; one from an earlier opening of the query fails.
    void gotoBookmark(const Bookmark& bookmark);
    void freeBookmark(Bookmark& bookmark);

    int fieldCount() const;
    Field field(int index) const;
    // Without regard to case; fails with "Field 'NAME' not found".
    Field fieldByName(const QString& name) const;
    // Null-free alternative: index of the field, -1 when none has that name.
    int fieldIndex(const QString& name) const;

    // With cached updates, edit() and post() change the fetched rows locally; nothing reaches the
    // server. Set it while the query is closed.
    bool cachedUpdates() const;
    void setCachedUpdates(bool enabled);
    bool editing() const;
    void edit();
    // Writes the edited values into the current row. Moving the cursor posts; closing discards.
    void post();

    // A forward-only query keeps no row behind the cursor. First on the first row and a bookmark
    // of the current row still work; going back to a row left behind fails with "Cannot go back
    // in a forward-only dataset". Set it while the query is closed; it lasts for every opening.
    bool forwardOnly() const;
    void setForwardOnly(bool enabled);
    // The fetched rows held in memory: all of them, or at most one when forward-only.
    int keptRowCount() const;
    // The rows fetched since the opening, kept or not.
    int fetchedRowCount() const;

    // Runs after every successful open().
    void setAfterOpen(std::function<void(Query&)> callback);

    // A result read in parts: when the rows of one run of the statement are over, nextPart is
    // asked for another; when it answers true, having given the parameters (or the rows the text
    // reads) the values of the next part, the statement runs again on the same connection and its
    // rows follow as rows of the same opening. A part without rows is followed at once by the
    // next. So a reader gets a long result's first rows after its first part's cost, not after the
    // whole statement's. Columns are those of the first part. nextPart may also give the next part
    // another text with the same columns (a plan that suits its parameters better); the values of
    // the parameters the texts share are kept. Set it while the query is closed.
    void setNextPart(std::function<bool(Query&)> nextPart);

signals:
    void opened();
    void closed();
    // The cursor moved (first, next, bookmark).
    void moved();
    // Values of the current row changed (post).
    void dataChanged();

private:
    friend class Field;
    struct Private;

    // The value at the current row, or in the edited row while editing; valid until the cursor moves.
    detail::StoredValue currentValue(int index) const;
    FieldType columnType(int index) const;
    QString columnName(int index) const;
    QString columnCaption(int index) const;
    void setColumnCaption(int index, const QString& caption);
    void checkEditing() const;
    bool choosePart();
    void setEditValue(int index, const QVariant& value);
    void checkField(int index) const;
    void sqlChanged();
    void fetchNext();
    void leaveEditMode();

    std::unique_ptr<Private> d;
};

} // namespace db
