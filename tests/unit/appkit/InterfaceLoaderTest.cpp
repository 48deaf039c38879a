// Proves the interface loader without a display: classes registered under their own
// names are built through initWithFrame, placed in their window, connected, and only
// then woken with awakeFromNib in file order; every fault of a file is an
// InterfaceLoadError naming the file and the fault, with nothing woken or shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appkit/Application.h"
#include "appkit/ClassRegistry.h"
#include "appkit/InterfaceLoader.h"
#include "appkit/View.h"
#include "appkit/Window.h"

using namespace appkit;
namespace fs = std::filesystem;

namespace {

// Loads interface descriptions from JSON and checks both the objects that result and the order in
// which they were told things. Two small classes registered by name append to this shared journal
// from initWithFrame and awakeFromNib, so one comparison covers the whole sequence. Tests clear
// the journal before each load and close the windows they opened, since the application's window
// list is shared too. The second half feeds in faulty files and checks the error text, the journal
// and that window list.
std::vector<std::string> journal;  // what the test classes were told, in order

// Records the frame it was built with separately from its current frame, because placing the view
// in a window may resize it afterwards.
class LoaderTestView : public View {
public:
    std::shared_ptr<Object> partner;
    Rect initFrame;
    int inits = 0;
    View* initWithFrame(const Rect& frame) override {
        ++inits;
        initFrame = frame;
        journal.push_back("init view");
        return View::initWithFrame(frame);
    }
    void awakeFromNib() override {
        // The line encodes the state at the moment of waking. " in window" and " with partner" can
        // appear only if placement and connection came before this call, so the journal shows the
        // order of those phases too.
        journal.push_back(std::string("awake view") + (window() ? " in window" : " alone") +
                          (partner ? " with partner" : ""));
    }
};
// Pairs the outlet name used in a file with the member it fills. The member is a
// shared_ptr<Object>, so an object of any registered class can be connected to it.
APPKIT_REGISTER_CLASS(LoaderTestView, {{"partner", &LoaderTestView::partner}});

class LoaderTestDelegate : public Object {
public:
    std::shared_ptr<Object> view;
    void awakeFromNib() override {
        journal.push_back(std::string("awake delegate") + (view ? " with view" : ""));
    }
};
APPKIT_REGISTER_CLASS(LoaderTestDelegate, {{"view", &LoaderTestDelegate::view}});

const std::string kFixture =
    HANDSCOPE_SOURCE_DIR "/tests/fixtures/appkit/interface/TestInterface.json";

// Walks a copy of the window list, so that a close() which changes the application's own list
// cannot invalidate the iteration.
void closeAll() {
    for (auto& window : std::vector<std::shared_ptr<Window>>(Application::shared().windows()))
        window->close();
}

TEST(ClassRegistry, FindsRegisteredClassesByTheirOwnName) {
    const auto* entry = ClassRegistry::shared().find("LoaderTestView");
    ASSERT_NE(entry, nullptr);
    auto object = entry->make();
    ASSERT_NE(std::dynamic_pointer_cast<LoaderTestView>(object), nullptr);
    // ASSERT, not EXPECT: at() below would throw if the outlet were absent.
    ASSERT_EQ(entry->outlets.count("partner"), 1u);
    auto other = std::make_shared<Object>();
    // An outlet entry is a setter taking the owner and the value. It receives the owner as a plain
    // Object and has to reach the member of the derived class itself.
    entry->outlets.at("partner")(*object, other);
    EXPECT_EQ(std::static_pointer_cast<LoaderTestView>(object)->partner, other);
    EXPECT_EQ(ClassRegistry::shared().find("NoSuchClass"), nullptr);
    EXPECT_EQ(ClassRegistry::shared().find("Window"), nullptr) << "Window is built in";
}

TEST(InterfaceLoader, BuildsPlacesConnectsThenWakes) {
    journal.clear();
    LoadedInterface loaded = loadInterfaceFile(kFixture);
    // The sizes are asserted before the fixed indexes below are used; objects[2] and objects[3]
    // would otherwise read past the end after a short load.
    ASSERT_EQ(loaded.objects.size(), 4u);
    ASSERT_EQ(loaded.windows.size(), 1u);

    auto window = loaded.windows[0];
    EXPECT_EQ(window->title(), "loader test");
    auto view = std::dynamic_pointer_cast<LoaderTestView>(loaded.objects[2]);
    auto loose = std::dynamic_pointer_cast<LoaderTestView>(loaded.objects[3]);
    ASSERT_TRUE(view && loose);
    EXPECT_EQ(view->inits, 1);
    EXPECT_EQ(view->initFrame.size.width, 320.5) << "fractional sizes survive";
    EXPECT_EQ(view->initFrame.size.height, 240.25);
    EXPECT_EQ(loose->initFrame.origin.y, 2);
    // Placement is checked from both sides: the window holds the view, and the view points back to
    // the window.
    EXPECT_EQ(window->contentView(), view);
    EXPECT_EQ(view->window(), window.get());
    // The frame passed to initWithFrame was 320.5 wide, yet the current width is 320, so placing
    // the view replaced its frame while initFrame kept the original.
    EXPECT_EQ(view->frame().size.width, 320) << "the content view fills the window";
    EXPECT_EQ(view->partner, loose);

    auto delegate = std::dynamic_pointer_cast<LoaderTestDelegate>(loaded.delegate);
    ASSERT_TRUE(delegate);
    EXPECT_EQ(delegate->view, view);
    EXPECT_EQ(Application::shared().delegate(), delegate);

    // Both views are built before anything is woken. The delegate already sees its view on waking,
    // and the loose view has neither window nor partner, so its line ends in "alone".
    EXPECT_EQ(journal,
              (std::vector<std::string>{"init view", "init view", "awake delegate with view",
                                        "awake view in window with partner", "awake view alone"}));
    // Shown means kept open by the application (there is no display to map it on).
    ASSERT_EQ(Application::shared().windows().size(), 1u);
    EXPECT_EQ(Application::shared().windows()[0], window);
    // The window list belongs to the shared application, and the next test expects it to be empty.
    closeAll();
}

// The fault is a fragment that must occur somewhere in the message, not the whole message, so a
// row stays valid when the surrounding wording changes.
struct BadFile {
    const char* what;
    const char* text;  // null: the file does not exist
    const char* fault;
};

TEST(InterfaceLoader, BadFilesGiveOneClearError) {
    // The rows go roughly from the outside in: reading and parsing, the objects array, the keys of
    // one object, then references between objects. Positions in messages count from zero, as in
    // "object 0" and "connection 0", and are used where no id is at hand.
    const BadFile cases[] = {
        {"missing file", nullptr, "cannot be read"},
        {"not JSON", "{\"objects\": [", "not valid JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"no objects", "{}", "\"objects\" is missing"},
        {"object not an object", R"({"objects": [3]})", "object 0 is not a JSON object"},
        {"no id", R"({"objects": [{"class": "Window"}]})", "has no \"id\""},
        {"no class", R"({"objects": [{"id": "a"}]})", "object \"a\" has no \"class\""},
        {"unknown class", R"({"objects": [{"id": "a", "class": "Nope"}]})",
         "unknown class \"Nope\""},
        {"duplicate id",
         R"({"objects": [{"id": "a", "class": "LoaderTestDelegate"},
                         {"id": "a", "class": "LoaderTestDelegate"}]})",
         "defined twice"},
        {"window without rect", R"({"objects": [{"id": "w", "class": "Window"}]})",
         "has no \"contentRect\""},
        {"short rect", R"({"objects": [{"id": "w", "class": "Window", "contentRect": [1, 2, 3]}]})",
         "is not [x, y, width, height]"},
        {"rect with text",
         R"({"objects": [{"id": "w", "class": "Window", "contentRect": [1, 2, "3", 4]}]})",
         "other than a number"},
        {"negative size",
         R"({"objects": [{"id": "v", "class": "LoaderTestView", "frame": [0, 0, -1, 4]}]})",
         "negative size"},
        {"frame on a non-view",
         R"({"objects": [{"id": "d", "class": "LoaderTestDelegate", "frame": [0, 0, 1, 1]}]})",
         "is not a view"},
        {"title not a string",
         R"({"objects": [{"id": "w", "class": "Window", "title": 5, "contentRect": [0, 0, 1, 1]}]})",
         "\"title\" is not a string"},
        {"unknown window",
         R"({"objects": [{"id": "v", "class": "LoaderTestView", "frame": [0, 0, 1, 1],
                          "window": "nowhere"}]})",
         "unknown id \"nowhere\""},
        {"window that is not a window",
         R"({"objects": [{"id": "d", "class": "LoaderTestDelegate"},
                         {"id": "v", "class": "LoaderTestView", "frame": [0, 0, 1, 1],
                          "window": "d"}]})",
         "\"d\" is not a window"},
        {"unknown outlet",
         R"({"objects": [{"id": "d", "class": "LoaderTestDelegate"}],
             "connections": [{"source": "d", "outlet": "nope", "destination": "d"}]})",
         "has no outlet \"nope\""},
        {"unknown destination",
         R"({"objects": [{"id": "d", "class": "LoaderTestDelegate"}],
             "connections": [{"source": "d", "outlet": "view", "destination": "x"}]})",
         "unknown id \"x\""},
        {"connection without outlet",
         R"({"objects": [{"id": "d", "class": "LoaderTestDelegate"}],
             "connections": [{"source": "d", "destination": "d"}]})",
         "connection 0 has no \"outlet\""},
        {"unknown delegate",
         R"({"objects": [{"id": "d", "class": "LoaderTestDelegate"}], "delegate": "e"})",
         "unknown id \"e\""},
    };
    fs::path dir = fs::temp_directory_path() / ("appkit-loader-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const auto& c : cases) {
        fs::path file = dir / "Bad.json";
        // One file name serves all rows, so the previous text must go first; otherwise the
        // "missing file" row could find something to read.
        fs::remove(file);
        // The stream is a temporary, destroyed at the end of this statement, so the text is
        // flushed and the file closed before the loader opens it.
        if (c.text) std::ofstream(file) << c.text;
        journal.clear();
        try {
            loadInterfaceFile(file.string());
            // Reached only when the load did not throw. The loop goes on, so one file wrongly
            // accepted does not hide the results of the others.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const InterfaceLoadError& error) {
            std::string message = error.what();
            // Finding the prefix at position 0 means the message begins with the full path
            // followed by ": ", and so tells which file is at fault.
            EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << c.what << ": " << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << c.what << ": " << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << "one line";
        }
        // "init view" lines are allowed, since a fault such as an unknown window id may be noticed
        // after views were built. Only lines beginning with "awake" count as a failure.
        EXPECT_TRUE(
            std::none_of(journal.begin(), journal.end(),
                         [](const std::string& line) { return line.rfind("awake", 0) == 0; }))
            << c.what << ": nothing is woken from a bad file";
        // Holds for each row on its own, so a window built before the fault was noticed must not
        // stay in the application's list.
        EXPECT_TRUE(Application::shared().windows().empty()) << c.what << ": nothing is shown";
    }
    fs::remove_all(dir);
}

}  // namespace
