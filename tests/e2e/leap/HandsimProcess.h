// Runs tools/handsim as a child process for a test: on an ephemeral port unless told
// otherwise, with its standard output collected line by line and its standard input
// open for control commands. Stops it (SIGTERM, then SIGKILL) when destroyed.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HandsimProcess {
public:
    // args are handsim's options; "--port 0" is added when they name no port, and
    // "--control-stdin" always. Waits for the "listening" line.
    explicit HandsimProcess(std::vector<std::string> args);
    ~HandsimProcess();

    HandsimProcess(const HandsimProcess&) = delete;
    HandsimProcess& operator=(const HandsimProcess&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:<port>", for LEAP_SERVICE_ADDRESS.
    std::string address() const;
    pid_t pid() const { return pid_; }

    // Sends one control line (detach, attach, drop, malformed, oversized, send TEXT, quit).
    void command(const std::string& line);

    // Waits until some output line (already seen or new) satisfies the predicate.
    bool waitForLine(const std::function<bool(const std::string&)>& matches, double seconds,
                     std::string* found = nullptr);
    // Every output line so far.
    std::vector<std::string> lines() const;
    // The lines of "client N says ..." messages of one client, in order, the text only.
    std::vector<std::string> messagesOf(int client) const;

    void signal(int sig);
    // Waits for the process to end; returns its exit status, or -signal when killed.
    int wait(double seconds = 10);
    bool running() const { return pid_ > 0; }

    // A port that nothing listens on: bound but never listening, so connections to it are
    // refused until the socket is released with releaseReservedPort().
    static int reservePort();
    static void releaseReservedPort();

private:
    void readOutput(int fd);

    pid_t pid_ = -1;
    int stdinFd_ = -1;
    int port_ = 0;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool outputClosed_ = false;
};
