// Proves the surface's layout (channel order codes, tightly packed rows, shared
// pixels) and that flipVertical swaps rows in place for even and odd heights.
#include <gtest/gtest.h>

#include <vector>

#include "cinder/Surface.h"
#include "cinder/ip/Flip.h"

using cinder::Surface8u;
using cinder::SurfaceChannelOrder;

TEST(SurfaceTest, UnspecifiedOrderWithoutAlphaBecomesRgb) {
    const Surface8u s(100, 50, false, SurfaceChannelOrder(10));
    EXPECT_EQ(s.getChannelOrder().getCode(), 8);
    EXPECT_EQ(s.getChannelOrder().getCode(), SurfaceChannelOrder::RGB);
    EXPECT_FALSE(s.hasAlpha());
    EXPECT_EQ(s.getWidth(), 100);
    EXPECT_EQ(s.getHeight(), 50);
    EXPECT_EQ(s.getPixelInc(), 3);
    EXPECT_EQ(s.getRowBytes(), 300);
    EXPECT_EQ(s.getChannelOrder().getRedOffset(), 0);
    EXPECT_EQ(s.getChannelOrder().getGreenOffset(), 1);
    EXPECT_EQ(s.getChannelOrder().getBlueOffset(), 2);
    EXPECT_EQ(s.getChannelOrder().getAlphaOffset(), -1);
    EXPECT_NE(s.getData(), nullptr);
}

TEST(SurfaceTest, RowsAreTightlyPackedWhateverTheWidth) {
    // 5 pixels make 15 bytes a row: no padding to a multiple of 4.
    Surface8u s(5, 3, false, SurfaceChannelOrder(10));
    EXPECT_EQ(s.getRowBytes(), 15);
    // Every byte of the 5 x 3 x 3 store is addressable (a sanitizer build checks this).
    for (int i = 0; i < 45; ++i) s.getData()[i] = std::uint8_t(i);
    EXPECT_EQ(s.getData()[s.getRowBytes() * 2 + 4 * 3 + 2], 44);
}

TEST(SurfaceTest, AlphaGivesRgba) {
    const Surface8u s(4, 2, true);
    EXPECT_TRUE(s.hasAlpha());
    EXPECT_EQ(s.getChannelOrder().getCode(), SurfaceChannelOrder::RGBA);
    EXPECT_EQ(s.getRowBytes(), 16);
    EXPECT_EQ(s.getChannelOrder().getAlphaOffset(), 3);
}

TEST(SurfaceTest, ZeroWidthOrHeightIsAnEmptySurfaceOfThatSize) {
    const Surface8u s(0, 10, false, SurfaceChannelOrder(10));
    EXPECT_EQ(s.getWidth(), 0);
    EXPECT_EQ(s.getHeight(), 10);
    EXPECT_EQ(s.getRowBytes(), 0);
    EXPECT_EQ(Surface8u().getWidth(), 0);
    EXPECT_EQ(Surface8u().getData(), nullptr);
}

TEST(SurfaceTest, CopiesShareThePixels) {
    Surface8u original(2, 2, false);
    original.getData()[0] = 1;
    Surface8u copy = original;
    copy.getData()[0] = 7;
    EXPECT_EQ(original.getData(), copy.getData());
    EXPECT_EQ(original.getData()[0], 7);
    {
        // The store outlives the surface it was made for.
        Surface8u inner(3, 1, false);
        inner.getData()[8] = 42;
        copy = inner;
    }
    EXPECT_EQ(copy.getData()[8], 42);
}

class FlipVerticalTest : public testing::TestWithParam<int> {};

TEST_P(FlipVerticalTest, RowIGoesToRowHeightMinusOneMinusI) {
    const int height = GetParam();
    Surface8u s(5, height, false);
    const int rowBytes = s.getRowBytes();
    // Each byte tells its row and its place in the row.
    for (int row = 0; row < height; ++row) {
        for (int i = 0; i < rowBytes; ++i)
            s.getData()[row * rowBytes + i] = std::uint8_t(row * 16 + i);
    }
    cinder::ip::flipVertical(&s);
    for (int row = 0; row < height; ++row) {
        for (int i = 0; i < rowBytes; ++i) {
            ASSERT_EQ(s.getData()[row * rowBytes + i], std::uint8_t((height - 1 - row) * 16 + i))
                << "row " << row << " byte " << i;
        }
    }
    cinder::ip::flipVertical(s);  // twice is the original again
    for (int row = 0; row < height; ++row) EXPECT_EQ(s.getData()[row * rowBytes], row * 16);
}

INSTANTIATE_TEST_SUITE_P(Heights, FlipVerticalTest, testing::Values(0, 1, 2, 3, 4, 7, 8));
