// What the simulator was asked for on its command line (see main.cpp for the options).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SimOptions {
    std::string bind = "127.0.0.1";
    std::uint16_t port = 6437;
    int hands = 1;
    bool tool = false;
    double rate = 110;
    // One message per line, sent in turn in place of the synthetic hands, looping.
    std::vector<std::string> replay;
    // The pose of this moment on every frame, instead of the running time.
    std::optional<double> frozenTime;
    bool echoFrames = false;
    // Where each client's messages are logged: empty for nowhere, "-" for stdout.
    std::string logFile;
    bool deviceEvents = true;
    // Scripted faults, each every so many seconds (0: never).
    double detachEvery = 0;
    double detachFor = 1;
    double dropEvery = 0;
    double malformedEvery = 0;
    double oversizedEvery = 0;
    bool controlStdin = false;
};
