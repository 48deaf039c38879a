// The mouse cursor: three shared cursor objects, a stack whose top is the current
// cursor of every window, and hiding the pointer. The window-system work goes through
// a replaceable CursorBackend. Main thread only.
#pragma once

#include <memory>

#include "appkit/CursorBackend.h"

namespace appkit {

class Cursor {
public:
    // The shared cursor of each shape: every call answers the same object.
    static std::shared_ptr<Cursor> arrowCursor();
    static std::shared_ptr<Cursor> openHandCursor();
    static std::shared_ptr<Cursor> closedHandCursor();

    // The top of the cursor stack; the arrow while the stack is empty.
    static std::shared_ptr<Cursor> currentCursor();

    // Puts this cursor on top of the stack and makes it current.
    void push();
    // Takes the top cursor off the stack and makes the one below current (the arrow when
    // none is left). With an empty stack it does nothing.
    static void pop();

    // Hide and unhide nest: the pointer shows again after as many unhides as hides. An
    // unhide with nothing hidden does nothing.
    static void hide();
    static void unhide();

    CursorKind kind() const { return kind_; }

    // Replaces the window-system backend (null: the kit's own, made on next use). The
    // cursor stack is kept; the new backend loads shapes afresh as they are pushed.
    static void setBackend(std::unique_ptr<CursorBackend> backend);

    explicit Cursor(CursorKind kind) : kind_(kind) {}

private:
    CursorKind kind_;
};

}  // namespace appkit
