#pragma once
// Where poppler finds a word on a page of a PDF file: an independent reading of what a writer put
// where.

#include <QRectF>
#include <QString>

#include <poppler-document.h>
#include <poppler-page.h>

#include <memory>

namespace support {

// The first box of the word on the page, in mm from the paper's top-left corner; an empty box when
// the page has no such word.
inline QRectF pdfWordBox(const poppler::document& document, int page, const QString& word) {
    constexpr double pointsPerMm = 72.0 / 25.4;
    const std::unique_ptr<poppler::page> p(document.create_page(page));
    for (const poppler::text_box& box : p->text_list()) {
        const auto bytes = box.text().to_utf8();
        if (QString::fromUtf8(bytes.data(), int(bytes.size())) == word) {
            const poppler::rectf r = box.bbox();
            return QRectF(r.x() / pointsPerMm, r.y() / pointsPerMm, r.width() / pointsPerMm, r.height() / pointsPerMm);
        }
    }
    return QRectF();
}

} // namespace support
