#pragma once
// What the fuzz targets share: the entry point libFuzzer calls, the property check that stops the
// run on a violation (libFuzzer and the replay both report an abort as a fault, with the input that
// caused it), and the reading of an input as text.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline void check(bool holds, const char* property, const QString& detail = QString()) {
    if (holds)
        return;
    std::fprintf(stderr, "property violated: %s\n%s\n", property, detail.toUtf8().constData());
    std::abort();
}

// The input as UTF-8 text (invalid sequences become U+FFFD), at most maxBytes of it: every target
// bounds its work by the size of what it reads.
inline QString text(const std::uint8_t* data, std::size_t size, std::size_t maxBytes = 4096) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size < maxBytes ? size : maxBytes));
}

} // namespace fuzz
