#pragma once
// Small questions to the server and the preparation of queries, shared by the module's forms. Each
// routine that talks to the server runs one statement on a query of its own on "Data_Base" and
// frees it before returning, also on error; server errors reach the caller unchanged.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace db {
class Query;
}

// The company's name in capitals (only a to z are raised); "<Todas>" for a code of 0 or less; an
// empty text when no company has the code.
QString RetornaNomeEmpresa(double empresa);

// The logo of the session's current company; nothing when it has none, when it is no readable
// picture or when the statement fails. Never raises.
std::optional<QImage> RetornaLogotipoEmpresa();

// The database user of the connection.
QString RetornaUsuario();

// The session's current company, as a 32-bit integer.
QVariant RetornaEmpresa();

// The server's clock, whole seconds.
QDateTime RetornaDataHoraServidor();

// Removes the staged values under the key.
void LimpaClausulaIn(qint32 chave);

// Stages one value under the key in the column that fits its type (short, int, unsigned char:
// NUMERO; float, double: NUMERO; QDateTime: DATA; QString, QByteArray: CARACTER). Any other type
// fails with "Tipo de dado inválido!" before touching the server. Floating-point values are bound
// as numbers, so no decimal separator stands between the workstation and the server's session.
void InsereClausulaIn(qint32 chave, const QVariant& valor);

// Replaces every occurrence of procurado; replacements are never searched again. An empty
// procurado returns the text unchanged.
QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto);

// Switches the named conditional sections of the query's SQL text on or off, each name in list
// order and pair by pair; names absent from the text, or already in the wanted state, change
// nothing. The text is written back once, which closes the query.
void AlteraSecoesSQL(db::Query& query, const QStringList& secoes, bool ligar);
