// Proves, against a real X server, that the cursor functions change the cursor shown in
// the application's windows to the theme's shapes, and that hides and shows in any
// order raise no X error.
// clang-format off
#include "CursorWindow.h"  // first: it orders GoogleTest before Xlib
// clang-format on
#include "CursorFunctions.h"

namespace {

using X11Cursors = CursorWindow;

TEST_F(X11Cursors, PushesChangeTheWindowsCursor) {
    openHandCursor();
    EXPECT_EQ(shownCursor().name, "openhand");
    closedHandCursor();
    EXPECT_EQ(shownCursor().name, "grabbing");  // no theme has "closedhand"
    arrowCursor();
    EXPECT_EQ(shownCursor().name, "left_ptr");
    appkit::Cursor::pop();
    EXPECT_EQ(shownCursor().name, "grabbing");
    EXPECT_EQ(xErrors(), std::vector<int>{});
}

TEST_F(X11Cursors, UnmatchedShowsRaiseNoError) {
    hideCursor();
    showCursor();
    showCursor();
    EXPECT_EQ(xErrors(), std::vector<int>{});
    hideCursor();
    hideCursor();
    showCursor();
    showCursor();
    showCursor();
    EXPECT_EQ(xErrors(), std::vector<int>{});
    // The server does answer an unmatched show with an error: the guard is what keeps
    // the calls above quiet.
    XFixesShowCursor(display_, root_);
    EXPECT_EQ(xErrors(), std::vector<int>{BadMatch});
}

TEST_F(X11Cursors, HidesStayCountedAcrossShows) {
    // Two hides need two shows: a flag in place of a count would send one show only and
    // leave the server with a hide open, so the raw show below would then succeed.
    hideCursor();
    hideCursor();
    showCursor();
    showCursor();
    EXPECT_EQ(xErrors(), std::vector<int>{});
    XFixesShowCursor(display_, root_);  // now unmatched
    EXPECT_EQ(xErrors(), std::vector<int>{BadMatch});
}

}  // namespace
