// A drag source of our own for tests: against a target window it plays a whole XDND
// (version 5) drag from its own X connection, serves the dragged data when the target
// asks for it, and reports every answer the target gave.
#pragma once

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "support/XSession.h"

namespace e2e {

struct WindowPoint {
    int x = 0;
    int y = 0;
};

struct XdndDrag {
    // MIME types offered, in this order; more than three go in XdndTypeList.
    std::vector<std::string> types{"text/uri-list"};
    // The bytes served for whichever offered type the target asks for.
    std::string data;
    // XdndPosition messages before the end; each waits for its XdndStatus.
    int positions = 3;
    enum class Ending {
        Drop,             // drop (or leave, when the last status refused) and serve the data
        DropWithoutData,  // drop, then never answer the target's request for the data
        Leave,            // leave instead of dropping
        VanishAtDrop,     // send the drop without waiting, then destroy the source at once
    };
    Ending ending = Ending::Drop;
    // Drop even after a refusal, as a careless source might.
    bool dropWhenRefused = false;
    // Pointer position inside the target window; the window's centre when unset.
    std::optional<WindowPoint> point;
    // How long to wait for each answer.
    double timeoutSeconds = 5.0;
};

struct XdndStatusReply {
    bool accepted = false;        // bit 0 of l1
    bool wantsPositions = false;  // bit 1 of l1
    std::string action;           // atom name, empty for None
};

struct XdndResult {
    int targetVersion = 0;  // the target's XdndAware version; 0 when it is not aware
    std::vector<XdndStatusReply> statuses;
    bool dropSent = false;
    bool leaveSent = false;
    bool finished = false;  // an XdndFinished came
    bool finishAccepted = false;
    std::string finishAction;
    std::vector<std::string> requestedTargets;  // the data types the target asked for
    // What went against the protocol or timed out; empty when nothing did.
    std::string error;
};

// Runs the drag on the calling thread with a connection of its own (displayName, or
// DISPLAY when null).
XdndResult xdndDrag(XWindowId target, const XdndDrag& drag, const char* displayName = nullptr);

// The same on a thread of its own, for a test whose thread runs the target's event loop.
// whenDone, when given, runs on that thread once the future is ready (to wake the loop).
std::future<XdndResult> startXdndDrag(XWindowId target, XdndDrag drag,
                                      std::function<void()> whenDone = {});

}  // namespace e2e
