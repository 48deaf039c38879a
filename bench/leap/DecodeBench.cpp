// Decode rate of one full two-hand version-6 frame (bones, joints and arm included, as a
// real service sends it): the library's decoder, which fills frame values straight from
// the parse events, against a document-tree decode (parse to boost::json::value, then
// read the same members out of the tree), and against Boost.JSON's event parser with a
// handler that does nothing, which bounds what any decoder on that parser can reach.
#include <Leap.h>
#include <benchmark/benchmark.h>

// NOTE: boost/json.hpp declares the event parser only; its definitions are here.
#include <boost/json.hpp>
#include <boost/json/basic_parser_impl.hpp>
#include <string>
#include <vector>

#include "FrameDecoder.h"
#include "HandModel.h"

namespace {

// The message is built on the first call and kept for the life of the process, so each benchmark
// decodes the same bytes and may hold the reference.
const std::string& twoHandFrame() {
    static const std::string text =
        HandModel(2, true).frameMessage(12.5, 152873, 27514098765, 112.36);
    return text;
}

// The document-tree decode: the same values, read out of a parsed tree.
struct TreeHand {
    std::int64_t id = 0;
    float sphereRadius = 0;
    Leap::Vector sphereCenter, direction, palmNormal, palmPosition, palmVelocity;
};
struct TreePointable {
    // handId stays -1 when the message gives none for this pointable.
    std::int64_t id = 0, handId = -1;
    bool tool = false;
    float length = 0, width = 0;
    Leap::Vector direction, tipPosition, tipVelocity;
};
// Hands and pointables stay in two flat lists; a pointable names its hand by handId and nothing
// here joins them. All values are copies, so a TreeFrame outlives the parsed tree it was read
// from.
struct TreeFrame {
    std::int64_t id = 0, timestamp = 0;
    std::vector<TreeHand> hands;
    std::vector<TreePointable> pointables;
};

// An absent member counts as success and leaves out as it was, so the caller's default stands. A
// member that is present must be an array of exactly three elements. readFloat and readInt treat
// absence the same way.
bool readVec(const boost::json::object& o, const char* key, Leap::Vector& out) {
    const boost::json::value* v = o.if_contains(key);
    if (!v) return true;
    const boost::json::array* a = v->if_array();
    if (!a || a->size() != 3) return false;
    boost::system::error_code ec;
    out = Leap::Vector(static_cast<float>((*a)[0].to_number<double>(ec)),
                       static_cast<float>((*a)[1].to_number<double>(ec)),
                       static_cast<float>((*a)[2].to_number<double>(ec)));
    return !ec;
}

bool readFloat(const boost::json::object& o, const char* key, float& out) {
    const boost::json::value* v = o.if_contains(key);
    if (!v) return true;
    boost::system::error_code ec;
    // Assigned before the error is checked, so a failed read may still change out.
    out = static_cast<float>(v->to_number<double>(ec));
    return !ec;
}

bool readInt(const boost::json::object& o, const char* key, std::int64_t& out) {
    const boost::json::value* v = o.if_contains(key);
    if (!v) return true;
    boost::system::error_code ec;
    // The value passes through double, so whole numbers up to 2^53 come through exactly and a
    // fraction is cut towards zero: 2.7 becomes 2.
    out = static_cast<std::int64_t>(v->to_number<double>(ec));
    return !ec;
}

// Parses the whole text into a tree allocated from sp, then copies out the wanted members. A false
// result can leave f partly filled, so callers must test it before using f. The resource behind sp
// must outlive this call, because doc is destroyed only on return.
bool treeDecode(const std::string& text, boost::json::storage_ptr sp, TreeFrame& f) {
    boost::system::error_code ec;
    boost::json::value doc = boost::json::parse(text, ec, std::move(sp));
    if (ec || !doc.is_object()) return false;
    const boost::json::object& o = doc.get_object();
    if (!readInt(o, "id", f.id) || !readInt(o, "timestamp", f.timestamp)) return false;
    // clear keeps the vectors' capacity, so a caller that passes the same f again avoids
    // allocating the lists anew.
    f.hands.clear();
    f.pointables.clear();
    if (const auto* hands = o.if_contains("hands")) {
        if (!hands->is_array()) return false;
        for (const auto& hv : hands->get_array()) {
            if (!hv.is_object()) return false;
            const auto& h = hv.get_object();
            TreeHand t;
            if (!readInt(h, "id", t.id) || !readFloat(h, "sphereRadius", t.sphereRadius) ||
                !readVec(h, "sphereCenter", t.sphereCenter) ||
                !readVec(h, "direction", t.direction) || !readVec(h, "palmNormal", t.palmNormal) ||
                !readVec(h, "palmPosition", t.palmPosition) ||
                !readVec(h, "palmVelocity", t.palmVelocity))
                return false;
            // Added only once every member has been read, so the list never holds a half-read
            // hand; the pointables below follow the same rule.
            f.hands.push_back(t);
        }
    }
    if (const auto* pointables = o.if_contains("pointables")) {
        if (!pointables->is_array()) return false;
        for (const auto& pv : pointables->get_array()) {
            if (!pv.is_object()) return false;
            const auto& p = pv.get_object();
            TreePointable t;
            // A missing tool member means false, but one of another type rejects the whole
            // message.
            if (const auto* tool = p.if_contains("tool")) {
                if (!tool->is_bool()) return false;
                t.tool = tool->get_bool();
            }
            if (!readInt(p, "id", t.id) || !readInt(p, "handId", t.handId) ||
                !readFloat(p, "length", t.length) || !readFloat(p, "width", t.width) ||
                !readVec(p, "direction", t.direction) ||
                !readVec(p, "tipPosition", t.tipPosition) ||
                !readVec(p, "tipVelocity", t.tipVelocity))
                return false;
            f.pointables.push_back(t);
        }
    }
    return true;
}

// Must be called after the timing loop, when iterations() holds the final count. One message is
// one item, so 1,000 iterations report 1,000 items and 1,000 times the message size in bytes.
void setCounters(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(twoHandFrame().size()));
    state.counters["message_bytes"] = static_cast<double>(twoHandFrame().size());
}

void BM_DecodeFromParseEvents(benchmark::State& state) {
    // One decoder serves all the iterations, so its construction is not timed.
    Leap::internal::FrameDecoder decoder;
    const std::string& text = twoHandFrame();
    for (auto _ : state) {
        auto m = decoder.decode(text);
        // A message that is rejected, or that yields the wrong number of hands, marks the run as
        // an error, so a quick failure is not reported as a good time.
        if (m.kind != Leap::internal::FrameDecoder::Kind::Frame || m.frame.hands().count() != 2)
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(m);
    }
    setCounters(state);
}
BENCHMARK(BM_DecodeFromParseEvents);

void BM_DecodeDocumentTree(benchmark::State& state) {
    TreeFrame f;
    for (auto _ : state) {
        // The empty storage pointer selects Boost.JSON's default memory resource, so the tree's
        // allocations go to the heap; the variant below differs only in where that memory comes
        // from.
        if (!treeDecode(twoHandFrame(), {}, f) || f.hands.size() != 2)
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(f);
    }
    setCounters(state);
}
BENCHMARK(BM_DecodeDocumentTree);

void BM_DecodeDocumentTreeMonotonic(benchmark::State& state) {
    TreeFrame f;
    std::vector<unsigned char> buffer(256 * 1024);
    for (auto _ : state) {
        // A new resource in each iteration starts again at the front of the same 262,144-byte
        // buffer, so nothing accumulates; a tree too big for it would spill to the heap. It is
        // declared before the decode and so outlives the tree, while f keeps only copied values.
        boost::json::monotonic_resource mr(buffer.data(), buffer.size());
        if (!treeDecode(twoHandFrame(), &mr, f) || f.hands.size() != 2)
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(f);
    }
    setCounters(state);
}
BENCHMARK(BM_DecodeDocumentTreeMonotonic);

// The callbacks basic_parser requires of its handler. Each returns true, which tells the parser to
// go on; returning false would stop it.
struct NullHandler {
    using error_code = boost::json::error_code;
    using string_view = boost::json::string_view;
    // size_t(-1) is the largest value of the type, so none of these four limits ends a parse
    // early.
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);
    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }
    bool on_object_begin(error_code&) { return true; }
    bool on_object_end(std::size_t, error_code&) { return true; }
    bool on_array_begin(error_code&) { return true; }
    bool on_array_end(std::size_t, error_code&) { return true; }
    bool on_key_part(string_view, std::size_t, error_code&) { return true; }
    bool on_key(string_view, std::size_t, error_code&) { return true; }
    bool on_string_part(string_view, std::size_t, error_code&) { return true; }
    bool on_string(string_view, std::size_t, error_code&) { return true; }
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(std::int64_t, string_view, error_code&) { return true; }
    bool on_uint64(std::uint64_t, string_view, error_code&) { return true; }
    bool on_double(double, string_view, error_code&) { return true; }
    bool on_bool(bool, error_code&) { return true; }
    bool on_null(error_code&) { return true; }
    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }
};

void BM_ParseEventsOnly(benchmark::State& state) {
    boost::json::parse_options options;
    // Turns off the parser's UTF-8 check on strings, so this benchmark's time does not include it.
    options.allow_invalid_utf8 = true;
    boost::json::basic_parser<NullHandler> parser(options);
    const std::string& text = twoHandFrame();
    for (auto _ : state) {
        // The parser is kept across iterations and must be put back to its starting state before
        // it can take the next document.
        parser.reset();
        boost::json::error_code ec;
        // The false says that no more input follows, so a text that ends too soon is an error
        // rather than a pause. Passing on the returned byte count keeps the compiler from
        // discarding the call.
        benchmark::DoNotOptimize(parser.write_some(false, text.data(), text.size(), ec));
        if (ec) state.SkipWithError("not parsed");
    }
    setCounters(state);
}
BENCHMARK(BM_ParseEventsOnly);

}  // namespace

// Supplies main, which reads the command line and runs the four benchmarks that the BENCHMARK
// lines above registered during static initialisation.
BENCHMARK_MAIN();
