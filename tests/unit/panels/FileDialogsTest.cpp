// Proves the file dialogs make exactly the panel and file-manager calls their contract
// names, in order, and return what the panel answered, using scripted panels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "FileDialogs.h"
#include "appkit/FileManager.h"
#include "appkit/OpenPanel.h"
#include "appkit/SavePanel.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Every call made on a panel or the file manager, as text, in order.
Strings calls;
// The answer and the chosen paths the next run gives.
int scriptedAnswer = appkit::PanelOKButton;
// Through filename() a panel gives only the first path, or an empty string if there are none;
// filenames() gives the whole list.
Strings scriptedPaths;

// An absent value prints as "null" and an empty string as nothing, so the expected texts can tell
// a dialog that passes no directory from one that passes an empty one.
std::string show(const std::optional<std::string>& text) { return text ? *text : "null"; }

// Items are joined without quotes, so an empty one shows as two commas in a row: {"png", "",
// "PNG"} becomes [png,,PNG]. An empty list prints as [] and an absent one as null, which lets a
// test insist that no list was passed.
std::string show(const std::optional<Strings>& list) {
    if (!list) return "null";
    std::string out = "[";
    for (std::size_t i = 0; i < list->size(); ++i) out += (i ? "," : "") + (*list)[i];
    return out + "]";
}

// Each override writes its call into the shared list and does no more, so no window opens. The two
// run overloads leave different texts, with three or two arguments, and the expectations thereby
// fix which of them a dialog uses.
class ScriptedOpenPanel : public appkit::OpenPanel {
public:
    void setCanChooseFiles(bool flag) override {
        // std::to_string turns the bool into an int, hence the 1 and 0 in the expected texts.
        calls.push_back("setCanChooseFiles(" + std::to_string(flag) + ")");
    }
    void setCanChooseDirectories(bool flag) override {
        calls.push_back("setCanChooseDirectories(" + std::to_string(flag) + ")");
    }
    void setAllowsMultipleSelection(bool flag) override {
        calls.push_back("setAllowsMultipleSelection(" + std::to_string(flag) + ")");
    }
    void setAllowedFileTypes(Strings types) override {
        calls.push_back("setAllowedFileTypes(" + show(std::optional<Strings>(types)) + ")");
    }
    int runModalForDirectory(const std::optional<std::string>& directory,
                             const std::optional<std::string>& file,
                             const std::optional<Strings>& types) override {
        calls.push_back("run(" + show(directory) + ", " + show(file) + ", " + show(types) + ")");
        return scriptedAnswer;
    }
    int runModalForDirectory(const std::optional<std::string>& directory,
                             const std::optional<std::string>& file) override {
        calls.push_back("run(" + show(directory) + ", " + show(file) + ")");
        return scriptedAnswer;
    }
    Strings filenames() const override {
        calls.push_back("filenames()");
        return scriptedPaths;
    }
    std::string filename() const override {
        calls.push_back("filename()");
        return scriptedPaths.empty() ? std::string() : scriptedPaths[0];
    }
};

// The run call takes no types here, so they can only reach this panel through setAllowedFileTypes.
class ScriptedSavePanel : public appkit::SavePanel {
public:
    void setAllowedFileTypes(Strings types) override {
        calls.push_back("setAllowedFileTypes(" + show(std::optional<Strings>(types)) + ")");
    }
    int runModalForDirectory(const std::optional<std::string>& directory,
                             const std::optional<std::string>& file) override {
        calls.push_back("run(" + show(directory) + ", " + show(file) + ")");
        return scriptedAnswer;
    }
    std::string filename() const override {
        calls.push_back("filename()");
        return scriptedPaths.empty() ? std::string() : scriptedPaths[0];
    }
};

// The real file manager, with its questions recorded.
class RecordingFileManager : public appkit::FileManager {
public:
    // The answer comes from the real file system, so it depends on the files SetUp creates.
    // Recording the path first shows what was asked, after any expansion or cutting.
    bool fileExistsAtPath(const std::string& path, bool* isDirectory) const override {
        calls.push_back("fileExistsAtPath(" + path + ")");
        return appkit::FileManager::fileExistsAtPath(path, isDirectory);
    }
};

// The call list and the scripted answers are shared by the whole file and outlive a test, so SetUp
// resets them each time.
class FileDialogs : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("panels-dialogs-" + std::to_string(getpid()));
        // The save tests need all three situations: "docs" is an existing folder, "notes.txt" an
        // existing file, and "none" is never created.
        fs::create_directories(root_ / "home" / "docs");
        std::ofstream(root_ / "home" / "notes.txt") << "x";
        home_ = (root_ / "home").string();
        const char* oldHome = std::getenv("HOME");
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // The optional keeps an unset HOME distinct from an empty one.
        oldHome_ = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
        // Points "~" at the temporary home, so its expansion has a known result.
        setenv("HOME", home_.c_str(), 1);

        calls.clear();
        scriptedAnswer = appkit::PanelOKButton;
        scriptedPaths = {"/chosen/first.txt", "/chosen/second.txt"};
        // The factory logs its own call, which is why the expected lists begin with "openPanel()"
        // or "savePanel()".
        appkit::OpenPanel::setFactoryForTesting([] {
            calls.push_back("openPanel()");
            return std::make_shared<ScriptedOpenPanel>();
        });
        appkit::SavePanel::setFactoryForTesting([] {
            calls.push_back("savePanel()");
            return std::make_shared<ScriptedSavePanel>();
        });
        appkit::FileManager::setDefaultManagerForTesting(&fileManager_);
    }

    // The manager registered in SetUp is a member of this fixture, so it has to be unregistered
    // before the fixture is destroyed.
    void TearDown() override {
        appkit::OpenPanel::setFactoryForTesting(nullptr);
        appkit::SavePanel::setFactoryForTesting(nullptr);
        appkit::FileManager::setDefaultManagerForTesting(nullptr);
        // An unset HOME is removed again rather than set to an empty string, which programs can
        // treat differently.
        if (oldHome_)
            setenv("HOME", oldHome_->c_str(), 1);
        else
            unsetenv("HOME");
        fs::remove_all(root_);
    }

    // Test paths name the temporary home as "H".
    std::string expand(std::string text) const {
        // Replaces each "H", wherever it stands: "run(H, notes.txt)" gets the home path inside the
        // call text. It works on the string's full length, so text after a zero byte is still
        // there for the dialog to cut.
        for (std::size_t at; (at = text.find('H')) != std::string::npos;) {
            text.replace(at, 1, home_);
        }
        return text;
    }
    Strings expand(const Strings& list) const {
        Strings out;
        for (const auto& item : list) out.push_back(expand(item));
        return out;
    }

    fs::path root_;
    std::string home_;
    std::optional<std::string> oldHome_;
    RecordingFileManager fileManager_;
};

struct OpenCase {
    const char* name;
    std::string initialPath;
    Strings extensions;
    std::string expectedRun;
};

TEST_F(FileDialogs, OpenDialogSetsUpAndRunsThePanel) {
    // The lengths 12 and 5 are given because building a string from a plain literal would stop at
    // the zero byte: "H/docs" is 6, the zero 1 and "/junk" 5. The path is handed over as it is,
    // whether it names a folder, a file or nothing.
    const OpenCase cases[] = {
        {"empty path, no types", "", {}, "run(null, null, null)"},
        {"types kept in order, unchanged, with duplicates and empties",
         "",
         {"png", ".JPG", "", "png", "tar.gz"},
         "run(null, null, [png,.JPG,,png,tar.gz])"},
        {"folder path whole", "H/docs", {"txt"}, "run(H/docs, null, [txt])"},
        {"file path whole, no file name", "H/notes.txt", {}, "run(H/notes.txt, null, null)"},
        {"missing path whole", "H/none/x.txt", {}, "run(H/none/x.txt, null, null)"},
        {"tilde expanded", "~/docs", {}, "run(H/docs, null, null)"},
        {"text after a zero byte dropped",
         std::string("H/docs\0/junk", 12),
         {std::string("png\0x", 5)},
         "run(H/docs, null, [png])"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Two paths are scripted, and the first of them must come back.
        EXPECT_EQ(getOpenFilePath(expand(c.initialPath), c.extensions), "/chosen/first.txt");
        const Strings expected = {"openPanel()",
                                  "setCanChooseFiles(1)",
                                  "setCanChooseDirectories(0)",
                                  "setAllowsMultipleSelection(0)",
                                  expand(c.expectedRun),
                                  "filenames()"};
        // Comparing whole lists also rules out extra calls. A question to the file manager, for
        // instance, would fail the case.
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(FileDialogs, FolderDialogSetsUpAndRunsThePanel) {
    // "H/notes.txt" is a file, yet the folder dialog passes it on as the directory without asking
    // about it.
    const std::pair<std::string, std::string> cases[] = {
        {"", "run(null, null, null)"},
        {"~", "run(H, null, null)"},
        {"H/notes.txt", "run(H/notes.txt, null, null)"},
    };
    for (const auto& [initialPath, expectedRun] : cases) {
        SCOPED_TRACE(initialPath);
        calls.clear();
        EXPECT_EQ(getFolderPath(expand(initialPath)), "/chosen/first.txt");
        const Strings expected = {"openPanel()",
                                  "setCanChooseFiles(0)",
                                  "setCanChooseDirectories(1)",
                                  "setAllowsMultipleSelection(0)",
                                  expand(expectedRun),
                                  "filenames()"};
        EXPECT_EQ(calls, expected);
    }
}

struct SaveCase {
    const char* name;
    std::string initialPath;
    Strings extensions;
    // The whole list is given per case because the calls themselves vary: types are set only when
    // there are some, and the file manager is asked only when the path is not empty.
    Strings expectedCalls;
};

// The file manager's answer decides the split. "H/docs" is a folder and goes in whole with no file
// name, while "H/none/new.txt" is not and becomes "H/none" and "new.txt".
TEST_F(FileDialogs, SaveDialogSplitsTheInitialPathOnlyWhenItIsNoFolder) {
    const SaveCase cases[] = {
        {"empty path: nothing asked", "", {}, {"savePanel()", "run(null, null)", "filename()"}},
        {"types handed over in order",
         "",
         {"png", "", "PNG"},
         {"savePanel()", "setAllowedFileTypes([png,,PNG])", "run(null, null)", "filename()"}},
        {"existing folder kept whole",
         "H/docs",
         {},
         {"savePanel()", "fileExistsAtPath(H/docs)", "run(H/docs, null)", "filename()"}},
        {"existing file split",
         "H/notes.txt",
         {"txt"},
         {"savePanel()", "setAllowedFileTypes([txt])", "fileExistsAtPath(H/notes.txt)",
          "run(H, notes.txt)", "filename()"}},
        {"nothing there: split the same way",
         "H/none/new.txt",
         {},
         {"savePanel()", "fileExistsAtPath(H/none/new.txt)", "run(H/none, new.txt)", "filename()"}},
        {"tilde expanded before the question",
         "~/notes.txt",
         {},
         {"savePanel()", "fileExistsAtPath(H/notes.txt)", "run(H, notes.txt)", "filename()"}},
        {"tilde alone is the home folder",
         "~",
         {},
         {"savePanel()", "fileExistsAtPath(H)", "run(H, null)", "filename()"}},
        {"text after a zero byte dropped",
         std::string("H/docs\0/x.txt", 13),
         {},
         {"savePanel()", "fileExistsAtPath(H/docs)", "run(H/docs, null)", "filename()"}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        EXPECT_EQ(getSaveFilePath(expand(c.initialPath), c.extensions), "/chosen/first.txt");
        EXPECT_EQ(calls, expand(c.expectedCalls));
    }
}

TEST_F(FileDialogs, AnyAnswerButOkGivesAnEmptyPathAndReadsNoChoice) {
    // Only PanelOKButton counts as a confirmation, so unknown values such as 2 or -1 must act like
    // Cancel.
    for (int answer : {appkit::PanelCancelButton, -1, 2, 1000}) {
        SCOPED_TRACE(answer);
        scriptedAnswer = answer;
        calls.clear();
        // The scripted paths from SetUp are still in place, so an empty result can only come from
        // the answer.
        EXPECT_EQ(getOpenFilePath("/tmp", {"txt"}), "");
        EXPECT_EQ(getFolderPath("/tmp"), "");
        EXPECT_EQ(getSaveFilePath("/tmp/x.txt", {}), "");
        // The list was cleared before the first dialog only, so it holds the calls of all three.
        for (const std::string& call : calls) {
            EXPECT_NE(call, "filenames()");
            EXPECT_NE(call, "filename()");
        }
    }
}

TEST_F(FileDialogs, ConfirmedDialogsReturnThePanelsPathUnchanged) {
    // Not normalised, no extension added, cut at a zero byte as the platform strings are.
    scriptedPaths = {"/x//y/./z", "/second"};
    EXPECT_EQ(getOpenFilePath("", {"txt"}), "/x//y/./z");
    EXPECT_EQ(getFolderPath(""), "/x//y/./z");
    EXPECT_EQ(getSaveFilePath("", {"txt"}), "/x//y/./z");
    // Four characters with a zero in the middle. The open dialog gets them through filenames() and
    // the save dialog through filename(), so both ways are shown to cut.
    scriptedPaths = {std::string("/a\0b", 4)};
    EXPECT_EQ(getOpenFilePath("", {}), "/a");
    EXPECT_EQ(getSaveFilePath("", {}), "/a");
}

}  // namespace
