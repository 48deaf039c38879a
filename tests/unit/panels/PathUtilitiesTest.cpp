// Proves the path helpers follow the platform string's documented semantics (tilde
// expansion, last component, parent) and that the file manager tells files, folders and
// nothing apart.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "appkit/FileManager.h"
#include "appkit/PathUtilities.h"

namespace {

namespace fs = std::filesystem;

// Runs tables of paths through the path helpers, and a small tree of real files and links through
// the file manager. The tilde tests change HOME for the whole process, so their fixture saves it
// before each test and puts it back afterwards. Homes of named users are not written into the
// tests but read from the system's user database at run time.
TEST(PathUtilities, LastComponentAndParent) {
    struct Case {
        std::string path, last, parent;
    };
    // Trailing and repeated slashes do not count as components: "/a/b//" has the last component
    // "b" and the parent "/a". A path made of slashes alone gives "/" for both, while a single
    // relative name such as "a" has an empty parent.
    const Case cases[] = {
        {"/a/b", "b", "/a"},   {"/a/", "a", "/"},
        {"/a", "a", "/"},      {"/", "/", "/"},
        {"///", "/", "/"},     {"a", "a", ""},
        {"", "", ""},          {"a/b/c.txt", "c.txt", "a/b"},
        {"/a/b//", "b", "/a"}, {"/a//b", "b", "/a"},
        {"//a", "a", "/"},     {"a/", "a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(appkit::lastPathComponent(c.path), c.last);
        EXPECT_EQ(appkit::stringByDeletingLastPathComponent(c.path), c.parent);
    }
}

class TildeExpansion : public testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        // The value is copied because a later setenv may invalidate the pointer from getenv. An
        // unset HOME becomes nullopt, which differs from an empty string, so TearDown can unset it
        // again.
        oldHome_ = home ? std::optional<std::string>(home) : std::nullopt;
    }
    void TearDown() override {
        if (oldHome_)
            setenv("HOME", oldHome_->c_str(), 1);
        else
            unsetenv("HOME");
    }
    std::optional<std::string> oldHome_;
};

TEST_F(TildeExpansion, ExpandsTheHomeFolderFromHome) {
    setenv("HOME", "/home/someone", 1);
    // A tilde counts only as the first character, so "a~/b" and "/~/b" stay as they are, and so
    // does a path whose user is unknown. A trailing slash is dropped even when nothing is
    // expanded: "/a/b/" becomes "/a/b", but "/" remains.
    const std::pair<std::string, std::string> cases[] = {
        {"~", "/home/someone"},
        {"~/", "/home/someone"},
        {"~/x", "/home/someone/x"},
        {"~/x/y/", "/home/someone/x/y"},
        {"/a/b/", "/a/b"},
        {"/", "/"},
        {"", ""},
        {"a~/b", "a~/b"},
        {"/~/b", "/~/b"},
        {"~nosuchuser-handscope/x", "~nosuchuser-handscope/x"},
        {"~nosuchuser-handscope", "~nosuchuser-handscope"},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(appkit::stringByExpandingTildeInPath(path), expected);
    }
}

TEST_F(TildeExpansion, HomeOfSlashOrWithTrailingSlashGivesNoDoubleSlash) {
    // Plainly joining HOME and "/x" would give "//x" here and "/home/someone//x" for the value set
    // further down.
    setenv("HOME", "/", 1);
    EXPECT_EQ(appkit::stringByExpandingTildeInPath("~"), "/");
    EXPECT_EQ(appkit::stringByExpandingTildeInPath("~/x"), "/x");
    setenv("HOME", "/home/someone/", 1);
    EXPECT_EQ(appkit::stringByExpandingTildeInPath("~/x"), "/home/someone/x");
}

TEST_F(TildeExpansion, NamedUsersAndTheUserDatabase) {
    passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    // getpwuid may return a pointer to static storage that getpwnam overwrites, so the name and
    // the home are copied before root is looked up.
    const std::string myName = me->pw_name;
    // Going through the helper drops a trailing slash from the entry, which gives the expected
    // value the same form as the results below.
    const std::string myHome = appkit::stringByExpandingTildeInPath(me->pw_dir);
    passwd* root = getpwnam("root");
    ASSERT_NE(root, nullptr);
    const std::string rootHome = root->pw_dir;

    setenv("HOME", "/elsewhere", 1);
    // "~user" is that user's entry, never HOME, also for the current user.
    EXPECT_EQ(appkit::stringByExpandingTildeInPath("~" + myName), myHome);
    EXPECT_EQ(appkit::stringByExpandingTildeInPath("~" + myName + "/x/"), myHome + "/x");
    EXPECT_EQ(appkit::stringByExpandingTildeInPath("~root/a"), rootHome + "/a");

    // Without HOME the current user's entry answers for "~".
    unsetenv("HOME");
    EXPECT_EQ(appkit::stringByExpandingTildeInPath("~/x"), myHome + "/x");
    // An empty HOME is treated like a missing one; taken literally, it would expand "~" to an
    // empty path.
    setenv("HOME", "", 1);
    EXPECT_EQ(appkit::stringByExpandingTildeInPath("~"), myHome);
}

TEST(FileManager, TellsFilesFoldersAndNothingApart) {
    // The process id keeps test processes that run at the same time out of each other's tree.
    const fs::path root = fs::temp_directory_path() / ("panels-fm-" + std::to_string(getpid()));
    fs::create_directories(root / "dir");
    std::ofstream(root / "file") << "x";
    fs::create_directory_symlink(root / "dir", root / "link-to-dir");
    fs::create_symlink(root / "missing", root / "dangling");

    struct Case {
        std::string path;
        bool exists, isDirectory;
    };
    // Links are followed: link-to-dir answers as the folder it names, and dangling counts as
    // nothing because its target is never created. "file/below" asks for an entry under a regular
    // file, which must answer false like any missing path.
    const Case cases[] = {
        {(root / "dir").string(), true, true},
        {(root / "dir/").string(), true, true},
        {(root / "file").string(), true, false},
        {(root / "link-to-dir").string(), true, true},
        {(root / "dangling").string(), false, false},
        {(root / "missing").string(), false, false},
        {(root / "file/below").string(), false, false},
        {"", false, false},
    };
    appkit::FileManager& manager = appkit::FileManager::defaultManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        bool isDirectory = !c.isDirectory;  // must be overwritten
        EXPECT_EQ(manager.fileExistsAtPath(c.path, &isDirectory), c.exists);
        EXPECT_EQ(isDirectory, c.isDirectory);
        // The folder flag is optional: with a null pointer the answer about existence has to stay
        // the same.
        EXPECT_EQ(manager.fileExistsAtPath(c.path, nullptr), c.exists);
    }
    fs::remove_all(root);
}

}  // namespace
