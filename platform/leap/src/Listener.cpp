// The listener's default callbacks do nothing.
#include "Leap/Listener.h"

namespace Leap {

Listener::~Listener() = default;
void Listener::onInit(const Controller&) {}
void Listener::onConnect(const Controller&) {}
void Listener::onDisconnect(const Controller&) {}
void Listener::onExit(const Controller&) {}
void Listener::onFrame(const Controller&) {}

}  // namespace Leap
