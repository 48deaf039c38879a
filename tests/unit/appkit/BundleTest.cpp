// Proves that bundle look-ups find the regular files of Resources/ and nothing else:
// no ".." part, no absolute directory, no directory and no symbolic link out of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "appkit/Bundle.h"

using namespace appkit;
namespace fs = std::filesystem;

namespace {

// Checks Bundle path look-ups against a table of requests and expected files, first in a fixture
// folder and then in a temporary tree full of symbolic links. Each row goes through expectLookUp,
// which treats a null expectation as "must find nothing" and otherwise compares fully resolved
// paths. The last test covers the process-wide main bundle, whose path is derived from the running
// executable until a test override replaces it.
const std::string kFixture = HANDSCOPE_SOURCE_DIR "/tests/fixtures/appkit/bundle";

// Type and directory are optional so that a row can tell an omitted argument from an empty string;
// the tables hold rows of both kinds.
struct LookUp {
    const char* name;
    std::optional<std::string> type;
    std::optional<std::string> directory;
    const char* expected;  // relative to Resources/, or null for nothing found
};

void expectLookUp(const Bundle& bundle, const LookUp& c) {
    auto found = bundle.pathForResource(c.name, c.type, c.directory);
    std::string what = std::string("name '") + c.name + "' type '" + c.type.value_or("(none)") +
                       "' directory '" + c.directory.value_or("(none)") + "'";
    if (!c.expected) {
        // Streamed operands are evaluated only when the expectation fails, which is when found
        // holds a value, so *found is not read from an empty optional.
        EXPECT_FALSE(found) << what << " found " << *found;
        return;
    }
    // A failed ASSERT returns from this helper only, so the caller's loop still goes on to the
    // remaining rows.
    ASSERT_TRUE(found) << what;
    // canonical() resolves links and throws if the expected file is absent. The found path must
    // therefore be the resolved one: looking up "within" has to give inner/real.txt, not the
    // link's own path.
    EXPECT_EQ(*found, fs::canonical(bundle.resourcePath() + "/" + c.expected).string()) << what;
}

TEST(Bundle, LookUpsInTheFixtureBundle) {
    Bundle bundle(kFixture);
    EXPECT_EQ(bundle.resourcePath(), kFixture + "/Resources");
    const std::string absoluteResources = kFixture + "/Resources";
    // Held here: the table keeps only a pointer to its text.
    const std::string absoluteInfo = absoluteResources + "/Info";
    // The rows that name "secret" aim at a file beside Resources, so a null result there comes
    // from the confinement rule and not from a wrong name. "shaders/.." would lead back to
    // Resources and is refused all the same.
    const LookUp cases[] = {
        {"Info", "json", std::nullopt, "Info.json"},
        {"Info", "json", "/", "Info.json"},
        {"Info", "json", "", "Info.json"},
        {"Info.json", std::nullopt, "/", "Info.json"},
        {"Info.json", "", std::nullopt, "Info.json"},
        {"noext", std::nullopt, std::nullopt, "noext"},
        {"basic", "vert", "shaders", "shaders/basic.vert"},
        {"basic", "vert", "shaders/", "shaders/basic.vert"},
        {"shaders/basic", "vert", std::nullopt, "shaders/basic.vert"},
        {"basic", "vert", std::nullopt, nullptr},  // not in Resources itself
        {"Info", "txt", std::nullopt, nullptr},    // wrong type
        {"missing", "json", "/", nullptr},
        {"", "json", std::nullopt, nullptr},
        {"shaders", std::nullopt, "/", nullptr},  // a directory is not a resource
        {"secret", "txt", "..", nullptr},         // exists, outside Resources
        {"../secret", "txt", std::nullopt, nullptr},
        {"secret", "txt", "shaders/../..", nullptr},
        {"Info", "json", "shaders/..", nullptr},  // any ".." finds nothing
        {"secret", "txt", kFixture, nullptr},     // absolute directory
        {"Info", "json", absoluteResources, nullptr},
        {absoluteInfo.c_str(), "json", std::nullopt, nullptr},
    };
    for (const auto& c : cases) expectLookUp(bundle, c);
}

TEST(Bundle, SymbolicLinksOutOfResourcesFindNothing) {
    // The process id keeps concurrent runs apart, and remove_all clears what an aborted run with
    // the same id may have left.
    fs::path root = fs::temp_directory_path() / ("appkit-bundle-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "bundle/Resources/inner");
    fs::create_directories(root / "elsewhere");
    auto write = [](const fs::path& path) { std::ofstream(path) << "data\n"; };
    write(root / "bundle/secret.txt");
    write(root / "elsewhere/outside.txt");
    write(root / "bundle/Resources/inner/real.txt");
    // A relative link target is resolved from the link's own folder, so this one leads from
    // Resources up to bundle/secret.txt, while inner/real.txt below stays within Resources.
    fs::create_symlink("../secret.txt", root / "bundle/Resources/up.txt");
    fs::create_symlink(root / "elsewhere/outside.txt", root / "bundle/Resources/away.txt");
    // Here the link is a folder in the middle of the path: awaydir/outside.txt looks like a plain
    // file below Resources until the link is followed.
    fs::create_symlink(root / "elsewhere", root / "bundle/Resources/awaydir");
    fs::create_symlink("inner/real.txt", root / "bundle/Resources/within.txt");
    fs::create_symlink("/etc/passwd", root / "bundle/Resources/passwd");

    Bundle bundle((root / "bundle").string());
    const LookUp cases[] = {
        {"up", "txt", std::nullopt, nullptr},
        {"away", "txt", "/", nullptr},
        {"outside", "txt", "awaydir", nullptr},
        {"passwd", std::nullopt, std::nullopt, nullptr},
        {"within", "txt", std::nullopt, "inner/real.txt"},  // a link that stays inside
        {"real", "txt", "inner", "inner/real.txt"},
    };
    for (const auto& c : cases) expectLookUp(bundle, c);

    // A bundle reached through a link of its own is still confined to its Resources.
    fs::create_directory_symlink(root / "bundle", root / "linked-bundle");
    Bundle linked((root / "linked-bundle").string());
    expectLookUp(linked, {"real", "txt", "inner", "inner/real.txt"});
    expectLookUp(linked, {"up", "txt", std::nullopt, nullptr});
    fs::remove_all(root);
}

TEST(Bundle, MainBundleIsTheParentOfTheExecutablesFolder) {
    // With the test at /build/bin/tests, for example, the first parent_path() gives /build/bin and
    // the second /build, the expected bundle path.
    fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(Bundle::mainBundle().bundlePath(), exe.parent_path().parent_path().string());
    // The default has to be checked before this call, because the override replaces the path that
    // mainBundle() reports.
    Bundle::setMainBundlePathForTesting(kFixture);
    EXPECT_EQ(Bundle::mainBundle().bundlePath(), kFixture);
    EXPECT_TRUE(Bundle::mainBundle().pathForResource("Info", "json", "/"));
}

}  // namespace
