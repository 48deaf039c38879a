// Proves that a data source opens its file only when read and that a read failure
// throws a cinder::Exception naming the path; the path splitting helpers; and the
// kit's exception base.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>

#include "cinder/DataSource.h"
#include "cinder/Exception.h"
#include "cinder/Utilities.h"

namespace fs = std::filesystem;

namespace {

// Runs data sources against real files in a scratch directory that is made before each test and
// removed after it. Tests write a file, or leave it out, then read through the source and compare
// the bytes or the text of the thrown exception. The path splitting and exception base tests
// further down need no files and do not use this fixture.
class DataSourceTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's directory.
        dir_ = fs::temp_directory_path() /
               ("kit-datasource-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The error_code overloads report failure through their argument instead of throwing. That
        // matters because only one test creates "locked", so changing its permissions fails after
        // the others.
        std::error_code ignored;
        fs::permissions(dir_ / "locked", fs::perms::owner_all, ignored);
        fs::remove_all(dir_, ignored);
    }

    static void write(const fs::path& path, const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before the caller reads it. Binary mode rules out newline translation.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Runs `read` and returns the message of the DataSourceReadExc it must throw.
    template <typename Read>
    static std::string failureOf(Read read) {
        try {
            read();
        } catch (const cinder::Exception& e) {
            // The message is copied into the returned string, as the pointer from what() need not
            // outlive the exception.
            return e.what();
        }
        // Reached only when `read` returned normally. The failure is recorded without stopping the
        // test, and the empty result then fails the caller's search for the path too.
        ADD_FAILURE() << "no exception";
        return {};
    }

    fs::path dir_;
};

}  // namespace

TEST_F(DataSourceTest, CreatingOpensNothingSoTheFileIsReadAsItIsWhenAskedFor) {
    const fs::path path = dir_ / "later.bin";
    const auto source = cinder::DataSourcePath::create(boost::filesystem::path(path.string()));
    EXPECT_EQ(source->getFilePath().string(), path.string());
    // The explicit length of 8 keeps the embedded zero byte; built from the literal alone, the
    // string would end after "abc". The zero and 0xff bytes would expose a reader that treats the
    // file as text.
    const std::string bytes("abc\0def\xff", 8);
    write(path, bytes);  // the file appears only after the source was made
    const std::vector<std::uint8_t> buffer = source->getBuffer();
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), bytes);
    // A second read through the same source must start again at the first byte, not where
    // getBuffer stopped.
    const auto stream = source->createStream();
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), {}), bytes);
}

TEST_F(DataSourceTest, EmptyFileGivesAnEmptyBuffer) {
    write(dir_ / "empty", "");
    EXPECT_TRUE(cinder::DataSourcePath::create((dir_ / "empty").string())->getBuffer().empty());
}

TEST_F(DataSourceTest, ReadFailuresThrowNamingThePath) {
    const fs::path missing = dir_ / "missing file.png";
    const auto source = cinder::DataSourcePath::create(missing.string());  // does not throw
    // Both reads run while the list is being built, before the first pass of the loop, so the
    // buffer and the stream route are each held to the same message rules.
    for (const std::string& message :
         {failureOf([&] { source->getBuffer(); }), failureOf([&] { source->createStream(); })}) {
        EXPECT_NE(message.find(missing.string()), std::string::npos) << message;
        EXPECT_NE(message.find("No such file"), std::string::npos) << message;
    }
    // A directory exists but cannot be read as a file, so only the path is required in the
    // message, not the "No such file" text.
    const auto directory = cinder::DataSourcePath::create(dir_.string());
    for (const std::string& message : {failureOf([&] { directory->getBuffer(); }),
                                       failureOf([&] { directory->createStream(); })}) {
        EXPECT_NE(message.find(dir_.string()), std::string::npos) << message;
    }
    // failureOf accepts any cinder::Exception, so the concrete type is pinned here.
    EXPECT_THROW(source->getBuffer(), cinder::DataSourceReadExc);
    EXPECT_THROW(source->getBuffer(), std::exception);
}

TEST_F(DataSourceTest, UnreadableFileThrowsWhenRead) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
    const fs::path locked = dir_ / "locked";
    write(locked, "secret");
    // Takes away all access after the content is written; TearDown gives it back to the owner.
    fs::permissions(locked, fs::perms::none);
    const auto source = cinder::DataSourcePath::create(locked.string());
    EXPECT_NE(failureOf([&] { source->getBuffer(); }).find(locked.string()), std::string::npos);
}

struct PathCase {
    std::string path;
    std::string directory;
    std::string fileName;
};

class PathSplitTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathSplitTest, SplitsAtTheLastSlash) {
    EXPECT_EQ(cinder::getPathDirectory(GetParam().path), GetParam().directory);
    EXPECT_EQ(cinder::getPathFileName(GetParam().path), GetParam().fileName);
}

// The directory keeps its trailing slashes, so directory plus file name gives back the path in
// each case: "a//" + "logo.png". A backslash is an ordinary character of the name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathSplitTest,
    testing::Values(PathCase{"logo.png", "", "logo.png"},
                    PathCase{"images/icons/logo.png", "images/icons/", "logo.png"},
                    PathCase{"/logo.png", "/", "logo.png"},
                    PathCase{"a//logo.png", "a//", "logo.png"},
                    PathCase{"a\\logo.png", "", "a\\logo.png"}, PathCase{"", "", ""},
                    PathCase{"images/", "images/", ""}, PathCase{"/", "/", ""},
                    PathCase{"d/archive.tar.gz", "d/", "archive.tar.gz"}));

TEST(PathSeparatorTest, IsSlash) { EXPECT_EQ(cinder::getPathSeparator(), '/'); }

// The kit's exception adds no field and no message of its own.
static_assert(std::is_base_of_v<std::exception, cinder::Exception>);
static_assert(sizeof(cinder::Exception) == sizeof(std::exception));

TEST(ExceptionTest, WhatIsTheStandardExceptionsOwn) {
    EXPECT_STREQ(cinder::Exception().what(), std::exception().what());
}
