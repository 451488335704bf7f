/*
 * Collects draw commands for a page or a band fragment and keeps what they refer to in a text pool
 * and in font and image tables. Commands hold offsets and indexes into these, so they mean
 * something only together with their own page. Fragments are filled by the add methods and copied
 * by append, which rebuilds each reference for the target page. A finished page can be squeezed,
 * read through its commands, or written to a stream and rebuilt from it.
 */
#include "report/Page.h"

#include <QDataStream>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace report {

namespace {
DrawCommand boxCommand(CommandKind kind, const QRectF& box)
{
    DrawCommand command;
    command.kind = kind;
    command.x = float(box.x());
    command.y = float(box.y());
    command.w = float(box.width());
    command.h = float(box.height());
    return command;
}
} // namespace

void Page::addText(const QRectF& box, const QString& text, const ReportFont& font, TextAlign align, double textWidth,
                   bool clip)
{
    if (text.isEmpty())
        return;
    DrawCommand command = boxCommand(CommandKind::Text, box);
    command.align = align;
    command.flag = clip;
    command.resource = fontIndex(font);
    // The offset must be taken before the pool grows: with 12 characters in the pool, a text of 5
    // gets offset 12 and length 5, and the next one starts at 17.
    command.textOffset = std::uint32_t(pool_.size());
    command.textLength = std::uint32_t(text.size());
    command.measure = float(textWidth);
    pool_.append(text);
    commands_.push_back(command);
}

void Page::addLine(QPointF from, QPointF to, double weightPt)
{
    DrawCommand command;
    command.kind = CommandKind::Line;
    command.x = float(from.x());
    command.y = float(from.y());
    // The end is kept relative to the start, so append can move a line by changing x and y alone.
    // It may be negative, for a line drawn up or to the left.
    command.w = float(to.x() - from.x());
    command.h = float(to.y() - from.y());
    command.measure = float(weightPt);
    commands_.push_back(command);
}

void Page::addRect(const QRectF& box, double weightPt)
{
    DrawCommand command = boxCommand(CommandKind::Rect, box);
    command.measure = float(weightPt);
    commands_.push_back(command);
}

void Page::addImage(const QRectF& box, const QImage& image)
{
    if (image.isNull())
        return;
    DrawCommand command = boxCommand(CommandKind::Image, box);
    command.resource = imageIndex(image);
    commands_.push_back(command);
}

void Page::addCheckBox(const QRectF& box, bool checked, double weightPt)
{
    DrawCommand command = boxCommand(CommandKind::CheckBox, box);
    command.flag = checked;
    command.measure = float(weightPt);
    commands_.push_back(command);
}

void Page::append(const Page& fragment, QPointF offset, double fromY, double toY)
{
    for (const DrawCommand& source : fragment.commands_) {
        // The range is half open, so pieces cut at the same height share no command: with a cut at
        // 100, one starting at exactly 100 goes to the lower piece. Only the top counts; a box
        // reaching past the cut is copied whole.
        if (source.y < fromY || source.y >= toY)
            continue;
        DrawCommand command = source;
        command.x += float(offset.x());
        command.y += float(offset.y());
        switch (source.kind) {
        case CommandKind::Text:
            // The fragment's indexes and offsets count in its own tables and pool. Its font 0 may
            // be font 3 here, so each is looked up or added again.
            command.resource = fontIndex(fragment.fonts_[source.resource]);
            command.textOffset = std::uint32_t(pool_.size());
            pool_.append(QStringView(fragment.pool_).mid(source.textOffset, source.textLength));
            break;
        case CommandKind::Image:
            command.resource = imageIndex(fragment.images_[source.resource]);
            break;
        default:
            // Lines, frames and check boxes refer to no table.
            break;
        }
        commands_.push_back(command);
    }
}

// Pool and tables go together with the commands that point into them. The paper size and page
// number stay.
void Page::clear()
{
    commands_.clear();
    pool_.clear();
    fonts_.clear();
    images_.clear();
}

void Page::squeeze()
{
    commands_.shrink_to_fit();
    pool_.squeeze();
    fonts_.shrink_to_fit();
    images_.shrink_to_fit();
}

QString Page::text(const DrawCommand& command) const
{
    return pool_.mid(command.textOffset, command.textLength);
}

QString Page::rawText(const DrawCommand& command) const
{
    // The string only points into the pool, so adding text to the page can leave it dangling.
    return QString::fromRawData(pool_.constData() + command.textOffset, command.textLength);
}

std::vector<TextRun> Page::textRuns() const
{
    std::vector<TextRun> runs;
    for (const DrawCommand& command : commands_) {
        if (command.kind != CommandKind::Text)
            continue;
        // Uses the copying text(), so the runs stay valid after the page is gone.
        runs.push_back({text(command), command.box(), font(command), command.align, command.measure});
    }
    return runs;
}

double Page::contentBottom() const
{
    double bottom = 0;
    for (const DrawCommand& command : commands_)
        bottom = std::max(bottom, double(command.y) + std::max(0.0f, command.h));
    return bottom;
}

std::size_t Page::memoryBytes() const
{
    // Counts capacity, not size, so spare room that squeeze() gives back shows in the figure.
    std::size_t bytes = sizeof(Page) + commands_.capacity() * sizeof(DrawCommand) +
                        std::size_t(pool_.capacity()) * sizeof(QChar) + fonts_.capacity() * sizeof(ReportFont);
    // Image pixels are shared with the report's image elements and with every other page.
    return bytes + images_.capacity() * sizeof(QImage);
}

void Page::write(QDataStream& out, const std::function<std::uint32_t(const QImage&)>& imageId) const
{
    static_assert(std::is_trivially_copyable_v<DrawCommand>);
    out << paper_ << qint32(number_) << quint32(commands_.size());
    // Commands go out as raw memory, which the assertion above permits. The bytes follow the
    // layout of DrawCommand and the machine's byte order, so pages are to be read by a build that
    // shares both.
    out.writeRawData(reinterpret_cast<const char*>(commands_.data()), int(commands_.size() * sizeof(DrawCommand)));
    out << pool_ << quint32(fonts_.size());
    for (const ReportFont& font : fonts_)
        out << font.family << font.pointSize << font.bold << font.italic << font.underline << font.color;
    out << quint32(images_.size());
    for (const QImage& image : images_)
        out << quint32(imageId(image));
}

// Reads the fields in exactly the order write() puts them out; a change to one needs the same
// change in the other. The one count variable serves commands, fonts and images in turn.
Page Page::read(QDataStream& in, const std::function<QImage(std::uint32_t)>& imageById)
{
    Page page;
    qint32 number = 0;
    quint32 count = 0;
    in >> page.paper_ >> number >> count;
    page.number_ = number;
    page.commands_.resize(count);
    in.readRawData(reinterpret_cast<char*>(page.commands_.data()), int(count * sizeof(DrawCommand)));
    in >> page.pool_ >> count;
    page.fonts_.resize(count);
    for (ReportFont& font : page.fonts_)
        in >> font.family >> font.pointSize >> font.bold >> font.italic >> font.underline >> font.color;
    in >> count;
    page.images_.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 id = 0;
        in >> id;
        // Images keep their written order, since the commands refer to them by position.
        page.images_.push_back(imageById(id));
    }
    // A failed extraction leaves its mark on the stream's status, so one look after the last field
    // is enough for them.
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("A kept report page could not be read back");
    return page;
}

std::uint16_t Page::fontIndex(const ReportFont& font)
{
    // Pages hold a handful of fonts; a linear search beats hashing a struct of strings and doubles.
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i] == font)
            return std::uint16_t(i);
    // Commands store the index in 16 bits. With 65535 fonts in the table a new one throws, so the
    // cast below never cuts an index short.
    if (fonts_.size() >= std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("Too many fonts on one report page");
    fonts_.push_back(font);
    return std::uint16_t(fonts_.size() - 1);
}

std::uint16_t Page::imageIndex(const QImage& image)
{
    // The cache key is shared by copies of one QImage, which makes the comparison cheap. The same
    // picture loaded twice has two keys and takes two places.
    for (std::size_t i = 0; i < images_.size(); ++i)
        if (images_[i].cacheKey() == image.cacheKey())
            return std::uint16_t(i);
    if (images_.size() >= std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("Too many images on one report page");
    images_.push_back(image);
    return std::uint16_t(images_.size() - 1);
}

} // namespace report
