// Child-process handling for tests that use the real simulator.
#include "HandsimProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace {
// Holds one reservation at a time for the whole test process; -1 means there is none.
int reservedSocket = -1;
}

HandsimProcess::HandsimProcess(std::vector<std::string> args) {
    if (std::find(args.begin(), args.end(), "--port") == args.end()) {
        args.insert(args.begin(), {"--port", "0"});
    }
    args.push_back("--control-stdin");
    std::string exe = std::string(HANDSCOPE_BINARY_DIR) + "/tools/handsim";
    // posix_spawn wants writable char pointers ended by a null pointer. They point into exe and
    // args, so neither may change between here and the spawn.
    std::vector<char*> argv;
    argv.push_back(exe.data());
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec keeps these pipe ends out of other children. The two ends this child needs
    // survive because dup2 makes copies, as descriptors 0 and 1, without that flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // NOTE: the child must hold no copy of the test's own sockets, or closing one here
    // would not end its connection.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    int rc = posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends are closed here. If the parent kept out[1] open, the reader would never see
    // the end of the output and the join in the destructor would hang.
    close(in[0]);
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + exe);
    stdinFd_ = in[1];
    // The reading thread takes over out[0] and closes it itself.
    reader_ = std::thread([this, fd = out[0]] { readOutput(fd); });

    std::string listening;
    if (!waitForLine([](const std::string& l) { return l.rfind("listening ", 0) == 0; }, 10,
                     &listening))
        throw std::runtime_error("handsim did not start listening");
    port_ = std::stoi(listening.substr(listening.rfind(' ') + 1));
}

// SIGCONT comes first because a stopped process would not act on SIGTERM. A result of -1000 means
// it is still running after 5 seconds and is killed. The process must be gone before the join,
// since its exit closes the pipe and so ends the reader. A process already collected by wait() is
// not signalled.
HandsimProcess::~HandsimProcess() {
    if (pid_ > 0) {
        signal(SIGCONT);
        signal(SIGTERM);
        if (wait(5) == -1000) {
            signal(SIGKILL);
            wait(5);
        }
    }
    if (stdinFd_ >= 0) close(stdinFd_);
    if (reader_.joinable()) reader_.join();
}

std::string HandsimProcess::address() const { return "127.0.0.1:" + std::to_string(port_); }

void HandsimProcess::command(const std::string& line) {
    std::string l = line + "\n";
    const char* p = l.data();
    std::size_t left = l.size();
    // A pipe may accept just part of a long line, so the loop writes on from where the last write
    // stopped.
    while (left > 0) {
        ssize_t n = write(stdinFd_, p, left);
        if (n <= 0) throw std::runtime_error("cannot write to handsim");
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void HandsimProcess::readOutput(int fd) {
    // Holds the unfinished last line between reads: after "ab\ncd" the line "ab" is published and
    // "cd" waits for its newline.
    std::string pending;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) break;
        pending.append(buf, static_cast<std::size_t>(n));
        std::size_t start = 0, nl;
        std::vector<std::string> got;
        while ((nl = pending.find('\n', start)) != std::string::npos) {
            got.push_back(pending.substr(start, nl - start));
            start = nl + 1;
        }
        pending.erase(0, start);
        if (!got.empty()) {
            std::lock_guard lock(mutex_);
            for (auto& g : got) lines_.push_back(std::move(g));
            changed_.notify_all();
        }
    }
    close(fd);
    // The flag is set under the mutex so that a waiter cannot miss it between its check and its
    // sleep.
    std::lock_guard lock(mutex_);
    outputClosed_ = true;
    changed_.notify_all();
}

// The predicate runs with mutex_ held, so it must not call lines() or messagesOf(), which lock it
// too. Lines are only ever appended, so each is tested once. The wait ends early when the output
// closes.
bool HandsimProcess::waitForLine(const std::function<bool(const std::string&)>& matches,
                                 double seconds, std::string* found) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::unique_lock lock(mutex_);
    std::size_t checked = 0;
    for (;;) {
        for (; checked < lines_.size(); ++checked) {
            if (matches(lines_[checked])) {
                if (found) *found = lines_[checked];
                return true;
            }
        }
        if (outputClosed_) return false;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // Lines may have arrived just as the time ran out, so those not yet tested get a last
            // look.
            for (; checked < lines_.size(); ++checked) {
                if (matches(lines_[checked])) {
                    if (found) *found = lines_[checked];
                    return true;
                }
            }
            return false;
        }
    }
}

std::vector<std::string> HandsimProcess::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> HandsimProcess::messagesOf(int client) const {
    // The word after the number keeps client 1 from matching the lines of client 12.
    std::string prefix = "client " + std::to_string(client) + " says ";
    std::vector<std::string> out;
    for (const auto& l : lines()) {
        if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
    }
    return out;
}

void HandsimProcess::signal(int sig) {
    // The guard matters because kill with -1 would signal every process the user may signal, and
    // pid_ is -1 once the child has been collected.
    if (pid_ > 0) kill(pid_, sig);
}

// Returns the exit status, the negated signal number (-9 for SIGKILL), -1000 when time runs out,
// or -1 when there is no process left to wait for.
int HandsimProcess::wait(double seconds) {
    if (pid_ <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // Once collected, the number may be given to another process, so it is forgotten at
            // once.
            pid_ = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            if (WIFSIGNALED(status)) return -WTERMSIG(status);
            return -1;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1000;
        usleep(5000);
    }
}

int HandsimProcess::reservePort() {
    reservedSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (bind(reservedSocket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("cannot bind");
    // Port 0 let the system choose a free port; getsockname tells which one it was.
    socklen_t len = sizeof a;
    getsockname(reservedSocket, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void HandsimProcess::releaseReservedPort() {
    if (reservedSocket >= 0) close(reservedSocket);
    reservedSocket = -1;
}
