// The cursor stack and the shared cursors; all window-system work goes to the backend.
#include "appkit/Cursor.h"

#include <set>
#include <vector>

#include "x11/X11CursorBackend.h"

namespace appkit {
namespace {

// Cursor keeps its process-wide state here: a stack of shared cursors decides which shape shows,
// and push() and pop() pass the top one through makeCurrent() to a backend created on first need.
// With an empty stack the arrow is current.
struct CursorState {
    std::unique_ptr<CursorBackend> backend;
    std::set<CursorKind> loaded;  // shapes the current backend has made ready
    std::vector<std::shared_ptr<Cursor>> stack;
};

CursorState& state() {
    static CursorState instance;
    return instance;
}

CursorBackend& backend() {
    CursorState& s = state();
    if (!s.backend) s.backend = x11::makeApplicationCursorBackend();
    return *s.backend;
}

void makeCurrent(CursorKind shape) {
    CursorBackend& b = backend();
    // insert() reports true just the first time a shape is seen, so each shape is loaded once per
    // backend.
    if (state().loaded.insert(shape).second) b.load(shape);
    b.setCurrent(shape);
}

std::shared_ptr<Cursor> shared(CursorKind shape) {
    // Indexed by the enum's numeric value, so the order here must follow CursorKind.
    static const std::shared_ptr<Cursor> cursors[] = {
        std::make_shared<Cursor>(CursorKind::Arrow),
        std::make_shared<Cursor>(CursorKind::OpenHand),
        std::make_shared<Cursor>(CursorKind::ClosedHand),
    };
    return cursors[static_cast<int>(shape)];
}

}  // namespace

std::shared_ptr<Cursor> Cursor::arrowCursor() { return shared(CursorKind::Arrow); }
std::shared_ptr<Cursor> Cursor::openHandCursor() { return shared(CursorKind::OpenHand); }
std::shared_ptr<Cursor> Cursor::closedHandCursor() { return shared(CursorKind::ClosedHand); }

std::shared_ptr<Cursor> Cursor::currentCursor() {
    const auto& stack = state().stack;
    return stack.empty() ? arrowCursor() : stack.back();
}

void Cursor::push() {
    // The stack holds the shared objects, which live for the whole process.
    state().stack.push_back(shared(kind_));
    makeCurrent(kind_);
}

// From [open, closed], one pop shows the open hand and a second the arrow; a third returns without
// touching the backend.
void Cursor::pop() {
    auto& stack = state().stack;
    if (stack.empty()) return;
    stack.pop_back();
    makeCurrent(currentCursor()->kind());
}

void Cursor::hide() { backend().hide(); }

void Cursor::unhide() { backend().unhide(); }

void Cursor::setBackend(std::unique_ptr<CursorBackend> newBackend) {
    state().backend = std::move(newBackend);
    // The new backend has loaded no shapes yet; a stale set would make makeCurrent() skip load().
    // The stack is kept.
    state().loaded.clear();
}

}  // namespace appkit
