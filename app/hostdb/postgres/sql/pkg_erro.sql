-- The server's wording of errors for the user: a raw server message in, a Portuguese message out.
SET LOCAL ROLE orvex;

CREATE SCHEMA "orvex$pkg_erro";

CREATE FUNCTION "orvex$pkg_erro".mensagem_erro(p_texto text) RETURNS text
LANGUAGE plpgsql STABLE AS $$
DECLARE
    v_texto text := regexp_replace(coalesce(p_texto, ''), '^\s+|\s+$', '', 'g');
    v_codigo integer;
    v_inicio integer;
    v_proximo integer;
    v_proprio text;
    v_mensagem text;
BEGIN
    IF v_texto = '' THEN
        RETURN 'Erro não identificado: o servidor não informou a causa.';
    END IF;
    v_codigo := (regexp_match(v_texto, 'ORA-(\d{5}):'))[1]::integer;
    IF v_codigo IS NULL THEN
        RETURN v_texto;
    END IF;

    -- Application errors already speak to the user; only the text up to the next server line counts.
    IF v_codigo BETWEEN 20000 AND 20999 THEN
        v_inicio := regexp_instr(v_texto, 'ORA-\d{5}:\s*', 1, 1, 1);
        v_proximo := strpos(substr(v_texto, v_inicio), 'ORA-');
        v_proprio := CASE WHEN v_proximo = 0 THEN substr(v_texto, v_inicio)
                          ELSE substr(v_texto, v_inicio, v_proximo - 1) END;
        v_proprio := regexp_replace(v_proprio, '^\s+|\s+$', '', 'g');
        RETURN CASE WHEN v_proprio = '' THEN v_texto ELSE v_proprio END;
    END IF;

    -- The last stop of every error: when the lookup itself fails (no role yet, a broken session)
    -- the user still gets the server's own text rather than a second error.
    BEGIN
        SELECT mensagem INTO v_mensagem FROM orvex_seg.mensagem_erro WHERE codigo_erro = v_codigo;
    EXCEPTION WHEN OTHERS THEN
        v_mensagem := NULL;
    END;
    IF v_mensagem IS NULL OR btrim(v_mensagem) = '' THEN
        RETURN v_texto;
    END IF;
    RETURN v_mensagem;
END;
$$;

RESET ROLE;
