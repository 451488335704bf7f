#pragma once
// A user's action as the database sees it: from the click to the last statement it causes, the
// statements of a unit may rely on what earlier ones left in the session (staged lists, package
// state, an open cursor). So a connection that lost its server is found again only where the
// outermost unit starts, and its new session is set up as the lost one was; a statement inside a
// unit after a loss fails instead of running on a session that lacks what the unit put there.
// Units nest: a handler that runs inside another's modal loop belongs to the outer unit.
//
// Transactions. The outermost unit reads one snapshot of the database, on every engine, from its
// first statement to its last: a report run in several statements sees no other session's commit
// made between them. Its transaction ends where the unit ends, also when the action failed or was
// cancelled (a failed statement has already undone its own work and nothing more):
// - a unit that wrote only the session's own rows (staged lists, session parameters, the
//   inconsistency rows: every table of a session's own copy) commits them, so that they stay for
//   the session and the workstation holds no transaction and no snapshot on the server between
//   actions. A later ROLLBACK does not take them back;
// - a unit that changed a table every session shares (no path of the module does; a console's
//   statements may) keeps its transaction as Oracle keeps one, until COMMIT or ROLLBACK.
// Outside any unit (a console, a host's login) each statement reads the data committed when it
// starts, as on Oracle; a transaction holding only reads and the session's own rows ends as soon
// as no cursor needs it. On the server a cursor still open when its transaction ends is gone:
// reading further from it fails with ORA-01002 (a caller that keeps rows reads them first).
//
// On the server the unit's snapshot is a REPEATABLE READ transaction, so a shared table's row that
// another session changed after the snapshot cannot be changed in the unit (ORA-08177); on a
// database file it is every file's read lock, so another session's change waits for the unit's
// end, or fails after the busy timeout.
//
// The server driver sends the COMMIT that ends a unit without waiting for its answer, which is
// read with the next request, so ending a unit costs no round trip of its own.

namespace db {

class WorkUnit {
public:
    // Starting the outermost unit resumes every open connection (DriverConnection::resume); throws,
    // with no unit started, when a server cannot be reached.
    WorkUnit();
    // Ending the outermost unit ends its transactions as said above (DriverConnection::endUnit).
    ~WorkUnit();
    WorkUnit(const WorkUnit&) = delete;
    WorkUnit& operator=(const WorkUnit&) = delete;

    // True while a unit runs on the calling thread.
    static bool active();

    // Said by a caller that holds every row it needs (a preview that read its query to the end and
    // keeps its pages while the user looks at them): the unit's snapshot ends now rather than with
    // the unit. Statements after it read a new snapshot, which ends with the unit.
    static void releaseSnapshot();
};

} // namespace db
