// Proves, from outside the process, that the bundle's handscope opens a uniformly grey
// window, draws it about 30 times a second, follows a resize made through the X
// server, and exits with status 0 when the window is closed.
// NOTE: gtest before Xlib, whose None and Bool macros break gtest's own names.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

bool waitFor(const std::function<bool()>& predicate, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        if (predicate()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return predicate();
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// handscope, started from its bundle with the swap counter preloaded.
class Program {
public:
    explicit Program(const fs::path& scratch) : scratch_(scratch) {}
    ~Program() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    bool start() {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("LD_PRELOAD=", 0) != 0) {
                env.push_back(entry);
            }
        }
        env.push_back("LD_PRELOAD=" HANDSCOPE_SWAP_COUNTER);
        env.push_back("HANDSCOPE_SWAP_COUNT_FILE=" + swapFile().string());
        std::vector<char*> envp;
        for (auto& entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);

        const std::string program = HANDSCOPE_BUNDLE_DIR "/bin/handscope";
        std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errFile().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int failed =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return failed == 0;
    }

    // Waits for the exit; the status, or -1 when it does not exit in time.
    int waitExit(double seconds) {
        int status = 0;
        const bool done = waitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, seconds);
        if (!done) {
            return -1;
        }
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    long swaps() const {
        const std::string text = readFile(swapFile());
        return text.empty() ? 0 : std::atol(text.c_str());
    }

    pid_t pid() const { return pid_; }
    fs::path swapFile() const { return scratch_ / "swaps"; }
    fs::path errFile() const { return scratch_ / "stderr"; }

private:
    fs::path scratch_;
    pid_t pid_ = -1;
    bool exited_ = false;
};

// The test's own connection to the X server.
class XClient {
public:
    XClient() : display_(XOpenDisplay(nullptr)) {}
    ~XClient() {
        if (display_) {
            XCloseDisplay(display_);
        }
    }
    Display* display() const { return display_; }

    std::set<Window> topLevels() {
        std::set<Window> result;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            result.insert(children, children + count);
            XFree(children);
        }
        return result;
    }

    std::string name(Window window) {
        char* text = nullptr;
        std::string result;
        if (XFetchName(display_, window, &text) && text) {
            result = text;
            XFree(text);
        }
        return result;
    }

    bool viewable(Window window, int* width = nullptr, int* height = nullptr) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, window, &attributes)) {
            return false;
        }
        if (width) {
            *width = attributes.width;
        }
        if (height) {
            *height = attributes.height;
        }
        return attributes.map_state == IsViewable;
    }

    // The pid in _NET_WM_PID, or 0 when the window has none.
    long windowPid(Window window) {
        const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = 0;
        if (XGetWindowProperty(display_, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                               &items, &after, &data) == Success &&
            data) {
            if (format == 32 && items == 1) {
                pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
            }
            XFree(data);
        }
        return pid;
    }

    // Whether every pixel of the window is the grey (r = g = b within 1 of 128).
    bool uniformGrey(Window window, int* width, int* height) {
        if (!viewable(window, width, height)) {
            return false;
        }
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(*width),
                                  static_cast<unsigned>(*height), AllPlanes, ZPixmap);
        if (!image) {
            return false;
        }
        bool grey = true;
        for (int y = 0; y < *height && grey; ++y) {
            for (int x = 0; x < *width && grey; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = static_cast<int>((p & image->red_mask) >> 16);
                const int g = static_cast<int>((p & image->green_mask) >> 8);
                const int b = static_cast<int>(p & image->blue_mask);
                grey = std::abs(r - 128) <= 1 && std::abs(g - 128) <= 1 && std::abs(b - 128) <= 1;
            }
        }
        XDestroyImage(image);
        return grey;
    }

    void close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

private:
    Display* display_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "this test needs an X display: run it through scripts/test";
        ASSERT_NE(x.display(), nullptr) << "cannot open " << std::getenv("DISPLAY");
        char pattern[] = "/tmp/handscope-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }

    // The program's window: one named handscope that belongs to the program's pid, or,
    // when the window says no pid, a new one of that name.
    Window findWindow(const Program& program, const std::set<Window>& before) {
        Window found = 0;
        waitFor(
            [&] {
                for (Window w : x.topLevels()) {
                    if (x.name(w) != "handscope" || !x.viewable(w)) {
                        continue;
                    }
                    const long pid = x.windowPid(w);
                    if (pid == program.pid() || (pid == 0 && !before.count(w))) {
                        found = w;
                        return true;
                    }
                }
                return false;
            },
            10.0);
        return found;
    }

    XClient x;
    fs::path scratch;
};

TEST_F(AppTest, ShowsAGreyWindowAtThirtyFramesASecondFollowsResizeAndExitsOnClose) {
    const std::set<Window> before = x.topLevels();
    Program program(scratch);
    ASSERT_TRUE(program.start());
    const Window window = findWindow(program, before);
    ASSERT_NE(window, 0u) << "no handscope window; its standard error:\n"
                          << readFile(program.errFile());

    int width = 0, height = 0;
    EXPECT_TRUE(waitFor([&] { return x.uniformGrey(window, &width, &height); }, 5.0))
        << "the window is not uniformly grey";
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // Pacing, not speed: a wide band around the 30 Hz timer.
    ASSERT_TRUE(waitFor([&] { return program.swaps() > 0; }, 5.0)) << "no buffer swaps";
    const long first = program.swaps();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const long last = program.swaps();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double rate = static_cast<double>(last - first) / seconds;
    EXPECT_GE(rate, 20.0);
    EXPECT_LE(rate, 40.0);

    XResizeWindow(x.display(), window, 1000, 700);
    XSync(x.display(), False);
    EXPECT_TRUE(waitFor(
        [&] { return x.uniformGrey(window, &width, &height) && width == 1000 && height == 700; },
        5.0))
        << "after the resize: " << width << " x " << height;

    x.close(window);
    EXPECT_EQ(program.waitExit(5.0), 0);
    const std::string err = readFile(program.errFile());
    EXPECT_EQ(err.find("No OpenGL pixel format"), std::string::npos) << err;
}

}  // namespace
