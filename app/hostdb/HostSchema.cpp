/*
 * Supplies the schemas and the DDL from which the host's tables are built. hostSchemas() has to be
 * applied first, because the statements qualify each object with its schema and expect that schema
 * to exist. The table and column names are repeated in the demo writers' column lists, so a rename
 * has to be made in both places. Rows private to a session come about in two ways: through a
 * schema flagged as private, or through a GLOBAL TEMPORARY table inside a shared schema.
 */
#include "hostdb/HostSchema.h"

namespace hostdb {

// The flag decides how a schema is created: true leads to createPrivateSchema(), false to
// createSchema(). Only ORVEX is private, which is why its two tables, orvex_session and
// clausula_in, can be declared below as ordinary tables and still keep their rows to one session.
// The names also produce the file names that createHostDatabase() checks beforehand and deletes
// after a failure, in lower case after the main path: ORVEX_FIS gives ".orvex_fis". A schema added
// here therefore joins creation, check and cleanup together, with no second list to maintain.
std::vector<HostSchemaOwner> hostSchemas() {
    return {
        {QStringLiteral("ORVEX"), true}, // session parameters and staged value lists
        {QStringLiteral("ORVEX_FIS"), false}, {QStringLiteral("ORVEX_VEN"), false},
        {QStringLiteral("ORVEX_PCP"), false}, {QStringLiteral("ORVEX_MAT"), false},
        {QStringLiteral("ORVEX_SEG"), false}, // company permissions and error wording
    };
}

// Each index follows its table, the one order needed here, since no foreign keys are declared and
// ids such as id_item_recepcao_produto are linked by value alone. Defaults apply only when an
// insert leaves the column out; the demo rows name theirs, so a null for expedido would be
// refused, not turned into 0. An empty razao_social fails likewise, as empty text is written as
// null. NUMBER(12,2) leaves ten digits before the decimal point. ON COMMIT PRESERVE ROWS keeps
// recorded inconsistencies past a commit. The index on clausula_in is not unique, so many rows may
// share one chave.
QStringList hostSchemaStatements() {
    return {
        // Companies; LOGOTIPO holds a Windows bitmap file.
        QStringLiteral("CREATE TABLE orvex_fis.empresa ("
                       " codigo_empresa NUMBER(4) NOT NULL,"
                       " razao_social VARCHAR2(60) NOT NULL,"
                       " cnpj VARCHAR2(18),"
                       " logotipo BLOB,"
                       " CONSTRAINT pk_empresa PRIMARY KEY (codigo_empresa))"),
        QStringLiteral("CREATE TABLE orvex_ven.produto ("
                       " sequencial_produto NUMBER(10) NOT NULL,"
                       " codigo_produto NUMBER(12,2) NOT NULL,"
                       " descricao VARCHAR2(80) NOT NULL,"
                       " codigo_anvisa VARCHAR2(20),"
                       " CONSTRAINT pk_produto PRIMARY KEY (sequencial_produto))"),
        QStringLiteral("CREATE UNIQUE INDEX orvex_ven.uk_produto_codigo ON orvex_ven.produto (codigo_produto)"),
        QStringLiteral("CREATE TABLE orvex_mat.fornecedor ("
                       " id_entidade NUMBER(10) NOT NULL,"
                       " razao_social VARCHAR2(60) NOT NULL,"
                       " cnpj VARCHAR2(18),"
                       " sif NUMBER(6),"
                       " CONSTRAINT pk_fornecedor PRIMARY KEY (id_entidade))"),
        QStringLiteral("CREATE TABLE orvex_ven.recepcao_produto ("
                       " id_recepcao_produto NUMBER(12) NOT NULL,"
                       " codigo_empresa NUMBER(4) NOT NULL,"
                       " id_entidade NUMBER(10) NOT NULL,"
                       " data_recepcao DATE NOT NULL,"
                       " tipo_certificado VARCHAR2(10),"
                       " certificado_sanitario VARCHAR2(30),"
                       " utiliza_rastreabilidade_abate NUMBER(1) DEFAULT 1 NOT NULL,"
                       " CONSTRAINT pk_recepcao_produto PRIMARY KEY (id_recepcao_produto))"),
        // The balance report starts from a company's receivings of a period.
        QStringLiteral("CREATE INDEX orvex_ven.ix_recepcao_empresa_data"
                       " ON orvex_ven.recepcao_produto (codigo_empresa, data_recepcao)"),
        QStringLiteral("CREATE TABLE orvex_ven.item_recepcao_produto ("
                       " id_item_recepcao_produto NUMBER(12) NOT NULL,"
                       " id_recepcao_produto NUMBER(12) NOT NULL,"
                       " sequencial_produto NUMBER(10) NOT NULL,"
                       " quantidade NUMBER(12,3),"
                       " peso NUMBER(14,3),"
                       " CONSTRAINT pk_item_recepcao_produto PRIMARY KEY (id_item_recepcao_produto))"),
        QStringLiteral("CREATE INDEX orvex_ven.ix_item_recepcao_recepcao"
                       " ON orvex_ven.item_recepcao_produto (id_recepcao_produto)"),
        QStringLiteral("CREATE TABLE orvex_pcp.recepcao_item_rastreado ("
                       " id_recepcao_item_rastreado NUMBER(12) NOT NULL,"
                       " id_item_recepcao_produto NUMBER(12) NOT NULL,"
                       " sif NUMBER(6),"
                       " tipo VARCHAR2(10),"
                       " documento VARCHAR2(30),"
                       " data_abate DATE,"
                       " lote VARCHAR2(30),"
                       " ignorar_recepcao NUMBER(1),"
                       " CONSTRAINT pk_recepcao_item_rastreado PRIMARY KEY (id_recepcao_item_rastreado))"),
        QStringLiteral("CREATE INDEX orvex_pcp.ix_item_rastreado_item"
                       " ON orvex_pcp.recepcao_item_rastreado (id_item_recepcao_produto)"),
        QStringLiteral("CREATE TABLE orvex_pcp.lote_entrada ("
                       " id_lote_entrada NUMBER(12) NOT NULL,"
                       " numero_caixa NUMBER(12) NOT NULL,"
                       " sequencial_produto NUMBER(10) NOT NULL,"
                       " codigo_empresa NUMBER(4) NOT NULL,"
                       " peso NUMBER(12,3) NOT NULL,"
                       " id_item_recepcao_produto NUMBER(12),"
                       " id_rastreio_origem NUMBER(12),"
                       " id_item_lote_devolucao NUMBER(12),"
                       " id_requisicao_produto_item NUMBER(12),"
                       " data_etiqueta DATE,"
                       " data_impressa DATE,"
                       " data_movimentacao_saida DATE,"
                       " expedido NUMBER(1) DEFAULT 0 NOT NULL,"
                       " cancelado NUMBER(1) DEFAULT 0 NOT NULL,"
                       " CONSTRAINT pk_lote_entrada PRIMARY KEY (id_lote_entrada))"),
        // Boxes are reached from their receiving item, produced lots from the traced item they came from.
        QStringLiteral("CREATE INDEX orvex_pcp.ix_lote_entrada_item"
                       " ON orvex_pcp.lote_entrada (id_item_recepcao_produto)"),
        QStringLiteral("CREATE INDEX orvex_pcp.ix_lote_entrada_rastreio"
                       " ON orvex_pcp.lote_entrada (id_rastreio_origem)"),
        // Which companies a database user may see.
        QStringLiteral("CREATE TABLE orvex_seg.usuario_empresa ("
                       " usuario VARCHAR2(30) NOT NULL,"
                       " codigo_empresa NUMBER(4) NOT NULL,"
                       " CONSTRAINT pk_usuario_empresa PRIMARY KEY (usuario, codigo_empresa))"),
        // Portuguese wording of server errors, by Oracle error number.
        QStringLiteral("CREATE TABLE orvex_seg.mensagem_erro ("
                       " codigo_erro NUMBER(6) NOT NULL,"
                       " mensagem VARCHAR2(400) NOT NULL,"
                       " CONSTRAINT pk_mensagem_erro PRIMARY KEY (codigo_erro))"),
        // Accounting inconsistencies belong to the session that recorded them.
        QStringLiteral("CREATE GLOBAL TEMPORARY TABLE orvex_fis.inconsistencia_contabilizacao ("
                       " codigo_empresa NUMBER(4),"
                       " data DATE,"
                       " chave NUMBER(12),"
                       " especie VARCHAR2(30),"
                       " documento VARCHAR2(30),"
                       " descricao_erro VARCHAR2(4000))"
                       " ON COMMIT PRESERVE ROWS"),
        QStringLiteral("CREATE TABLE orvex.orvex_session ("
                       " name VARCHAR2(100) NOT NULL,"
                       " n_value NUMBER,"
                       " c_value VARCHAR2(4000))"),
        QStringLiteral("CREATE TABLE orvex.clausula_in ("
                       " chave NUMBER(6) NOT NULL,"
                       " numero NUMBER,"
                       " data DATE,"
                       " caracter VARCHAR2(4000))"),
        QStringLiteral("CREATE INDEX orvex.ix_clausula_in_chave ON orvex.clausula_in (chave)"),
    };
}

} // namespace hostdb
