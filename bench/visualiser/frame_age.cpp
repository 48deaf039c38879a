// Frame age at draw: how old the newest tracking frame is when the picture that shows
// it is complete, from the moment the simulator sent it. Runs a Palmarium in a real
// window against tools/handsim (two hands, 110 frames a second, echoing every frame it
// sends with its id) and prints the median and 95th percentile. Needs an X display.
//
//   frame_age [seconds]      (default 20)
#include <GL/gl.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Palmarium.h"
#include "appkit/Application.h"
#include "appkit/Geometry.h"
#include "appkit/RunLoop.h"
#include "appkit/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point origin, Clock::time_point t) {
    return std::chrono::duration<double>(t - origin).count();
}

// Send times of the simulator's frames by id, as its echo lines arrive.
class SendTimes {
public:
    void add(int64_t id, Clock::time_point t) {
        std::lock_guard lock(mutex_);
        times_.emplace(id, t);
    }
    bool find(int64_t id, Clock::time_point& t) const {
        std::lock_guard lock(mutex_);
        const auto it = times_.find(id);
        if (it == times_.end()) return false;
        t = it->second;
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::map<int64_t, Clock::time_point> times_;
};

// The visualiser view, noting the frame that each completed picture shows, and how
// long drawing and showing it took.
class TimedPalmarium : public Palmarium {
public:
    struct Shown {
        int64_t id;
        Clock::time_point start;  // draw begins and reads the stored frame
        Clock::time_point done;   // the picture is on screen
    };
    std::vector<Shown> shown;
    std::vector<double> drawSeconds;   // draw, until GL has finished it
    std::vector<double> flushSeconds;  // the buffer swap that shows it

    void draw() override {
        Palmarium::draw();
        glFinish();
        drawn_ = Clock::now();
    }

    void drawRect(const appkit::Rect& dirtyRect) override {
        const bool drawing = appSetupCalled;
        const Clock::time_point start = Clock::now();
        Palmarium::drawRect(dirtyRect);
        if (!drawing || !mFrame) return;
        glFinish();
        const Clock::time_point done = Clock::now();
        shown.push_back({mFrame->id(), start, done});
        drawSeconds.push_back(secondsSince(start, drawn_));
        flushSeconds.push_back(secondsSince(drawn_, done));
    }

private:
    Clock::time_point drawn_;
};

struct Simulator {
    pid_t pid = -1;
    int port = 0;
    std::thread reader;
};

// Starts handsim with its standard output on a pipe, read by a thread that notes when
// each echoed frame arrives.
void startSimulator(Simulator& sim, SendTimes& times) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) std::exit(1);
    sim.pid = fork();
    if (sim.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        dup2(out[1], STDOUT_FILENO);
        execl(HANDSIM_PATH, HANDSIM_PATH, "--port", "0", "--hands", "2", "--tool", "--rate", "110",
              "--echo-frames", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::promise<int> port;
    std::future<int> portKnown = port.get_future();
    sim.reader = std::thread([fd = out[0], &times, port = std::move(port)]() mutable {
        std::string pending;
        char buffer[65536];
        bool told = false;
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            const Clock::time_point now = Clock::now();
            pending.append(buffer, size_t(n));
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                if (line.rfind("frame ", 0) == 0) {
                    boost::system::error_code ec;
                    const boost::json::value v = boost::json::parse(line.substr(6), ec);
                    if (!ec && v.is_object() && v.as_object().contains("id")) {
                        times.add(v.as_object().at("id").to_number<int64_t>(), now);
                    }
                } else if (!told && line.rfind("listening ", 0) == 0) {
                    port.set_value(std::atoi(line.substr(line.rfind(' ') + 1).c_str()));
                    told = true;
                }
            }
        }
        close(fd);
        if (!told) port.set_value(0);
    });
    sim.port = portKnown.get();  // once the simulator says where it listens
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t i = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[i];
}

}  // namespace

int main(int argc, char** argv) {
    const double duration = argc > 1 ? std::atof(argv[1]) : 20.0;
    if (!appkit::Application::shared().openDisplay()) return 1;

    SendTimes times;
    Simulator sim;
    startSimulator(sim, times);
    if (sim.port <= 0) {
        std::fprintf(stderr, "frame_age: the simulator did not start\n");
        return 1;
    }
    const std::string address = "127.0.0.1:" + std::to_string(sim.port);
    setenv("LEAP_SERVICE_ADDRESS", address.c_str(), 1);

    auto window = std::make_shared<appkit::Window>(appkit::makeRect(0, 0, 800, 600), "handscope");
    auto view = std::make_shared<TimedPalmarium>();
    view->initWithFrame(appkit::makeRect(0, 0, 800, 600));
    window->setContentView(view);
    window->makeKeyAndOrderFront();
    view->awakeFromNib();

    // A second to connect and settle, then the measured run.
    appkit::RunLoop::main().runUntil([] { return false; }, 1.0);
    view->shown.clear();
    view->drawSeconds.clear();
    view->flushSeconds.clear();
    appkit::RunLoop::main().runUntil([] { return false; }, duration);

    std::vector<double> agesAtStart, agesShown;
    int64_t lastId = -1;
    size_t repeats = 0;
    for (const TimedPalmarium::Shown& s : view->shown) {
        if (s.id == lastId) {  // the same frame drawn again: not newly shown
            ++repeats;
            continue;
        }
        lastId = s.id;
        Clock::time_point sent;
        if (!times.find(s.id, sent)) continue;
        agesAtStart.push_back(secondsSince(sent, s.start) * 1000);
        agesShown.push_back(secondsSince(sent, s.done) * 1000);
    }

    kill(sim.pid, SIGTERM);
    waitpid(sim.pid, nullptr, 0);
    sim.reader.join();

    std::printf("draws %zu (of them showing an already shown frame: %zu), frames timed %zu\n",
                view->shown.size(), repeats, agesShown.size());
    std::printf("frame age when draw starts: median %.2f ms, p95 %.2f ms\n",
                percentile(agesAtStart, 0.5), percentile(agesAtStart, 0.95));
    std::printf("frame age when its picture is shown: median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                percentile(agesShown, 0.5), percentile(agesShown, 0.95),
                percentile(agesShown, 1.0));
    for (const auto& [name, seconds] :
         {std::pair{"draw", &view->drawSeconds}, std::pair{"flush", &view->flushSeconds}}) {
        std::vector<double> ms;
        for (double v : *seconds) ms.push_back(v * 1000);
        std::printf("%s: median %.2f ms, p95 %.2f ms\n", name, percentile(ms, 0.5),
                    percentile(ms, 0.95));
    }
    window->close();
    return agesShown.empty() ? 1 : 0;
}
