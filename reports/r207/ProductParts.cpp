/*
 * Hands out the product list as consecutive slices: next() lets partSize() choose how many
 * products to take, boundBefore() turns both ends of the slice into codes, and read_ moves on, so
 * one range's until is the next one's from.
 */
#include "reports/r207/ProductParts.h"

#include <algorithm>
#include <cmath>

namespace {
// Beyond any NUMBER(12,2) product code.
constexpr double beyondEveryCode = 1e15;
} // namespace

ProductParts::ProductParts(std::vector<double> codes, int pageRows)
    : codes_(std::move(codes)), pageRows_(std::max(1, pageRows)) {}

double ProductParts::boundBefore(std::size_t index) const {
    if (index == 0)
        return -beyondEveryCode;
    if (index >= codes_.size())
        return beyondEveryCode;
    // Codes 10 and 14 give the bound 12.
    return (codes_[index - 1] + codes_[index]) / 2;
}

std::size_t ProductParts::partSize(qint64 rowsRead) const {
    if (rowsRead == 0)
        return started_ ? lastSize_ * 2 : firstPartProducts;
    // One line past the page tells that the page is complete.
    const qint64 missing = pageRows_ + 1 - rowsRead;
    if (missing <= 0)
        return codes_.size() - read_;
    // With 70 rows to a page and 20 rows read from 4 products, 51 are missing at 5 a product, so
    // the next part takes ceil(10.2) = 11 products.
    const double rowsPerProduct = double(rowsRead) / double(read_);
    return std::size_t(std::max(1.0, std::ceil(double(missing) / rowsPerProduct)));
}

std::optional<ProductRange> ProductParts::next(qint64 rowsRead) {
    if (codes_.empty()) {
        if (started_)
            return std::nullopt;
        started_ = true;
        return ProductRange{-beyondEveryCode, beyondEveryCode};
    }
    if (read_ >= codes_.size())
        return std::nullopt;
    const std::size_t size = std::min(partSize(rowsRead), codes_.size() - read_);
    const ProductRange range{boundBefore(read_), boundBefore(read_ + size), size};
    started_ = true;
    lastSize_ = size;
    read_ += size;
    return range;
}
