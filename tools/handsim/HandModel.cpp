// Synthetic hands. Each hand sways and turns slowly on sine waves of time; fingers curl
// and spread a little. Velocities are the central difference of the same functions, so
// a frozen time still gives the same motion values on every frame.
#include "HandModel.h"

#include <array>
#include <charconv>
#include <cmath>

namespace {

// Serves for positions in millimetres as well as for unit directions; nothing in the type tells
// them apart.
struct V3 {
    double x = 0, y = 0, z = 0;
};

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
// Right-handed: x cross y gives z. The order of the arguments decides the sign, and pose depends
// on it to get right and down.
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero vector comes back unchanged, which avoids a division by zero.
V3 normalized(V3 a) {
    double n = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return n > 0 ? a * (1.0 / n) : a;
}

constexpr int fingerCount = 5;
// Thumb to little finger.
constexpr std::array<double, fingerCount> baseLength = {50.8, 56.9, 63.7, 61.0, 48.2};
constexpr std::array<double, fingerCount> fingerWidth = {19.6, 18.4, 18.1, 17.2, 15.8};
// Millimetres across the palm for a right hand, negative towards the thumb. pose multiplies by the
// mirror sign, so a left hand has its thumb on the other side.
constexpr std::array<double, fingerCount> sideOffset = {-45, -22, 0, 20, 38};
// Millimetres from the palm centre along the hand's direction to the base of the finger.
constexpr std::array<double, fingerCount> forwardOffset = {15, 52, 55, 50, 42};
// Resting sideways angles in radians, mirrored for the left hand in the same way as the offsets.
constexpr std::array<double, fingerCount> spread = {-0.7, -0.12, 0.0, 0.1, 0.22};

// pip, dip and tip lie on one straight line from mcp along direction, and length is the distance
// from mcp to tip. carp lies off that line, behind the palm.
struct Finger {
    V3 direction, tip, carp, mcp, pip, dip;
    double length = 0;
};

// direction, normal and side are unit vectors at right angles to each other, which lets pose place
// the other points by simple sums along them.
struct HandPose {
    V3 palm, direction, normal, side, sphereCenter, wrist, elbow;
    double sphereRadius = 0;
    std::array<Finger, fingerCount> fingers;
};

// hand 0 is a right hand to the right of the device, hand 1 a left hand to its left.
HandPose pose(int hand, double t) {
    HandPose p;
    double mirror = hand == 0 ? 1.0 : -1.0;
    // Shifts the second hand's waves so that the two hands do not move in step.
    double phase = hand * 1.3;
    // The distance sideways stays between 20 and 90 mm, so neither hand crosses the middle. At t =
    // 0 the first palm is at (55, 200, 40).
    p.palm = {mirror * (55 + 35 * std::sin(0.7 * t + phase)), 200 + 30 * std::sin(0.5 * t + phase),
              15 + 25 * std::cos(0.6 * t + phase)};
    double yaw = mirror * 0.3 * std::sin(0.4 * t + phase);
    double pitch = 0.15 * std::sin(0.3 * t + phase);
    // A unit vector by construction. With no yaw and no pitch it is (0, 0, -1), pointing away
    // along negative z.
    p.direction = {std::sin(yaw) * std::cos(pitch), std::sin(pitch),
                   -std::cos(yaw) * std::cos(pitch)};
    // Pitch shortens this product to cos(pitch), hence the normalizing. Pitch stays within 0.15
    // radians, so the direction never lines up with the vertical and the product is never zero.
    V3 right = normalized(cross(p.direction, {0, 1, 0}));
    // Needs no normalizing, because both factors are unit vectors at right angles. For a level
    // hand pointing along -z, right is (1, 0, 0) and down is (0, -1, 0).
    V3 down = cross(p.direction, right);
    double roll = 0.3 * std::sin(0.45 * t + phase);
    // Turns normal and side by the same roll about the direction, which keeps the three axes at
    // right angles.
    p.normal = down * std::cos(roll) + right * std::sin(roll);
    p.side = right * std::cos(roll) - down * std::sin(roll);
    p.sphereRadius = 80 + 30 * std::sin(0.8 * t + phase);
    // The centre moves with the radius: at 80 mm it lies 48 mm out from the palm along the normal
    // and 10 mm forward.
    p.sphereCenter = p.palm + p.normal * (0.6 * p.sphereRadius) + p.direction * 10;
    p.wrist = p.palm - p.direction * 60;
    p.elbow = p.wrist - p.direction * 250 + p.normal * 20;
    for (int i = 0; i < fingerCount; ++i) {
        Finger& f = p.fingers[static_cast<std::size_t>(i)];
        auto k = static_cast<std::size_t>(i);
        // Between 0.05 and 0.35 radians, so a finger always bends towards the palm's normal and
        // never backwards.
        double curl = 0.2 + 0.15 * std::sin(0.9 * t + i + phase);
        double splay = spread[k] + 0.05 * std::sin(0.7 * t + i);
        // First the curl towards the normal, then the splay towards the side. The side axis is at
        // right angles to the bent vector, so the second step does not change the curl plane's own
        // proportions.
        V3 bent = normalized(p.direction * std::cos(curl) + p.normal * std::sin(curl));
        f.direction = normalized(bent * std::cos(splay) + p.side * (mirror * std::sin(splay)));
        f.length = baseLength[k] + 5 * std::sin(t + i + phase);
        f.mcp = p.palm + p.direction * forwardOffset[k] + p.side * (mirror * sideOffset[k]);
        // Uses 0.6 of the finger's side offset, so the fingers draw together towards the wrist:
        // the thumb's 45 mm becomes 27.
        f.carp = p.palm - p.direction * 30 + p.side * (mirror * sideOffset[k] * 0.6);
        // With a length of 60 mm the joints lie 27 and 45 mm from mcp and the tip at 60.
        f.pip = f.mcp + f.direction * (0.45 * f.length);
        f.dip = f.mcp + f.direction * (0.75 * f.length);
        f.tip = f.mcp + f.direction * f.length;
    }
    return p;
}

// Half the time step of the central difference, in seconds. frameMessage must use this same value
// for the poses before and after, or the velocities come out wrongly scaled.
constexpr double dt = 0.001;

// Millimetres per second: a move of 0.1 mm between the two poses, which are 0.002 s apart, gives
// 50.
V3 velocity(V3 before, V3 after) { return (after - before) * (1.0 / (2 * dt)); }

// A compact JSON text builder for the frame, with fixed decimals as the service writes.
class Json {
public:
    // Keeps a reference to the caller's string, which must outlive the builder. Keys and texts are
    // written without escaping, so they must not hold quotes, backslashes or control characters.
    explicit Json(std::string& out) : s_(out) {}

    // The text must be one complete JSON value, as it is copied unchecked and counted as a single
    // element.
    Json& raw(const char* text) {
        comma();
        s_ += text;
        return *this;
    }
    Json& key(const char* name) {
        comma();
        s_ += '"';
        s_ += name;
        s_ += "\":";
        first_ = false;
        // Tells comma() that the next thing written is this key's value, which must follow the
        // colon directly.
        pendingValue_ = true;
        return *this;
    }
    Json& num(double v, int decimals = 4) {
        comma();
        char buf[64];
        // to_chars ignores the locale, so the decimal separator is a point everywhere, as JSON
        // demands.
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        s_.append(buf, r.ptr);
        return *this;
    }
    Json& integer(std::int64_t v) {
        comma();
        s_ += std::to_string(v);
        return *this;
    }
    Json& boolean(bool b) {
        comma();
        s_ += b ? "true" : "false";
        return *this;
    }
    Json& str(const char* text) {
        comma();
        s_ += '"';
        s_ += text;
        s_ += '"';
        return *this;
    }
    Json& vec(V3 v, int decimals = 4) {
        open('[');
        num(v.x, decimals).num(v.y, decimals).num(v.z, decimals);
        return close(']');
    }
    // The separator belongs to the container as an element of its parent, so it is written before
    // first_ is reset for the container's own contents.
    Json& open(char c) {
        comma();
        s_ += c;
        first_ = true;
        return *this;
    }
    // No stack of states is needed: once a container closes, its parent holds at least that one
    // element, so whatever comes next in the parent needs a comma.
    Json& close(char c) {
        s_ += c;
        first_ = false;
        return *this;
    }

private:
    // Called before each key, value and opening bracket. A value after its key gets no comma, nor
    // does the first element of a container. For {"a":1,"b":2} only the key b gets one.
    void comma() {
        if (pendingValue_) {
            pendingValue_ = false;
            return;
        }
        if (!first_) s_ += ',';
        first_ = false;
    }

    std::string& s_;
    bool first_ = true;
    bool pendingValue_ = false;
};

// The same constant members go into each hand and into the frame itself, whatever the pose.
void identityRst(Json& j) {
    j.key("r").raw("[[1,0,0],[0,1,0],[0,0,1]]").key("s").num(1.0, 1).key("t").raw("[0,0,0]");
}

}  // namespace

// hands must not exceed 2, because frameMessage keeps its poses in arrays of two.
HandModel::HandModel(int hands, bool tool) : hands_(hands), tool_(tool) {}

// Works in two passes: the first poses and writes the hands, the second writes their fingers from
// the poses it kept, since pointables form one list for the whole frame. The text depends on the
// arguments and the constructor's settings alone.
std::string HandModel::frameMessage(double t, std::int64_t id, std::int64_t timestampUs,
                                    double frameRate) const {
    std::string out;
    // Set aside in one go, so that the string does not grow again and again while the frame is
    // written.
    out.reserve(12 * 1024);
    Json j(out);
    j.open('{');
    j.key("currentFrameRate").num(frameRate, 2);
    j.key("devices").raw("[]").key("gestures").raw("[]");
    j.key("hands").open('[');
    std::array<HandPose, 2> now, before, after;
    for (int h = 0; h < hands_; ++h) {
        auto k = static_cast<std::size_t>(h);
        now[k] = pose(h, t);
        // The poses on both sides of t are worked out in full because the palm here and the finger
        // tips in the second pass both need them.
        before[k] = pose(h, t - dt);
        after[k] = pose(h, t + dt);
        const HandPose& p = now[k];
        j.open('{');
        // The rows are side, reversed normal and reversed direction. For a level hand pointing
        // along -z they come out as the x, y and z axes.
        j.key("armBasis")
            .open('[')
            .vec(p.side, 5)
            .vec(p.normal * -1, 5)
            .vec(p.direction * -1, 5)
            .close(']');
        j.key("armWidth").num(61.2, 3);
        j.key("confidence").num(0.93, 3);
        j.key("direction").vec(p.direction, 5);
        j.key("elbow").vec(p.elbow);
        j.key("grabStrength").num(0.04, 3);
        // Fixed for the whole run, so a client sees the same hand from frame to frame. The
        // pointables refer back to it through handId.
        j.key("id").integer(h == 0 ? firstHandId : secondHandId);
        j.key("palmNormal").vec(p.normal, 5);
        j.key("palmPosition").vec(p.palm);
        j.key("palmVelocity").vec(velocity(before[k].palm, after[k].palm));
        j.key("palmWidth").num(84.57, 2);
        j.key("pinchStrength").num(0.0, 1);
        identityRst(j);
        j.key("sphereCenter").vec(p.sphereCenter);
        j.key("sphereRadius").num(p.sphereRadius);
        j.key("stabilizedPalmPosition").vec(p.palm);
        j.key("timeVisible").num(3.2154);
        j.key("type").str(h == 0 ? "right" : "left");
        j.key("wrist").vec(p.wrist);
        j.close('}');
    }
    j.close(']');
    j.key("id").integer(id);
    j.key("interactionBox").open('{');
    j.key("center").raw("[0.0,200.0,0.0]").key("size").raw("[235.247,235.247,147.751]");
    j.close('}');
    j.key("pointables").open('[');
    for (int h = 0; h < hands_; ++h) {
        auto k = static_cast<std::size_t>(h);
        const HandPose& p = now[k];
        std::int32_t handId = h == 0 ? firstHandId : secondHandId;
        for (int i = 0; i < fingerCount; ++i) {
            auto fi = static_cast<std::size_t>(i);
            const Finger& f = p.fingers[fi];
            // Finger 1 of the first hand. A tool keeps its hand and id but has no bones, joints,
            // extended flag or finger type, so those members are left out below.
            bool isTool = tool_ && h == 0 && i == 1;
            j.open('{');
            if (!isTool) {
                j.key("bases").open('[');
                // The four bones share one basis, built on the finger's own direction.
                for (int bone = 0; bone < 4; ++bone) {
                    j.open('[')
                        .vec(p.side, 5)
                        .vec(p.normal * -1, 5)
                        .vec(f.direction * -1, 5)
                        .close(']');
                }
                j.close(']');
                j.key("btipPosition").vec(f.tip);
                j.key("carpPosition").vec(f.carp);
                j.key("dipPosition").vec(f.dip);
            }
            j.key("direction").vec(f.direction, 5);
            if (!isTool) j.key("extended").boolean(true);
            j.key("handId").integer(handId);
            // Unique across both hands, since i stays below 10: hand 57 has 570 to 574 and hand 84
            // has 840 to 844.
            j.key("id").integer(handId * 10 + i);
            j.key("length").num(f.length);
            if (!isTool) {
                j.key("mcpPosition").vec(f.mcp);
                j.key("pipPosition").vec(f.pip);
            }
            j.key("stabilizedTipPosition").vec(f.tip);
            j.key("timeVisible").num(3.2154);
            j.key("tipPosition").vec(f.tip);
            j.key("tipVelocity").vec(velocity(before[k].fingers[fi].tip, after[k].fingers[fi].tip));
            j.key("tool").boolean(isTool);
            j.key("touchDistance").num(0.4 + 0.05 * i, 4);
            j.key("touchZone").str("hovering");
            if (!isTool) j.key("type").integer(i);
            j.key("width").num(fingerWidth[fi], 4);
            j.close('}');
        }
    }
    j.close(']');
    identityRst(j);
    j.key("timestamp").integer(timestampUs);
    j.close('}');
    return out;
}
