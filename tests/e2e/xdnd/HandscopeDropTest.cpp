// Proves that files dragged onto the real handscope window by another X client are logged
// by the program as the drop's exact paths, and that a drag of text alone leaves no line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/XSession.h"
#include "support/XdndSource.h"

namespace {

namespace fs = std::filesystem;

// A file URI as a file manager writes it: every byte but unreserved ones and '/' escaped.
std::string fileUri(const std::string& path) {
    std::string uri = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

// The text of a log line, after the "date time handscope[pid:tid] " prefix.
std::string logText(const std::string& line) {
    std::size_t end = line.find("] ");
    return end == std::string::npos ? line : line.substr(end + 2);
}

class HandscopeDrop : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/handscope-drop-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    // Drags until the window advertises drops (it may be found a moment before that).
    e2e::XdndResult drag(e2e::XWindowId window, const e2e::XdndDrag& d) {
        e2e::XdndResult result;
        for (int attempt = 0; attempt < 20; ++attempt) {
            result = e2e::xdndDrag(window, d);
            if (result.targetVersion != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return result;
    }

    fs::path scratch;
};

TEST_F(HandscopeDrop, DroppedFilesAreLoggedAsExactPathsAndTextIsRefused) {
    const std::string spaced = (scratch / "my file 100%.txt").string();
    const std::string plain = (scratch / "plain.txt").string();
    std::ofstream(spaced) << "one";
    std::ofstream(plain) << "two";

    e2e::XSession x;
    // No tracking service answers on this port; the program keeps trying, quietly.
    e2e::ChildProcess program(HANDSCOPE_BUNDLE_DIR "/bin/handscope", {},
                              {"LEAP_SERVICE_ADDRESS=127.0.0.1:9"});
    e2e::XWindowId window = x.findWindow("handscope", 20);
    ASSERT_NE(window, 0u) << "no handscope window";

    e2e::XdndDrag text;
    text.types = {"text/plain", "UTF8_STRING"};
    text.data = "some words";
    text.dropWhenRefused = true;
    e2e::XdndResult refused = drag(window, text);
    EXPECT_EQ(refused.error, "");
    ASSERT_EQ(refused.statuses.size(), 3u);
    for (const auto& status : refused.statuses) EXPECT_FALSE(status.accepted);
    EXPECT_TRUE(refused.finished);
    EXPECT_FALSE(refused.finishAccepted);

    e2e::XdndDrag files;
    files.types = {"text/uri-list", "text/plain"};
    files.data = "# dragged\r\n" + fileUri(spaced) + "\r\n" + fileUri(plain) + "\r\n";
    files.positions = 3;
    e2e::XdndResult dropped = drag(window, files);
    EXPECT_EQ(dropped.error, "");
    EXPECT_TRUE(dropped.finishAccepted);
    EXPECT_EQ(dropped.finishAction, "XdndActionCopy");

    auto performed = program.waitForLine("drop performed", 10);
    ASSERT_TRUE(performed) << "no \"drop performed\" line";
    ASSERT_TRUE(program.waitForLine(plain, 10, *performed));
    std::vector<std::string> lines = program.lines();
    std::vector<std::string> dragLines;
    for (std::size_t i = 0; i < *performed; ++i) {
        std::string t = logText(lines[i]);
        if (t == "drag entered" || t == "drop performed" || t == spaced || t == plain) {
            dragLines.push_back(t);
        }
    }
    // The refused text drag wrote nothing; the file drag's entry and two updates did.
    EXPECT_EQ(dragLines,
              (std::vector<std::string>{"drag entered", "drag entered", "drag entered"}));
    ASSERT_GE(lines.size(), *performed + 3);
    EXPECT_EQ(logText(lines[*performed + 1]), spaced);
    EXPECT_EQ(logText(lines[*performed + 2]), plain);

    x.close(window);
    auto status = program.waitForExit(10);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->success());
}

}  // namespace
