-- What every session of the plant database runs with. Runs as a superuser, since one setting is a
-- superuser's. The driver reads each query through a cursor, planned for its first rows: with the
-- default work_mem such a plan of the balance query sorts its groups in memory, and a larger one
-- would choose hashed grouping, which lists rows that tie on the report's order otherwise than the
-- embedded engine does.
DO $$
BEGIN
    -- The module's queries run once each: compiling them costs more than it saves (a tenth of a
    -- second and more on the balance query).
    EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
    -- The role's password reaches the server as a bound parameter: a statement log switched on to
    -- look into something must not write it down.
    EXECUTE format('ALTER DATABASE %I SET log_parameter_max_length = 0', current_database());
END;
$$;
