// handsim: a stand-in for the hand-tracking service, so that handscope can be run and
// tested without a device. Reads its options, loads a replay file if asked, and serves.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "SimOptions.h"
#include "SimServer.h"

namespace {

// Printed on standard output for --help and on standard error after every option fault. The
// defaults quoted here are plain text, not taken from SimOptions, so a changed default or limit
// has to be edited here as well.
const char* const usage = R"(usage: handsim [options]
Serves the hand-tracking service's WebSocket protocol (version 6) with synthetic hands.
  --port N                  port to listen on (default 6437; 0 picks a free one)
  --bind ADDRESS            address to listen on (default 127.0.0.1, loopback only)
  --hands 1|2               number of hands (default 1)
  --tool                    report the first hand's index finger as a tool of that hand
  --rate FPS                frames a second (default 110, at most 20000)
  --replay FILE             send the file's lines (one message each) in turn, looping
  --static                  the pose at time 0 on every frame (same as --freeze-time 0)
  --freeze-time SECONDS     the pose at that time on every frame
  --echo-frames             print every frame sent as a line "frame <message>"
  --log-client-messages F   log clients' messages to file F ("-": standard output) as
                            "client N connected PATH", "client N says TEXT", "client N closed"
  --no-device-events        send no device events (an old service's behaviour)
  --detach-every S          detach the device every S seconds ...
  --detach-for S            ... for S seconds (default 1)
  --drop-every S            drop every connection every S seconds
  --malformed-every S       send a message that is not JSON every S seconds
  --oversized-every S       send a message over 1 MiB every S seconds
  --control-stdin           read commands from standard input, one a line: detach,
                            attach, drop, malformed, oversized, send TEXT, quit;
                            the end of the input stops the simulator
The first line on standard output is "listening ADDRESS PORT". SIGINT or SIGTERM stops.
)";

// Accepts the text only if from_chars consumes all of it: "12x" parses as 12 but stops at the x,
// so the result is false. Empty text, a leading space or a leading plus sign also fail. With
// trailing text, out has already been overwritten when false is returned.
bool number(std::string_view text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Appends to lines rather than replacing them, so a second --replay adds its messages after those
// of the first. Returns false when the file cannot be opened or the list is still empty at the
// end.
bool loadReplay(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a CRLF file in place. Stripping it before the next
        // test means that a line holding only "\r" counts as blank and is skipped.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return !lines.empty();
}

}  // namespace

int main(int argc, char** argv) {
    SimOptions o;
    // Returns the exit status for main to pass on; it does not exit by itself. A null value drops
    // the ": " part of the message.
    auto fail = [](const char* what, const char* value) {
        std::fprintf(stderr, "handsim: %s%s%s\n%s", what, value ? ": " : "", value ? value : "",
                     usage);
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Only a look ahead: the next argument is not consumed until its option advances i. It is
        // null when the option comes last.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Steps over the value only on success. A failure needs no step, since each caller then
        // leaves main at once. The bounds are inclusive.
        auto takeNumber = [&](double& out, double lo, double hi) {
            if (!value || !number(value, out) || out < lo || out > hi) return false;
            ++i;
            return true;
        };
        double n = 0;
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--port") {
            // A port must be whole: 80.5 lies in range but differs from its int value 80, so it is
            // refused.
            if (!takeNumber(n, 0, 65535) || n != static_cast<int>(n))
                return fail("bad port", value);
            o.port = static_cast<std::uint16_t>(n);
        } else if (a == "--bind") {
            if (!value) return fail("--bind needs an address", nullptr);
            o.bind = value;
            ++i;
        } else if (a == "--hands") {
            // The range alone would let 1.5 through.
            if (!takeNumber(n, 1, 2) || (n != 1 && n != 2)) return fail("--hands is 1 or 2", value);
            o.hands = static_cast<int>(n);
        } else if (a == "--tool") {
            o.tool = true;
        } else if (a == "--rate") {
            if (!takeNumber(o.rate, 0.1, 20000)) return fail("bad --rate", value);
        } else if (a == "--replay") {
            // The null test must come first, because loadReplay builds a std::string from the
            // pointer.
            if (!value || !loadReplay(value, o.replay))
                return fail("no messages to replay in", value);
            ++i;
        } else if (a == "--static") {
            // Shares its field with --freeze-time, so whichever of the two comes later on the
            // command line wins.
            o.frozenTime = 0.0;
        } else if (a == "--freeze-time") {
            if (!takeNumber(n, -1e9, 1e9)) return fail("bad --freeze-time", value);
            o.frozenTime = n;
        } else if (a == "--echo-frames") {
            o.echoFrames = true;
        } else if (a == "--log-client-messages") {
            if (!value) return fail("--log-client-messages needs a file or -", nullptr);
            o.logFile = value;
            ++i;
        } else if (a == "--no-device-events") {
            o.deviceEvents = false;
        } else if (a == "--detach-every") {
            if (!takeNumber(o.detachEvery, 0, 1e6)) return fail("bad --detach-every", value);
        } else if (a == "--detach-for") {
            if (!takeNumber(o.detachFor, 0, 1e6)) return fail("bad --detach-for", value);
        } else if (a == "--drop-every") {
            if (!takeNumber(o.dropEvery, 0, 1e6)) return fail("bad --drop-every", value);
        } else if (a == "--malformed-every") {
            if (!takeNumber(o.malformedEvery, 0, 1e6)) return fail("bad --malformed-every", value);
        } else if (a == "--oversized-every") {
            if (!takeNumber(o.oversizedEvery, 0, 1e6)) return fail("bad --oversized-every", value);
        } else if (a == "--control-stdin") {
            o.controlStdin = true;
        } else {
            // A stray value ends up here too, such as the 5 in "--static 5", because --static
            // consumes no argument.
            return fail("unknown option", argv[i]);
        }
    }
    SimServer server(std::move(o));
    return server.run();
}
