// Proves the real open and save panels answer cancel, with one log line saying why, when
// there is no display to show them on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "appkit/Log.h"
#include "appkit/OpenPanel.h"
#include "appkit/SavePanel.h"

namespace {

// Captures log text in a vector while a test runs an open panel and a save panel under two DISPLAY
// settings that lead to no display. DISPLAY is changed in the process itself, so each case sets it
// before it creates its panels. The vector is emptied before each panel, so comparing it whole
// checks that panel alone and fails on a missing, extra or different line.
class NoDisplay : public testing::Test {
protected:
    void SetUp() override {
        appkit::setLogSink([this](const std::string& text) { lines_.push_back(text); });
        // GTK can also connect through Wayland, so with this variable left set a panel might
        // really appear, whatever DISPLAY says.
        unsetenv("WAYLAND_DISPLAY");
    }
    // The sink captures this fixture, so it has to go before lines_ is destroyed.
    void TearDown() override { appkit::setLogSink(nullptr); }
    std::vector<std::string> lines_;
};

TEST_F(NoDisplay, PanelsAnswerCancelWithOneLineEach) {
    struct Case {
        const char* display;  // null: unset
        const char* expectedLine;
    };
    const Case cases[] = {
        {nullptr, "File panel unavailable: no display (DISPLAY is not set); answering cancel"},
        {":9876", "File panel unavailable: GTK cannot open display :9876; answering cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "unset");
        if (c.display)
            setenv("DISPLAY", c.display, 1);
        else
            unsetenv("DISPLAY");

        lines_.clear();
        auto open = appkit::OpenPanel::openPanel();
        EXPECT_EQ(open->runModalForDirectory("/tmp", std::nullopt, std::vector<std::string>{"txt"}),
                  appkit::PanelCancelButton);
        EXPECT_TRUE(open->filenames().empty());
        EXPECT_EQ(lines_, std::vector<std::string>{c.expectedLine});

        lines_.clear();
        auto save = appkit::SavePanel::savePanel();
        EXPECT_EQ(save->runModalForDirectory("/tmp", "x.txt"), appkit::PanelCancelButton);
        EXPECT_EQ(save->filename(), "");
        EXPECT_EQ(lines_, std::vector<std::string>{c.expectedLine});
    }
}

}  // namespace
