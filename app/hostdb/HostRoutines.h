#pragma once
// The host's server packages, written as routines of the embedded server. Every session of the
// process sees them once they are registered.
//
//   ORVEX.PKG_ORVEX.SET_EMPRESA(code) / GET_EMPRESA    the session's current company
//   ORVEX.PERMISSAO_EMPRESA(code)                      1 when the session's user may see the company
//   ORVEX.SET_NLS_PARAMETERS                           decimal comma, dates as dd/mm/yyyy
//   ORVEX.PKG_ERRO.MENSAGEM_ERRO(text)                 the Portuguese wording of a server message
//   ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA / ZERA_INCONSISTENCIA
//   ORVEX_FIS.PKG_CONTABILIZACAO.CONTABILIZA_LANCAMENTO(especie, documento, debito, credito)

namespace hostdb {

// Runs when the library is loaded; calling it again registers the same routines again, harmlessly.
void registerHostRoutines();

} // namespace hostdb
