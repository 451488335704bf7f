#pragma once
// The click on the R207 form's "&Visualiza" timed to the first page the preview paints, offscreen:
// what a user waits for on screen.

#include "app/host/HostOptions.h"

#include <cstddef>
#include <functional>

class LoadedModule;

namespace bench {

struct PreviewTiming {
    double firstPageSeconds = -1; // from the click to the first page painted
    double queryOpenSeconds = -1; // from the click to the query open, the generation starting
    double allPagesSeconds = -1;  // from the click to the last page made
    int pages = 0;
    std::size_t pagesBytes = 0; // the preview's pages once all are made
};

// Opens the form through the module's entry point with the input, lets it settle, calls beforeClick,
// clicks "&Visualiza", waits for the preview's first page and then its last, and closes both.
PreviewTiming timePreviewClick(LoadedModule& module, const ReportInput& input,
                               const std::function<void()>& beforeClick = {});

} // namespace bench
