#pragma once
// The balance query read in parts over ranges of product codes, in code order. The query orders by
// product code first, so the parts' rows, one after another, are the whole statement's rows in the
// report's order; the report's first page needs only the first part. Parts are sized to fill the
// first page (a few products first, then as many as the lines read so far promise, twice as many
// while none made a line); once the page is full, the rest is one part. Every part costs something
// of its own (a statement, a walk of the period's receivings or of its products' boxes, see
// BalancePlan), so more parts would cost more in all.

#include <QtGlobal>

#include <optional>
#include <vector>

// Products whose code c satisfies from <= c < until. Bounds fall half-way between two products'
// codes (or far beyond the first and the last), so a code's rounding on its way to the server never
// moves it across a bound.
struct ProductRange {
    double from = 0;
    double until = 0;
    std::size_t products = 0; // the report's products in it
};

class ProductParts {
public:
    // A page holds some seventy lines and a product makes tens of them in a month at a plant's
    // volume, so four products fill page 1 in one part for periods of weeks, for about the cost of one.
    static constexpr std::size_t firstPartProducts = 4;

    // codes: the products the report may show, ascending. pageRows: the detail lines of one page.
    ProductParts(std::vector<double> codes, int pageRows);

    // The range of the next part, given the rows every part so far has read; nullopt once every
    // product has been read. With no products at all there is one part, over every code.
    std::optional<ProductRange> next(qint64 rowsRead);

    int productsRead() const { return int(read_); }
    int productCount() const { return int(codes_.size()); }

private:
    std::size_t partSize(qint64 rowsRead) const;
    double boundBefore(std::size_t index) const;

    std::vector<double> codes_;
    int pageRows_;
    std::size_t read_ = 0;
    bool started_ = false;
    std::size_t lastSize_ = 0;
};
