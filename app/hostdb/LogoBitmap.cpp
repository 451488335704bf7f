/*
 * Draws an emblem pixel by pixel and returns it as a complete bitmap file held in memory. The
 * fields of the two headers go out first, in the fixed order the format demands, and the pixel
 * rows follow. Each pixel is computed from its coordinates alone and nothing is kept between
 * calls, so the same code and colour give the same bytes.
 */
#include "hostdb/LogoBitmap.h"

#include <cmath>

namespace hostdb {

namespace {

constexpr int kWidth = 180;
constexpr int kHeight = 72;

void putLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct Rgb {
    int r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    // With t from 0 to 1 each channel stays between those of a and b. The cast drops the fraction,
    // so 0 and 255 at 0.5 give 127.
    return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
            static_cast<int>(a.b + (b.b - a.b) * t)};
}

// Emblem: a disc in the company colour holding as many white bars as the company code, beside a
// band that fades from the colour to white.
Rgb pixel(int x, int y, int codigoEmpresa, Rgb colour) {
    const Rgb white{255, 255, 255};
    const double dx = x - kHeight / 2.0;
    const double dy = y - kHeight / 2.0;
    const double radius = kHeight / 2.0 - 4;
    if (std::sqrt(dx * dx + dy * dy) <= radius) {
        const int bars = codigoEmpresa < 1 ? 1 : codigoEmpresa;
        // The disc's width is cut into 2 * bars + 1 equal slots and the odd ones are white, so a
        // coloured slot separates neighbouring bars. With code 2 and radius 32, dx = -10 gives 22
        // / 64 * 5 = 1.7, which is slot 1, a bar.
        const int slot = static_cast<int>((dx + radius) / (2 * radius) * (2 * bars + 1));
        const bool bar = slot % 2 == 1 && std::abs(dy) < radius * 0.55;
        return bar ? white : colour;
    }
    if (x > kHeight && y > kHeight / 3 && y < 2 * kHeight / 3)
        return mix(colour, white, static_cast<double>(x - kHeight) / (kWidth - kHeight));
    return white;
}

} // namespace

QByteArray companyLogoBitmap(int codigoEmpresa, quint32 colour) {
    const Rgb base{static_cast<int>((colour >> 16) & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                   static_cast<int>(colour & 0xFF)};
    // 540 bytes divide by four already, so this width gets no padding; a width of 181 would turn
    // 543 into 544.
    const int rowBytes = (kWidth * 3 + 3) & ~3; // rows are padded to whole 32-bit words
    const quint32 pixelBytes = static_cast<quint32>(rowBytes * kHeight);
    const quint32 headerBytes = 14 + 40;

    QByteArray out;
    out.reserve(static_cast<int>(headerBytes + pixelBytes));
    out.append("BM", 2);
    putLittleEndian(out, headerBytes + pixelBytes, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, headerBytes, 4);
    putLittleEndian(out, 40, 4); // BITMAPINFOHEADER
    putLittleEndian(out, kWidth, 4);
    putLittleEndian(out, kHeight, 4); // positive: the last row of the picture comes first
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    putLittleEndian(out, 0, 4); // no compression
    putLittleEndian(out, pixelBytes, 4);
    putLittleEndian(out, 2835, 4); // 72 dots per inch
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    for (int row = kHeight - 1; row >= 0; --row) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = pixel(x, row, codigoEmpresa, base);
            out.append(static_cast<char>(p.b));
            out.append(static_cast<char>(p.g));
            out.append(static_cast<char>(p.r));
        }
        for (int pad = kWidth * 3; pad < rowBytes; ++pad)
            out.append('\0');
    }
    return out;
}

} // namespace hostdb
