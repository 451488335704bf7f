#include "report/PageStore.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>

namespace report {

namespace {
// Fast compression: report pages are repetitive (fonts, positions, column texts) and shrink well
// even at the lowest level, which keeps compressing out of the generation's time.
constexpr int compressionLevel = 1;
} // namespace

void PageStore::clear() {
    packed_.clear();
    whole_.clear();
    images_.clear();
    imageIds_.clear();
}

void PageStore::append(const Page& page) {
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        page.write(out, [this](const QImage& image) {
            const auto found = imageIds_.constFind(image.cacheKey());
            if (found != imageIds_.constEnd())
                return *found;
            images_.push_back(image);
            const auto id = std::uint32_t(images_.size() - 1);
            imageIds_.insert(image.cacheKey(), id);
            return id;
        });
    }
    QByteArray packed = qCompress(bytes, compressionLevel);
    // The compressor's buffer is sized for the worst case.
    packed.squeeze();
    packed_.push_back(std::move(packed));
}

const Page& PageStore::at(int index) {
    const auto found =
        std::find_if(whole_.begin(), whole_.end(), [index](const auto& entry) { return entry.first == index; });
    if (found != whole_.end()) {
        std::rotate(whole_.begin(), found, std::next(found));
        return whole_.front().second;
    }
    const QByteArray bytes = qUncompress(packed_.at(std::size_t(index)));
    QDataStream in(bytes);
    whole_.emplace_front(index, Page::read(in, [this](std::uint32_t id) { return images_.at(id); }));
    if (whole_.size() > wholePagesKept)
        whole_.pop_back();
    return whole_.front().second;
}

std::size_t PageStore::memoryBytes() const {
    std::size_t bytes = packed_.capacity() * sizeof(QByteArray);
    for (const QByteArray& page : packed_)
        bytes += std::size_t(page.capacity());
    for (const auto& entry : whole_)
        bytes += entry.second.memoryBytes();
    return bytes;
}

} // namespace report
