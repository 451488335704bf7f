#pragma once
// What the R207 action's box says while the report is read and laid out, one line at a time: the
// products read of the report's whole, which the bar follows, and the pages made so far
// ("Produtos lidos: 12 de 300 · Páginas: 4"). A print on a printer has the spooler count its pages
// as they are handed over ("Páginas enviadas à impressora: 4 de 12"); there this line comes back
// only when the next products are read, so the two never take turns at every page.

class BalanceProgress {
public:
    // A new reading of the report's products: none read yet, no page made.
    void startReading();
    void productsRead(int read, int total);
    // A generation starts its pages from the first.
    void startPages();
    // A page is laid out; spooled: the spooler tells its count as the page reaches it.
    void pageMade(bool spooled);

private:
    void show() const;

    int read_ = 0;
    int total_ = 0;
    int pages_ = 0;
};
