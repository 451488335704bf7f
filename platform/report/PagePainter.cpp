/*
 * Replays a page's draw commands in their stored order, so later ones cover earlier ones. Geometry
 * is kept in millimetres from the paper's corner and turned into device pixels just before each
 * drawing call. The loop remembers the last font and whether the pen is still the text pen, so a
 * run of texts sets them once; a command that sets another pen must therefore clear textPen.
 */
#include "report/PagePainter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace report {

namespace {
constexpr double mmPerPoint = 25.4 / 72.0;

QPen penFor(double weightPt, double pxPerMm)
{
    QPen pen(Qt::black);
    // At 10 pixels per millimetre, a 1 pt weight gives about 3.5 pixels. The floor keeps the width
    // above zero, which Qt would take as a cosmetic pen, one pixel wide at any scale.
    pen.setWidthF(std::max(weightPt * mmPerPoint * pxPerMm, 1e-3));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}
} // namespace

void PagePainter::paint(QPainter& painter, const Page& page, double pxPerMm, QPointF origin)
{
    const auto toPx = [&](double xMm, double yMm) { return QPointF(origin.x() + xMm * pxPerMm, origin.y() + yMm * pxPerMm); };
    const auto rectPx = [&](const DrawCommand& c) { return QRectF(toPx(c.x, c.y), QSizeF(c.w * pxPerMm, c.h * pxPerMm)); };

    // Fonts are given in points; scaling them by the device's own resolution makes a point on the
    // page the same size as a point of the layout whatever the zoom.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 72.0;
    // On a 96 dpi device, 96 / 25.4 pixels per millimetre gives a scale of 1; twice that sets a 10
    // pt font at 20 pt.
    const double fontScale = pxPerMm * 25.4 / deviceDpi;
    const ReportFont* currentFont = nullptr;
    bool textPen = false;
    double currentAscent = 0;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const DrawCommand& command : page.commands()) {
        switch (command.kind) {
        case CommandKind::Text: {
            const ReportFont& font = page.font(command);
            if (currentFont != &font) {
                painter.setFont(font.toQFont(font.pointSize * fontScale));
                currentFont = &font;
                currentAscent = measurer_.metrics(font).ascent;
                // The colour comes from the font, so a new font needs the pen set again even
                // straight after another text.
                textPen = false;
            }
            if (!textPen) {
                painter.setPen(font.color);
                textPen = true;
            }
            // For text, measure is its width: with x 10, w 40 and measure 25, right alignment
            // starts at 25 and centring at 17.5.
            double x = command.x;
            if (command.align == TextAlign::Right)
                x += command.w - command.measure;
            else if (command.align == TextAlign::Center)
                x += (command.w - command.measure) / 2;
            const QPointF baseline = toPx(x, command.y + currentAscent);
            if (command.flag) {
                // Font and pen are set before this save, so the restore drops only the clip and
                // the remembered state stays true. The clip is at least one line high, so a frame
                // lower than its text does not cut it.
                painter.save();
                const double lineHeight = measurer_.metrics(font).lineSpacing;
                painter.setClipRect(QRectF(toPx(command.x, command.y),
                                           QSizeF(command.w * pxPerMm, std::max<double>(command.h, lineHeight) * pxPerMm)),
                                    Qt::IntersectClip);
                painter.drawText(baseline, page.rawText(command));
                painter.restore();
            } else {
                painter.drawText(baseline, page.rawText(command));
            }
            break;
        }
        case CommandKind::Line:
            // Here measure is the line's weight in points, and w and h lead to its end point.
            painter.setPen(penFor(command.measure, pxPerMm));
            painter.drawLine(toPx(command.x, command.y), toPx(command.x + command.w, command.y + command.h));
            textPen = false;
            break;
        case CommandKind::Rect:
            painter.setPen(penFor(command.measure, pxPerMm));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rectPx(command));
            textPen = false;
            break;
        case CommandKind::Image:
            painter.drawImage(rectPx(command), page.image(command));
            break;
        case CommandKind::CheckBox: {
            const QRectF box = rectPx(command);
            painter.setPen(penFor(command.measure, pxPerMm));
            painter.setBrush(Qt::NoBrush);
            // The box is drawn square, at the top left of its frame, like a ticked form field.
            const double side = std::min(box.width(), box.height());
            const QRectF square(box.topLeft(), QSizeF(side, side));
            painter.drawRect(square);
            if (command.flag) {
                // In a 10 pixel box the tick runs through (2, 5), (4.2, 7.5) and (8, 2.2).
                const QPointF tick[] = {square.topLeft() + QPointF(side * 0.2, side * 0.5),
                                        square.topLeft() + QPointF(side * 0.42, side * 0.75),
                                        square.topLeft() + QPointF(side * 0.8, side * 0.22)};
                painter.setPen(penFor(command.measure * 2, pxPerMm));
                painter.drawPolyline(tick, 3);
            }
            textPen = false;
            break;
        }
        }
    }
    painter.restore();
}

} // namespace report
