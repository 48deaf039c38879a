// Measures the kit's draw calls that one frame of two tracked hands makes (per hand a
// wire sphere of 16, four stroked circles and three arrows; per finger, five of them,
// a line, a circle and an arrow), on Mesa through an off-screen GLX context.
// Each iteration ends with glFinish, so the time includes the rasterising.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "GlxTestContext.h"
#include "cinder/Camera.h"
#include "cinder/gl/gl.h"

namespace gl = cinder::gl;
using cinder::Color;
using cinder::ColorA;
using cinder::Vec2f;
using cinder::Vec3f;

namespace {

// One size serves the off-screen context, the viewport and the camera, so a change here moves all
// three together.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

struct Finger {
    Vec3f tip, dir, velocity;
    float length, width;
};

struct Hand {
    Vec3f palm, dir, normal, velocity, sphereCenter;
    float sphereRadius;
    std::array<Finger, 5> fingers;
};

// A plausible pose, in the device's millimetres, for the left (side -1) or right hand.
Hand makeHand(float side) {
    Hand h;
    h.palm = Vec3f(side * 80, 200, 20);
    h.dir = Vec3f(side * -0.1f, 0.2f, -0.97f).normalized();
    h.normal = Vec3f(0, -1, 0.05f).normalized();
    h.velocity = Vec3f(side * 120, 40, -30);
    h.sphereCenter = h.palm + Vec3f(0, 30, -10);
    h.sphereRadius = 60;
    // For i from 0 to 4 the spread runs from -0.5 to 0.5 and the lengths are 50, 55, 60, 50 and
    // 55. Each tip lies length + 40 from the palm along a unit direction, so the finger's base,
    // tip - dir * length, is 40 from the palm whatever the length.
    for (int i = 0; i < 5; ++i) {
        const float spread = float(i - 2) * 0.25f;
        Finger& f = h.fingers[i];
        f.dir = Vec3f(spread, 0.1f, -1).normalized();
        f.length = 50 + 5 * float(i % 3);
        f.width = 9;
        f.tip = h.palm + f.dir * (f.length + 40);
        f.velocity = Vec3f(10, -200, 50);
    }
    return h;
}

const std::array<Hand, 2> kHands = {makeHand(-1), makeHand(1)};

const cinder::CameraPersp& camera() {
    static const cinder::CameraPersp cam = [] {
        cinder::CameraPersp c(kWidth, kHeight, 60, 0.01f, 1000);
        c.lookAt(Vec3f(0, 93.75f, 250), Vec3f(0, 250, 0));
        return c;
    }();
    return cam;
}

// Relies on the matrices, blending and depth state that frameSetup sets. Wireframe mode and the
// matrix changes are undone before the next shape, so the arrows and finger lines use world
// coordinates; the current colour is left changed.
void drawHand(const Hand& h) {
    gl::enableWireframe();
    gl::color(ColorA(Color::gray(0.9f), 0.5f));
    gl::drawSphere(h.sphereCenter, h.sphereRadius, 16);
    gl::disableWireframe();

    gl::color(ColorA(0.75f, 0, 0.75f, 0.25f));
    gl::pushMatrices();
    gl::translate(h.palm);
    gl::rotate(cinder::Quatf(h.palm, h.dir));
    // Steps of 0.25 are exact in binary, so r reaches 1.0 and the loop runs four times: radii 15,
    // 30, 45 and 60 for a sphereRadius of 60.
    for (float r = 0.25f; r <= 1.0f; r += 0.25f) {
        gl::drawStrokedCircle(Vec2f::zero(), h.sphereRadius * r, 16);
    }
    gl::popMatrices();

    gl::color(1, 0, 1, 0.5f);
    gl::drawVector(h.palm, h.palm + h.dir * 30, 6, 3);
    gl::color(0, 0, 1, 0.5f);
    gl::drawVector(h.palm, h.palm + h.normal * 30, 6, 3);
    gl::color(0, 1, 0, 0.5f);
    // This arrow's length follows the speed: the left hand's velocity (-120, 40, -30) gives an
    // offset of (-6, 2, -1.5). The two arrows above are 30 long because their directions are unit
    // vectors.
    gl::drawVector(h.palm, h.palm + h.velocity * 0.05f, 6, 3);

    for (const Finger& f : h.fingers) {
        gl::color(ColorA::gray(0.3f, 1));
        gl::drawLine(f.tip - f.dir * f.length, f.tip);
        gl::color(Color::black());
        gl::pushMatrices();
        gl::translate(f.tip);
        gl::drawStrokedCircle(Vec2f::zero(), f.width, 16);
        gl::popMatrices();
        gl::color(0, 1, 0, 0.5f);
        gl::drawVector(f.tip, f.tip + f.velocity * 0.05f, 6, 3);
    }
}

void frameSetup() {
    gl::setMatrices(camera());
    gl::setViewport(cinder::Area(0, 0, kWidth, kHeight));
    // The second argument clears the depth buffer too; otherwise a frame would be depth-tested
    // against what the previous one left.
    gl::clear(ColorA(Color::white(), 1), true);
    gl::enableAlphaBlending(false);
    gl::enableDepthRead(true);
    gl::enableDepthWrite(true);
}

void BM_TwoHandFrame(benchmark::State& state) {
    for (auto _ : state) {
        frameSetup();
        for (const Hand& h : kHands) drawHand(h);
        glFinish();
    }
}
BENCHMARK(BM_TwoHandFrame)->Unit(benchmark::kMicrosecond);

void BM_WireSphere16(benchmark::State& state) {
    // Setup and the mode switch come before the loop, so the time covers only the sphere and
    // glFinish.
    frameSetup();
    gl::enableWireframe();
    for (auto _ : state) {
        gl::drawSphere(kHands[0].sphereCenter, kHands[0].sphereRadius, 16);
        glFinish();
    }
    // The benchmarks share one GL context, so wireframe mode left on would carry over into those
    // that run later.
    gl::disableWireframe();
}
BENCHMARK(BM_WireSphere16)->Unit(benchmark::kMicrosecond);

void BM_StrokedCircle16(benchmark::State& state) {
    frameSetup();
    for (auto _ : state) {
        gl::drawStrokedCircle(Vec2f(0, 250), 60, 16);
        glFinish();
    }
}
BENCHMARK(BM_StrokedCircle16)->Unit(benchmark::kMicrosecond);

void BM_DrawVector(benchmark::State& state) {
    frameSetup();
    for (auto _ : state) {
        gl::drawVector(kHands[0].palm, kHands[0].palm + kHands[0].dir * 30, 6, 3);
        glFinish();
    }
}
BENCHMARK(BM_DrawVector)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::string whyNot;
    // The context must exist before the first GL call below. Failing to get one counts as a skip,
    // with status 0, even if the arguments are bad, since they are parsed later.
    const auto context = GlxTestContext::create(kWidth, kHeight, &whyNot);
    if (!context) {
        std::fprintf(stderr, "kit_bench: skipped: %s\n", whyNot.c_str());
        return 0;
    }
    gl::enable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl::enable(GL_POLYGON_SMOOTH);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    // Initialize removes the flags it knows from argv, so whatever remains is reported as
    // unrecognised and ends the run with status 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
