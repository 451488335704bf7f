/*
 * Sorts a statement by its first word, checks what needs no engine, and leaves the writing to the
 * target, whose output is collected in steps. Two token lists run side by side: sig, without
 * trivia, serves for recognising shapes, while tokens keeps the trivia and supplies what the
 * target receives. Parameters are gathered over the whole text first, so that the statements of a
 * block agree on slot numbers. SET ROLE, COMMIT and ROLLBACK return with no steps, and the
 * session-table helpers act on DDL before the target sees it.
 */
#include "db/oracle/OracleTranslator.h"

#include "db/DatabaseError.h"
#include "db/SqlTokenizer.h"

namespace db::oracle {

// Must not return: value-returning callers such as primaryEnd() end in this call.
void unsupported(const QString& what) {
    throw DatabaseError::oracle(3001, QStringLiteral("unimplemented feature: %1").arg(what));
}

namespace {

QVector<SqlToken> significant(const QVector<SqlToken>& tokens) {
    QVector<SqlToken> out;
    for (const SqlToken& t : tokens) {
        if (!t.isTrivia())
            out.append(t);
    }
    return out;
}

SqlToken syntheticWord(const char* text) {
    SqlToken t;
    t.kind = SqlTokenKind::Word;
    t.text = QLatin1String(text);
    return t;
}

// The schema named by DDL as "CREATE TABLE s.t" or "CREATE [UNIQUE] INDEX s.ix"; empty otherwise.
QString ddlSchema(const QVector<SqlToken>& sig) {
    // Index 0 is the verb, so in CREATE UNIQUE INDEX s.ix the schema is sig[3]; CREATE INDEX ix ON
    // s.t has no dot after ix and gives an empty string.
    int k = 1;
    if (k < sig.size() && sig[k].isWord("UNIQUE"))
        ++k;
    if (k + 3 < sig.size() && (sig[k].isWord("TABLE") || sig[k].isWord("INDEX")) && sig[k + 2].isOperator("."))
        return sig[k + 1].text.toUpper();
    return QString();
}

} // namespace

// Each session holds its own copy of a global temporary table in its temp database, so the table
// is always named with its schema, which the catalog keeps with it.
void OracleTranslator::declareSessionTable(const QVector<SqlToken>& sig, Translation& t) const {
    const auto isName = [&](int k) {
        return k < sig.size() && (sig[k].kind == SqlTokenKind::Word || sig[k].kind == SqlTokenKind::QuotedIdentifier);
    };
    // CREATE GLOBAL TEMPORARY TABLE fills 0 to 3, so schema, dot and table sit at 4, 5 and 6.
    if (!isName(4) || sig.size() < 7 || !sig[5].isOperator(".") || !isName(6))
        unsupported(QStringLiteral("a global temporary table without its schema"));
    const auto name = [&](int k) {
        // Unquoted names are folded to capitals, as Oracle does; quoted ones keep their case.
        return sig[k].kind == SqlTokenKind::QuotedIdentifier ? sig[k].text : sig[k].text.toUpper();
    };
    t.sessionTableSchema = name(4);
    t.sessionTable = name(6);
    if (m_catalog.isPrivateSchema(t.sessionTableSchema))
        unsupported(
            QStringLiteral("a global temporary table in the session-private schema %1").arg(t.sessionTableSchema));
}

// A session's copy is its own: indexes, changes and drops would reach no other session's copy.
void OracleTranslator::refuseSessionTableDefinition(const QVector<SqlToken>& sig) const {
    // The whole statement is scanned, because the table may stand late, as in CREATE INDEX s.ix ON
    // s.t.
    for (int k = 0; k + 2 < sig.size(); ++k) {
        if (sig[k].kind == SqlTokenKind::Word && sig[k + 1].isOperator(".") && sig[k + 2].kind == SqlTokenKind::Word &&
            m_catalog.isSessionTable(sig[k].text.toUpper(), sig[k + 2].text.toUpper()))
            unsupported(QStringLiteral("%1 on the global temporary table %2.%3")
                            .arg(sig[0].text.toUpper(), sig[k].text.toUpper(), sig[k + 2].text.toUpper()));
    }
}

Translation OracleTranslator::translate(const QString& sql) const {
    QVector<SqlToken> tokens = SqlTokenizer::tokenize(sql);
    Translation t;
    // Parameters named b, a and B yield two entries: b has slot 1, a slot 2, and sysdateSlot() and
    // userSlot() come to 3 and 4.
    for (const SqlToken& token : tokens) {
        if (token.kind == SqlTokenKind::Parameter && !t.parameters.contains(token.text.toUpper()))
            t.parameters.append(token.text.toUpper());
    }
    const QVector<SqlToken> sig = significant(tokens);
    if (sig.isEmpty())
        throw DatabaseError::oracle(900, QStringLiteral("invalid SQL statement"));
    // sig is a copy, so this reference stays valid when a token is removed from tokens below.
    const SqlToken& head = sig.first();

    if (head.isWord("BEGIN")) {
        t.kind = Translation::Kind::Block;
        // last is walked back over the closing semicolon and an optional name after END, as in END
        // p; and must then rest on END.
        int last = sig.size() - 1;
        if (sig[last].isOperator(";"))
            --last;
        if (last > 0 && !sig[last].isWord("END") && sig[last - 1].isWord("END"))
            --last;
        if (last <= 0 || !sig[last].isWord("END"))
            throw DatabaseError::oracle(
                6550,
                QStringLiteral("line 1, column %1: PLS-00103: Encountered the symbol \"end-of-file\"").arg(sql.size()));
        // Indexes into sig do not fit tokens, which still has the trivia, so both ends are matched
        // by source offset. The body runs from bodyStart up to, but not including, bodyEnd.
        int bodyStart = 0;
        while (tokens[bodyStart].start != head.start)
            ++bodyStart;
        ++bodyStart;
        int bodyEnd = bodyStart;
        for (int i = tokens.size() - 1; i >= 0; --i) {
            if (tokens[i].start == sig[last].start) {
                bodyEnd = i;
                break;
            }
        }
        QVector<SqlToken> statement;
        int depth = 0;
        // Ends one statement. Both returning paths clear the buffer, or its tokens would run into
        // the next statement.
        auto flush = [&]() {
            const QVector<SqlToken> s = significant(statement);
            // Trivia alone, as after the last semicolon, and the NULL statement need no step.
            if (s.isEmpty() || (s.size() == 1 && s[0].isWord("NULL"))) {
                statement.clear();
                return;
            }
            if (s[0].isWord("BEGIN") || s[0].isWord("DECLARE") || s[0].isWord("IF") || s[0].isWord("FOR") ||
                s[0].isWord("LOOP") || s[0].isWord("WHILE") || s[0].isWord("SELECT") || s[0].isWord("COMMIT") ||
                s[0].isWord("ROLLBACK") || (s.size() > 1 && s[1].isOperator(":="))) {
                unsupported(QStringLiteral("PL/SQL statement %1 in a block").arg(s[0].text.toUpper()));
            }
            if (!(s[0].isWord("INSERT") || s[0].isWord("UPDATE") || s[0].isWord("DELETE"))) {
                // A procedure call: a qualified name, with or without arguments.
                int k = 0;
                QString name = s[0].text;
                // In o.p.f(1) this stops with k = 4, on f; what follows f decides the shape.
                while (k + 2 < s.size() && s[k + 1].isOperator(".") && s[k + 2].kind == SqlTokenKind::Word) {
                    name += QLatin1Char('.') + s[k + 2].text;
                    k += 2;
                }
                const bool shape = s[0].kind == SqlTokenKind::Word &&
                                   (k + 1 == s.size() || (s[k + 1].isOperator("(") && s.last().isOperator(")")));
                if (!shape)
                    unsupported(QStringLiteral("PL/SQL statement %1 in a block").arg(s[0].text.toUpper()));
                const auto routine = m_catalog.routine(name);
                if (!routine)
                    throw DatabaseError::oracle(
                        6550, QStringLiteral("line 1, column %1:\nPLS-00201: identifier '%2' must be declared")
                                  .arg(s[0].start + 1)
                                  .arg(name.toUpper()));
                if (!routine->procedure)
                    throw DatabaseError::oracle(
                        6550, QStringLiteral("line 1, column %1:\nPLS-00221: '%2' is not a procedure or is undefined")
                                  .arg(s[0].start + 1)
                                  .arg(name.toUpper()));
                // The call becomes a select of itself: o.p(1) turns into SELECT o.p(1). The blank
                // is in the word because in x;o.p(1) no whitespace token comes before the name.
                SqlToken select = syntheticWord("SELECT ");
                statement.prepend(select);
            }
            t.steps.append(m_target.statement(m_catalog, sql, statement, t, nullptr));
            statement.clear();
        };
        for (int i = bodyStart; i < bodyEnd; ++i) {
            const SqlToken& token = tokens[i];
            if (token.isOperator("("))
                ++depth;
            else if (token.isOperator(")"))
                --depth;
            if (depth == 0 && token.isOperator(";"))
                flush();
            else
                statement.append(token);
        }
        flush();
        return t;
    }

    if (head.isWord("SET")) {
        if (sig.size() >= 2 && sig[1].isWord("ROLE")) {
            t.kind = Translation::Kind::SetRole;
            // NONE is tested before the plain name, as it is a word too and would be taken for a
            // role.
            if (sig.size() == 3 && sig[2].isWord("NONE"))
                return t;
            if (sig.size() == 6 && sig[3].isWord("IDENTIFIED") && sig[4].isWord("BY")) {
                t.roleName = sig[2].kind == SqlTokenKind::QuotedIdentifier ? sig[2].text : sig[2].text.toUpper();
                t.rolePassword = sig[5].text;
                return t;
            }
            if (sig.size() == 3 && sig[2].kind == SqlTokenKind::Word) {
                t.roleName = sig[2].text.toUpper();
                return t;
            }
        }
        unsupported(QStringLiteral("this SET statement"));
    }
    if (head.isWord("COMMIT") || head.isWord("ROLLBACK")) {
        t.kind = head.isWord("COMMIT") ? Translation::Kind::Commit : Translation::Kind::Rollback;
        return t;
    }

    // A single statement: a trailing semicolon is dropped, a second statement refused.
    for (int i = tokens.size() - 1; i >= 0; --i) {
        // Just the last token that is not trivia is looked at; with two semicolons at the end the
        // first one stays and is refused below.
        if (tokens[i].isTrivia())
            continue;
        if (tokens[i].isOperator(";"))
            tokens.remove(i);
        break;
    }
    for (const SqlToken& token : tokens) {
        if (token.isOperator(";"))
            throw DatabaseError::oracle(933, QStringLiteral("SQL command not properly ended"));
    }
    if (head.isWord("SELECT") || head.isWord("WITH")) {
        t.kind = Translation::Kind::Query;
    } else if (head.isWord("INSERT") || head.isWord("UPDATE") || head.isWord("DELETE")) {
        t.kind = Translation::Kind::Command;
    } else if (head.isWord("CREATE") || head.isWord("DROP") || head.isWord("ALTER") || head.isWord("TRUNCATE")) {
        t.kind = Translation::Kind::Command;
        t.changesSchema = true;
        const bool create = head.isWord("CREATE");
        // This form is recognised first, as the check on the second word below would refuse
        // GLOBAL.
        const bool temporary =
            create && sig.size() > 3 && sig[1].isWord("GLOBAL") && sig[2].isWord("TEMPORARY") && sig[3].isWord("TABLE");
        // CREATE OR REPLACE VIEW is refused here, since its second word is OR.
        if (create && !temporary && sig.size() > 1 &&
            !(sig[1].isWord("TABLE") || sig[1].isWord("INDEX") || sig[1].isWord("UNIQUE") || sig[1].isWord("VIEW")))
            unsupported(QStringLiteral("CREATE %1").arg(sig[1].text.toUpper()));
        // TRUNCATE passes even for a session table: it removes rows and leaves the definition as
        // it is.
        if (temporary)
            declareSessionTable(sig, t);
        else if (!head.isWord("TRUNCATE"))
            refuseSessionTableDefinition(sig);
        const QString schema = ddlSchema(sig);
        if (!schema.isEmpty() && m_catalog.isPrivateSchema(schema)) {
            // CREATE goes through with privateSchema set; DROP, ALTER and TRUNCATE are refused for
            // such a schema.
            if (!create)
                unsupported(QStringLiteral("%1 in the session-private schema %2").arg(head.text.toUpper(), schema));
            t.privateSchema = schema;
        }
    } else if (head.isWord("MERGE") || head.isWord("DECLARE")) {
        unsupported(head.text.toUpper());
    } else {
        throw DatabaseError::oracle(900, QStringLiteral("invalid SQL statement"));
    }
    // Comes last because the target is handed t: the kind, the parameters and the schema fields
    // must be settled by now. result is a part of that same t, filled in during the call.
    t.steps.append(m_target.statement(m_catalog, sql, tokens, t, &t.result));
    return t;
}

} // namespace db::oracle
