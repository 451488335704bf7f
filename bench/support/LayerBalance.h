#pragma once
// The balance report's statement run through the query layer as the report holds it, and what a
// benchmark compares it on against a hand-written statement: the rows' weights and the times.

#include <QDate>
#include <QString>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace bench {

// What both statements must agree on: per traced item and production date, the three weights.
struct Figures {
    double recebido = 0, expedido = 0, produzido = 0;
};
using Rows = std::map<std::pair<qint64, QString>, Figures>;

struct Timing {
    std::vector<double> ms;
    double best() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const {
        auto sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// The statement in the file, in the form's state when no certificate filter is given.
QString readBalanceQuery(const QString& path);

// Opens it on the named database for company 1 and reads every column of every row.
Rows runLayer(const QString& database, const QString& text, const QDate& inicio, const QDate& fim, const QDate& base);

bool sameRows(const Rows& a, const Rows& b);

} // namespace bench
