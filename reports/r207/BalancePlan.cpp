/*
 * Compares two shares by cross-multiplying: with 100 of 1000 receivings in the period and 500
 * products, 49 products give 49000 < 50000 and are read from the products; 50 are not.
 */
#include "reports/r207/BalancePlan.h"

BalancePlan::BalancePlan(double periodReceivings, double allReceivings, double allProducts)
    : periodReceivings_(periodReceivings), allReceivings_(allReceivings), allProducts_(allProducts) {}

bool BalancePlan::fromProducts(std::size_t partProducts) const {
    // partProducts / allProducts < periodReceivings / allReceivings, without dividing by zero.
    return partProducts > 0 && double(partProducts) * allReceivings_ < periodReceivings_ * allProducts_;
}
