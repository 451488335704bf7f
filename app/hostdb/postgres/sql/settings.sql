-- What every session of the plant database runs with. Runs as a superuser, since one setting is a
-- superuser's.
DO $$
BEGIN
    -- The balance report of a month groups some 150,000 boxes: in memory, rather than sorted through
    -- temporary files as with the default 4 MB. A plant's DBA may raise it for years of reports.
    EXECUTE format('ALTER DATABASE %I SET work_mem = %L', current_database(), '64MB');
    -- The module's queries run once each: compiling them costs more than it saves.
    EXECUTE format('ALTER DATABASE %I SET jit = off', current_database());
    -- The role's password reaches the server as a bound parameter: a statement log switched on to
    -- look into something must not write it down.
    EXECUTE format('ALTER DATABASE %I SET log_parameter_max_length = 0', current_database());
END;
$$;
