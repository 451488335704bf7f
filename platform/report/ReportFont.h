#pragma once
// A report font by name, size and style. Reports name their fonts the way their authors know them
// ("Arial"); the system's font matching serves a metric-compatible face.

#include <QColor>
#include <QFont>
#include <QString>

namespace report {

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10.0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;

    bool operator==(const ReportFont& other) const
    {
        return family == other.family && pointSize == other.pointSize && bold == other.bold &&
               italic == other.italic && underline == other.underline && color == other.color;
    }
    bool operator!=(const ReportFont& other) const { return !(*this == other); }

    // The QFont at the given point size; hinting is off so advances scale linearly with resolution.
    QFont toQFont(double pointSizeOverride) const;
    QFont toQFont() const { return toQFont(pointSize); }
};

} // namespace report
