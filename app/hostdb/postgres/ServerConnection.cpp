/*
 * Wraps a libpq connection so that callers work with Qt strings and exceptions. The constructor
 * connects or throws. After that, statements with parameters and queries go through Handle::run,
 * while scripts and COPY call libpq directly; a failed status becomes an exception carrying the
 * server's message. The connection and its results have owners that release them even when an
 * exception passes through. Text is UTF-8 in both directions, which the connection is told at the
 * start.
 */
#include "hostdb/postgres/ServerConnection.h"

#include "db/DatabaseError.h"

#include <QDateTime>

#include <libpq-fe.h>

namespace hostdb::server {

namespace {

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnInfoDeleter {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};

QString serverMessage(PGconn* connection) {
    // libpq keeps the message of the latest operation, so it must be read before the connection is
    // used again. It ends in a newline, hence the trim.
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

QByteArray parameterText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::Double:
        // Seventeen significant digits are enough to read back the same double; 0.1 goes out as
        // 0.10000000000000001.
        return QByteArray::number(value.toDouble(), 'g', 17);
    default:
        return value.toString().toUtf8();
    }
}

QString escaped(PGconn* connection, const QString& text, char* (*escape)(PGconn*, const char*, size_t)) {
    const QByteArray utf8 = text.toUtf8();
    char* quoted = escape(connection, utf8.constData(), size_t(utf8.size()));
    // libpq allocates the quoted text, so it is copied below and then released with PQfreemem. A
    // null pointer means that quoting failed, and the reason is in the connection's message.
    if (!quoted)
        throw db::DatabaseError(serverMessage(connection));
    const QString result = QString::fromUtf8(quoted);
    PQfreemem(quoted);
    return result;
}

} // namespace

struct ServerConnection::Handle {
    PGconn* connection = nullptr;
    // libpq wants PQfinish even after a failed connection attempt. The constructor builds the
    // handle before it connects, so this runs also when the constructor throws.
    ~Handle() { PQfinish(connection); }

    Result run(const QString& sql, const QVariantList& params) {
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        texts.reserve(params.size());
        for (const QVariant& param : params) {
            texts.push_back(param.isNull() ? QByteArray() : parameterText(param));
            // The pointers lead into buffers held by texts, which must live until the call below
            // returns. Null becomes a null pointer, while an empty text still points at its
            // terminator and arrives as an empty string.
            values.push_back(param.isNull() ? nullptr : texts.back().constData());
        }
        // Without given types the server infers each parameter's type, and the final 0 asks for
        // results as text, which rows() relies on.
        Result result(PQexecParams(connection, sql.toUtf8().constData(), int(values.size()), nullptr, values.data(),
                                   nullptr, nullptr, 0));
        const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw db::DatabaseError(serverMessage(connection));
        return result;
    }
};

ServerConnection::ServerConnection(const QString& connectionString, const ConnectionOverrides& overrides)
    : m_handle(std::make_unique<Handle>()) {
    const QByteArray conninfo = connectionString.toUtf8();
    // Keywords after the expanded connection string override what it says.
    std::vector<const char*> keywords{"dbname", "client_encoding"};
    // With expansion switched on in the connect call, only the first dbname is read as a
    // connection string; a later one is a plain database name. conninfo and replaced own the bytes
    // pointed at and must outlive that call.
    std::vector<const char*> values{conninfo.constData(), "UTF8"};
    const std::pair<const char*, QByteArray> replaced[] = {{"dbname", overrides.database.toUtf8()},
                                                           {"user", overrides.user.toUtf8()},
                                                           {"password", overrides.password.toUtf8()}};
    for (const auto& [keyword, value] : replaced) {
        if (!value.isEmpty()) {
            keywords.push_back(keyword);
            values.push_back(value.constData());
        }
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    m_handle->connection = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (PQstatus(m_handle->connection) != CONNECTION_OK)
        throw db::DatabaseError(
            QStringLiteral("Cannot connect to the server: %1").arg(serverMessage(m_handle->connection)));
    execute(QStringLiteral("SET client_min_messages = warning"));
}

ServerConnection::~ServerConnection() = default;

QString ServerConnection::databaseName(const QString& connectionString) {
    char* error = nullptr;
    std::unique_ptr<PQconninfoOption, ConnInfoDeleter> options(
        PQconninfoParse(connectionString.toUtf8().constData(), &error));
    if (!options) {
        const QString message = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        PQfreemem(error);
        throw db::DatabaseError(QStringLiteral("Invalid connection string: %1").arg(message));
    }
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        // Parsing alone fills in no defaults, so for a string such as host=db this value is null
        // and the result stays empty. The array ends at an entry with a null keyword.
        if (qstrcmp(option->keyword, "dbname") == 0 && option->val && *option->val)
            return QString::fromUtf8(option->val);
    }
    return {};
}

void ServerConnection::execute(const QString& sql) {
    // Without parameters the simple protocol runs a whole script of statements at once.
    Result result(PQexec(m_handle->connection, sql.toUtf8().constData()));
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw db::DatabaseError(serverMessage(m_handle->connection));
}

void ServerConnection::execute(const QString& sql, const QVariantList& params) {
    m_handle->run(sql, params);
}

std::vector<std::vector<QString>> ServerConnection::rows(const QString& sql, const QVariantList& params) {
    const Result result = m_handle->run(sql, params);
    std::vector<std::vector<QString>> rows(PQntuples(result.get()));
    const int columns = PQnfields(result.get());
    for (int row = 0; row < int(rows.size()); ++row) {
        rows[row].reserve(columns);
        // PQgetvalue gives an empty string for a null field, so only the null test can tell the
        // two apart.
        for (int column = 0; column < columns; ++column)
            rows[row].push_back(PQgetisnull(result.get(), row, column)
                                    ? QString()
                                    : QString::fromUtf8(PQgetvalue(result.get(), row, column)));
    }
    return rows;
}

QString ServerConnection::value(const QString& sql, const QVariantList& params) {
    const auto all = rows(sql, params);
    // No row and a null in the first field both give a null QString, so with SELECT 1 callers can
    // use isNull as a test of existence.
    return all.empty() || all.front().empty() ? QString() : all.front().front();
}

void ServerConnection::copy(const QString& table, const QString& columns, const QByteArray& data) {
    PGconn* connection = m_handle->connection;
    Result start(
        PQexec(connection, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns).toUtf8().constData()));
    if (!start || PQresultStatus(start.get()) != PGRES_COPY_IN)
        throw db::DatabaseError(serverMessage(connection));
    if (PQputCopyData(connection, data.constData(), int(data.size())) != 1 || PQputCopyEnd(connection, nullptr) != 1)
        throw db::DatabaseError(serverMessage(connection));
    QString failure;
    // The server's verdict on the rows arrives here. Results must be read until none is left
    // before the connection accepts another command, so the first failure is kept and thrown after
    // the loop.
    while (Result result{PQgetResult(connection)}) {
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK && failure.isEmpty())
            failure = serverMessage(connection);
    }
    if (!failure.isEmpty())
        throw db::DatabaseError(failure);
}

QString ServerConnection::passwordVerifier(const QString& role, const QString& password) {
    char* verifier = PQencryptPasswordConn(m_handle->connection, password.toUtf8().constData(),
                                           role.toUtf8().constData(), "scram-sha-256");
    if (!verifier)
        throw db::DatabaseError(serverMessage(m_handle->connection));
    const QString text = QString::fromUtf8(verifier);
    PQfreemem(verifier);
    return text;
}

QString ServerConnection::literal(const QString& text) {
    // The quotes are part of the result: O'Brien becomes 'O''Brien', ready to be placed in a
    // statement.
    return escaped(m_handle->connection, text, PQescapeLiteral);
}

QString ServerConnection::identifier(const QString& name) {
    return escaped(m_handle->connection, name, PQescapeIdentifier);
}

} // namespace hostdb::server
