// The system log: one line per call to standard error (with time, process and thread)
// and to syslog, plus an optional sink for tests. Lines are written with one write(2)
// each so that lines from several threads never interleave.
#include "appkit/Log.h"

#include <sys/syscall.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace appkit {

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& sinkSlot() {
    static LogSink sink;
    return sink;
}

std::string formatText(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0) return {};
    if (static_cast<size_t>(length) < sizeof small) return std::string(small, length);
    std::string text(static_cast<size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

std::string prefix() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    char stamp[64];
    size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char line[160];
    std::snprintf(line, sizeof line, "%.*s.%03ld handscope[%d:%ld] ", static_cast<int>(n), stamp,
                  now.tv_nsec / 1000000L, static_cast<int>(getpid()),
                  static_cast<long>(syscall(SYS_gettid)));
    return line;
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatText(format, args);
    va_end(args);
    // One line per call: a trailing newline of the caller's is not doubled.
    while (!text.empty() && text.back() == '\n') text.pop_back();

    std::string line = prefix() + text + "\n";
    ssize_t ignored = ::write(STDERR_FILENO, line.data(), line.size());
    (void)ignored;

    static std::once_flag opened;
    std::call_once(opened, [] { openlog("handscope", LOG_PID, LOG_USER); });
    syslog(LOG_NOTICE, "%s", text.c_str());

    // The sink runs outside the lock, so that it may itself log.
    LogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = sinkSlot();
    }
    if (sink) sink(text);
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

}  // namespace appkit
