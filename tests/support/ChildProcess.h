// A program started by a test (the bundle's handscope, tools/handsim): its standard
// error is read line by line into a list that any thread may wait on; stopping it sends
// SIGTERM, then SIGKILL. Standard output is the test's own.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace e2e {

struct ExitStatus {
    bool exited = false;  // ended through exit(); else killed by signal
    int code = -1;        // exit code when exited
    int signal = 0;       // the signal that ended it otherwise
    bool success() const { return exited && code == 0; }
};

class ChildProcess {
public:
    // Starts program (a path) with args. env holds "NAME=value" entries that are added to,
    // or replace, the test's own environment; "NAME" alone removes that variable.
    // Throws std::runtime_error when the program cannot be started.
    // NOTE: the child is killed when the thread that started it ends (PR_SET_PDEATHSIG),
    // so that a crashed test leaves no program running: start it from the test's thread.
    ChildProcess(std::string program, std::vector<std::string> args = {},
                 std::vector<std::string> env = {});
    // Stops the program if it still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // The standard-error lines read so far, without their line ends.
    std::vector<std::string> lines() const;
    std::size_t lineCount() const;
    // Waits until a line at index from or later contains substring; returns its index,
    // or nothing when timeoutSeconds pass first or the program's standard error closes.
    std::optional<std::size_t> waitForLine(std::string_view substring, double timeoutSeconds,
                                           std::size_t from = 0) const;
    // How many lines (from index from on) contain substring.
    std::size_t countLines(std::string_view substring, std::size_t from = 0) const;

    bool running();
    // Waits for the program to end by itself; nothing when it still runs after the time.
    // Once it has ended, lines() holds every line it wrote.
    std::optional<ExitStatus> waitForExit(double timeoutSeconds);
    // SIGTERM, then SIGKILL when it has not ended after graceSeconds. Returns how it
    // ended (also when it had ended before).
    ExitStatus stop(double graceSeconds = 5.0);

private:
    void readLines(int fd);
    bool reap(int options);

    std::string name_;
    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    std::thread reader_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::string> lines_;
    bool closed_ = false;
    bool stopReading_ = false;
};

}  // namespace e2e
