// Proves that CCGLView turns modifier flags into exactly the four key bits and that its
// key and mouse handlers keep the three shift-alone fields as the input rules say.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CCGLView.h"

namespace {

using appkit::AlphaShiftKeyMask;
using appkit::AlternateKeyMask;
using appkit::CommandKeyMask;
using appkit::ControlKeyMask;
using appkit::Event;
using appkit::EventType;
using appkit::FunctionKeyMask;
using appkit::NumericPadKeyMask;
using appkit::ShiftKeyMask;

// Builds events by hand and passes them straight to the view, first to check how flags map to key
// bits and then to check the fields that remember a press with shift alone. Sequences are plain
// data: a Step names a handler and its flags, deliver turns it into an event and a call, and the
// view's fields are compared with Fields after the last step. The using declarations here make
// those fields public for the tests. At the end a subclass replaces the mapping to show that the
// handlers depend on it.
class InputView : public CCGLView {
public:
    using CCGLView::mKeyShiftDown;
    using CCGLView::mMouseShiftDown;
    using CCGLView::mRightMouseShiftDown;
};

// Other members keep their defaults, so a caller that needs characters or a wheel delta sets them
// on the returned event.
Event event(EventType type, uint64_t flags) {
    Event e;
    e.type = type;
    e.modifierFlags = flags;
    return e;
}

// bits is the complete expected result, not a mask, so a stray extra bit fails the case.
struct MappingCase {
    const char* name;
    uint64_t flags;
    int32_t bits;
};

// The four bits combine by OR: shift 0x08 with control 0x20 gives 0x28, and adding option 0x10 and
// command 0x40 gives 0x78. Flags outside these four add nothing, so even with all 64 bits set the
// result stays 0x78.
const MappingCase kMappingCases[] = {
    {"none", 0, 0},
    {"shift", ShiftKeyMask, 0x08},
    {"option", AlternateKeyMask, 0x10},
    {"control", ControlKeyMask, 0x20},
    {"command", CommandKeyMask, 0x40},
    {"shift+control", ShiftKeyMask | ControlKeyMask, 0x28},
    {"all four", ShiftKeyMask | AlternateKeyMask | ControlKeyMask | CommandKeyMask, 0x78},
    {"caps lock", AlphaShiftKeyMask, 0},
    {"numeric pad", NumericPadKeyMask, 0},
    {"function", FunctionKeyMask, 0},
    {"shift with ignored flags",
     ShiftKeyMask | AlphaShiftKeyMask | NumericPadKeyMask | FunctionKeyMask, 0x08},
    // Device-dependent low bits and unknown high bits leave no trace either.
    {"low and high noise", 0xFFFFull | (1ull << 40), 0},
    {"every bit", ~0ull, 0x78},
};

TEST(ModifierMapping, MouseAndKeyMappingGiveTheSameFourBits) {
    auto view = std::make_shared<InputView>();
    for (const MappingCase& c : kMappingCases) {
        SCOPED_TRACE(c.name);
        // Both mappings are held to the same column of the table, so a change to one of them alone
        // fails here.
        EXPECT_EQ(view->prepMouseEventModifiers(event(EventType::LeftMouseDown, c.flags)), c.bits);
        EXPECT_EQ(view->prepKeyEventModifiers(event(EventType::KeyDown, c.flags)), c.bits);
    }
}

// One step of an event sequence: which handler runs, with which flags.
enum class Handler {
    KeyDown,
    KeyUp,
    MouseDown,
    MouseUp,
    RightMouseDown,
    RightMouseUp,
    OtherMouseDown,
    OtherMouseUp,
    MouseMoved,
    MouseDragged,
    RightMouseDragged,
    OtherMouseDragged,
    ScrollWheel,
};

// The flags belong to the single event, not to a running state: a modifier stays held across steps
// only if each step repeats it.
struct Step {
    Handler handler;
    uint64_t flags;
};

// Gives each handler an event of the type that belongs to it, so the table cannot pair them
// wrongly. The switch has no default case, which lets a compiler warn when a new Handler value is
// not dealt with here.
void deliver(CCGLView& view, const Step& step) {
    switch (step.handler) {
        case Handler::KeyDown: {
            Event e = event(EventType::KeyDown, step.flags);
            // An ordinary letter carries a character; a key press without one has its own test
            // below.
            e.characters = "a";
            view.keyDown(e);
            break;
        }
        case Handler::KeyUp:
            view.keyUp(event(EventType::KeyUp, step.flags));
            break;
        case Handler::MouseDown:
            view.mouseDown(event(EventType::LeftMouseDown, step.flags));
            break;
        case Handler::MouseUp:
            view.mouseUp(event(EventType::LeftMouseUp, step.flags));
            break;
        case Handler::RightMouseDown:
            view.rightMouseDown(event(EventType::RightMouseDown, step.flags));
            break;
        case Handler::RightMouseUp:
            view.rightMouseUp(event(EventType::RightMouseUp, step.flags));
            break;
        case Handler::OtherMouseDown:
            view.otherMouseDown(event(EventType::OtherMouseDown, step.flags));
            break;
        case Handler::OtherMouseUp:
            view.otherMouseUp(event(EventType::OtherMouseUp, step.flags));
            break;
        case Handler::MouseMoved:
            view.mouseMoved(event(EventType::MouseMoved, step.flags));
            break;
        case Handler::MouseDragged:
            view.mouseDragged(event(EventType::LeftMouseDragged, step.flags));
            break;
        case Handler::RightMouseDragged:
            view.rightMouseDragged(event(EventType::RightMouseDragged, step.flags));
            break;
        case Handler::OtherMouseDragged:
            view.otherMouseDragged(event(EventType::OtherMouseDragged, step.flags));
            break;
        case Handler::ScrollWheel: {
            Event e = event(EventType::ScrollWheel, step.flags);
            // A nonzero delta makes this a real scroll, so the fields are shown to survive one
            // that moves something.
            e.deltaY = -3;
            view.scrollWheel(e);
            break;
        }
    }
}

// The table fills these by position: left button, right button, key. {false, true, false} means
// that only the right button's field is set.
struct Fields {
    bool mouse;
    bool rightMouse;
    bool key;
};

// The steps run in order on one view, and only the state after the last one is compared.
struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
    Fields after;
};

constexpr uint64_t kShift = ShiftKeyMask;
// Shift together with a second modifier maps to 0x28, not 0x08, and so does not count as shift
// alone.
constexpr uint64_t kShiftControl = ShiftKeyMask | ControlKeyMask;
constexpr uint64_t kCaps = AlphaShiftKeyMask;

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<SequenceCase>& sequenceCases() {
    using H = Handler;
    // A left, right or key press assigns its own field: true when shift is the only mapped
    // modifier, otherwise false, even if it was true before. Shift gives 0x08 and sets it; shift
    // with control gives 0x28 and clears it; caps lock has no bit and changes nothing. A release
    // clears its own field, even with shift still held. The key field is a single flag, not a
    // count, so releasing one of two held letters clears it.
    static const std::vector<SequenceCase> cases = {
        {"shift and a letter", {{H::KeyDown, kShift}}, {false, false, true}},
        {"shift, control and a letter", {{H::KeyDown, kShiftControl}}, {false, false, false}},
        {"a letter alone", {{H::KeyDown, 0}}, {false, false, false}},
        {"option alone", {{H::KeyDown, AlternateKeyMask}}, {false, false, false}},
        {"caps lock with shift", {{H::KeyDown, kCaps | kShift}}, {false, false, true}},
        {"caps lock alone", {{H::KeyDown, kCaps}}, {false, false, false}},
        // Shift let go before the letter: no handler hears of that, so only the letter's
        // own release clears the field.
        {"shift let go first, then the letter's release",
         {{H::KeyDown, kShift}, {H::KeyUp, 0}},
         {false, false, false}},
        {"two letters held, either released",
         {{H::KeyDown, kShift}, {H::KeyDown, kShift}, {H::KeyUp, kShift}},
         {false, false, false}},
        {"a repeat sets the field from its own flags",
         {{H::KeyDown, kShift}, {H::KeyDown, 0}},
         {false, false, false}},
        {"a repeat with shift after one without",
         {{H::KeyDown, 0}, {H::KeyDown, kShift}},
         {false, false, true}},
        {"shifted left press", {{H::MouseDown, kShift}}, {true, false, false}},
        {"left release with modifiers clears",
         {{H::MouseDown, kShift}, {H::MouseUp, kShift}},
         {false, false, false}},
        {"drag between press and release changes nothing",
         {{H::MouseDown, kShift}, {H::MouseDragged, 0}, {H::MouseDragged, kShiftControl}},
         {true, false, false}},
        {"control and shift at the left press",
         {{H::MouseDown, kShiftControl}},
         {false, false, false}},
        {"a plain press clears an earlier shifted one",
         {{H::MouseDown, kShift}, {H::MouseDown, 0}},
         {false, false, false}},
        {"right with shift while left held without",
         {{H::MouseDown, 0}, {H::RightMouseDown, kShift}},
         {false, true, false}},
        {"right release leaves the left field",
         {{H::MouseDown, kShift}, {H::RightMouseDown, kShift}, {H::RightMouseUp, 0}},
         {true, false, false}},
        {"right drags change nothing",
         {{H::RightMouseDown, kShift}, {H::RightMouseDragged, 0}},
         {false, true, false}},
        {"other buttons, moves and scrolls change nothing",
         {{H::MouseDown, kShift},
          {H::RightMouseDown, kShift},
          {H::KeyDown, kShift},
          {H::OtherMouseDown, 0},
          {H::OtherMouseDragged, 0},
          {H::OtherMouseUp, 0},
          {H::MouseMoved, 0},
          {H::ScrollWheel, 0},
          {H::ScrollWheel, kShiftControl}},
         {true, true, true}},
        {"other buttons with shift set nothing",
         {{H::OtherMouseDown, kShift}, {H::OtherMouseUp, kShift}, {H::ScrollWheel, kShift}},
         {false, false, false}},
        {"key events leave the mouse fields",
         {{H::MouseDown, kShift}, {H::KeyUp, 0}},
         {true, false, false}},
        {"mouse events leave the key field",
         {{H::KeyDown, kShift}, {H::MouseUp, 0}},
         {false, false, true}},
    };
    return cases;
}

TEST(InputHandlers, EventSequencesLeaveTheThreeFields) {
    for (const SequenceCase& c : sequenceCases()) {
        SCOPED_TRACE(c.name);
        // A new view for each case keeps fields from carrying over. All three are compared, so a
        // handler that touches a field belonging to another input fails too.
        auto view = std::make_shared<InputView>();
        for (const Step& step : c.steps) {
            deliver(*view, step);
        }
        EXPECT_EQ(view->mMouseShiftDown, c.after.mouse);
        EXPECT_EQ(view->mRightMouseShiftDown, c.after.rightMouse);
        EXPECT_EQ(view->mKeyShiftDown, c.after.key);
    }
}

TEST(InputHandlers, AKeyWithNoCharactersCountsOnlyByItsFlags) {
    auto view = std::make_shared<InputView>();
    // A dead key can arrive with no characters. The handler must still take shift from the flags
    // instead of returning early on the empty string.
    Event dead = event(EventType::KeyDown, kShift);
    dead.characters.clear();
    view->keyDown(dead);
    EXPECT_TRUE(view->mKeyShiftDown);
}

// The handlers reach the mapping through dispatch, so a subclass's bits decide.
class CommandIsShiftView : public InputView {
public:
    // Command stands in for shift and the real shift flag is ignored, so the result is the
    // opposite of the base mapping for both keys.
    int32_t prepKeyEventModifiers(const appkit::Event& e) override {
        return (e.modifierFlags & CommandKeyMask) ? ShiftDown : 0;
    }
    // Reports shift for any mouse event, whatever its flags.
    int32_t prepMouseEventModifiers(const appkit::Event&) override { return ShiftDown; }
};

TEST(InputHandlers, SubclassMappingDecidesTheShiftTest) {
    auto view = std::make_shared<CommandIsShiftView>();
    view->keyDown(event(EventType::KeyDown, CommandKeyMask));
    EXPECT_TRUE(view->mKeyShiftDown);
    // The event carries the real shift flag but not command, so the override returns 0 and the
    // field set by the previous press goes back to false.
    view->keyDown(event(EventType::KeyDown, kShift));
    EXPECT_FALSE(view->mKeyShiftDown);
    // With no flags the base mapping would give 0 and leave both mouse fields false, so true can
    // only come from the override.
    view->mouseDown(event(EventType::LeftMouseDown, 0));
    view->rightMouseDown(event(EventType::RightMouseDown, 0));
    EXPECT_TRUE(view->mMouseShiftDown);
    EXPECT_TRUE(view->mRightMouseShiftDown);
}

}  // namespace
