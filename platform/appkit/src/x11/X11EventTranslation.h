// Decoding of X input events into appkit::Event: modifier bits, key characters and
// key classes, button numbers, scroll deltas and drags. Decoding only: the window
// keeps the state (keys and buttons down) and dispatches.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <set>

#include "appkit/Event.h"

namespace appkit::x11 {

// ShiftMask, LockMask, ControlMask, Mod1 (Alt) and Mod4 (Super) as the platform's bits.
uint64_t modifierFlagsFromState(unsigned state);

// The numeric-pad and function-key bits that a key's symbol adds.
uint64_t keyClassFlags(KeySym keysym);

// A key press or release; isARepeat is the window's verdict. Nothing for a modifier
// key by itself (shift, control, caps lock...): it only changes the modifier flags of
// later events, and views have no handler for it.
std::optional<Event> translateKey(XKeyEvent& key, bool isARepeat);

// A button press or release: left, right, other or scroll (4-7; releases of those give
// nothing).
std::optional<Event> translateButton(const XButtonEvent& button);

// Pointer motion: a drag of the lowest held button (left, then right, then the other
// buttons in number order), or a mouse-moved event when none is held. held holds the X
// button numbers that are down.
Event translateMotion(const XMotionEvent& motion, const std::set<unsigned>& held);

}  // namespace appkit::x11
