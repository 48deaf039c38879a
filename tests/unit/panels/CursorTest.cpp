// Proves the cursor functions and the kit's cursor stack make exactly the expected
// backend calls (shapes, pushes, pops, hides and shows), and that console() is std::cout.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "CursorFunctions.h"
#include "appkit/Cursor.h"

namespace {

using Strings = std::vector<std::string>;

const char* name(appkit::CursorKind kind) {
    switch (kind) {
        case appkit::CursorKind::Arrow:
            return "arrow";
        case appkit::CursorKind::OpenHand:
            return "openhand";
        case appkit::CursorKind::ClosedHand:
            return "closedhand";
    }
    return "?";
}

class RecordingBackend : public appkit::CursorBackend {
public:
    explicit RecordingBackend(Strings& calls) : calls_(calls) {}
    void load(appkit::CursorKind kind) override {
        calls_.push_back(std::string("load ") + name(kind));
    }
    void setCurrent(appkit::CursorKind kind) override {
        calls_.push_back(std::string("set ") + name(kind));
    }
    void hide() override { calls_.push_back("hide"); }
    void unhide() override { calls_.push_back("unhide"); }

private:
    Strings& calls_;
};

// Each test starts with a fresh backend; the cursor stack itself lives for the process,
// so the tests empty it first.
class Cursors : public testing::Test {
protected:
    void SetUp() override {
        depth();
        calls_.clear();
    }
    void TearDown() override { appkit::Cursor::setBackend(nullptr); }

    // Empties the stack, counting its entries, then records into calls_ again.
    int depth() {
        Strings scratch;
        appkit::Cursor::setBackend(std::make_unique<RecordingBackend>(scratch));
        int entries = 0;
        // An empty stack's pop makes no call; any entry's pop makes a "set".
        for (;;) {
            scratch.clear();
            appkit::Cursor::pop();
            if (scratch.empty()) break;
            ++entries;
        }
        appkit::Cursor::setBackend(std::make_unique<RecordingBackend>(calls_));
        return entries;
    }

    Strings calls_;
};

TEST_F(Cursors, HideHideShowMakesExactlyThoseCalls) {
    hideCursor();
    hideCursor();
    showCursor();
    EXPECT_EQ(calls_, (Strings{"hide", "hide", "unhide"}));
}

TEST_F(Cursors, EachShapeFunctionPushesItsSharedCursor) {
    arrowCursor();
    arrowCursor();
    openHandCursor();
    closedHandCursor();
    // A shape is loaded once, before it is first shown; every push shows its shape.
    EXPECT_EQ(calls_, (Strings{"load arrow", "set arrow", "set arrow", "load openhand",
                               "set openhand", "load closedhand", "set closedhand"}));
    EXPECT_EQ(appkit::Cursor::currentCursor(), appkit::Cursor::closedHandCursor());
}

TEST_F(Cursors, TwoPushesLeaveTwoEntriesThatPopsUnwind) {
    arrowCursor();
    openHandCursor();
    calls_.clear();
    appkit::Cursor::pop();
    EXPECT_EQ(appkit::Cursor::currentCursor(), appkit::Cursor::arrowCursor());
    appkit::Cursor::pop();  // the last entry: the arrow shows
    appkit::Cursor::pop();  // empty: nothing happens
    EXPECT_EQ(calls_, (Strings{"set arrow", "set arrow"}));

    arrowCursor();
    arrowCursor();
    EXPECT_EQ(depth(), 2);
}

TEST_F(Cursors, SharedCursorsAreTheSameObjectsEveryTime) {
    EXPECT_EQ(appkit::Cursor::arrowCursor(), appkit::Cursor::arrowCursor());
    EXPECT_EQ(appkit::Cursor::openHandCursor()->kind(), appkit::CursorKind::OpenHand);
    EXPECT_EQ(appkit::Cursor::closedHandCursor()->kind(), appkit::CursorKind::ClosedHand);
    EXPECT_NE(appkit::Cursor::openHandCursor(), appkit::Cursor::closedHandCursor());
    EXPECT_TRUE(calls_.empty());  // fetching a cursor asks nothing of the window system
}

TEST_F(Cursors, ANewBackendLoadsShapesAfresh) {
    openHandCursor();
    Strings second;
    appkit::Cursor::setBackend(std::make_unique<RecordingBackend>(second));
    openHandCursor();
    EXPECT_EQ(second, (Strings{"load openhand", "set openhand"}));
}

TEST(Console, IsStandardOutputItself) {
    EXPECT_EQ(&console(), &std::cout);
    EXPECT_EQ(&console(), &console());
    testing::internal::CaptureStdout();
    console() << "through the console " << 42 << std::flush;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "through the console 42");
}

}  // namespace
