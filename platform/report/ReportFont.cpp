/*
 * Turns a report font's family and style into a QFont at the size passed in; colour is not carried
 * over.
 */
#include "report/ReportFont.h"

namespace report {

QFont ReportFont::toQFont(double pointSizeOverride) const
{
    QFont font(family);
    font.setPointSizeF(pointSizeOverride);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace report
