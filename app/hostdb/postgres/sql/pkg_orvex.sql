-- Session set-up routines of the host: current company, company permissions, national settings.
-- Package variables live in session settings named after the package, so each session has its own.
SET LOCAL ROLE orvex;

CREATE SCHEMA "orvex$pkg_orvex";

-- 1 when the session's user may see the company, 0 otherwise (also for no company).
CREATE FUNCTION orvex.permissao_empresa(p_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (SELECT 1 FROM orvex_seg.usuario_empresa
                              WHERE usuario = upper(session_user) AND codigo_empresa = p_empresa)
                THEN 1 ELSE 0 END;
$$;

-- A session that never chose a company has none: null, like an unset package variable.
CREATE FUNCTION "orvex$pkg_orvex".get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT nullif(current_setting('orvex$pkg_orvex.empresa', true), '')::numeric;
$$;

-- The current company scopes every report of the session, so it must be one the user may see.
CREATE FUNCTION "orvex$pkg_orvex".set_empresa(p_empresa numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_empresa numeric := trunc(p_empresa);
BEGIN
    IF v_empresa IS NOT NULL AND orvex.permissao_empresa(v_empresa) = 0 THEN
        RAISE EXCEPTION 'ORA-20002: Usuário sem permissão para a empresa %.', v_empresa;
    END IF;
    PERFORM set_config('orvex$pkg_orvex.empresa', coalesce(v_empresa::text, ''), false);
END;
$$;

-- The host sets Oracle's national settings at login. Nothing on a server reads them: the driver reads
-- a decimal comma bound into a NUMBER column itself, and TO_CHAR and TO_DATE take their format models
-- as the statement writes them.
CREATE FUNCTION orvex.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    NULL;
END;
$$;

RESET ROLE;
