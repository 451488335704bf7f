-- What the driver needs to know about this database, and the password check of the role ORVEX_USER.
-- Owned by the login-less role orvex_meta: nobody can log in as it, so the role's password hash is
-- readable by no user at all, and only enable_role, running as its owner, compares against it.
CREATE SCHEMA orvex_meta AUTHORIZATION orvex_meta;
CREATE EXTENSION pgcrypto SCHEMA orvex_meta;
GRANT USAGE ON SCHEMA orvex_meta TO PUBLIC;

SET LOCAL ROLE orvex_meta;

-- The tables whose rows belong to each session, as the host's temporary tables. The driver gives each
-- session its own temporary copy of every table listed here, right after logging in.
CREATE TABLE orvex_meta.session_tables (
    schema_name text NOT NULL,
    table_name text NOT NULL,
    PRIMARY KEY (schema_name, table_name));
INSERT INTO orvex_meta.session_tables VALUES
    ('orvex', 'orvex_session'),
    ('orvex', 'clausula_in'),
    ('orvex_fis', 'inconsistencia_contabilizacao');
GRANT SELECT ON orvex_meta.session_tables TO PUBLIC;

-- Salted bcrypt hashes of the password-protected roles' passwords.
CREATE TABLE orvex_meta.role_password (
    role_name text PRIMARY KEY,
    password_hash text NOT NULL);
REVOKE ALL ON orvex_meta.role_password FROM PUBLIC;

-- SET ROLE ... IDENTIFIED BY: the session's user must hold the role, and the password must match.
CREATE FUNCTION orvex_meta.enable_role(p_role text, p_password text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_role text := lower(p_role);
    v_hash text;
BEGIN
    SELECT password_hash INTO v_hash FROM orvex_meta.role_password WHERE role_name = v_role;
    IF v_hash IS NULL OR NOT pg_has_role(session_user, v_role, 'MEMBER') THEN
        RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', upper(p_role)
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    IF p_password IS NULL OR orvex_meta.crypt(p_password, v_hash) <> v_hash THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', upper(p_role)
            USING ERRCODE = 'invalid_password';
    END IF;
END;
$$;
-- Every user calls it before it holds any role; it reveals nothing but yes or no.
GRANT EXECUTE ON FUNCTION orvex_meta.enable_role(text, text) TO PUBLIC;

RESET ROLE;
