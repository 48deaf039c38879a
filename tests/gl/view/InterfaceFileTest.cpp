// Proves that an interface file naming CCGLView and AppDelegate gives a working window:
// the view is made through initWithFrame (so it gets its 30 Hz timer), placed before it
// wakes, and drawn grey; and that the shipped main interface file meets the same rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppDelegate.h"
#include "CCGLView.h"
#include "ViewTestSupport.h"
#include "appkit/InterfaceLoader.h"
#include "appkit/Timer.h"
#include "appkit/Window.h"

namespace {

using viewtest::Peek;

struct Loaded {
    appkit::LoadedInterface file;
    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<appkit::Window> window;
    std::shared_ptr<CCGLView> view;
};

// Loads the file and checks the rules every main interface file must meet.
Loaded loadAndCheck(const std::string& path) {
    Loaded loaded;
    loaded.file = appkit::loadInterfaceFile(path);
    loaded.delegate = std::dynamic_pointer_cast<AppDelegate>(loaded.file.delegate);
    EXPECT_NE(loaded.delegate, nullptr) << "the delegate is an AppDelegate";
    EXPECT_EQ(loaded.file.windows.size(), 1u);
    if (loaded.file.windows.empty()) {
        return loaded;
    }
    loaded.window = loaded.file.windows.front();
    loaded.view = std::dynamic_pointer_cast<CCGLView>(loaded.window->contentView());
    EXPECT_NE(loaded.view, nullptr) << "the window holds a CCGLView (or a subclass)";
    if (!loaded.view) {
        return loaded;
    }
    EXPECT_EQ(loaded.view->window(), loaded.window.get());
    // Made through initWithFrame with a pixel format: the 30 Hz rate and its timer.
    EXPECT_EQ(Peek::frameRateOf(*loaded.view), 30.0f);
    const auto timer = Peek::timerOf(*loaded.view);
    EXPECT_TRUE(timer && timer->isValid());
    // Placed before it woke: it asked its window for mouse-moved events.
    EXPECT_TRUE(loaded.window->acceptsMouseMovedEvents());
    EXPECT_EQ(loaded.view->registeredDraggedTypes(),
              std::vector<std::string>{appkit::FilenamesPboardType});
    return loaded;
}

// Closes the file's window and stops its view's timer when the test ends.
void track(viewtest::Scene& scene, const Loaded& loaded) {
    if (loaded.view) {
        scene.track(loaded.view);
    }
    if (loaded.window) {
        scene.track(loaded.window);
    }
}

TEST(InterfaceFile, AFileNamingCCGLViewShowsAGreyWindowWithGlViewUnconnected) {
    ASSERT_TRUE(viewtest::openDisplay());
    viewtest::Scene scene;
    const Loaded loaded =
        loadAndCheck(HANDSCOPE_SOURCE_DIR "/tests/fixtures/view/CCGLViewWindow.json");
    track(scene, loaded);
    ASSERT_TRUE(loaded.view);
    EXPECT_EQ(loaded.delegate->glView, nullptr);
    EXPECT_EQ(loaded.view->frame().size.width, 300);
    EXPECT_EQ(loaded.view->frame().size.height, 200);
    EXPECT_TRUE(loaded.window->isVisible());

    ASSERT_TRUE(viewtest::runUntil([&] { return Peek::frameCountOf(*loaded.view) >= 2; }));
    EXPECT_TRUE(Peek::setUpOf(*loaded.view));
    e2e::RgbImage capture;
    EXPECT_TRUE(viewtest::runUntil(
        [&] {
            capture = viewtest::captureWindow(loaded.window->windowNumber());
            return viewtest::uniform(capture, viewtest::kGrey, 1);
        },
        3.0));
    EXPECT_EQ(capture.width(), 300);
}

TEST(InterfaceFile, TheShippedMainWindowMeetsTheRules) {
    ASSERT_TRUE(viewtest::openDisplay());
    viewtest::Scene scene;
    const Loaded loaded = loadAndCheck(HANDSCOPE_SOURCE_DIR "/resources/MainWindow.json");
    track(scene, loaded);
    ASSERT_TRUE(loaded.view);
    EXPECT_EQ(loaded.delegate->glView, loaded.view);
    EXPECT_EQ(loaded.window->title(), "handscope");
    EXPECT_EQ(loaded.view->frame().size.width, 800);
    EXPECT_EQ(loaded.view->frame().size.height, 600);
}

}  // namespace
