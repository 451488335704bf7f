#include "report/PageStore.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>

#include <algorithm>
#include <stdexcept>

namespace report {

namespace {
// Fast compression: report pages are repetitive (fonts, positions, column texts) and shrink well
// even at the lowest level, which keeps compressing out of the generation's time.
constexpr int compressionLevel = 1;

[[noreturn]] void failSpill(const QTemporaryFile& file) {
    throw std::runtime_error(
        QStringLiteral("Não foi possível guardar as páginas da visualização em arquivo temporário: %1")
            .arg(file.errorString())
            .toStdString());
}
} // namespace

PageStore::PageStore() = default;
PageStore::~PageStore() = default;

void PageStore::clear() {
    // The file goes with its pages, so a report previewed again does not leave the last one's on disk.
    file_.reset();
    fileEnd_ = 0;
    places_.clear();
    places_.shrink_to_fit();
    whole_.clear();
    images_.clear();
    imageIds_.clear();
}

QTemporaryFile& PageStore::file() {
    if (!file_) {
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/report-pages-XXXXXX"));
        if (!file->open())
            failSpill(*file);
        file_ = std::move(file);
    }
    return *file_;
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
    const QByteArray packed = qCompress(bytes, compressionLevel);
    QTemporaryFile& spill = file();
    // Reading a page back moved the file position.
    if (spill.pos() != fileEnd_ && !spill.seek(fileEnd_))
        failSpill(spill);
    if (spill.write(packed) != packed.size())
        failSpill(spill);
    places_.push_back({fileEnd_, packed.size()});
    fileEnd_ += packed.size();
}

const Page& PageStore::at(int index) {
    const auto found =
        std::find_if(whole_.begin(), whole_.end(), [index](const auto& entry) { return entry.first == index; });
    if (found != whole_.end()) {
        std::rotate(whole_.begin(), found, std::next(found));
        return whole_.front().second;
    }
    const Place place = places_.at(std::size_t(index));
    QTemporaryFile& spill = file();
    // Seeking writes out what is still buffered, so the page just appended reads back whole too.
    if (!spill.seek(place.offset))
        failSpill(spill);
    const QByteArray packed = spill.read(place.size);
    if (packed.size() != place.size)
        failSpill(spill);
    const QByteArray bytes = qUncompress(packed);
    QDataStream in(bytes);
    whole_.emplace_front(index, Page::read(in, [this](std::uint32_t id) { return images_.at(id); }));
    if (whole_.size() > wholePagesKept)
        whole_.pop_back();
    return whole_.front().second;
}

std::size_t PageStore::memoryBytes() const {
    std::size_t bytes = places_.capacity() * sizeof(Place);
    for (const auto& entry : whole_)
        bytes += entry.second.memoryBytes();
    return bytes;
}

} // namespace report
