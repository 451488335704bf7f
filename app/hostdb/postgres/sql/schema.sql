-- The host's schemas, tables, indexes and statistics. Runs as the owner ORVEX, so that every object
-- belongs to it. Oracle types: NUMBER(p) -> numeric(p,0) (the driver binds numbers as numeric, and a
-- numeric column compared with a numeric parameter keeps its index), VARCHAR2 -> varchar, DATE ->
-- timestamp(0), BLOB -> bytea.
SET LOCAL ROLE orvex;

CREATE SCHEMA orvex;
CREATE SCHEMA orvex_fis;
CREATE SCHEMA orvex_ven;
CREATE SCHEMA orvex_pcp;
CREATE SCHEMA orvex_mat;
CREATE SCHEMA orvex_seg;

-- Companies; logotipo holds a Windows bitmap file.
CREATE TABLE orvex_fis.empresa (
    codigo_empresa numeric(4,0) NOT NULL,
    razao_social varchar(60) NOT NULL,
    cnpj varchar(18),
    logotipo bytea,
    CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa));

CREATE TABLE orvex_ven.produto (
    sequencial_produto numeric(10,0) NOT NULL,
    codigo_produto numeric(12,2) NOT NULL,
    descricao varchar(80) NOT NULL,
    codigo_anvisa varchar(20),
    CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto));
CREATE UNIQUE INDEX uk_produto_codigo ON orvex_ven.produto (codigo_produto);

CREATE TABLE orvex_mat.fornecedor (
    id_entidade numeric(10,0) NOT NULL,
    razao_social varchar(60) NOT NULL,
    cnpj varchar(18),
    sif numeric(6,0),
    CONSTRAINT pk_fornecedor PRIMARY KEY (id_entidade));

CREATE TABLE orvex_ven.recepcao_produto (
    id_recepcao_produto numeric(12,0) NOT NULL,
    codigo_empresa numeric(4,0) NOT NULL,
    id_entidade numeric(10,0) NOT NULL,
    data_recepcao timestamp(0) NOT NULL,
    tipo_certificado varchar(10),
    certificado_sanitario varchar(30),
    utiliza_rastreabilidade_abate numeric(1,0) DEFAULT 1 NOT NULL,
    CONSTRAINT pk_recepcao_produto PRIMARY KEY (id_recepcao_produto));
-- The balance report starts from a company's receivings of a period.
CREATE INDEX ix_recepcao_empresa_data ON orvex_ven.recepcao_produto (codigo_empresa, data_recepcao);

CREATE TABLE orvex_ven.item_recepcao_produto (
    id_item_recepcao_produto numeric(12,0) NOT NULL,
    id_recepcao_produto numeric(12,0) NOT NULL,
    sequencial_produto numeric(10,0) NOT NULL,
    quantidade numeric(12,3),
    peso numeric(14,3),
    CONSTRAINT pk_item_recepcao_produto PRIMARY KEY (id_item_recepcao_produto));
CREATE INDEX ix_item_recepcao_recepcao ON orvex_ven.item_recepcao_produto (id_recepcao_produto);

CREATE TABLE orvex_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado numeric(12,0) NOT NULL,
    id_item_recepcao_produto numeric(12,0) NOT NULL,
    sif numeric(6,0),
    tipo varchar(10),
    documento varchar(30),
    data_abate timestamp(0),
    lote varchar(30),
    ignorar_recepcao numeric(1,0),
    CONSTRAINT pk_recepcao_item_rastreado PRIMARY KEY (id_recepcao_item_rastreado));
CREATE INDEX ix_item_rastreado_item ON orvex_pcp.recepcao_item_rastreado (id_item_recepcao_produto);
-- The balance query filters on nvl(ignorar_recepcao, 0), which the driver writes as coalesce. Without
-- statistics on that expression the planner guesses its selectivity and picks a plan that never ends.
CREATE STATISTICS orvex_pcp.st_item_rastreado_ignorar
    ON (coalesce(ignorar_recepcao, 0)) FROM orvex_pcp.recepcao_item_rastreado;

CREATE TABLE orvex_pcp.lote_entrada (
    id_lote_entrada numeric(12,0) NOT NULL,
    numero_caixa numeric(12,0) NOT NULL,
    sequencial_produto numeric(10,0) NOT NULL,
    codigo_empresa numeric(4,0) NOT NULL,
    peso numeric(12,3) NOT NULL,
    id_item_recepcao_produto numeric(12,0),
    id_rastreio_origem numeric(12,0),
    id_item_lote_devolucao numeric(12,0),
    id_requisicao_produto_item numeric(12,0),
    data_etiqueta timestamp(0),
    data_impressa timestamp(0),
    data_movimentacao_saida timestamp(0),
    expedido numeric(1,0) DEFAULT 0 NOT NULL,
    cancelado numeric(1,0) DEFAULT 0 NOT NULL,
    CONSTRAINT pk_lote_entrada PRIMARY KEY (id_lote_entrada));
-- Boxes are reached from their receiving item, produced lots from the traced item they came from.
CREATE INDEX ix_lote_entrada_item ON orvex_pcp.lote_entrada (id_item_recepcao_produto);
CREATE INDEX ix_lote_entrada_rastreio ON orvex_pcp.lote_entrada (id_rastreio_origem);

-- Which companies a database user may see.
CREATE TABLE orvex_seg.usuario_empresa (
    usuario varchar(30) NOT NULL,
    codigo_empresa numeric(4,0) NOT NULL,
    CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa));

-- Portuguese wording of server errors, by Oracle error number.
CREATE TABLE orvex_seg.mensagem_erro (
    codigo_erro numeric(6,0) NOT NULL,
    mensagem varchar(400) NOT NULL,
    CONSTRAINT pk_mensagem_erro PRIMARY KEY (codigo_erro));

-- Session-private tables. Each session works on its own temporary copy of these (see
-- orvex_meta.session_tables); the tables here only define the columns and stay empty.
CREATE TABLE orvex_fis.inconsistencia_contabilizacao (
    codigo_empresa numeric(4,0),
    data timestamp(0),
    chave numeric(12,0),
    especie varchar(30),
    documento varchar(30),
    descricao_erro varchar(4000));

CREATE TABLE orvex.orvex_session (
    name varchar(100) NOT NULL,
    n_value numeric,
    c_value varchar(4000));

CREATE TABLE orvex.clausula_in (
    chave numeric(6,0) NOT NULL,
    numero numeric,
    data timestamp(0),
    caracter varchar(4000));
CREATE INDEX ix_clausula_in_chave ON orvex.clausula_in (chave);

RESET ROLE;
