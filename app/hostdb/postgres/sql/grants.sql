-- Least privilege. Users log in without any right on the host's data; the role ORVEX_USER carries
-- every right the module needs and users hold it without inheriting it, so the rights come only with
-- SET ROLE, which the driver does after orvex_meta.enable_role accepted the role's password.
SET LOCAL ROLE orvex;

REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA orvex, "orvex$pkg_orvex", "orvex$pkg_erro",
    "orvex_fis$pkg_contabilizacao", "orvex_fis$pkg_inconsistencia_contabil" FROM PUBLIC;

GRANT USAGE ON SCHEMA orvex_fis, orvex_ven, orvex_pcp, orvex_mat, orvex_seg, orvex TO orvex_user;
GRANT USAGE ON SCHEMA "orvex$pkg_orvex", "orvex_fis$pkg_contabilizacao", "orvex_fis$pkg_inconsistencia_contabil"
    TO orvex_user;
GRANT SELECT, INSERT, UPDATE, DELETE ON
    orvex_fis.empresa, orvex_ven.produto, orvex_mat.fornecedor, orvex_ven.recepcao_produto,
    orvex_ven.item_recepcao_produto, orvex_pcp.recepcao_item_rastreado, orvex_pcp.lote_entrada
    TO orvex_user;
GRANT SELECT ON orvex_seg.usuario_empresa, orvex_seg.mensagem_erro TO orvex_user;
GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA orvex, "orvex$pkg_orvex", "orvex_fis$pkg_contabilizacao",
    "orvex_fis$pkg_inconsistencia_contabil" TO orvex_user;

-- The driver copies the session-private tables' definitions right after logging in, before any
-- role: their (always empty) definitions are readable by every user.
GRANT USAGE ON SCHEMA orvex, orvex_fis TO PUBLIC;
GRANT SELECT ON orvex.orvex_session, orvex.clausula_in, orvex_fis.inconsistencia_contabilizacao TO PUBLIC;

-- The error wording is asked for even before the role is enabled; it then answers with the raw text.
GRANT USAGE ON SCHEMA "orvex$pkg_erro" TO PUBLIC;
GRANT EXECUTE ON FUNCTION "orvex$pkg_erro".mensagem_erro(text) TO PUBLIC;

RESET ROLE;
