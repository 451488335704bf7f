#pragma once
// The printed listing of accounting inconsistencies: A4 portrait, a header with the company and
// period, one detail line per inconsistency with its full description wrapped under the last
// column, and a footer with the issue date and page number.

namespace report {
class Label;
class Report;
} // namespace report

// The header labels the listing fills before each generation.
struct InconsistencyReportHeader {
    report::Label* pplbEmpresa = nullptr;
    report::Label* pplbPeriodo = nullptr;
};

// Sets up the page and adds the bands' elements to an empty report.
InconsistencyReportHeader layOutInconsistencyReport(report::Report& report);
