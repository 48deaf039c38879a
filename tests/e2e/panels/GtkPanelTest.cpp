// Proves the file dialogs on the real GTK panels, driven from outside like a user
// (pointer, keys and a pasted path, through XTest), give "" on Escape and the pasted path
// on Return.
// clang-format off
#include <gtest/gtest.h>  // before Xlib, whose macros break GoogleTest's templates
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
// clang-format on
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "FileDialogs.h"
#include "appkit/Application.h"
#include "appkit/Log.h"
#include "appkit/OpenPanel.h"
#include "x11/X11Display.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Waits for the dialog with this title, puts the pointer over it (without a window
// manager the keyboard focus follows the pointer), then sends the keys. With a path,
// pastes it into the location entry (typing it races the entry's completion) and
// presses Return; without one, presses Escape. Exit status 0 when every step ran.
const char* const driverScript = R"(
set -eu
title=$1 path=${2-}
wid=$(xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
xdotool mousemove --window "$wid" 120 120
sleep 0.5
if [ -z "$path" ]; then
    xdotool key Escape
    exit 0
fi
printf '%s' "$path" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
clip=$!
sleep 0.3
xdotool key ctrl+l
sleep 0.3
xdotool key ctrl+a ctrl+v
sleep 0.3
xdotool key Return
sleep 0.3
kill "$clip" 2>/dev/null || true
)";

// Runs the driver under a timeout, so that a dialog that never shows fails the test
// instead of hanging it.
std::future<int> drive(const std::string& title, const std::string& path) {
    return std::async(std::launch::async, [title, path] {
        std::vector<std::string> args = {"timeout",    "30",     "bash", "-c",
                                         driverScript, "driver", title,  path};
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, "timeout", nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
}

class GtkPanels : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
        root_ = fs::temp_directory_path() / ("panels-gtk-" + std::to_string(getpid()));
        fs::create_directories(root_ / "sub");
        std::ofstream(root_ / "picked.txt") << "x";
        std::ofstream(root_ / "other.dat") << "x";
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(GtkPanels, EscapeGivesAnEmptyPath) {
    {
        auto driver = drive("Open", "");
        EXPECT_EQ(getOpenFilePath(root_.string(), {"txt"}), "");
        EXPECT_EQ(driver.get(), 0);
    }
    {
        auto driver = drive("Save", "");
        EXPECT_EQ(getSaveFilePath((root_ / "proposed.txt").string(), {"txt"}), "");
        EXPECT_EQ(driver.get(), 0);
    }
    {
        auto driver = drive("Choose Folder", "");
        EXPECT_EQ(getFolderPath(root_.string()), "");
        EXPECT_EQ(driver.get(), 0);
    }
}

TEST_F(GtkPanels, APastedPathAndReturnGiveThatPath) {
    {
        const std::string path = (root_ / "picked.txt").string();
        auto driver = drive("Open", path);
        EXPECT_EQ(getOpenFilePath(root_.string(), {"txt"}), path);
        EXPECT_EQ(driver.get(), 0);
    }
    {
        // Somewhere else than the proposed name, so that only the pasted path can match.
        const std::string path = (root_ / "sub" / "new name.txt").string();
        auto driver = drive("Save", path);
        EXPECT_EQ(getSaveFilePath((root_ / "proposed.txt").string(), {"txt"}), path);
        EXPECT_EQ(driver.get(), 0);
        EXPECT_FALSE(fs::exists(path));  // the panel only names the file
    }
    {
        const std::string path = (root_ / "sub").string();
        auto driver = drive("Choose Folder", path);
        EXPECT_EQ(getFolderPath(root_.string()), path);
        EXPECT_EQ(driver.get(), 0);
    }
}

TEST_F(GtkPanels, TheKitStillHearsTheErrorsOfItsConnectionAfterGtkStarts) {
    ASSERT_TRUE(appkit::Application::shared().openDisplay());
    {
        auto driver = drive("Open", "");
        EXPECT_EQ(getOpenFilePath("", {}), "");  // GTK is running from here on
        EXPECT_EQ(driver.get(), 0);
    }
    std::vector<std::string> lines;
    appkit::setLogSink([&lines](const std::string& text) { lines.push_back(text); });
    Display* display = appkit::x11::display();
    int major = 6, minor = 0;
    XFixesQueryVersion(display, &major, &minor);
    XFixesShowCursor(display, DefaultRootWindow(display));  // unmatched: BadMatch
    XSync(display, False);
    appkit::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("X11: BadMatch", 0), 0u) << lines[0];
}

TEST_F(GtkPanels, PanelsRememberNothingOfACancelledRun) {
    auto panel = appkit::OpenPanel::openPanel();
    {
        auto driver = drive("Open", (root_ / "picked.txt").string());
        EXPECT_EQ(panel->runModalForDirectory(root_.string(), std::nullopt, std::nullopt),
                  appkit::PanelOKButton);
        EXPECT_EQ(driver.get(), 0);
        EXPECT_EQ(panel->filenames().size(), 1u);
    }
    {
        auto driver = drive("Open", "");
        EXPECT_EQ(panel->runModalForDirectory(root_.string(), std::nullopt, std::nullopt),
                  appkit::PanelCancelButton);
        EXPECT_EQ(driver.get(), 0);
        EXPECT_TRUE(panel->filenames().empty());
    }
}

}  // namespace
