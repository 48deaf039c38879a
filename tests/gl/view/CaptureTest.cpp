// Proves that copyWindowSurface reads exactly the asked (clipped) area of the view's
// back buffer into a tightly packed RGB surface, top row first, and leaves the pack
// alignment as it found it. The drawn pattern tells every row and column apart.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "CCGLView.h"
#include "ViewTestSupport.h"

namespace {

using viewtest::ProbeView;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The colour of the view pixel (x, y), y counted down from the top edge: red and green
// are the low bytes of x and y, blue holds their high bits.
std::array<uint8_t, 3> pattern(int x, int y) {
    return {static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(y & 0xFF),
            static_cast<uint8_t>(((x >> 8) << 4) | (y >> 8))};
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(viewtest::openDisplay());
        shown = scene.show(kWidth, kHeight);
        viewtest::stopTimer(*shown.view);
        ASSERT_TRUE(viewtest::runUntil([&] { return shown.view->appSetupCalled; }));
        shown.view->openGLContext()->makeCurrentContext();
        drawPattern();
    }

    // Writes the pattern into the back buffer, pixel for pixel.
    static void drawPattern() {
        std::vector<uint8_t> image(kWidth * kHeight * 3);
        for (int row = 0; row < kHeight; ++row) {  // GL rows, the lowest first
            const int y = kHeight - 1 - row;
            for (int x = 0; x < kWidth; ++x) {
                const auto p = pattern(x, y);
                std::copy(p.begin(), p.end(), image.begin() + (row * kWidth + x) * 3);
            }
        }
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glRasterPos2f(-1, -1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glDrawPixels(kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, image.data());
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glReadBuffer(GL_BACK);
    }

    viewtest::Scene scene;
    viewtest::Shown<> shown;
};

TEST_F(CaptureTest, AreasAreClippedReadAndFlippedWithoutSkew) {
    struct Case {
        const char* what;
        bool whole;  // the no-argument form
        cinder::Area area;
        int x, y, width, height;  // the clipped area that should arrive
        GLint alignment;          // GL_PACK_ALIGNMENT before the call
    };
    const Case cases[] = {
        {"whole view", true, cinder::Area(0, 0, 0, 0), 0, 0, 640, 480, 4},
        {"inner area", false, cinder::Area(10, 20, 110, 70), 10, 20, 100, 50, 4},
        {"clipped at the bottom right", false, cinder::Area(600, 400, 700, 500), 600, 400, 40, 80,
         8},
        {"wholly outside", false, cinder::Area(700, 10, 800, 20), 640, 10, 0, 10, 4},
        {"five pixels wide", false, cinder::Area(3, 7, 8, 17), 3, 7, 5, 10, 4},
        {"clipped at the top left", false, cinder::Area(-5, -6, 7, 9), 0, 0, 7, 9, 2},
        {"one pixel at the bottom right", false, cinder::Area(639, 479, 640, 480), 639, 479, 1, 1,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glPixelStorei(GL_PACK_ALIGNMENT, c.alignment);
        const cinder::SurfaceT<unsigned char> surface =
            c.whole ? shown.view->copyWindowSurface() : shown.view->copyWindowSurface(c.area);
        GLint alignment = 0;
        glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);

        ASSERT_EQ(surface.getWidth(), c.width);
        ASSERT_EQ(surface.getHeight(), c.height);
        EXPECT_FALSE(surface.hasAlpha());
        if (c.width == 0) {
            continue;
        }
        ASSERT_EQ(surface.getRowBytes(), c.width * 3);
        const unsigned char* data = surface.getData();
        int wrong = 0;
        for (int sy = 0; sy < c.height; ++sy) {
            for (int sx = 0; sx < c.width; ++sx) {
                const unsigned char* p = data + sy * c.width * 3 + sx * 3;
                const auto expected = pattern(c.x + sx, c.y + sy);
                if (p[0] != expected[0] || p[1] != expected[1] || p[2] != expected[2]) {
                    if (++wrong <= 5) {
                        ADD_FAILURE()
                            << "surface pixel (" << sx << ", " << sy << ") is (" << int(p[0])
                            << ", " << int(p[1]) << ", " << int(p[2]) << "), expected view pixel ("
                            << c.x + sx << ", " << c.y + sy << ")";
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
