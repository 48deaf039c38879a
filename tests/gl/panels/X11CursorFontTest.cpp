// Proves that without any cursor theme (XCURSOR_PATH pointing at nothing) the kit's
// cursors fall back to the X cursor font's shapes.
// clang-format off
#include "CursorWindow.h"  // first: it orders GoogleTest before Xlib
#include <X11/cursorfont.h>
// clang-format on
#include "CursorFunctions.h"

namespace {

using X11CursorFont = CursorWindow;

TEST_F(X11CursorFont, ShapesComeFromTheCursorFont) {
    const Image before = shownCursor();
    const std::pair<void (*)(), unsigned> cases[] = {
        {&openHandCursor, XC_hand1},
        {&closedHandCursor, XC_fleur},
        {&arrowCursor, XC_left_ptr},
    };
    for (const auto& [push, glyph] : cases) {
        SCOPED_TRACE(glyph);
        push();
        const Image shown = shownCursor();
        EXPECT_NE(shown, before);
        // The same glyph, made here and shown in the window, must look the same.
        ::Cursor font = XCreateFontCursor(display_, glyph);
        XDefineCursor(display_, window_, font);
        EXPECT_EQ(shownCursor(), shown);
        XFreeCursor(display_, font);
    }
    EXPECT_EQ(xErrors(), std::vector<int>{});
}

}  // namespace
