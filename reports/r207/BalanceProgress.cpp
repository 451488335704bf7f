/*
 * Keeps the read and page counts and builds the whole progress line anew from them whenever it is
 * shown.
 */
#include "reports/r207/BalanceProgress.h"

#include "ui/ActionProgress.h"

#include <QString>

void BalanceProgress::startReading() {
    read_ = total_ = pages_ = 0;
}

void BalanceProgress::productsRead(int read, int total) {
    read_ = read;
    total_ = total;
    show();
}

// Leaves the product counts alone, so pages can start again without a new reading.
void BalanceProgress::startPages() {
    pages_ = 0;
}

void BalanceProgress::pageMade(bool spooled) {
    ++pages_;
    if (!spooled)
        show();
}

void BalanceProgress::show() const {
    QString what = QStringLiteral("Produtos lidos: %1 de %2").arg(read_).arg(total_);
    if (pages_ > 0)
        what += QString::fromUtf8(" · Páginas: %1").arg(pages_);
    ui::ActionProgress::step(what, read_, total_);
}
