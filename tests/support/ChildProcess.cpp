// Starting, watching and stopping a test's child program. The child's standard error
// comes through a pipe read by one thread; each line is also echoed to the test's
// standard error, prefixed by the program's name, so that a failing test shows it.
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Whole ticks of a steady clock, so a change of the system time neither shortens nor stretches a
// wait.
Clock::time_point deadlineAfter(double seconds) {
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Copies this process's environment, then applies the changes in order. Each change first drops
// the entry of its name, so a name is never left twice and the last change of a name wins: "A=1"
// then "A=2" leaves "A=2", and a bare "A" only removes.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) result.emplace_back(*entry);
    for (const std::string& change : changes) {
        std::string name = change.substr(0, change.find('='));
        std::erase_if(result, [&](const std::string& existing) {
            // The '=' must follow the name directly, or a change of "PATH" would also drop
            // "PATH_EXTRA=1".
            return existing.compare(0, name.size(), name) == 0 && existing.size() > name.size() &&
                   existing[name.size()] == '=';
        });
        if (change.find('=') != std::string::npos) result.push_back(change);
    }
    return result;
}

// The result points into the strings' own buffers, so the vector passed in must outlive it
// unchanged. The closing null is the end mark that execve needs.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ChildProcess::ChildProcess(std::string program, std::vector<std::string> args,
                           std::vector<std::string> env) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string becomes the
    // name.
    name_ = program.substr(program.rfind('/') + 1);
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = mergedEnvironment(env);
    // Everything the child needs is built before fork: after it only async-signal-safe
    // calls are made.
    std::vector<char*> argv = pointers(argvStrings);
    std::vector<char*> envp = pointers(envStrings);

    int errPipe[2];
    int execPipe[2];  // closes on a successful exec; carries errno on a failed one
    if (pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(strerror(errno)));
    if (pipe2(execPipe, O_CLOEXEC) != 0) {
        close(errPipe[0]);
        close(errPipe[1]);
        throw std::runtime_error("pipe: " + std::string(strerror(errno)));
    }
    pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        // The close calls below may overwrite errno.
        int saved = errno;
        for (int fd : {errPipe[0], errPipe[1], execPipe[0], execPipe[1]}) close(fd);
        throw std::runtime_error("fork: " + std::string(strerror(saved)));
    }
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died before the prctl call sends no signal any more; the changed parent id
        // shows that case.
        if (getppid() != parent) _exit(127);
        dup2(errPipe[1], STDERR_FILENO);  // dup2 clears close-on-exec on the copy
        execve(argv[0], argv.data(), envp.data());
        int code = errno;
        ssize_t ignored = write(execPipe[1], &code, sizeof code);
        (void)ignored;
        // _exit, not exit: the forked copy must not run the test's exit handlers or flush its
        // stdio buffers a second time.
        _exit(127);
    }
    // The parent has to give up its write ends. Otherwise the read below would block for ever
    // after a successful exec, and the reader would never see the end of standard error.
    close(errPipe[1]);
    close(execPipe[1]);
    int code = 0;
    ssize_t got;
    do {
        got = read(execPipe[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    close(execPipe[0]);
    // Bytes in the pipe are the errno of a failed execve; end of file means that exec closed it.
    // The failed child is reaped here, so that no zombie stays behind.
    if (got > 0) {
        close(errPipe[0]);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        throw std::runtime_error("cannot start " + program + ": " + strerror(code));
    }
    // Started last, when nothing can throw past a running thread any more. From here on the thread
    // owns the descriptor and closes it.
    reader_ = std::thread([this, fd = errPipe[0]] { readLines(fd); });
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) stop(2.0);
    {
        // A descendant of the program may still hold the pipe open, so end of file may not come;
        // the flag ends the reader within one poll period and lets join return.
        std::lock_guard lock(mutex_);
        stopReading_ = true;
    }
    if (reader_.joinable()) reader_.join();
}

void ChildProcess::readLines(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopReading_) break;
        }
        pollfd p{fd, POLLIN, 0};
        // The 100 ms bound is what makes the loop look at stopReading_ again while the program is
        // silent.
        int ready = poll(&p, 1, 100);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        // Cuts off whole lines only: "ab\ncd" yields "ab" and keeps "cd" until its line end
        // arrives in a later read.
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            std::fprintf(stderr, "[%s] %s\n", name_.c_str(), line.c_str());
            std::lock_guard lock(mutex_);
            lines_.push_back(std::move(line));
            changed_.notify_all();
        }
    }
    close(fd);
    std::lock_guard lock(mutex_);
    if (!pending.empty()) lines_.push_back(std::move(pending));
    // Set under the same lock as the last line, so whoever sees closed_ also sees the complete
    // list.
    closed_ = true;
    changed_.notify_all();
}

std::vector<std::string> ChildProcess::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t ChildProcess::lineCount() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

std::optional<std::size_t> ChildProcess::waitForLine(std::string_view substring,
                                                     double timeoutSeconds,
                                                     std::size_t from) const {
    auto deadline = deadlineAfter(timeoutSeconds);
    std::unique_lock lock(mutex_);
    std::size_t next = from;
    for (;;) {
        // Lines are only ever appended, so next can carry on across wake-ups and each line is
        // searched once. The search comes before the look at closed_, so that a match in the very
        // last lines still counts.
        for (; next < lines_.size(); ++next) {
            if (lines_[next].find(substring) != std::string::npos) return next;
        }
        if (closed_) return std::nullopt;
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A line may have arrived just as the time ran out, so the new ones get one more look.
            for (; next < lines_.size(); ++next) {
                if (lines_[next].find(substring) != std::string::npos) return next;
            }
            return std::nullopt;
        }
    }
}

std::size_t ChildProcess::countLines(std::string_view substring, std::size_t from) const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (std::size_t i = from; i < lines_.size(); ++i) {
        if (lines_[i].find(substring) != std::string::npos) ++count;
    }
    return count;
}

// Collects the exit status once and keeps it in status_; true means that the end is known. With
// WNOHANG it only looks, with 0 it blocks until the program ends.
bool ChildProcess::reap(int options) {
    if (status_) return true;
    if (pid_ <= 0) return false;
    int raw = 0;
    pid_t got;
    do {
        got = waitpid(pid_, &raw, options);
    } while (got < 0 && errno == EINTR);
    if (got != pid_) return false;
    ExitStatus status;
    if (WIFEXITED(raw)) {
        status.exited = true;
        status.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        status.signal = WTERMSIG(raw);
    }
    status_ = status;
    // The system may give a reaped pid to another process, so it is forgotten at once and no later
    // kill can hit a stranger.
    pid_ = -1;
    // The program's last lines may still sit in the pipe: let the reader take them, so
    // that lines() after the end holds everything. A descendant that keeps the pipe open
    // only delays this by the bound.
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(2), [this] { return closed_; });
    return true;
}

bool ChildProcess::running() { return !reap(WNOHANG) && pid_ > 0; }

std::optional<ExitStatus> ChildProcess::waitForExit(double timeoutSeconds) {
    auto deadline = deadlineAfter(timeoutSeconds);
    // Tries reap before the clock, so a time-out of 0 still notices a program that has already
    // ended.
    while (!reap(WNOHANG)) {
        if (pid_ <= 0 || Clock::now() >= deadline) return status_;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status_;
}

ExitStatus ChildProcess::stop(double graceSeconds) {
    if (!reap(WNOHANG) && pid_ > 0) {
        kill(pid_, SIGTERM);
        if (!waitForExit(graceSeconds)) {
            kill(pid_, SIGKILL);
            reap(0);
        }
    }
    return status_.value_or(ExitStatus{});
}

}  // namespace e2e
