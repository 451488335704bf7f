#pragma once
// Two pages equal element for element: every draw command with its place, kind and settings, and
// the text, font and picture it refers to. The failure names the page and the first element apart.

#include "report/Page.h"

#include <gtest/gtest.h>

namespace support {

inline ::testing::AssertionResult samePage(const report::Page& actual, const report::Page& expected) {
    const auto differ = [&](const char* what, std::size_t element) {
        return ::testing::AssertionFailure()
               << "page " << expected.number() << ": " << what << " of element " << element;
    };
    if (actual.number() != expected.number())
        return ::testing::AssertionFailure() << "page " << actual.number() << " in place of " << expected.number();
    if (actual.paperSize() != expected.paperSize())
        return differ("paper", 0);
    const auto& got = actual.commands();
    const auto& want = expected.commands();
    if (got.size() != want.size())
        return ::testing::AssertionFailure()
               << "page " << expected.number() << ": " << got.size() << " elements in place of " << want.size();
    for (std::size_t i = 0; i < want.size(); ++i) {
        const report::DrawCommand& a = got[i];
        const report::DrawCommand& b = want[i];
        if (a.box() != b.box() || a.measure != b.measure)
            return differ("place", i);
        if (a.kind != b.kind || a.align != b.align || a.flag != b.flag)
            return differ("kind or setting", i);
        if (a.kind == report::CommandKind::Text &&
            (actual.text(a) != expected.text(b) || actual.font(a) != expected.font(b)))
            return differ("text or font", i) << ": \"" << actual.text(a).toStdString() << "\" in place of \""
                                             << expected.text(b).toStdString() << "\"";
        if (a.kind == report::CommandKind::Image && actual.image(a) != expected.image(b))
            return differ("picture", i);
    }
    return ::testing::AssertionSuccess();
}

} // namespace support
