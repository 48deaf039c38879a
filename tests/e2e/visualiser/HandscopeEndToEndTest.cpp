// Proves that the bundle's handscope, run under X against the simulator replaying a
// known hand, logs the device's events and shows that hand: the tool's red tip circle
// and the sphere's grey mesh where the camera puts them, on a white background.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "HandPose.h"
#include "PixelProbe.h"
#include "SceneGeometry.h"
#include "SceneProjection.h"
#include "Simulator.h"
#include "support/ChildProcess.h"
#include "support/XSession.h"

using namespace visualiser_test;

namespace {

constexpr int kWidth = 800;  // the main interface file's window
constexpr int kHeight = 600;

Image toImage(const e2e::RgbImage& captured) {
    Image image;
    image.width = captured.width();
    image.height = captured.height();
    image.rgb = captured.bytes();
    return image;
}

// A multisampled line seen on screen mixes with the white around it, so colours are
// judged by kind, not by value.
bool reddish(Rgb c) {
    return c.r >= 200 && c.r - c.g >= 60 && c.r - c.b >= 60 && std::abs(c.g - c.b) <= 30;
}
bool lightGrey(Rgb c) {
    return colourDistance(c, {c.r, c.r, c.r}) <= 3 && c.r >= 225 && c.r <= 252;
}

double shareWith(const Image& image, const SceneProjection& projection,
                 const std::vector<Vec>& points, bool (*kind)(Rgb), int radius) {
    int on = 0, hits = 0;
    for (const Vec& p : points) {
        const PixelPoint px = projectPoint(projection, p);
        ++on;
        bool hit = false;
        for (int y = int(px.y) - radius; y <= int(px.y) + radius && !hit; ++y) {
            for (int x = int(px.x) - radius; x <= int(px.x) + radius && !hit; ++x) {
                hit = image.contains(x, y) && kind(image.at(x, y));
            }
        }
        hits += hit;
    }
    return on ? double(hits) / on : 0;
}

std::string writeReplayFile(const HandPose& hand) {
    const std::string path = std::string(HANDSCOPE_BINARY_DIR) + "/visualiser-e2e-replay.jsonl";
    std::ofstream out(path);
    out << toServiceJson(FramePose{.hands = {hand}}) << "\n";
    return path;
}

TEST(HandscopeEndToEndTest, ShowsTheSimulatorsHandWhereItsPosePutsIt) {
    const HandPose hand = sampleHand();
    Simulator sim({"--replay", writeReplayFile(hand)});
    e2e::ChildProcess app(std::string(HANDSCOPE_BUNDLE_DIR) + "/bin/handscope", {},
                          {"LEAP_SERVICE_ADDRESS=" + sim.address()});

    const auto initialized = app.waitForLine("] Initialized", 15);
    ASSERT_TRUE(initialized) << "no \"Initialized\" in handscope's log";
    const auto connected = app.waitForLine("] Connected", 15);
    ASSERT_TRUE(connected) << "no \"Connected\" in handscope's log";
    EXPECT_LT(*initialized, *connected);
    EXPECT_EQ(app.countLines("No OpenGL pixel format"), 0u);

    e2e::XSession session;
    const e2e::XWindowId window = session.findWindow("handscope", 10);
    ASSERT_NE(window, 0u);

    const SceneProjection projection(kWidth, kHeight);
    const FingerPose& tool = hand.fingers[0];
    const std::vector<Vec> toolCircle =
        circlePoints(tool.tipPosition, {1, 0, 0}, {0, 1, 0}, tool.width, 48);

    // The frame reaches the window at the next timer tick; wait for it to show.
    Image image;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        std::string error;
        const std::optional<e2e::RgbImage> captured = session.capture(window, &error);
        ASSERT_TRUE(captured) << error;
        image = toImage(*captured);
        if (shareWith(image, projection, toolCircle, reddish, 2) >= 0.8) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    image.writePpm(std::string(HANDSCOPE_BINARY_DIR) + "/visualiser-e2e-window.ppm");
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // The tool's tip circle is red on its projected outline, and red shows nowhere else.
    EXPECT_GE(shareWith(image, projection, toolCircle, reddish, 2), 0.8);
    const PixelPoint tip = projectPoint(projection, tool.tipPosition);
    const double tipRadius =
        projectPoint(projection, tool.tipPosition + Vec{tool.width, 0, 0}).x - tip.x;
    EXPECT_EQ(countPixels(image,
                          [&](int x, int y, Rgb c) {
                              return reddish(c) && std::hypot(x - tip.x, y - tip.y) > tipRadius + 4;
                          }),
              0);

    // The sphere's light grey mesh fills its outline and stops there.
    const PixelPoint centre = projectPoint(projection, hand.sphereCenter);
    const double outline =
        projectPoint(projection, hand.sphereCenter + Vec{hand.sphereRadius, 0, 0}).x - centre.x;
    const int inside = countPixels(image, [&](int x, int y, Rgb c) {
        return std::hypot(x - centre.x, y - centre.y) < outline && lightGrey(c);
    });
    const int band = countPixels(image, [&](int x, int y, Rgb c) {
        const double d = std::hypot(x - centre.x, y - centre.y);
        return d > outline + 6 && d < outline + 40 && c != kWhite;
    });
    EXPECT_GT(inside, 300);
    EXPECT_EQ(band, 0);

    // The background is white.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{kWidth - 6, 5}, std::pair{5, kHeight - 6},
                               std::pair{kWidth - 6, kHeight - 6}}) {
        EXPECT_EQ(image.at(x, y), kWhite) << x << "," << y;
    }
}

}  // namespace
