// The simulator's server: the tracking service's WebSocket protocol on one port, for any
// number of clients, on one thread. Sends the version message, the device state, then
// frames while the device is attached to clients that are focused or in the background;
// logs what clients send; runs the scripted faults; stops on SIGINT or SIGTERM.
#pragma once

#include <memory>

#include "SimOptions.h"

class SimServerState;

class SimServer {
public:
    explicit SimServer(SimOptions options);
    ~SimServer();

    // Binds, prints "listening <address> <port>" on stdout and serves until stopped.
    // Returns the process exit status.
    int run();

private:
    std::unique_ptr<SimServerState> impl_;
};
