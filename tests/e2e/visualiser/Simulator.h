// The tracking-service simulator run as a child of the test on a port of its own
// choosing, with its standard output (its "listening" line, its log of what clients
// said, echoed frames) read as lines and its control commands written to it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

namespace visualiser_test {

class Simulator {
public:
    // Starts tools/handsim with args, on a free loopback port, reading commands from the
    // test. Throws std::runtime_error when it does not come up.
    explicit Simulator(std::vector<std::string> args);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    int port() const { return port_; }
    // "127.0.0.1:<port>", the device library's setting.
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // One control command: detach, attach, drop, malformed, oversized, quit.
    void command(const std::string& line);

    e2e::ChildProcess& process() { return *process_; }

private:
    std::string fifo_;
    int control_ = -1;
    int port_ = 0;
    std::unique_ptr<e2e::ChildProcess> process_;
};

}  // namespace visualiser_test
