#pragma once
// The translations a session has made, by the statement's text. A translation reads the columns of
// the tables it names, so the session empties the cache when a definition changes them; it is also
// bounded, since a session may run any number of distinct statements.

#include "db/oracle/OracleTranslator.h"

#include <QHash>
#include <QString>

#include <memory>

namespace db::oracle {

class TranslationCache {
public:
    // The cached translation of sql, or the one translate() makes, which is kept.
    template <typename Translate> std::shared_ptr<const Translation> get(const QString& sql, Translate&& translate) {
        if (const auto found = m_made.constFind(sql); found != m_made.constEnd())
            return *found;
        auto made = std::make_shared<const Translation>(translate());
        if (m_made.size() >= limit)
            m_made.clear();
        m_made.insert(sql, made);
        return made;
    }

    void clear() { m_made.clear(); }

private:
    static constexpr int limit = 512;
    QHash<QString, std::shared_ptr<const Translation>> m_made;
};

} // namespace db::oracle
