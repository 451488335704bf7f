#pragma once
// Which way the balance statement reads one part of the report's products. From the period: it
// walks the company's receivings of the period and keeps the boxes of the part's products, which
// costs the whole period whatever the part. From the products: it walks every box of the part's
// products and keeps those of the period, which costs the part's share of all boxes. The cheaper
// walk is the one that visits fewer boxes; the receivings of the period, of all receivings, tell the
// period's share well enough, since a plant's receivings carry boxes alike.

#include <cstddef>

class BalancePlan {
public:
    // The receivings of the company's period, all receivings and all products, as counted.
    BalancePlan(double periodReceivings, double allReceivings, double allProducts);

    // Whether a part of this many products is cheaper read from its products.
    bool fromProducts(std::size_t partProducts) const;

private:
    double periodReceivings_;
    double allReceivings_;
    double allProducts_;
};
