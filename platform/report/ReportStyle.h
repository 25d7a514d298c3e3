#pragma once

#include <QString>

// The look of rendered reports, shared by the HTML documents and the table rows that the
// page layout draws itself (ReportPainter.cpp follows these rules for its cells).
namespace report {

inline QString styleSheet()
{
    return QStringLiteral(
        "<style>body { font-family: 'DejaVu Sans'; font-size: 9pt; } h1 { font-size: 15pt; } h2 { font-size: 12pt; }"
        " table { border-collapse: collapse; } td, th { padding: 2px 4px; } th { background: #dde3ea; text-align: "
        "left; }"
        " .num { text-align: right; white-space: nowrap; } .small { font-size: 7.5pt; color: #444; }</style>");
}

// A run of rows as the table of the full width it prints as.
inline QString tableOfRows(const QString &rows)
{
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\">") + rows + QStringLiteral("</table>");
}

}  // namespace report
