// Resident memory of a process that receives a long stream of two-hand frames through the
// library and the wrapper, fetching each frame as the visualiser does: after 1,000 frames
// and after 100,000. handsim runs fast (5,000 frames a second) so that it takes seconds.
#include <LeapController.h>
#include <appkit/RunLoop.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "HandsimProcess.h"

namespace {

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

class Listener : public LeapListener {
public:
    unsigned implementedLeapEvents() const override { return LeapEventFrame; }
    void onFrame(const appkit::Notification& n) override {
        frame = std::static_pointer_cast<LeapController>(n.object())->frame(0);
        ++frames;
    }
    std::shared_ptr<LeapFrame> frame;
    long frames = 0;
};

}  // namespace

int main() {
    HandsimProcess sim({"--hands", "2", "--tool", "--rate", "5000"});
    setenv("LEAP_SERVICE_ADDRESS", sim.address().c_str(), 1);
    auto listener = std::make_shared<Listener>();
    auto controller = LeapController::create();
    controller->addListener(listener);
    auto& loop = appkit::RunLoop::main();

    loop.runUntil([&] { return listener->frames >= 1000; }, 60);
    double early = residentMiB();
    long earlyFrames = listener->frames;
    loop.runUntil([&] { return listener->frames >= 100000; }, 300);
    double late = residentMiB();
    std::printf("resident after %ld frames: %.2f MiB\n", earlyFrames, early);
    std::printf("resident after %ld frames: %.2f MiB\n", listener->frames, late);
    std::printf("difference: %+.3f MiB (target: within 1 MiB)\n", late - early);
    return listener->frames >= 100000 ? 0 : 1;
}
