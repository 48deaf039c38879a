// Proves that a dropped text/uri-list turns into exactly the local paths it names, and
// that other URIs, comments and malformed entries are left out without harm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UriList.h"

using appkit::UriList;
using namespace std::string_literals;

namespace {

struct ListCase {
    // Becomes part of the test's name, so it must be unique in the list and made of letters and
    // digits.
    const char* name;
    std::string text;
    std::vector<std::string> paths;
    // Entries that give no path: other schemes, other hosts and malformed ones. Comments and blank
    // lines are not counted.
    std::size_t otherEntries;
};

class UriListParse : public testing::TestWithParam<ListCase> {};

// Comparing whole vectors checks order and number as well as the paths themselves.
TEST_P(UriListParse, GivesThePathsInOrder) {
    const ListCase& c = GetParam();
    UriList list = UriList::parse(c.text);
    EXPECT_EQ(list.paths, c.paths);
    EXPECT_EQ(list.otherEntries, c.otherEntries);
}

// A hex escape runs on until a character that is not a hex digit; here the t, the space and the
// dot end the escapes before them.
const std::string kUtf8Name = "/tmp/\xc3\xa9t\xc3\xa9 \xe2\x82\xac.txt";  // "été €.txt"

INSTANTIATE_TEST_SUITE_P(
    Lists, UriListParse,
    testing::Values(
        ListCase{"Empty", "", {}, 0}, ListCase{"OnlyLineEnds", "\r\n\n\r\n", {}, 0},
        ListCase{"CrlfEnds", "file:///a\r\nfile:///b\r\n", {"/a", "/b"}, 0},
        ListCase{"LfEnds", "file:///a\nfile:///b\n", {"/a", "/b"}, 0},
        ListCase{"NoFinalLineEnd", "file:///a\r\nfile:///b", {"/a", "/b"}, 0},
        ListCase{"ThreeFormsOfFile",
                 "file:///x\r\nfile://localhost/y\r\nfile:/z\r\nFILE://LocalHost/w\r\n",
                 {"/x", "/y", "/z", "/w"},
                 0},
        ListCase{
            "CommentsSkipped", "# from a file manager\r\nfile:///a\r\n#file:///b\r\n", {"/a"}, 0},
        ListCase{"Space", "file:///tmp/my%20file.txt\r\n", {"/tmp/my file.txt"}, 0},
        ListCase{"PercentDecodedOnce",
                 "file:///tmp/100%25.txt\r\nfile:///tmp/100%2525.txt\r\n",
                 {"/tmp/100%.txt", "/tmp/100%25.txt"},
                 0},
        ListCase{"EscapedSlash", "file:///tmp/a%2Fb\r\n", {"/tmp/a/b"}, 0},
        ListCase{"Utf8Escaped", "file:///tmp/%C3%A9t%C3%A9%20%E2%82%AC.txt\r\n", {kUtf8Name}, 0},
        ListCase{"Utf8Raw", "file://" + kUtf8Name + "\r\n", {kUtf8Name}, 0},
        ListCase{"TrailingSlashKept", "file:///tmp/dir/\r\nfile:///\r\n", {"/tmp/dir/", "/"}, 0},
        ListCase{"NonFileUrisSkipped",
                 "http://example.com/a\r\nfile:///kept\r\nmailto:x@y\r\nfile://server/share/f\r\n",
                 {"/kept"},
                 3},
        ListCase{
            "RelativeFileUriIsNotAFile", "file:relative/p\r\nfile:\r\nfile://localhost\r\n", {}, 3},
        ListCase{"MalformedEscapes",
                 "file:///bad%zz\r\nfile:///cut%4\r\nfile:///cut%\r\nfile:///ok%41\r\n",
                 {"/okA"},
                 3},
        ListCase{"DecodedNulRejected", "file:///a%00b\r\nfile:///c\r\n", {"/c"}, 1},
        ListCase{"RawNulRejected", "file:///a\0b\r\nfile:///c\r\n"s, {"/c"}, 1}),
    [](const testing::TestParamInfo<ListCase>& param) { return std::string(param.param.name); });

TEST(UriListFilePath, AnswersForOneUri) {
    EXPECT_EQ(UriList::filePath("file:///a%20b"), "/a b");
    // The host is right here and the scheme is wrong, so this shows that the scheme alone can rule
    // a URI out.
    EXPECT_EQ(UriList::filePath("https://localhost/a"), std::nullopt);
    EXPECT_EQ(UriList::filePath("file://otherhost/a"), std::nullopt);
    // The host must match as a whole; beginning with "localhost" is not enough.
    EXPECT_EQ(UriList::filePath("file://localhostx/a"), std::nullopt);
    EXPECT_EQ(UriList::filePath(""), std::nullopt);
}

// Any byte sequence parses without fault; every path that comes out is absolute and
// free of NUL bytes (a cheap stand-in for a fuzzer run).
TEST(UriListParseAnything, ArbitraryBytesAreSafe) {
    // A fixed seed gives the same texts on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps by definition, which the generator relies on.
    unsigned state = 12345;
    // Chosen so that schemes, hosts, escapes, comments and line ends form often by chance, for
    // example "%20", "%00" or the broken "%2Z".
    const char alphabet[] = {'f',  'i', 'l',  'e',    ':', '/', '%', '2', '0', 'Z', '\r',
                             '\n', '#', '\0', '\xff', 'l', 'o', 'c', 'a', 'h', 's', 't'};
    for (int round = 0; round < 20000; ++round) {
        // Odd rounds begin as a file URI so that the random part reaches the path decoding; even
        // rounds test the start of an entry too.
        std::string text = (round % 2) ? "file:///" : "";
        // Between 0 and 39; the first round gives 12345 % 40 = 25.
        int length = static_cast<int>(state % 40);
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            // Uses the upper bits, because the low bits of this kind of generator repeat after a
            // short cycle.
            text.push_back(alphabet[(state >> 16) % sizeof alphabet]);
        }
        // Steps the generator once more even when the text got no random characters. Without this,
        // a length of 0 would leave the state unchanged and all later rounds would have length 0
        // as well.
        state = state * 1103515245u + 12345u;
        UriList list = UriList::parse(text);
        for (const std::string& path : list.paths) {
            // Fatal, because front() on an empty string is undefined.
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.front(), '/');
            EXPECT_EQ(path.find('\0'), std::string::npos);
        }
    }
}

}  // namespace
