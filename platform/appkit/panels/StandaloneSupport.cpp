// What the panels library takes from the kit's main target, for builds without it: a
// cursor backend on a connection of its own (no windows to set a cursor on) and a log
// that writes to standard error. The kit's main target replaces this file.
#include <X11/Xlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "appkit/Log.h"
#include "x11/X11CursorBackend.h"

namespace appkit {
namespace {

std::mutex sinkMutex;
LogSink sink;

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);

    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(stderr, "%s.%03lld handscope[%d:%ld] %s\n", stamp, static_cast<long long>(millis),
                 static_cast<int>(getpid()), static_cast<long>(syscall(SYS_gettid)), text.c_str());

    std::lock_guard<std::mutex> lock(sinkMutex);
    if (sink) sink(text);
}

void setLogSink(LogSink newSink) {
    std::lock_guard<std::mutex> lock(sinkMutex);
    sink = std::move(newSink);
}

namespace x11 {

std::unique_ptr<CursorBackend> makeApplicationCursorBackend() {
    return std::make_unique<X11CursorBackend>(
        [] {
            static Display* own = XOpenDisplay(nullptr);
            return own;
        },
        [] { return std::vector<::Window>(); });
}

}  // namespace x11
}  // namespace appkit
