#pragma once
// A user's action as the database sees it: from the click to the last statement it causes, the
// statements of a unit may rely on what earlier ones left in the session (staged lists, package
// state, an open cursor or transaction). So a connection that lost its server is found again only
// where the outermost unit starts, and its new session is set up as the lost one was; a statement
// inside a unit after a loss fails instead of running on a session that lacks what the unit put
// there. Units nest: a handler that runs inside another's modal loop belongs to the outer unit.

namespace db {

class WorkUnit {
public:
    // Starting the outermost unit resumes every open connection (DriverConnection::resume); throws,
    // with no unit started, when a server cannot be reached.
    WorkUnit();
    ~WorkUnit();
    WorkUnit(const WorkUnit&) = delete;
    WorkUnit& operator=(const WorkUnit&) = delete;

    // True while a unit runs.
    static bool active();
};

} // namespace db
