// Fills the library's frame values straight from Boost.JSON's parse events, with no
// document tree in between: the tracking service sends about 120 messages a second of
// up to 10 KB, most of it members that the library skips.
#include "FrameDecoder.h"

#include <boost/json/basic_parser_impl.hpp>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "FrameData.h"

namespace Leap::internal {

namespace {

using boost::json::error_code;
using boost::json::string_view;

// Members the library reads, by the object they appear in.
enum class Key : std::uint8_t {
    // Any name the library does not read; a value under it is ignored whatever its type.
    Other,
    // message
    Id,
    Timestamp,
    Hands,
    Pointables,
    Event,
    Version,
    // hand
    SphereRadius,
    SphereCenter,
    Direction,
    PalmNormal,
    PalmPosition,
    PalmVelocity,
    // pointable (Id and Direction as above)
    HandId,
    Tool,
    Length,
    Width,
    TipPosition,
    TipVelocity,
    // event
    Type,
    State,
    // event state
    Attached,
    Streaming,
};

// The containers the library descends into, kept as a stack from the message inwards. A container
// with no level here is never pushed, only counted in skip_ until it closes.
enum class Level : std::uint8_t { Message, Hands, Hand, Pointables, Pointable, Vec3, Event, State };

// None means that the event has named no type so far, Other that it named one the library does not
// know; decode ignores both.
enum class EventType : std::uint8_t { None, DeviceEvent, DeviceConnect, DeviceDisconnect, Other };

// The length is compared first, so memcmp never reads past the end of s, which need not be
// zero-terminated.
bool is(string_view s, const char* literal, std::size_t n) {
    return s.size() == n && std::memcmp(s.data(), literal, n) == 0;
}
// sizeof counts the literal's closing zero, hence the minus one: for "id" it is 3 and n becomes 2.
// This works for string literals only, as a pointer would give its own size.
#define LEAP_IS(s, lit) is(s, lit, sizeof(lit) - 1)

// Switching on the length leaves at most two names to compare here. The case number must equal the
// length of its literal: a new name put under the wrong length would never match.
Key messageKey(string_view k) {
    switch (k.size()) {
        case 2:
            return LEAP_IS(k, "id") ? Key::Id : Key::Other;
        case 5:
            return LEAP_IS(k, "hands") ? Key::Hands : LEAP_IS(k, "event") ? Key::Event : Key::Other;
        case 7:
            return LEAP_IS(k, "version") ? Key::Version : Key::Other;
        case 9:
            return LEAP_IS(k, "timestamp") ? Key::Timestamp : Key::Other;
        case 10:
            return LEAP_IS(k, "pointables") ? Key::Pointables : Key::Other;
        default:
            return Key::Other;
    }
}

// Four of the names have twelve letters and are compared in turn. Case matters, so palmnormal is
// Other and its value is skipped.
Key handKey(string_view k) {
    switch (k.size()) {
        case 2:
            return LEAP_IS(k, "id") ? Key::Id : Key::Other;
        case 9:
            return LEAP_IS(k, "direction") ? Key::Direction : Key::Other;
        case 10:
            return LEAP_IS(k, "palmNormal") ? Key::PalmNormal : Key::Other;
        case 12:
            if (LEAP_IS(k, "sphereRadius")) return Key::SphereRadius;
            if (LEAP_IS(k, "sphereCenter")) return Key::SphereCenter;
            if (LEAP_IS(k, "palmPosition")) return Key::PalmPosition;
            if (LEAP_IS(k, "palmVelocity")) return Key::PalmVelocity;
            return Key::Other;
        default:
            return Key::Other;
    }
}

Key pointableKey(string_view k) {
    switch (k.size()) {
        case 2:
            return LEAP_IS(k, "id") ? Key::Id : Key::Other;
        case 4:
            return LEAP_IS(k, "tool") ? Key::Tool : Key::Other;
        case 5:
            return LEAP_IS(k, "width") ? Key::Width : Key::Other;
        case 6:
            if (LEAP_IS(k, "handId")) return Key::HandId;
            if (LEAP_IS(k, "length")) return Key::Length;
            return Key::Other;
        case 9:
            return LEAP_IS(k, "direction") ? Key::Direction : Key::Other;
        case 11:
            if (LEAP_IS(k, "tipPosition")) return Key::TipPosition;
            if (LEAP_IS(k, "tipVelocity")) return Key::TipVelocity;
            return Key::Other;
        default:
            return Key::Other;
    }
}

Key eventKey(string_view k) {
    if (LEAP_IS(k, "type")) return Key::Type;
    if (LEAP_IS(k, "state")) return Key::State;
    return Key::Other;
}

Key stateKey(string_view k) {
    if (LEAP_IS(k, "attached")) return Key::Attached;
    if (LEAP_IS(k, "streaming")) return Key::Streaming;
    return Key::Other;
}

EventType eventType(string_view s) {
    if (LEAP_IS(s, "deviceEvent")) return EventType::DeviceEvent;
    // Versions 3 and 4 of the protocol, under the names their documentation used.
    if (LEAP_IS(s, "deviceConnect") || LEAP_IS(s, "deviceConnected"))
        return EventType::DeviceConnect;
    if (LEAP_IS(s, "deviceDisconnect") || LEAP_IS(s, "deviceDisconnected"))
        return EventType::DeviceDisconnect;
    return EventType::Other;
}

#undef LEAP_IS

// A JSON number as Boost.JSON reported it.
struct Number {
    // Tells which of i, u and d holds the value; the other two are filled with zero and mean
    // nothing.
    enum { Int, Uint, Double } form;
    std::int64_t i;
    std::uint64_t u;
    double d;

    bool toFloat(float& out) const {
        double v = form == Int ? static_cast<double>(i) : form == Uint ? static_cast<double>(u) : d;
        // The negated comparison also refuses a NaN, which compares false with everything. A value
        // such as 1e39 is above the largest float, about 3.4e38, and its conversion would be
        // undefined; out then keeps what it held.
        if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return false;
        out = static_cast<float>(v);
        return true;
    }

    bool toInt64(std::int64_t& out) const {
        switch (form) {
            case Int:
                out = i;
                return true;
            case Uint:
                // The unsigned form reaches beyond the signed one: 9223372036854775808, one above
                // the int64 maximum, is refused instead of turning negative.
                if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    return false;
                out = static_cast<std::int64_t>(u);
                return true;
            // The upper bound is exclusive because 2^63 is exact as a double but one more than
            // int64 can hold, while -2^63 still fits. 12.9 gives 12 and -12.9 gives -12.
            case Double:
                // The range check keeps the conversion defined; fractions truncate.
                if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
                out = static_cast<std::int64_t>(d);
                return true;
        }
        return false;
    }

    // Goes through toInt64, so the three number forms share one range check. A fraction is cut
    // before that check: 2147483647.5 passes as 2147483647, while 2147483648 is refused. out is
    // written on success only.
    bool toInt32(std::int32_t& out) const {
        std::int64_t v = 0;
        if (!toInt64(v) || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max())
            return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
};

// The parse-event handler: a small state machine over the nesting of the levels the
// library reads, with a depth counter for everything it skips.
class Handler {
public:
    // Boost.JSON's parser takes these four limits from its handler by name. They are set too high
    // to take effect, as decode refuses a text over maxMessageSize before parsing.
    static constexpr std::size_t max_object_size = std::size_t(-1);
    static constexpr std::size_t max_array_size = std::size_t(-1);
    static constexpr std::size_t max_key_size = std::size_t(-1);
    static constexpr std::size_t max_string_size = std::size_t(-1);

    // Borrowed from the decoder through start. The events write straight into it, so after a
    // failed parse it may hold part of a message.
    FrameData* frame = nullptr;

    // What the message turned out to hold.
    bool notObject = false;
    // Errors are kept apart by the kind of message they spoil, because the kind is known only once
    // the whole text was read. decode looks just at the one that matters: a frame with an
    // unreadable version is still delivered.
    bool frameError = false;
    bool eventError = false;
    bool versionError = false;
    // The four presence flags are set even when the member has a wrong type, so that decode can
    // settle the kind of message before it looks at the errors.
    bool hasId = false;
    bool hasTimestamp = false;
    bool hasEvent = false;
    bool hasVersion = false;
    int version = 0;
    EventType event = EventType::None;
    // The shape of the state is recorded, not judged, because the event's type may follow it in
    // the text; decode compares the two at the end.
    bool stateIsObject = false;
    bool stateIsBool = false;
    bool stateBool = false;
    bool attached = false;
    bool streaming = false;

    // Must run before each parse, since resetting the parser does not reset its handler. Clearing
    // the buffers drops parts of a name or string left by a text that broke off. vec_ and
    // vecCount_ need no reset, as startVec sets both before they are used.
    void start(FrameData* target) {
        frame = target;
        notObject = frameError = eventError = versionError = false;
        hasId = hasTimestamp = hasEvent = hasVersion = false;
        version = 0;
        event = EventType::None;
        stateIsObject = stateIsBool = stateBool = attached = streaming = false;
        depth_ = 0;
        skip_ = 0;
        key_ = Key::Other;
        keyBuf_.clear();
        strBuf_.clear();
    }

    // The callbacks return true even for a wrong type, so only a syntax error or a limit of the
    // parser stops the parse; the verdict is left to decode.
    bool on_document_begin(error_code&) { return true; }
    bool on_document_end(error_code&) { return true; }

    bool on_object_begin(error_code&) {
        beginContainer(true);
        return true;
    }
    bool on_object_end(std::size_t, error_code&) {
        endContainer();
        return true;
    }
    bool on_array_begin(error_code&) {
        beginContainer(false);
        return true;
    }
    bool on_array_end(std::size_t, error_code&) {
        endContainer();
        return true;
    }

    // The parser may deliver a name in several parts, for instance around an escape. They are
    // collected here and the last one arrives in on_key.
    bool on_key_part(string_view s, std::size_t, error_code&) {
        if (skip_ == 0) keyBuf_.append(s.data(), s.size());
        return true;
    }
    bool on_key(string_view s, std::size_t, error_code&) {
        if (skip_ != 0) return true;
        // Without earlier parts the parser's own view is used and nothing is copied. Otherwise s
        // points into keyBuf_, which is why the buffer is cleared only after the name was matched.
        if (!keyBuf_.empty()) {
            keyBuf_.append(s.data(), s.size());
            s = string_view(keyBuf_);
        }
        switch (top()) {
            case Level::Message:
                key_ = messageKey(s);
                break;
            case Level::Hand:
                key_ = handKey(s);
                break;
            case Level::Pointable:
                key_ = pointableKey(s);
                break;
            case Level::Event:
                key_ = eventKey(s);
                break;
            case Level::State:
                key_ = stateKey(s);
                break;
            default:
                key_ = Key::Other;
                break;
        }
        keyBuf_.clear();
        return true;
    }

    bool on_string_part(string_view s, std::size_t, error_code&) {
        // Only an event's type is collected; a long string anywhere else costs no copy.
        if (skip_ == 0 && wantsString()) strBuf_.append(s.data(), s.size());
        return true;
    }
    bool on_string(string_view s, std::size_t, error_code&) {
        // At depth 0 the string is either the whole document or lies inside a top-level array that
        // is being skipped, so there is no message object in both cases.
        if (skip_ != 0 || depth_ == 0) {
            if (depth_ == 0) notObject = true;
            return true;
        }
        if (wantsString()) {
            if (!strBuf_.empty()) {
                strBuf_.append(s.data(), s.size());
                s = string_view(strBuf_);
            }
            event = eventType(s);
            strBuf_.clear();
            return true;
        }
        // A string where the library reads another type spoils the message; under an unknown name
        // it is ignored.
        if (readsKey()) wrongType();
        return true;
    }

    // Digits need no collecting, because the event that ends the number carries its parsed value.
    bool on_number_part(string_view, error_code&) { return true; }
    bool on_int64(std::int64_t i, string_view, error_code&) {
        number(Number{Number::Int, i, 0, 0});
        return true;
    }
    bool on_uint64(std::uint64_t u, string_view, error_code&) {
        number(Number{Number::Uint, 0, u, 0});
        return true;
    }
    bool on_double(double d, string_view, error_code&) {
        number(Number{Number::Double, 0, 0, d});
        return true;
    }

    bool on_bool(bool b, error_code&) {
        if (skip_ != 0) return true;
        if (depth_ == 0) {
            notObject = true;
            return true;
        }
        switch (top()) {
            case Level::Pointable:
                if (key_ == Key::Tool) {
                    currentPointable().tool = b;
                    return true;
                }
                break;
            // Besides an object, a state may be a plain bool. decode accepts that shape for
            // DeviceConnect and drops a DeviceEvent that has it.
            case Level::Event:
                if (key_ == Key::State) {
                    stateIsBool = true;
                    stateBool = b;
                    return true;
                }
                break;
            case Level::State:
                if (key_ == Key::Attached) {
                    attached = b;
                    return true;
                }
                if (key_ == Key::Streaming) {
                    streaming = b;
                    return true;
                }
                break;
            default:
                break;
        }
        if (readsKey()) wrongType();
        return true;
    }

    // A null is a wrong type and not a missing member: {"id":null} is dropped, while a null under
    // an unknown name is ignored.
    bool on_null(error_code&) {
        if (skip_ != 0) return true;
        if (depth_ == 0) {
            notObject = true;
            return true;
        }
        if (readsKey()) wrongType();
        return true;
    }

    bool on_comment_part(string_view, error_code&) { return true; }
    bool on_comment(string_view, error_code&) { return true; }

private:
    // The deepest path read is message, hands, hand, vector, which takes four entries. push does
    // not check the bound, so any level added must keep the deepest path within it.
    static constexpr int maxLevels = 8;

    Level levels_[maxLevels] = {};
    int depth_ = 0;
    // Nesting depth inside a value that is being skipped; 0 when none.
    int skip_ = 0;
    // The last member name seen in the innermost open level. It is left alone while a value is
    // skipped, and endContainer sets it back to Other when a level closes.
    Key key_ = Key::Other;
    // Points into the hand or pointable being filled. It stays valid while the triple is open,
    // because the frame's vectors grow only between elements, at the levels Hands and Pointables.
    Vector* vec_ = nullptr;
    int vecCount_ = 0;
    std::string keyBuf_;
    std::string strBuf_;

    // Needs depth_ above 0, as an empty stack would be read before its start. Callbacks that can
    // run outside the message object test for this first.
    Level top() const { return levels_[depth_ - 1]; }
    void push(Level level) { levels_[depth_++] = level; }

    // back() has an element to return because Hand and Pointable are pushed only after
    // emplace_back added one.
    HandData& currentHand() { return frame->hands.back(); }
    PointableData& currentPointable() { return frame->pointables.back(); }

    bool inArray() const {
        Level l = top();
        return l == Level::Hands || l == Level::Pointables || l == Level::Vec3;
    }

    // Whether the value now starting is one the library reads (so a wrong type matters).
    bool readsKey() const { return inArray() || key_ != Key::Other; }

    bool wantsString() const { return depth_ > 0 && top() == Level::Event && key_ == Key::Type; }

    // Marks the message unreadable as the kind of message the value belongs to: a member
    // of the event, the version, or anything of a frame.
    void wrongType() {
        // levels_[1] is the container opened directly inside the message, so this covers the
        // event's own members and those of its state object.
        if (depth_ >= 2 && levels_[1] == Level::Event) {
            eventError = true;
            return;
        }
        if (depth_ == 1) {
            switch (key_) {
                // An event that is not an object still makes this an event message, so it is
                // dropped even when a readable id and hands stand beside it.
                case Key::Event:
                    hasEvent = true;
                    eventError = true;
                    return;
                case Key::Version:
                    hasVersion = true;
                    versionError = true;
                    return;
                // The presence must be noted along with the error: {"version":6,"id":"x"} then
                // counts as a frame and is dropped. Without hasId it would pass as a version
                // message.
                case Key::Id:
                    hasId = true;
                    break;
                case Key::Timestamp:
                    hasTimestamp = true;
                    break;
                default:
                    break;
            }
        }
        frameError = true;
    }

    // The 1 stands for the container that has just opened; its own end brings skip_ back to 0.
    void skipValue() { skip_ = 1; }

    void startVec(Vector& v) {
        vec_ = &v;
        vecCount_ = 0;
        push(Level::Vec3);
    }

    void beginContainer(bool object) {
        // Nested containers are counted to find the matching end: for an unknown member holding
        // [[1],[2]], skip_ runs 1, 2, 1, 2, 1, 0.
        if (skip_ != 0) {
            ++skip_;
            return;
        }
        if (depth_ == 0) {
            if (object) {
                push(Level::Message);
                key_ = Key::Other;
            } else {
                // A top-level array is parsed to its end with depth_ still 0, and notObject then
                // makes decode drop it.
                notObject = true;
                skipValue();
            }
            return;
        }
        switch (top()) {
            case Level::Message:
                if (object && key_ == Key::Event) {
                    // A repeated event member forgets the type of the earlier one, but eventError
                    // stays set, so one unreadable event is enough to drop the message.
                    hasEvent = true;
                    event = EventType::None;
                    stateIsObject = stateIsBool = attached = streaming = false;
                    push(Level::Event);
                    return;
                }
                if (!object && key_ == Key::Hands) {
                    // A repeated hands member replaces the earlier hands instead of adding to
                    // them; pointables below work the same way.
                    frame->hands.clear();
                    push(Level::Hands);
                    return;
                }
                if (!object && key_ == Key::Pointables) {
                    frame->pointables.clear();
                    push(Level::Pointables);
                    return;
                }
                break;
            case Level::Hands:
                if (object) {
                    frame->hands.emplace_back();
                    push(Level::Hand);
                    key_ = Key::Other;
                    return;
                }
                break;
            case Level::Pointables:
                if (object) {
                    frame->pointables.emplace_back();
                    push(Level::Pointable);
                    key_ = Key::Other;
                    return;
                }
                break;
            case Level::Hand:
                // A vector is read from an array only. An object under a vector's name, or an
                // array under a name such as id, falls through to the check after the switch.
                if (!object) {
                    HandData& h = currentHand();
                    switch (key_) {
                        case Key::SphereCenter:
                            startVec(h.sphereCenter);
                            return;
                        case Key::Direction:
                            startVec(h.direction);
                            return;
                        case Key::PalmNormal:
                            startVec(h.palmNormal);
                            return;
                        case Key::PalmPosition:
                            startVec(h.palmPosition);
                            return;
                        case Key::PalmVelocity:
                            startVec(h.palmVelocity);
                            return;
                        default:
                            break;
                    }
                }
                break;
            case Level::Pointable:
                if (!object) {
                    PointableData& p = currentPointable();
                    switch (key_) {
                        case Key::Direction:
                            startVec(p.direction);
                            return;
                        case Key::TipPosition:
                            startVec(p.tipPosition);
                            return;
                        case Key::TipVelocity:
                            startVec(p.tipVelocity);
                            return;
                        default:
                            break;
                    }
                }
                break;
            case Level::Event:
                if (object && key_ == Key::State) {
                    stateIsObject = true;
                    push(Level::State);
                    key_ = Key::Other;
                    return;
                }
                break;
            case Level::Vec3:
            case Level::State:
                break;
        }
        // Reached by containers that no level takes. Inside an array the library reads, or under a
        // name it reads, that is an error; under an unknown name it is not. The content is skipped
        // either way.
        if (readsKey()) wrongType();
        skipValue();
    }

    void endContainer() {
        if (skip_ != 0) {
            --skip_;
            return;
        }
        if (depth_ == 0) return;
        // A vector needs exactly three numbers: [] and [1,2] spoil the frame, where x, y or z
        // would otherwise quietly stay zero.
        if (top() == Level::Vec3 && vecCount_ != 3) frameError = true;
        --depth_;
        // Inside an object the next member names itself; inside an array the level
        // decides alone what its elements are.
        key_ = Key::Other;
    }

    // The three number events meet here, so 5 and 5.0 both give id 5. ok turns false for a value
    // out of range or a number where another type belongs, and wrongType then decides which kind
    // of message is spoiled.
    void number(const Number& n) {
        if (skip_ != 0) return;
        if (depth_ == 0) {
            notObject = true;
            return;
        }
        bool ok = true;
        switch (top()) {
            case Level::Vec3: {
                // A fourth number is refused before anything is written, so it cannot overwrite z.
                if (vecCount_ >= 3) {
                    ok = false;
                    break;
                }
                float* c = vecCount_ == 0 ? &vec_->x : vecCount_ == 1 ? &vec_->y : &vec_->z;
                ok = n.toFloat(*c);
                ++vecCount_;
                break;
            }
            case Level::Message:
                switch (key_) {
                    case Key::Id:
                        hasId = true;
                        ok = n.toInt64(frame->id);
                        break;
                    case Key::Timestamp:
                        hasTimestamp = true;
                        ok = n.toInt64(frame->timestamp);
                        break;
                    case Key::Version: {
                        hasVersion = true;
                        std::int32_t v = 0;
                        // A version out of range, such as 3000000000, sets versionError alone and
                        // leaves by the return below, so it does not spoil a frame that carries
                        // it.
                        if (!n.toInt32(v)) versionError = true;
                        version = v;
                        return;
                    }
                    case Key::Other:
                        return;
                    default:
                        ok = false;
                        break;
                }
                break;
            case Level::Hand: {
                HandData& h = currentHand();
                switch (key_) {
                    case Key::Id:
                        // hasId is needed beside the value because 0 is a legal id and also what a
                        // missing one reads as.
                        h.hasId = true;
                        ok = n.toInt32(h.id);
                        break;
                    case Key::SphereRadius:
                        ok = n.toFloat(h.sphereRadius);
                        break;
                    case Key::Other:
                        return;
                    default:
                        ok = false;
                        break;
                }
                break;
            }
            case Level::Pointable: {
                PointableData& p = currentPointable();
                switch (key_) {
                    case Key::Id:
                        p.hasId = true;
                        ok = n.toInt32(p.id);
                        break;
                    // The id is stored without looking for its hand, since pointables may precede
                    // hands in the text; Hand::fingers compares the ids later.
                    case Key::HandId:
                        ok = n.toInt32(p.handId);
                        break;
                    case Key::Length:
                        ok = n.toFloat(p.length);
                        break;
                    case Key::Width:
                        ok = n.toFloat(p.width);
                        break;
                    case Key::Other:
                        return;
                    default:
                        ok = false;
                        break;
                }
                break;
            }
            case Level::Hands:
            case Level::Pointables:
                ok = false;
                break;
            case Level::Event:
            case Level::State:
                if (key_ == Key::Other) return;
                ok = false;
                break;
        }
        if (!ok) wrongType();
    }
};

}  // namespace

// Keeps the parser and an undelivered frame between calls so that their memory is used again.
// decode changes both without a lock.
struct FrameDecoder::Impl {
    static boost::json::parse_options options() {
        boost::json::parse_options o;
        // NOTE: text frames reach the decoder already checked as UTF-8 by the WebSocket
        // layer, and the library reads no string but an event's type.
        o.allow_invalid_utf8 = true;
        return o;
    }

    boost::json::basic_parser<Handler> parser{options()};
    // Writable here, but passed on as const. Null before the first parse and after each call that
    // delivered a frame.
    std::shared_ptr<FrameData> building;
};

FrameDecoder::FrameDecoder() : impl_(std::make_unique<Impl>()) {}
// Defined where Impl is complete, because unique_ptr has to be able to destroy it.
FrameDecoder::~FrameDecoder() = default;

// Parses first and judges afterwards: the handler fills the frame and sets its flags, then the
// kind is settled in the order event, version, frame. A new Message is of kind Dropped, so a
// return before kind is set drops the text.
FrameDecoder::Message FrameDecoder::decode(std::string_view text) {
    Message out;
    if (text.size() > maxMessageSize) return out;

    // A call that delivered no frame leaves building behind, and it is emptied for reuse with its
    // capacity kept. The clearing is needed because the handler writes only members that the text
    // holds. 4 and 16 are starting capacities, not limits.
    if (!impl_->building) {
        impl_->building = std::make_shared<FrameData>();
        impl_->building->hands.reserve(4);
        impl_->building->pointables.reserve(16);
    } else {
        FrameData& f = *impl_->building;
        f.id = 0;
        f.timestamp = 0;
        f.hands.clear();
        f.pointables.clear();
    }

    auto& parser = impl_->parser;
    Handler& h = parser.handler();
    parser.reset();
    h.start(impl_->building.get());
    error_code ec;
    // The false says that no more text follows, so a text cut short is an error at once. Parsing
    // stops at anything but white space after the object, so {"id":1} x leaves used below the size
    // and is dropped.
    std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    if (ec || used != text.size() || !parser.done() || h.notObject) return out;

    // With an event present, the id, the hands and frameError are not looked at.
    if (h.hasEvent) {
        if (h.eventError) return out;
        switch (h.event) {
            case EventType::DeviceEvent:
                // This type carries its state as an object. If the state is missing, attached and
                // streaming are both false.
                if (h.stateIsBool) return out;
                out.kind = Kind::DeviceEvent;
                out.attached = h.attached;
                // A device that is not attached streams nothing, whatever the flag says.
                out.streaming = h.attached && h.streaming;
                return out;
            case EventType::DeviceConnect:
                if (h.stateIsObject) return out;
                out.kind = Kind::DeviceEvent;
                // The single bool stands for both flags: a state of true reports the device as
                // attached and streaming.
                out.attached = out.streaming = h.stateBool;
                return out;
            case EventType::DeviceDisconnect:
                // Both flags keep their false, whatever a readable state said.
                out.kind = Kind::DeviceEvent;
                return out;
            case EventType::None:
            case EventType::Other:
                out.kind = Kind::Ignored;
                return out;
        }
        return out;
    }
    // A frame may name a version too, so neither id nor timestamp may be present: {"version":6} is
    // a version message, while {"version":6,"timestamp":5} is not and, lacking an id, is dropped
    // below.
    if (h.hasVersion && !h.hasId && !h.hasTimestamp) {
        if (h.versionError) return out;
        out.kind = Kind::Version;
        out.version = h.version;
        return out;
    }
    if (h.frameError || !h.hasId) return out;
    out.kind = Kind::Frame;
    // From here on readers may hold the frame, so the decoder gives up its pointer and the next
    // call allocates a new FrameData. Filling the old one again would change a frame that is
    // already shared.
    out.frame = Leap::Frame(std::move(impl_->building));
    impl_->building.reset();
    return out;
}

}  // namespace Leap::internal
