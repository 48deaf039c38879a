// Proves that CCGLView finds bundle resources by name inside Resources only (no way out
// through "..", absolute folders or symbolic links), opens nothing when it finds one,
// and throws ResourceLoadExc with the bounded, literal message otherwise.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "CCGLView.h"
#include "ResourceLoadExc.h"
#include "appkit/Bundle.h"

namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, because an ofstream does not make them. The stream is a
// temporary that closes at the end of its statement, so the content is on disk when the function
// returns. An existing file is overwritten.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Reads the bytes as they are. A file that cannot be opened gives an empty string, which matches
// none of the contents written by the set-up, so a wrong path shows up as a failed comparison.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A bundle folder of its own in a temporary directory, with a secret beside it that no
// resource name may reach.
class ResourceTest : public ::testing::Test {
protected:
    // Builds the tree once for the whole suite. The tests share it, so a test that adds files must
    // use names that no lookup expected to fail relies on.
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/handscope-resources-XXXXXX";
        // mkdtemp writes the real folder name over the six X characters, so the pattern has to be
        // a writable array and is read only after the call.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = fs::path(pattern);
        bundle = root / "handscope.app";
        resources = bundle / "Resources";
        // The three files named logo.png differ in content, so a lookup that lands in the wrong
        // folder is told apart from a right one.
        writeFile(resources / "logo.png", "top");
        writeFile(resources / "images/icons/logo.png", "icons");
        writeFile(resources / "a/logo.png", "a");
        writeFile(resources / "back\\slash.png", "backslash");
        writeFile(resources / "100%.txt", "percent");
        // With this file present, "/etc/passwd" has a candidate inside Resources as well as on the
        // system, and the lookup table expects neither to be found.
        writeFile(resources / "etc/passwd", "bundled passwd");
        // This file really exists one level above Resources, so the "../outside.png" rows fail
        // because the way out is refused and not because the target is missing.
        writeFile(bundle / "outside.png", "outside");
        writeFile(root / "secret/secret.txt", "secret");
        fs::create_directory_symlink(root / "secret", resources / "link-dir");
        fs::create_symlink(root / "secret/secret.txt", resources / "link-file.png");
        // A relative link is resolved from the folder that holds it, here Resources, so it leads
        // to outside.png in the bundle folder.
        fs::create_symlink("../outside.png", resources / "relative-link.png");
        appkit::Bundle::setMainBundlePathForTesting(bundle.string());
    }
    static void TearDownTestSuite() {
        // The overloads that take an error code do not throw, so cleaning up also works when
        // locked.dat was never made.
        std::error_code ignored;
        fs::permissions(resources / "locked.dat", fs::perms::owner_all, ignored);
        fs::remove_all(root, ignored);
    }

    // Static because the suite set-up is static and gtest makes a new fixture object for each
    // test, while the tree stays the same.
    static fs::path root;
    static fs::path bundle;
    static fs::path resources;
};

fs::path ResourceTest::root;
fs::path ResourceTest::bundle;
fs::path ResourceTest::resources;

// 25 characters long, which leaves 4070 of the 4095 in the longest message for the name.
const std::string kPrefix = "Failed to load resource: ";

// Compares the content of the file found and not its path, so the spelling of the path is left
// open as long as it is absolute and leads to the right file.
TEST_F(ResourceTest, NamesFindTheRightFileOrNothing) {
    struct Case {
        const char* why;
        // A std::string and not a C string, since some rows hold NUL characters that must reach
        // the lookup.
        std::string name;
        const char* content;  // of the file found; null when nothing is found
    };
    // Rows with a NUL give their length, because a string built from the literal alone would stop
    // at the NUL. The length counts the NUL too: "logo.png", NUL and ".txt" make 8 + 1 + 4 = 13,
    // and the escaping row makes 8 + 1 + 17 = 26.
    const Case cases[] = {
        {"plain name", "logo.png", "top"},
        {"sub-directory, trailing slash kept", "images/icons/logo.png", "icons"},
        {"the sub-directory / is Resources itself", "/logo.png", "top"},
        {"repeated separators stay in the directory part", "a//logo.png", "a"},
        {"a backslash is an ordinary character", "back\\slash.png", "backslash"},
        {"a backslash does not split", "images\\icons\\logo.png", nullptr},
        {"percent signs", "100%.txt", "percent"},
        {"not in the bundle", "missing.png", nullptr},
        {"the empty name", "", nullptr},
        {"a name ending in /", "images/", nullptr},
        {"the name /", "/", nullptr},
        {"a folder is not a resource", "images/icons", nullptr},
        {"up out of Resources", "../outside.png", nullptr},
        {"down and up out of Resources", "images/../../outside.png", nullptr},
        {"the name ..", "..", nullptr},
        {"an absolute folder other than /", "/etc/passwd", nullptr},
        {"a folder link out of the bundle", "link-dir/secret.txt", nullptr},
        {"a file link out of the bundle", "link-file.png", nullptr},
        {"a relative link out of Resources", "relative-link.png", nullptr},
        {"a name longer than the file system allows", std::string(5000, 'x'), nullptr},
        // The platform takes each part of the name as text that ends at a NUL.
        {"a NUL ends the name", std::string("logo.png\0.txt", 13), "top"},
        {"a NUL cannot hide an escape", std::string("logo.png\0../../outside.png", 26), nullptr},
        {"a name that starts with NUL", std::string("\0logo.png", 9), nullptr},
    };
    auto view = std::make_shared<CCGLView>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string found = view->getResourcePath(c.name);
        // A lookup that finds nothing answers with the empty string and does not throw; turning
        // that into an exception is left to loadResource.
        if (!c.content) {
            EXPECT_EQ(found, "");
            continue;
        }
        // Fatal, since there is no file to read for an empty path; the remaining rows are then not
        // tried.
        ASSERT_FALSE(found.empty());
        EXPECT_TRUE(fs::path(found).is_absolute()) << found;
        EXPECT_EQ(readFile(found), c.content) << found;
    }
}

TEST_F(ResourceTest, LoadResourceGivesADataSourceOverTheFoundPath) {
    auto view = std::make_shared<CCGLView>();
    const std::shared_ptr<cinder::DataSourcePath> source =
        view->loadResource("images/icons/logo.png");
    ASSERT_TRUE(source);
    // Comparing with getResourcePath ties the two methods together: the source must carry the very
    // path that the lookup gives.
    EXPECT_EQ(source->getFilePath().string(), view->getResourcePath("images/icons/logo.png"));
}

TEST_F(ResourceTest, LoadResourceOpensNothing) {
    auto view = std::make_shared<CCGLView>();
    // A file that cannot be read is still found: reading is the data source's business.
    writeFile(resources / "locked.dat", "locked");
    // Replaces the whole mode with no permissions, so an ordinary user cannot open the file and an
    // attempt to do so inside loadResource would fail. The suite's tear-down gives the permissions
    // back.
    fs::permissions(resources / "locked.dat", fs::perms::none);
    EXPECT_TRUE(view->loadResource("locked.dat"));

    // A found file that goes away before it is read fails only when read.
    writeFile(resources / "gone.dat", "gone");
    const std::shared_ptr<cinder::DataSourcePath> source = view->loadResource("gone.dat");
    ASSERT_TRUE(source);
    // The file is removed only after loadResource has returned, so the exception expected next can
    // come from getBuffer alone.
    fs::remove(resources / "gone.dat");
    EXPECT_THROW(source->getBuffer(), cinder::DataSourceReadExc);
}

// Checks the exact text on both sides of the limit: 25 + 4070 = 4095 characters fit, and with a
// name of 4071 the last character is dropped.
TEST_F(ResourceTest, MissingResourcesThrowWithTheBoundedLiteralMessage) {
    struct Case {
        const char* why;
        std::string name;
        std::string message;
    };
    const std::string longName(5000, 'n');
    const Case cases[] = {
        {"the empty name: the prefix alone", "", kPrefix},
        {"a name ending in /", "images/", kPrefix + "images/"},
        {"the whole name, not its parts", "images/icons/missing.png",
         kPrefix + "images/icons/missing.png"},
        {"percent signs are copied", "100%s %n %d%%.png", kPrefix + "100%s %n %d%%.png"},
        {"a NUL ends the name", std::string("missing\0.png", 12), kPrefix + "missing"},
        {"4070 characters fit whole", std::string(4070, 'w'), kPrefix + std::string(4070, 'w')},
        {"4071 characters are cut", std::string(4071, 'w'), kPrefix + std::string(4070, 'w')},
        {"5000 characters give 4095", longName, kPrefix + longName.substr(0, 4070)},
    };
    auto view = std::make_shared<CCGLView>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        try {
            view->loadResource(c.name);
            // Records a failure without throwing, so the handler below does not catch it and the
            // other rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const ResourceLoadExc& e) {
            // Compared as whole strings, so percent signs must come out as they went in and
            // nothing may follow the cut.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    try {
        view->loadResource(longName);
    } catch (const ResourceLoadExc& e) {
        // States the limit as a plain number, independent of the prefix and substr arithmetic in
        // the table.
        EXPECT_EQ(std::string(e.what()).size(), 4095u);
    }
}

// Catches by reference to each base class in turn, which keeps the thrown object whole, so what()
// still gives the full message.
TEST_F(ResourceTest, BaseClassHandlersCatchTheException) {
    auto view = std::make_shared<CCGLView>();
    try {
        view->loadResource("missing.png");
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Failed to load resource: missing.png");
    }
    try {
        view->loadResource("missing.png");
        ADD_FAILURE() << "no exception";
    } catch (const cinder::Exception& e) {
        EXPECT_STREQ(e.what(), "Failed to load resource: missing.png");
    }
}

// loadResource asks getResourcePath through dispatch.
class RedirectingView : public CCGLView {
public:
    // Notes the name it was asked for and answers with a fixed path, so the test can see both what
    // loadResource passes on and what it does with the answer.
    std::string getResourcePath(std::string name) override {
        asked = name;
        return redirect;
    }
    std::string asked;
    // Empty means "not found", as with the real lookup.
    std::string redirect;
};

TEST_F(ResourceTest, LoadResourceUsesASubclassLookup) {
    auto view = std::make_shared<RedirectingView>();
    view->redirect = (resources / "a/logo.png").string();
    const auto source = view->loadResource("anything/at all");
    EXPECT_EQ(view->asked, "anything/at all");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->getFilePath().string(), view->redirect);

    // logo.png does exist in the bundle, so the exception shows that loadResource takes the
    // subclass's empty answer as final and does not fall back on the base lookup.
    view->redirect.clear();
    EXPECT_THROW(view->loadResource("logo.png"), ResourceLoadExc);
}

}  // namespace
