// Proves applicationMain on a real X server: it reads the bundle's Info.json, loads the
// main interface file it names, shows and draws the window, and returns 0 when the
// window manager's WM_DELETE_WINDOW closes the last window; a bundle whose Info.json or
// interface file is faulty gives one log line naming the file and status 1.
#include <gtest/gtest.h>
// After gtest: Xlib's None and Bool macros would break its headers.
#include <GL/gl.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appkit/AppKit.h"

using namespace appkit;
namespace fs = std::filesystem;

namespace {

Display* driver = nullptr;  // a second client: it plays the window manager
int draws = 0;
std::vector<std::string> journal;

void sendDeleteWindow(uint64_t windowNumber) {
    auto xwindow = static_cast<::Window>(windowNumber);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = xwindow;
    message.xclient.message_type = XInternAtom(driver, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(driver, "WM_DELETE_WINDOW", False));
    XSendEvent(driver, xwindow, False, NoEventMask, &message);
    XFlush(driver);
}

class AppMainTestView : public OpenGLView {
public:
    void awakeFromNib() override {
        journal.push_back(window() ? "view awake in its window" : "view awake alone");
    }
    void drawRect(const Rect&) override {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        openGLContext()->flushBuffer();
        if (++draws == 1) sendDeleteWindow(window()->windowNumber());
    }
};
APPKIT_REGISTER_CLASS(AppMainTestView);

class AppMainTestDelegate : public Object {
public:
    std::shared_ptr<Object> glView;
    void awakeFromNib() override {
        journal.push_back(glView ? "delegate awake with view" : "delegate awake alone");
    }
};
APPKIT_REGISTER_CLASS(AppMainTestDelegate, {{"glView", &AppMainTestDelegate::glView}});

int runMain() {
    char name[] = "handscope";
    char* argv[] = {name, nullptr};
    return applicationMain(1, argv);
}

TEST(ApplicationMain, RunsTheBundlesInterfaceUntilTheLastWindowCloses) {
    driver = XOpenDisplay(nullptr);
    ASSERT_NE(driver, nullptr) << "this test needs DISPLAY";
    Bundle::setMainBundlePathForTesting(HANDSCOPE_SOURCE_DIR "/tests/fixtures/appkit/app-bundle");
    // Should the close never arrive, end the run so the test fails instead of hanging.
    bool watchdog = false;
    auto guard = Timer::scheduledTimer(
        20.0, nullptr,
        [&](Timer&) {
            watchdog = true;
            Application::shared().terminate();
        },
        false);
    EXPECT_EQ(runMain(), 0);
    guard->invalidate();
    EXPECT_FALSE(watchdog);
    // The close is sent from the first draw; an expose may still display once more first.
    EXPECT_GE(draws, 1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"delegate awake with view", "view awake in its window"}));
    EXPECT_NE(std::dynamic_pointer_cast<AppMainTestDelegate>(Application::shared().delegate()),
              nullptr);
    EXPECT_TRUE(Application::shared().windows().empty());
    XCloseDisplay(driver);
}

struct BadBundle {
    const char* what;
    const char* info;       // Resources/Info.json, or null for none
    const char* interface;  // Resources/Main.json, or null for none
    const char* logged;     // in the one log line
};

TEST(ApplicationMain, FaultyBundlesGiveOneLineAndStatusOne) {
    const BadBundle cases[] = {
        {"no Info.json", nullptr, nullptr, "Info.json: not found"},
        {"Info.json not JSON", "{", nullptr, "Info.json: not valid JSON"},
        {"no interface name", R"({"name": "x"})", nullptr, "\"mainInterfaceFile\" is missing"},
        {"interface file missing", R"({"mainInterfaceFile": "Main"})", nullptr,
         "Main.json: main interface file not found"},
        {"interface name escaping Resources", R"({"mainInterfaceFile": "../Main"})", nullptr,
         "main interface file not found"},
        {"unknown class", R"({"mainInterfaceFile": "Main"})",
         R"({"objects": [{"id": "v", "class": "NoSuchView"}]})",
         "Main.json: object \"v\" names the unknown class \"NoSuchView\""},
    };
    fs::path root = fs::temp_directory_path() / ("appkit-appmain-" + std::to_string(getpid()));
    for (const auto& c : cases) {
        fs::remove_all(root);
        fs::create_directories(root / "Resources");
        if (c.info) std::ofstream(root / "Resources/Info.json") << c.info;
        if (c.interface) std::ofstream(root / "Resources/Main.json") << c.interface;
        std::ofstream(root / "Main.json") << "{\"objects\": []}";  // outside Resources
        Bundle::setMainBundlePathForTesting(root.string());

        std::vector<std::string> lines;
        setLogSink([&](const std::string& text) { lines.push_back(text); });
        int status = runMain();
        setLogSink(nullptr);
        EXPECT_EQ(status, 1) << c.what;
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << c.what << ": " << lines[0];
    }
    fs::remove_all(root);
}

}  // namespace
