// Proves the simulator's own features with the device library as its client: replay of
// a recording, faults scripted by period, the log written to a file, the bind address,
// a clean stop on SIGINT and SIGTERM, and refusal of bad options.
#include <Leap.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "HandsimProcess.h"
#include "LeapRecorder.h"

namespace {

// Replaces the address for the whole process, so each test sets its own before it constructs a
// controller.
void useService(const std::string& address) { setenv("LEAP_SERVICE_ADDRESS", address.c_str(), 1); }

using Events = std::vector<std::string>;

}  // namespace

TEST(Handsim, ReplaysARecordingInALoop) {
    HandsimProcess sim({"--replay", HANDSCOPE_SOURCE_DIR "/tests/fixtures/leap/replay.jsonl"});
    useService(sim.address());
    LeapRecorder r;
    r.keepFramesWhere([](const Leap::Frame&) { return true; });
    Leap::Controller controller;
    controller.addListener(r);
    // The recording holds three frames, so seven of them cover at least two full rounds, including
    // the step from the last line back to the first.
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return r.kept().size() >= 7; }));
    auto kept = r.kept();
    // Whichever line came first, they follow in the file's order, round and round.
    for (std::size_t i = 1; i < kept.size(); ++i) {
        // Ids run 1, 2, 3 and start over: 1 % 3 + 1 is 2, and 3 % 3 + 1 is 1. A skipped or
        // repeated frame breaks the chain.
        EXPECT_EQ(kept[i].id(), kept[i - 1].id() % 3 + 1);
    }
    for (const Leap::Frame& f : kept) {
        if (f.id() == 2) {
            ASSERT_EQ(f.hands().count(), 1);
            EXPECT_EQ(f.hands()[0].palmPosition(), Leap::Vector(5, 185, 0));
            EXPECT_EQ(f.hands()[0].fingers().count(), 1);
        }
        if (f.id() == 3) {
            EXPECT_EQ(f.hands().count(), 0);
        }
    }
}

TEST(Handsim, SendsUnreadableMessagesByPeriod) {
    HandsimProcess sim({"--malformed-every", "0.2", "--oversized-every", "0.3"});
    useService(sim.address());
    LeapRecorder r;
    Leap::Controller controller;
    controller.addListener(r);
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return controller.droppedMessageCount() >= 4; }));
    // Unreadable messages raise the drop counter but must not cost the connection, so no
    // disconnect may appear.
    EXPECT_EQ(r.events(), (Events{"init", "connect"}));
}

TEST(Handsim, DropsConnectionsByPeriod) {
    HandsimProcess sim({"--drop-every", "0.3"});
    useService(sim.address());
    LeapRecorder r;
    Leap::Controller controller;
    controller.addListener(r);
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return r.count("connect") >= 3; }));
    // Three connects need two disconnects between them. There may be a third by now if the last
    // connection has been dropped too.
    EXPECT_GE(r.count("disconnect"), 2);
}

TEST(Handsim, DetachesTheDeviceByPeriod) {
    // The device is away for 0.15 s of each period, so it is back before the next detach is due.
    HandsimProcess sim(
        {"--detach-every", "0.4", "--detach-for", "0.15", "--log-client-messages", "-"});
    useService(sim.address());
    LeapRecorder r;
    Leap::Controller controller;
    controller.addListener(r);
    ASSERT_TRUE(LeapRecorder::waitUntil([&] { return r.count("connect") >= 3; }));
    EXPECT_GE(r.count("disconnect"), 2);
    // The device came and went; the connection itself stayed.
    EXPECT_FALSE(
        sim.waitForLine([](const std::string& l) { return l.rfind("client 2 ", 0) == 0; }, 0));
}

TEST(Handsim, StopsCleanlyOnSigintAndSigterm) {
    for (int sig : {SIGINT, SIGTERM}) {
        HandsimProcess sim({"--log-client-messages", "-"});
        useService(sim.address());
        LeapRecorder r;
        Leap::Controller controller;
        controller.addListener(r);
        ASSERT_TRUE(LeapRecorder::waitUntil([&] { return r.frames() > 3; }));
        sim.signal(sig);
        // Zero means the simulator handled the signal and exited by itself. Had the signal killed
        // it, wait would return the negated number, such as -2 for SIGINT. It also collects the
        // process, so the destructor sends it nothing more.
        EXPECT_EQ(sim.wait(5), 0) << sig;
        EXPECT_TRUE(LeapRecorder::waitUntil([&] { return r.count("disconnect") == 1; })) << sig;
    }
}

TEST(Handsim, WritesTheClientLogToAFileAndBindsWhereTold) {
    std::string log = testing::TempDir() + "handsim-client-log.txt";
    HandsimProcess sim({"--bind", "127.0.0.2", "--log-client-messages", log});
    EXPECT_TRUE(sim.waitForLine(
        [](const std::string& l) { return l.rfind("listening 127.0.0.2 ", 0) == 0; }, 1));
    useService("127.0.0.2:" + std::to_string(sim.port()));
    LeapRecorder r;
    Leap::Controller controller;
    controller.addListener(r);
    // Reads the file afresh on each call, because the simulator is still writing to it. A file
    // that cannot be opened gives an empty text, and the wait below goes on.
    auto logText = [&] {
        std::ifstream in(log);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // This is the last message of the greeting, so once it is in the file the whole text can be
    // compared, which also rules out extra lines.
    ASSERT_TRUE(LeapRecorder::waitUntil([&] {
        return logText().find(R"(client 1 says {"enableGestures":false})") != std::string::npos;
    }));
    EXPECT_EQ(logText(),
              "client 1 connected /v6.json\n"
              "client 1 says {\"background\":true}\n"
              "client 1 says {\"focused\":true}\n"
              "client 1 says {\"enableGestures\":false}\n");
}

TEST(Handsim, RefusesBadOptions) {
    // Each entry is pasted into a shell command, so an option and its value are split at the
    // space. The cases cover values out of range, such as a port above 65535, a missing file, a
    // bad address, an unknown option and a value that is no number.
    const char* bad[] = {"--hands 3",      "--port 70000", "--rate 0",      "--replay /nonexistent",
                         "--bind nowhere", "--frobnicate", "--drop-every x"};
    for (const char* args : bad) {
        std::string command = std::string(HANDSCOPE_BINARY_DIR) + "/tools/handsim " + args +
                              " </dev/null >/dev/null 2>&1";
        // The shell is used because HandsimProcess would wait for a "listening" line that must not
        // come. system() returns when the command ends, so a refusal has to end the simulator.
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_NE(WEXITSTATUS(status), 0) << args;
    }
}
