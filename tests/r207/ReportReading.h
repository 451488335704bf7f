#pragma once
// Reads the R207 report's generated pages back into what a person sees: the detail lines with the
// texts of their columns, the product subtotals and the grand total, in page order, each with the
// place it takes on its page. Columns are told apart by their left edge on the page.

#include "report/Page.h"

#include <QString>

#include <map>
#include <vector>

namespace r207test {

constexpr double leftMargin = 6.35;
constexpr double positionTolerance = 0.01;

struct PrintedRow {
    enum class Kind { Detail, Subtotal, Total };
    Kind kind = Kind::Detail;
    int page = 0;
    double top = 0;                  // mm from the paper's top
    double bottom = 0;               // where the next band may start
    std::map<double, QString> texts; // by left edge from the margin, in mm (rounded to 0.1)

    QString at(double left) const {
        const auto found = texts.find(left);
        return found == texts.end() ? QString() : found->second;
    }
};

// Detail columns and total columns by their left edge.
namespace column {
constexpr double produto = 0.5;
constexpr double descricao = 14.3;
constexpr double idRastreado = 67.9;
constexpr double recebido = 154.2;
constexpr double expedido = 169.3;
constexpr double saldo = 182.6;
constexpr double subtotalRecebido = 145.6;
constexpr double totalRecebido = 140.2;
constexpr double totalExpedido = 168.0;
constexpr double totalSaldo = 182.6;
} // namespace column

std::vector<PrintedRow> readRows(const std::vector<report::Page>& pages);

// The header's and footer's texts of a page that sit outside the detail area.
std::vector<report::TextRun> pageFrameTexts(const report::Page& page);

} // namespace r207test
