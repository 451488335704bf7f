-- Online accounting of the host: an accounting routine that refuses inconsistent entries, and the
-- package that records and clears the inconsistencies the session collected on the way. Pending
-- inconsistencies wait in a session setting (a JSON array) until they are recorded into the
-- session's own copy of orvex_fis.inconsistencia_contabilizacao.
SET LOCAL ROLE orvex;

CREATE SCHEMA "orvex_fis$pkg_contabilizacao";
CREATE SCHEMA "orvex_fis$pkg_inconsistencia_contabil";

-- A value as the accountants read it: 1.234,56.
CREATE FUNCTION "orvex_fis$pkg_contabilizacao".valor(p_valor numeric) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN p_valor IS NULL THEN 'nulo'
                ELSE translate(to_char(round(p_valor, 2), 'FM999,999,999,999,990.00'), ',.', '.,') END;
$$;

CREATE FUNCTION "orvex_fis$pkg_contabilizacao".contabiliza_lancamento(
    p_especie text, p_documento text, p_debito numeric, p_credito numeric) RETURNS void
LANGUAGE plpgsql AS $$
DECLARE
    v_especie text := btrim(coalesce(p_especie, ''));
    v_documento text := btrim(coalesce(p_documento, ''));
    v_empresa numeric := "orvex$pkg_orvex".get_empresa();
    v_erros text[] := '{}';
    v_erro text;
    v_pendentes jsonb;
    v_chave bigint;
BEGIN
    IF v_especie = '' THEN
        v_erros := v_erros || 'Espécie do documento não informada.'::text;
    END IF;
    IF v_documento = '' THEN
        v_erros := v_erros || 'Documento do lançamento não informado.'::text;
    END IF;
    IF p_debito IS NULL OR p_credito IS NULL OR p_debito <= 0 OR p_credito <= 0 THEN
        v_erros := v_erros || 'Valores de débito e crédito devem ser maiores que zero.'::text;
    ELSIF abs(p_debito - p_credito) >= 0.005 THEN
        v_erros := v_erros || format('Lançamento desbalanceado: débito %s e crédito %s.',
                                     "orvex_fis$pkg_contabilizacao".valor(p_debito),
                                     "orvex_fis$pkg_contabilizacao".valor(p_credito));
    END IF;
    IF v_empresa IS NULL THEN
        v_erros := v_erros || 'Empresa corrente não definida na sessão.'::text;
    END IF;
    IF cardinality(v_erros) = 0 THEN
        RETURN;
    END IF;

    v_pendentes := coalesce(nullif(current_setting('orvex_fis$pkg_inconsistencia_contabil.pendentes', true), ''),
                            '[]')::jsonb;
    v_chave := coalesce(nullif(current_setting('orvex_fis$pkg_inconsistencia_contabil.chave', true), ''), '0')::bigint;
    FOREACH v_erro IN ARRAY v_erros LOOP
        v_chave := v_chave + 1;
        v_pendentes := v_pendentes || jsonb_build_object(
            'codigo_empresa', v_empresa, 'data', (current_timestamp AT TIME ZONE coalesce(nullif(current_setting('r207.sysdate_zone', true), ''), current_setting('TimeZone')))::date::timestamp(0), 'chave', v_chave,
            'especie', v_especie, 'documento', v_documento, 'descricao_erro', v_erro);
    END LOOP;
    PERFORM set_config('orvex_fis$pkg_inconsistencia_contabil.pendentes', v_pendentes::text, false);
    PERFORM set_config('orvex_fis$pkg_inconsistencia_contabil.chave', v_chave::text, false);
    RAISE EXCEPTION 'ORA-20400: CTB_ONLINE: lançamento % % não contabilizado, % inconsistência(s) encontrada(s).',
        v_especie, v_documento, cardinality(v_erros);
END;
$$;

-- Recorded inconsistencies are no longer pending, so recording twice does not list them twice.
CREATE FUNCTION "orvex_fis$pkg_inconsistencia_contabil".grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO pg_temp."orvex_fis$inconsistencia_contabilizacao"
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM jsonb_to_recordset(coalesce(
               nullif(current_setting('orvex_fis$pkg_inconsistencia_contabil.pendentes', true), ''), '[]')::jsonb)
           AS p(codigo_empresa numeric, data timestamp(0), chave numeric, especie text, documento text,
                descricao_erro text);
    PERFORM set_config('orvex_fis$pkg_inconsistencia_contabil.pendentes', '', false);
END;
$$;

CREATE FUNCTION "orvex_fis$pkg_inconsistencia_contabil".zera_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('orvex_fis$pkg_inconsistencia_contabil.pendentes', '', false);
END;
$$;

RESET ROLE;
