// Proves the matrix layout (column-major, as glLoadMatrixf takes it), its product
// order and point transform, and the named colours and channel traits.
#include <gtest/gtest.h>

#include "cinder/ChanTraits.h"
#include "cinder/Color.h"
#include "cinder/Matrix.h"

using cinder::Matrix44f;
using cinder::Vec3f;

namespace {

// Builds small matrices by hand and checks where their elements sit in memory and what they do to
// a point. This helper and the scale helper write single elements over a default matrix, relying
// on it being the identity, which the layout test confirms. Colours and channel traits are checked
// last, by plain comparison.
Matrix44f translation(float x, float y, float z) {
    Matrix44f t;
    t.at(0, 3) = x;
    t.at(1, 3) = y;
    t.at(2, 3) = z;
    return t;
}

Matrix44f scale(float s) {
    Matrix44f m;
    m.at(0, 0) = m.at(1, 1) = m.at(2, 2) = s;
    return m;
}

}  // namespace

TEST(MatrixTest, ColumnMajorLayoutAndIdentity) {
    const Matrix44f t = translation(7, 8, 9);
    // The index is column * 4 + row, so at(0, 3) is element 12.
    EXPECT_EQ(t.data()[12], 7);
    EXPECT_EQ(t.data()[13], 8);
    EXPECT_EQ(t.data()[14], 9);
    EXPECT_EQ(t.data()[15], 1);
    EXPECT_EQ(t.data()[3], 0);  // row 3 of column 0
    EXPECT_EQ(Matrix44f(), Matrix44f::identity());
    EXPECT_EQ(Matrix44f::identity().transformPoint(Vec3f(1, 2, 3)), Vec3f(1, 2, 3));
}

TEST(MatrixTest, ProductAppliesTheRightHandSideFirst) {
    const Vec3f p(1, 2, 3);
    // Scaling first gives (2, 4, 6), then the shift gives x = 12; in the other order x is (1 + 10)
    // * 2 = 22.
    EXPECT_EQ((translation(10, 0, 0) * scale(2)).transformPoint(p), Vec3f(12, 4, 6));
    EXPECT_EQ((scale(2) * translation(10, 0, 0)).transformPoint(p), Vec3f(22, 4, 6));
    EXPECT_EQ(translation(10, 0, 0).transformVec(p), p);
}

TEST(MatrixTest, TransformPointDividesByW) {
    Matrix44f m;
    // With a bottom-right element of 2, w becomes 2 and each coordinate is halved.
    m.at(3, 3) = 2;
    EXPECT_EQ(m.transformPoint(Vec3f(2, 4, 6)), Vec3f(1, 2, 3));
}

TEST(ColorTest, NamedColoursAndChannelTraits) {
    using cinder::Color;
    using cinder::ColorA;
    EXPECT_EQ(Color::white(), Color(1, 1, 1));
    EXPECT_EQ(Color::black(), Color(0, 0, 0));
    EXPECT_EQ(Color::gray(0.9f), Color(0.9f, 0.9f, 0.9f));
    EXPECT_EQ(ColorA(Color::gray(0.9f), 0.5f), ColorA(0.9f, 0.9f, 0.9f, 0.5f));
    EXPECT_EQ(ColorA::gray(0.3f, 1), ColorA(0.3f, 0.3f, 0.3f, 1));
    EXPECT_EQ(cinder::CHANTRAIT<float>::convert(1), 1.0f);
    EXPECT_EQ(cinder::CHANTRAIT<float>::max(), 1.0f);
}
