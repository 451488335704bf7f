#pragma once
// A small report over CODE / QTY / NOTE rows: a page header, one detail line of 5 mm, a page footer
// with the page number. Margins of 10 mm leave 247 mm, 49 detail lines, per A4 page.

#include "MemoryPipeline.h"

#include "report/GraphicElements.h"
#include "report/Report.h"
#include "report/TextElements.h"

#include <QStringList>

#include <algorithm>
#include <vector>

constexpr double margin = 10;
constexpr double headerHeight = 20;
constexpr double footerHeight = 10;
constexpr double detailHeight = 5;
constexpr double bodyTop = margin + headerHeight;
constexpr double bodyBottom = 297 - margin - footerHeight;
// Font metrics differ a little between faces and versions; positions are checked to this.
constexpr double metricTolerance = 0.3;

using Rows = std::vector<std::vector<QVariant>>;

// prefix1, prefix2, ... prefixN.
inline QStringList numbered(const QString& prefix, int count)
{
    QStringList codes;
    for (int i = 1; i <= count; ++i)
        codes << prefix + QString::number(i);
    return codes;
}

inline Rows codeRows(const QStringList& codes, double qty = 1.0)
{
    Rows rows;
    for (const QString& code : codes)
        rows.push_back({code, qty, QString()});
    return rows;
}

struct SimpleReport {
    explicit SimpleReport(Rows rows) : pipeline({"CODE", "QTY", "NOTE"}, std::move(rows))
    {
        report.pageSetup().paperMm = QSizeF(210, 297);
        report.pageSetup().marginsMm = QMarginsF(margin, margin, margin, margin);
        report.setPipeline(&pipeline);
        report.pageHeader().setHeight(headerHeight);
        title = report.pageHeader().add<report::Label>(QRectF(0, 2, 100, 6), "Title");
        report.detail().setHeight(detailHeight);
        code = report.detail().add<report::DBText>(QRectF(2, 0, 30, detailHeight), "CODE");
        qty = report.detail().add<report::DBText>(QRectF(150, 0, 40, detailHeight), "QTY");
        qty->setAlignment(report::TextAlign::Right);
        qty->setDisplayFormat("#,##0.000");
        report.pageFooter().setHeight(footerHeight);
        report.pageFooter().add<report::Line>(QRectF(0, 0, 190, 0));
        pageNo = report.pageFooter().add<report::SystemVariable>(QRectF(180, 1, 10, 5),
                                                                   report::SystemVariable::Kind::PageNo);
    }

    // The texts of one page, top to bottom.
    std::vector<report::TextRun> runs(int page) const { return report.pages().at(std::size_t(page)).textRuns(); }

    // Runs with the given text, over all pages, as (page index, run).
    std::vector<std::pair<int, report::TextRun>> find(const QString& text) const
    {
        std::vector<std::pair<int, report::TextRun>> found;
        for (int page = 0; page < report.pageCount(); ++page)
            for (const report::TextRun& run : runs(page))
                if (run.text == text)
                    found.emplace_back(page, run);
        return found;
    }

    MemoryPipeline pipeline;
    report::Report report;
    report::Label* title = nullptr;
    report::DBText* code = nullptr;
    report::DBText* qty = nullptr;
    report::SystemVariable* pageNo = nullptr;
};
