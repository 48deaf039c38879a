// Proves that CCGLView accepts exactly the drags that carry file names, writes "drag
// entered" and "drop performed" at the right moments, and logs every dropped path as
// data, in order, through the overridable dragAndDropFiles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CCGLView.h"
#include "appkit/Log.h"

namespace {

using appkit::DragOperationCopy;
using appkit::DragOperationNone;
using appkit::FilenamesPboardType;
using appkit::PathList;

// One record of everything that happens, in order: log lines and pasteboard reads.
using Journal = std::vector<std::string>;

// Calls the view's drag handlers directly with a stub pasteboard and a stub dragging info, so no
// real drag is needed. The log sink and the stub pasteboard append to the same journal, and one
// comparison therefore fixes both what was logged and where the pasteboard read falls among the
// lines. Later tests use subclasses to show which steps go through virtual dispatch. The fixture
// owns the journal and the stubs hold it by reference, so they must not outlive the fixture.
class TestPasteboard : public appkit::Pasteboard {
public:
    TestPasteboard(std::vector<std::string> types, std::shared_ptr<const PathList> files,
                   Journal& journal)
        : types_(std::move(types)), files_(std::move(files)), journal_(journal) {}

    std::vector<std::string> types() const override { return types_; }
    // The read is recorded before the answer is chosen, so a request for a type without data
    // leaves a trace too. The file name type yields the list, which is null if the test gave none.
    std::shared_ptr<const PathList> propertyListForType(const std::string& type) override {
        journal_.push_back("read " + type);
        return type == FilenamesPboardType ? files_ : nullptr;
    }

private:
    std::vector<std::string> types_;
    std::shared_ptr<const PathList> files_;
    Journal& journal_;
};

// Hands out the same pasteboard on each request, null included, and counts the requests so that a
// test can tell how often the view asked.
class TestDraggingInfo : public appkit::DraggingInfo {
public:
    explicit TestDraggingInfo(std::shared_ptr<appkit::Pasteboard> pasteboard)
        : pasteboard_(std::move(pasteboard)) {}
    std::shared_ptr<appkit::Pasteboard> draggingPasteboard() override {
        ++pasteboardRequests;
        return pasteboard_;
    }
    int pasteboardRequests = 0;

private:
    std::shared_ptr<appkit::Pasteboard> pasteboard_;
};

class DropTest : public ::testing::Test {
protected:
    void SetUp() override {
        appkit::setLogSink([this](const std::string& text) { journal.push_back(text); });
    }
    // The sink writes into this fixture's journal, so it is removed before the journal is
    // destroyed.
    void TearDown() override { appkit::setLogSink(nullptr); }

    // Types and list are independent: a test can offer text alone while a file list lies behind
    // it, which exposes a view that reads without checking the types.
    TestDraggingInfo drag(std::vector<std::string> types,
                          std::shared_ptr<const PathList> files = nullptr) {
        return TestDraggingInfo(
            std::make_shared<TestPasteboard>(std::move(types), std::move(files), journal));
    }

    Journal journal;
};

std::shared_ptr<const PathList> paths(PathList list) {
    return std::make_shared<const PathList>(std::move(list));
}

const std::string kText = "public.utf8-plain-text";
const std::string kUrl = "public.url";

TEST_F(DropTest, DragEntryAcceptsFileNamesAmongOtherTypesAndOnlyThem) {
    struct Case {
        const char* name;
        std::vector<std::string> types;
        appkit::DragOperation expected;
    };
    // The position of the file name type does not matter, but its name must match exactly: one
    // added space is enough for a refusal.
    const Case cases[] = {
        {"file names alone", {FilenamesPboardType}, DragOperationCopy},
        {"file names last", {kText, kUrl, FilenamesPboardType}, DragOperationCopy},
        {"file names first", {FilenamesPboardType, kText}, DragOperationCopy},
        {"text only", {kText}, DragOperationNone},
        {"no types", {}, DragOperationNone},
        {"a near miss of the name", {FilenamesPboardType + " "}, DragOperationNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto view = std::make_shared<CCGLView>();
        TestDraggingInfo info = drag(c.types);
        EXPECT_EQ(view->draggingEntered(info), c.expected);
        // Reads are journaled as well, so these expectations also show that entry decides from the
        // types alone and never fetches the list.
        const Journal expectedLines =
            c.expected == DragOperationCopy ? Journal{"drag entered"} : Journal{};
        EXPECT_EQ(journal, expectedLines);
    }
}

TEST_F(DropTest, EntryAndThreeUpdatesWriteFourLines) {
    auto view = std::make_shared<CCGLView>();
    TestDraggingInfo info = drag({kText, FilenamesPboardType});
    EXPECT_EQ(view->draggingEntered(info), DragOperationCopy);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->draggingUpdated(info), DragOperationCopy);
    }
    // Four equal lines: one from the entry and one from each of the three updates.
    EXPECT_EQ(journal, Journal(4, "drag entered"));
}

TEST_F(DropTest, TextOnlyDragIsRefusedSilentlyAndItsDropGoesNowhere) {
    auto view = std::make_shared<CCGLView>();
    // The list is present although only text is offered, so a drop that skipped the type check
    // would show up as a read in the journal.
    TestDraggingInfo info = drag({kText}, paths({"/tmp/x"}));
    EXPECT_EQ(view->draggingEntered(info), DragOperationNone);
    EXPECT_EQ(view->draggingUpdated(info), DragOperationNone);
    EXPECT_FALSE(view->performDragOperation(info));
    // The message is evaluated only when the check fails, and then the journal has a first
    // element, so front() is valid.
    EXPECT_TRUE(journal.empty()) << journal.front();
}

TEST_F(DropTest, DropLogsTheLineThenEveryPathInOrder) {
    struct Case {
        const char* name;
        std::shared_ptr<const PathList> files;
        Journal expected;
    };
    // Used as a format string, this path would have its %s, %n and %d taken as directives and its
    // %% shortened to one sign.
    const std::string percent = "/home/u/100% sure %s %n %d%%.png";
    // The first list is deliberately not in alphabetical order, so sorting would fail the case. An
    // empty list and a null one are still accepted drops: the line and the read appear, and no
    // path follows.
    const Case cases[] = {
        {"three files",
         paths({"/tmp/b.txt", "/tmp/a.txt", "/tmp/c d.txt"}),
         {"drop performed", "read " + FilenamesPboardType, "/tmp/b.txt", "/tmp/a.txt",
          "/tmp/c d.txt"}},
        {"percent signs unchanged",
         paths({percent}),
         {"drop performed", "read " + FilenamesPboardType, percent}},
        {"unusual but valid characters",
         paths({"/tmp/\xC3\xA9t\xC3\xA9\t\\tab"}),
         {"drop performed", "read " + FilenamesPboardType, "/tmp/\xC3\xA9t\xC3\xA9\t\\tab"}},
        {"an empty list", paths({}), {"drop performed", "read " + FilenamesPboardType}},
        {"no list at all", nullptr, {"drop performed", "read " + FilenamesPboardType}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        auto view = std::make_shared<CCGLView>();
        TestDraggingInfo info = drag({kText, FilenamesPboardType}, c.files);
        EXPECT_TRUE(view->performDragOperation(info));
        // The pasteboard is read after the line, and asked for once for test and read.
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(info.pasteboardRequests, 1);
    }
}

TEST_F(DropTest, NoPasteboardMeansNoFileNames) {
    auto view = std::make_shared<CCGLView>();
    // The dragging info itself exists but returns a null pasteboard, which the view has to check
    // before asking for types.
    TestDraggingInfo info(nullptr);
    EXPECT_EQ(view->draggingEntered(info), DragOperationNone);
    EXPECT_FALSE(view->performDragOperation(info));
    EXPECT_TRUE(journal.empty());
}

// Subclasses that take part through dispatch.
class RefusingView : public CCGLView {
public:
    appkit::DragOperation draggingEntered(appkit::DraggingInfo&) override {
        ++entered;
        return DragOperationNone;
    }
    int entered = 0;
};

// Accepts whatever is offered without looking at the types, and logs nothing.
class GreedyView : public CCGLView {
public:
    appkit::DragOperation draggingEntered(appkit::DraggingInfo&) override {
        return DragOperationCopy;
    }
};

// Puts a marker in the journal where the paths would be logged and keeps the list, so a test sees
// both when the hook ran and what it received.
class CollectingView : public CCGLView {
public:
    explicit CollectingView(Journal& journal) : journal_(journal) {}
    void dragAndDropFiles(std::shared_ptr<const PathList> files) override {
        journal_.push_back("hook");
        received = files;
    }
    std::shared_ptr<const PathList> received;

private:
    Journal& journal_;
};

// Neither subclass overrides draggingUpdated, yet its answer follows their draggingEntered. Both
// answers are the opposite of the base view's: file names are refused and plain text is accepted.
TEST_F(DropTest, ASubclassDraggingEnteredDecidesEveryUpdate) {
    auto refusing = std::make_shared<RefusingView>();
    TestDraggingInfo files = drag({FilenamesPboardType});
    EXPECT_EQ(refusing->draggingUpdated(files), DragOperationNone);
    EXPECT_EQ(refusing->draggingUpdated(files), DragOperationNone);
    // One call for each update, so the first answer is not remembered and reused.
    EXPECT_EQ(refusing->entered, 2);

    auto greedy = std::make_shared<GreedyView>();
    TestDraggingInfo text = drag({kText});
    EXPECT_EQ(greedy->draggingUpdated(text), DragOperationCopy);
    // The base draggingEntered, which would have written "drag entered" for the file names, was
    // never run.
    EXPECT_TRUE(journal.empty());
}

TEST_F(DropTest, ASubclassHookReceivesTheListInPlaceOfTheLog) {
    auto view = std::make_shared<CollectingView>(journal);
    const auto list = paths({"/tmp/one", "/tmp/two"});
    TestDraggingInfo info = drag({FilenamesPboardType}, list);
    EXPECT_TRUE(view->performDragOperation(info));
    // The paths are missing because the base dragAndDropFiles logs them, and the override does not
    // call it. The line and the read come from performDragOperation and stay.
    EXPECT_EQ(journal, (Journal{"drop performed", "read " + FilenamesPboardType, "hook"}));
    // This compares pointers, not contents: the hook gets the very list the pasteboard returned,
    // not a copy.
    EXPECT_EQ(view->received, list);
}

TEST_F(DropTest, ARefusedDropNeverReachesTheHook) {
    auto view = std::make_shared<CollectingView>(journal);
    // A list is available but its type is not offered, so neither a read nor the hook's marker may
    // appear.
    TestDraggingInfo info = drag({kText}, paths({"/tmp/one"}));
    EXPECT_FALSE(view->performDragOperation(info));
    EXPECT_TRUE(journal.empty());
}

}  // namespace
