-- What every session of the plant database runs with. Runs as a superuser, since one setting is a
-- superuser's. The driver reads each query through a cursor; the module's reports, prints and
-- exports read theirs to the end, and its lookups read small tables whole.
DO $$
BEGIN
    -- The module's queries run once each: compiling them costs more than it saves (a tenth of a
    -- second and more on the balance query).
    EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
    -- The role's password reaches the server as a bound parameter: a statement log switched on to
    -- look into something must not write it down.
    EXECUTE format('ALTER DATABASE %I SET log_parameter_max_length = 0', current_database());
    -- A cursor is planned for all of its rows, as it is read, not for its first tenth; with the
    -- memory to group a month of a company's boxes in one pass, the balance query groups them by
    -- hashing (a sixth faster on a month of 1,000,000 boxes). Rows that tie on every key of the
    -- report's order may then come in another order than the file's: neither engine promises one.
    EXECUTE format('ALTER DATABASE %I SET cursor_tuple_fraction = 1', current_database());
    EXECUTE format('ALTER DATABASE %I SET work_mem = %L', current_database(), '64MB');
END;
$$;
