#pragma once
// One generated page as plain values: draw commands in millimetres from the paper's top-left
// corner, with the texts, fonts and images they refer to kept once per page. Pages are what the
// engine caches after generation; painting them never measures or lays out text again.
//
// A command is a small fixed-size record so that a report of many thousand lines stays compact in
// memory; its texts live in one string pool per page.

#include "report/ReportFont.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QDataStream;

namespace report {

enum class CommandKind : std::uint8_t { Text, Line, Rect, Image, CheckBox };
enum class TextAlign : std::uint8_t { Left, Center, Right };

struct DrawCommand {
    // Text, Rect, Image, CheckBox: the box. Line: the start point (x, y) and the offset to its end (w, h).
    float x = 0, y = 0, w = 0, h = 0;
    CommandKind kind = CommandKind::Text;
    TextAlign align = TextAlign::Left; // Text
    bool flag = false;                 // Text: clip to the box; CheckBox: checked
    std::uint16_t resource = 0;        // Text: font index; Image: image index
    std::uint32_t textOffset = 0;      // Text: position in the page's string pool
    std::uint32_t textLength = 0;
    float measure = 0; // Text: the text's width in mm as measured at layout; Line/Rect/CheckBox: pen width in points

    QRectF box() const { return QRectF(x, y, w, h); }
};

// A text command decoded, for readers of a page (tests, exporters).
struct TextRun {
    QString text;
    QRectF box;
    ReportFont font;
    TextAlign align = TextAlign::Left;
    double textWidth = 0; // mm
};

class Page {
public:
    Page() = default;
    explicit Page(QSizeF paperMm) : paper_(paperMm) {}

    QSizeF paperSize() const { return paper_; }
    int number() const { return number_; }
    void setNumber(int number) { number_ = number; }

    void addText(const QRectF& box, const QString& text, const ReportFont& font, TextAlign align, double textWidth,
                 bool clip);
    void addLine(QPointF from, QPointF to, double weightPt);
    void addRect(const QRectF& box, double weightPt);
    void addImage(const QRectF& box, const QImage& image);
    void addCheckBox(const QRectF& box, bool checked, double weightPt);

    // Copies the commands of a fragment whose top lies in [fromY, toY), moved by offset.
    void append(const Page& fragment, QPointF offset, double fromY = -1e9, double toY = 1e9);
    void clear();
    // Gives back spare capacity once the page is complete.
    void squeeze();

    const std::vector<DrawCommand>& commands() const { return commands_; }
    QString text(const DrawCommand& command) const;
    // The text without copying; valid while the page lives and is not changed.
    QString rawText(const DrawCommand& command) const;
    const ReportFont& font(const DrawCommand& command) const { return fonts_[command.resource]; }
    const QImage& image(const DrawCommand& command) const { return images_[command.resource]; }

    std::vector<TextRun> textRuns() const;
    // The lowest bottom edge of any command, in mm; 0 for an empty page.
    double contentBottom() const;
    // Bytes held by this page (commands, text pool, tables), for memory accounting.
    std::size_t memoryBytes() const;

    // The page as bytes and back, for keeping it out of the way until it is shown again. Images go
    // by an id of the caller's: the same picture (a logo) recurs on every page and is kept once.
    void write(QDataStream& out, const std::function<std::uint32_t(const QImage&)>& imageId) const;
    static Page read(QDataStream& in, const std::function<QImage(std::uint32_t)>& imageById);

private:
    std::uint16_t fontIndex(const ReportFont& font);
    std::uint16_t imageIndex(const QImage& image);

    QSizeF paper_;
    int number_ = 0;
    std::vector<DrawCommand> commands_;
    QString pool_;
    std::vector<ReportFont> fonts_;
    std::vector<QImage> images_;
};

} // namespace report
