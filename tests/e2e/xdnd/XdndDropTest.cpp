// Proves, with a drag source of our own on the real X server, that a window's view gets
// exactly the drag calls and dropped paths that XDND carries, that refusals and broken
// drags (text only, a source that vanishes, a malformed list, data that never comes)
// leave it untouched, and that the source always gets its answers.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "DropTargetWindow.h"
#include "appkit/RunLoop.h"
#include "support/XdndSource.h"

namespace {

using appkit::FilenamesPboardType;
using e2e::XdndDrag;
using e2e::XdndResult;
using Strings = std::vector<std::string>;
using namespace std::string_literals;

// Records every drag call it gets and answers with a fixed verdict.
class RecordingView : public appkit::View {
public:
    appkit::DragOperation draggingEntered(appkit::DraggingInfo& info) override {
        calls.push_back("entered");
        types = info.draggingPasteboard()->types();
        return answer;
    }
    appkit::DragOperation draggingUpdated(appkit::DraggingInfo&) override {
        calls.push_back("updated");
        return answer;
    }
    void draggingExited(appkit::DraggingInfo*) override { calls.push_back("exited"); }
    bool performDragOperation(appkit::DraggingInfo& info) override {
        calls.push_back("perform");
        auto list = info.draggingPasteboard()->propertyListForType(FilenamesPboardType);
        gotList = list != nullptr;
        if (list) paths = *list;
        return performResult;
    }

    appkit::DragOperation answer = appkit::DragOperationCopy;
    bool performResult = true;
    Strings calls;
    Strings types;
    Strings paths;
    bool gotList = false;
};

class XdndDrop : public testing::Test {
protected:
    void SetUp() override {
        view = std::make_shared<RecordingView>();
        window = std::make_unique<xdndtest::DropTargetWindow>(view);
        ASSERT_TRUE(window->ready()) << "no X display";
        view->registerForDraggedTypes({FilenamesPboardType});
    }

    XdndResult drag(XdndDrag d) {
        // The finished source wakes the run loop, which otherwise sleeps until an event.
        auto future = e2e::startXdndDrag(window->windowId(), std::move(d),
                                         [] { appkit::performOnMainThread([] {}); });
        window->runUntil(
            [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            20.0);
        XdndResult result = future.get();
        // Let the window take what the source sent last (a vanished source says nothing more).
        window->runFor(0.1);
        return result;
    }

    std::shared_ptr<RecordingView> view;
    std::unique_ptr<xdndtest::DropTargetWindow> window;
};

TEST_F(XdndDrop, TwoFilesArriveAsExactPaths) {
    XdndDrag d;
    d.types = {"text/uri-list", "text/plain"};
    d.data = "file:///tmp/xdnd%20test/a%20b%2525%25.txt\r\nfile://localhost/tmp/plain.txt\r\n";
    d.positions = 3;
    XdndResult r = drag(d);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.targetVersion, 5);
    ASSERT_EQ(r.statuses.size(), 3u);
    for (const auto& status : r.statuses) {
        EXPECT_TRUE(status.accepted);
        EXPECT_EQ(status.action, "XdndActionCopy");
    }
    EXPECT_EQ(view->calls, (Strings{"entered", "updated", "updated", "perform"}));
    EXPECT_EQ(view->types, (Strings{FilenamesPboardType, "text/plain"}));
    EXPECT_EQ(view->paths, (Strings{"/tmp/xdnd test/a b%25%.txt", "/tmp/plain.txt"}));
    EXPECT_EQ(r.requestedTargets, (Strings{"text/uri-list"}));
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(r.finishAccepted);
    EXPECT_EQ(r.finishAction, "XdndActionCopy");
}

TEST_F(XdndDrop, ManyTypesComeFromTheTypeList) {
    XdndDrag d;
    d.types = {"text/x-moz-url", "UTF8_STRING", "text/plain", "text/uri-list", "STRING"};
    d.data = "file:///one\nfile:///two\n";
    d.positions = 1;
    XdndResult r = drag(d);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(view->types, (Strings{"text/x-moz-url", "UTF8_STRING", "text/plain",
                                    FilenamesPboardType, "STRING"}));
    EXPECT_EQ(view->paths, (Strings{"/one", "/two"}));
    EXPECT_TRUE(r.finishAccepted);
}

TEST_F(XdndDrop, AnEmptyListIsDroppedAsNoFiles) {
    XdndDrag d;
    d.data = "# nothing dragged\r\n";
    XdndResult r = drag(d);
    EXPECT_EQ(view->calls, (Strings{"entered", "updated", "updated", "perform"}));
    EXPECT_TRUE(view->gotList);
    EXPECT_TRUE(view->paths.empty());
    EXPECT_TRUE(r.finishAccepted);
}

TEST_F(XdndDrop, TextOnlyDragIsRefusedWithoutACall) {
    XdndDrag d;
    d.types = {"text/plain", "UTF8_STRING"};
    d.data = "just words";
    XdndResult r = drag(d);
    EXPECT_EQ(r.error, "");
    ASSERT_EQ(r.statuses.size(), 3u);
    for (const auto& status : r.statuses) {
        EXPECT_FALSE(status.accepted);
        EXPECT_EQ(status.action, "");
    }
    EXPECT_TRUE(r.leaveSent);
    EXPECT_TRUE(view->calls.empty());

    // A careless source that drops anyway is told the drop failed.
    d.dropWhenRefused = true;
    r = drag(d);
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.finishAccepted);
    EXPECT_TRUE(r.requestedTargets.empty());
    EXPECT_TRUE(view->calls.empty());
}

TEST_F(XdndDrop, AViewThatRefusesIsNeverAskedToPerform) {
    view->answer = appkit::DragOperationNone;
    XdndDrag d;
    d.data = "file:///tmp/x\r\n";
    d.dropWhenRefused = true;
    XdndResult r = drag(d);
    ASSERT_EQ(r.statuses.size(), 3u);
    EXPECT_FALSE(r.statuses.back().accepted);
    EXPECT_EQ(view->calls, (Strings{"entered", "updated", "updated", "exited"}));
    EXPECT_FALSE(r.finishAccepted);
    EXPECT_TRUE(r.requestedTargets.empty());
}

TEST_F(XdndDrop, LeaveEndsTheDragForTheView) {
    XdndDrag d;
    d.data = "file:///tmp/x\r\n";
    d.positions = 2;
    d.ending = XdndDrag::Ending::Leave;
    XdndResult r = drag(d);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(view->calls, (Strings{"entered", "updated", "exited"}));
}

// Broken drops: the view is never asked to perform, the source (when it is still
// there) hears of the failure, and the window takes the next drag as usual.
struct BrokenCase {
    const char* name;
    std::string data;
    XdndDrag::Ending ending;
};

class XdndBrokenDrop : public XdndDrop, public testing::WithParamInterface<BrokenCase> {};

TEST_P(XdndBrokenDrop, LeavesTheViewAsItWas) {
    const BrokenCase& c = GetParam();
    XdndDrag d;
    d.data = c.data;
    d.ending = c.ending;
    XdndResult r = drag(d);
    if (c.ending == XdndDrag::Ending::DropWithoutData) {
        // The data never comes; the target gives up after its time-out.
        EXPECT_EQ(r.requestedTargets, (Strings{"text/uri-list"}));
    }
    if (c.ending != XdndDrag::Ending::VanishAtDrop) {
        EXPECT_TRUE(r.finished);
        EXPECT_FALSE(r.finishAccepted);
    }
    EXPECT_EQ(view->calls, (Strings{"entered", "updated", "updated", "exited"}));

    view->calls.clear();
    XdndDrag next;
    next.data = "file:///tmp/after\r\n";
    r = drag(next);
    EXPECT_TRUE(r.finishAccepted);
    EXPECT_EQ(view->paths, (Strings{"/tmp/after"}));
}

INSTANTIATE_TEST_SUITE_P(
    Drops, XdndBrokenDrop,
    testing::Values(
        BrokenCase{"MalformedList", "file:///bad%zz\r\nfile:///cut%4\r\nhttp://host/x\r\n",
                   XdndDrag::Ending::Drop},
        BrokenCase{"NotAListAtAll", "\x01\x02 binary\0junk"s, XdndDrag::Ending::Drop},
        BrokenCase{"SourceVanishes", "file:///tmp/x\r\n", XdndDrag::Ending::VanishAtDrop},
        BrokenCase{"DataNeverComes", "file:///tmp/x\r\n", XdndDrag::Ending::DropWithoutData}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.name); });

// A view registered for another type is asked about drags of that type only, under its
// MIME name, and decides the drop without any data being fetched.
TEST_F(XdndDrop, OtherRegisteredTypesKeepTheirMimeNames) {
    view->registerForDraggedTypes({"text/plain"});
    XdndDrag d;
    d.types = {"text/plain"};
    d.data = "words";
    d.positions = 1;
    XdndResult r = drag(d);
    EXPECT_EQ(view->calls, (Strings{"entered", "perform"}));
    EXPECT_EQ(view->types, (Strings{"text/plain"}));
    EXPECT_FALSE(view->gotList);
    EXPECT_TRUE(r.requestedTargets.empty());
    EXPECT_TRUE(r.finishAccepted);

    // A drop the view turns down is reported as not done.
    view->calls.clear();
    view->performResult = false;
    r = drag(d);
    EXPECT_TRUE(r.finished);
    EXPECT_FALSE(r.finishAccepted);
}

}  // namespace
